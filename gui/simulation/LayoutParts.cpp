/*
 * Builds the window's fixed-position widgets and the fonts, colours and widths they need. Each
 * widget is owned by the parent it is given and gets an object name; titles and plain labels are
 * also placed here, while a lowered panel gets no geometry.
 */
#include "simulation/LayoutParts.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>

#include <algorithm>

namespace LayoutParts {
QFont WithSize(QFont font, int points, bool bold) {
  font.setPointSize(points);
  font.setBold(bold);
  return font;
}

void SetTextColour(QWidget *widget, QColor colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

int HexWidth(const QFontMetrics &metrics, int digits) {
  int widest = 0;
  // Digits may differ in width, so the widest stands for every position, whichever digits an
  // address has.
  for (const QChar c : QStringLiteral("0123456789ABCDEF"))
    widest = std::max(widest, metrics.horizontalAdvance(c));
  return metrics.horizontalAdvance(QLatin1Char('$')) + digits * widest;
}

QFrame *LoweredPanel(QWidget *parent, const char *name) {
  auto *panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return panel;
}

QLabel *TitlePanel(QWidget *parent, const char *name, const char *text, QRect place) {
  auto *title = new QLabel(QString::fromUtf8(text), parent);
  title->setObjectName(QString::fromLatin1(name));
  title->setFrameStyle(QFrame::Panel | QFrame::Raised);
  title->setAlignment(Qt::AlignCenter);
  title->setFont(WithSize(parent->font(), 10, true));
  SetTextColour(title, TitleBlue);
  // Only the bottom edge moves: a size hint 23 high makes the strip 4 pixels taller, one of 19 or
  // less leaves it at place.
  title->setGeometry(place.adjusted(0, 0, 0, std::max(0, title->sizeHint().height() - 19)));
  return title;
}

QLabel *PlainLabel(QWidget *parent, const char *name, const QString &text, QPoint at) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->adjustSize();
  label->move(at);
  return label;
}
} // namespace LayoutParts
