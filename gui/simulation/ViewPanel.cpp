/*
 * Lays the panel out by fixed arithmetic, without a Qt layout, so a place set here stays until
 * code changes it. The constructor derives the panel's size from the rows' left edge and width.
 * The row methods read their places back from widgets already made, the containers from the Up
 * button and each label from its container, so the containers must exist before the labels.
 */
#include "simulation/ViewPanel.h"

#include "simulation/LayoutParts.h"
#include "widgets/SvgPixmap.h"
#include "widgets/TextLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QToolButton>

using namespace LayoutParts;

namespace {
// A flat button with a small triangle. Reached with Tab after the window's other controls and
// pressed with the space bar; a click does not take the focus from where it is.
QToolButton *PagingButton(QWidget *parent, const char *name, const char *picture,
                          const char *accessibleName, QRect place) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(SvgIcon(QString::fromLatin1(picture), QSize(9, 5)));
  button->setIconSize(QSize(9, 5));
  button->setFocusPolicy(Qt::TabFocus);
  // Shown texts are decoded as UTF-8, since Latin-1 cannot hold a letter such as č.
  button->setAccessibleName(QString::fromUtf8(accessibleName));
  button->setToolTip(QString::fromUtf8(accessibleName));
  button->setGeometry(place);
  return button;
}
} // namespace

TViewPanel::TViewPanel(QWidget *window, const TTexts &texts, int left, int rowsLeft, int rowsWidth)
    : QFrame(window) {
  // The 9 is the right margin. The title strips start at 8 and are width - 17 wide, so they end
  // level with the rows: rowsLeft 60 and rowsWidth 200 give a width of 269 and strips from 8 to
  // 260.
  const int width = rowsLeft + rowsWidth + 9;
  // Four pixels below the sixteenth row; the panel's height adds the button's 15 and a margin of
  // 8.
  const int downTop = RowsTop + 16 * RowPitch + 4;
  setObjectName(QString::fromLatin1(texts.Panel));
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setGeometry(left, 8, width, downTop + 15 + 8);
  setAccessibleName(QString::fromUtf8(texts.Title));
  TitleStrip = TitlePanel(this, texts.TitleStrip, texts.Title, QRect(8, 8, width - 17, 19));
  PageTitle = new QLabel(this);
  PageTitle->setObjectName(QString::fromLatin1(texts.PageTitle));
  PageTitle->setAlignment(Qt::AlignCenter);
  SetTextColour(PageTitle, TitleBlue);
  PageTitle->setGeometry(8, 27, width - 17, 19);
  Up = PagingButton(this, texts.Up, ":/simulation/triangle-up.svg", texts.UpText,
                    QRect(rowsLeft, 52, rowsWidth, 15));
  Down = PagingButton(this, texts.Down, ":/simulation/triangle-down.svg", texts.DownText,
                      QRect(rowsLeft, downTop, rowsWidth, 15));
}

// The paging buttons and row containers keep their places; the strips keep the constructor's
// margins of 8 and 9.
void TViewPanel::SetWidth(int width) {
  resize(width, height());
  for (QLabel *strip : {TitleStrip, PageTitle})
    strip->resize(width - 17, strip->height());
}

TViewPanel::TRowContainers TViewPanel::CreateRowContainers(const char *labelsName,
                                                           const char *labelsAccessibleName,
                                                           const char *rowsName,
                                                           const char *rowsAccessibleName) {
  auto container = [&](const char *name, const char *accessibleName, QRect place) {
    auto *widget = new QWidget(this);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(QString::fromUtf8(accessibleName));
    widget->setGeometry(place);
    return widget;
  };
  // Only its left edge and width are used. With the left edge at 60, the labels get 50 pixels from
  // 8 on, which leaves a gap of 2 before the rows.
  const QRect firstRow = Up->geometry();
  QWidget *labels = container(labelsName, labelsAccessibleName,
                              QRect(8, RowsTop, firstRow.left() - 10, 16 * RowPitch));
  QWidget *rows = container(rowsName, rowsAccessibleName,
                            QRect(firstRow.left(), RowsTop, firstRow.width(), 16 * RowPitch));
  return {labels, rows};
}

TTextLabel *TViewPanel::CreateRowLabel(QWidget *labels, const QString &name, const QString &hint,
                                       int row) {
  auto *label = new TTextLabel(labels);
  label->setObjectName(name);
  label->setToolTip(hint);
  label->setAccessibleDescription(hint);
  // Rows count from 0. The height follows the panel's font at this moment and is not adjusted
  // later.
  label->setGeometry(0, 1 + RowPitch * row, labels->width(), QFontMetrics(font()).height());
  return label;
}

void TViewPanel::SetPageTitle(std::uint64_t page, std::uint32_t pages) {
  PageTitle->setText(pages == 0 ? QStringLiteral("1 od 1")
                                : QStringLiteral("%1 od %2").arg(page).arg(pages));
}

// A hidden button keeps its geometry, so the rows do not shift.
void TViewPanel::SetPaging(bool up, bool down) {
  Up->setVisible(up);
  Down->setVisible(down);
}
