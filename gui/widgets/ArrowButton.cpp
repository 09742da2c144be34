/*
 * Paints the whole button by hand in three layers: the style's button panel, the focus frame and
 * the triangle. Pressing, focus and clicks come from QAbstractButton, whose state the painting
 * reads afresh each time.
 */
#include "widgets/ArrowButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

TArrowButton::TArrowButton(TDirection direction, QWidget *parent)
    : QAbstractButton(parent), FDirection(direction) {
  setFocusPolicy(Qt::StrongFocus);
}

void TArrowButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  QStyleOptionButton option;
  option.initFrom(this);
  option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
  style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }

  // A triangle half as wide as it is high, centred; it moves by a pixel while pressed.
  const double height = std::max(3.0, std::min(width(), this->height()) * 0.5);
  // At the size hint of 14 by 13 the height is 6.5, so the tip lies 3.25 pixels to one side of the
  // centre and the base 3.25 to the other.
  const double halfWidth = height / 2.0;
  QPointF centre = QRectF(rect()).center();
  if (isDown()) centre += QPointF(1, 1);
  // The sign alone mirrors the triangle, as the base is placed at minus tip.
  const double tip = FDirection == TDirection::Left ? -halfWidth : halfWidth;
  QPainterPath triangle;
  triangle.moveTo(centre.x() + tip, centre.y());
  triangle.lineTo(centre.x() - tip, centre.y() - height / 2.0);
  triangle.lineTo(centre.x() - tip, centre.y() + height / 2.0);
  triangle.closeSubpath();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(triangle, isEnabled() ? QColor(Qt::black)
                                         : palette().color(QPalette::Disabled, QPalette::Text));
}
