/*
 * Place records a widget and sets it at its design rectangle. Apply then measures each recorded
 * widget that still exists through ContentSize, keeps the largest ratio of need to design for each
 * axis, and moves the widgets to their Scaled rectangles. Until Apply has run both factors are 1,
 * so Scaled gives back its argument. Apply starts from the design rectangles and not from the
 * present geometry, so it can be run again without the factors piling up.
 */
#include "widgets/FixedLayout.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace {

QString WithoutMnemonic(QString text) {
  // "&&" stands for a literal ampersand, a single "&" marks the mnemonic.
  text.replace(QLatin1String("&&"), QChar(0x1));
  // The literal ampersands are held as U+0001 at this point, so "Save && E&xit" loses only its
  // mnemonic mark and ends as "Save & Exit".
  text.remove(QLatin1Char('&'));
  text.replace(QChar(0x1), QLatin1Char('&'));
  return text;
}

int TextWidth(const QWidget *widget, const QString &text) {
  return widget->fontMetrics().horizontalAdvance(text);
}

QSize PushButtonSize(const QPushButton *button) {
  // Text, icon and the style's margins, without the minimum width some styles add on top.
  const QStyle *style = button->style();
  const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
  const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
  int width = TextWidth(button, WithoutMnemonic(button->text()));
  int height = button->fontMetrics().height();
  if (!button->icon().isNull()) {
    width += button->iconSize().width() + 4;
    height = std::max(height, button->iconSize().height());
  }
  // A text 60 wide without an icon, with margin 6, frame 1 and font height 16, gives 60 + 14 = 74
  // by 16 + 2 + 4 = 22.
  return {width + 2 * (margin + frame), height + 2 * frame + 4};
}

QSize SpinBoxSize(const QSpinBox *box) {
  // The widest value in the edit field, plus the arrows and frame the style gives the box.
  QStyleOptionSpinBox option;
  option.initFrom(box);
  option.rect = box->rect();
  option.frame = box->hasFrame();
  option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField |
                       QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
  const QRect field =
      box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, box);
  const auto shown = [box](int value) {
    return box->prefix() + QString::number(value) + box->suffix();
  };
  // Both ends are measured because the minimum can be the wider text, as in a range from -100 to
  // 99.
  const int textWidth =
      std::max(TextWidth(box, shown(box->minimum())), TextWidth(box, shown(box->maximum())));
  // What the box holds beside its edit field: 20 for a box 60 wide with a field of 40. It depends
  // on the present geometry, so the box must have its design size when it is measured.
  const int chrome = box->width() - field.width();
  const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
  return {textWidth + chrome + 4, box->fontMetrics().height() + 2 * frame + 2};
}

int Round(double value) {
  return static_cast<int>(std::lround(value));
}

} // namespace

void TFixedLayout::Place(QWidget *widget, const QRect &design, const QStringList &laterTexts) {
  // The widget is held by a QPointer, which turns null when the widget is deleted; Apply skips
  // such entries.
  Entries.push_back({widget, design, laterTexts});
  widget->setGeometry(design);
}

QSize TFixedLayout::ContentSize(const QWidget *widget, const QStringList &laterTexts) {
  if (const auto *label = qobject_cast<const QLabel *>(widget)) {
    if (!label->pixmap().isNull() || label->text().isEmpty()) return {};
    QSize size = label->sizeHint();
    // The margins are what the size hint adds to the present text. With a hint of 58 and a text of
    // 50 they are 8, so a later text 70 wide needs 78.
    const int margins = size.width() - TextWidth(label, label->text());
    for (const QString &text : laterTexts)
      size.setWidth(std::max(size.width(), TextWidth(label, text) + margins));
    return size;
  }
  if (const auto *button = qobject_cast<const QPushButton *>(widget)) return PushButtonSize(button);
  if (qobject_cast<const QRadioButton *>(widget) || qobject_cast<const QCheckBox *>(widget))
    return widget->sizeHint();
  if (const auto *box = qobject_cast<const QSpinBox *>(widget)) return SpinBoxSize(box);
  if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    // A width of 0 makes no demand on the horizontal factor, since Apply counts only needs above
    // 0. An edit field therefore affects the height alone.
    return {0, edit->fontMetrics().height() + 2 * frame + 2};
  }
  if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
    return {TextWidth(group, WithoutMnemonic(group->title())) + 24, 0};
  }
  // A default QSize is -1 by -1, so Apply passes over a widget of any other kind, though it still
  // moves it.
  return {};
}

void TFixedLayout::Apply() {
  // Measured at the design geometry, so that size-dependent parts (spin box arrows) are those
  // the design gives.
  double scaleX = 1.0;
  double scaleY = 1.0;
  for (const TEntry &entry : Entries) {
    if (!entry.Widget) continue;
    entry.Widget->setGeometry(entry.Design);
    const QSize need = ContentSize(entry.Widget, entry.LaterTexts);
    // A need of 90 in a design width of 75 raises the factor to 1.2. A design side of 0 is left
    // out, as it would be a division by zero.
    if (need.width() > 0 && entry.Design.width() > 0)
      scaleX = std::max(scaleX, double(need.width()) / entry.Design.width());
    if (need.height() > 0 && entry.Design.height() > 0)
      scaleY = std::max(scaleY, double(need.height()) / entry.Design.height());
  }
  // Scaled reads these fields, so they are set before the second loop. That loop is separate
  // because one widget's need can change the factor for all the others.
  FScaleX = scaleX;
  FScaleY = scaleY;
  for (const TEntry &entry : Entries)
    if (entry.Widget) entry.Widget->setGeometry(Scaled(entry.Design));
}

QRect TFixedLayout::Scaled(const QRect &design) const {
  // Edges are scaled, not sizes, so that widgets that touch in the design still touch.
  const int left = Round(design.left() * FScaleX);
  const int top = Round(design.top() * FScaleY);
  // QRect::right() is one less than left plus width, so the edge is summed here. At a factor of
  // 1.25, left 10 and width 15 give edges 13 and 31, and a neighbour that starts at 25 starts at
  // 31 too.
  const int right = Round((design.left() + design.width()) * FScaleX);
  const int bottom = Round((design.top() + design.height()) * FScaleY);
  return {left, top, right - left, bottom - top};
}

QSize TFixedLayout::Scaled(const QSize &design) const {
  // A size has no position, so it is rounded by itself and can differ by a pixel from a scaled
  // rectangle: 15 at 1.25 gives 19 here.
  return {Round(design.width() * FScaleX), Round(design.height() * FScaleY)};
}
