/*
 * Draws a numbered square over its own grey shadow. SetLook stores the look and schedules a
 * repaint, and paintEvent draws from the stored colours.
 */
#include "widgets/SetLabel.h"

#include <QPainter>
#include <QPalette>

TSetLabel::TSetLabel(int setNumber, QWidget *parent)
    : QWidget(parent), SetNumber(setNumber), FCaptionColour(palette().color(QPalette::WindowText)) {
  setAccessibleName(QStringLiteral("Set %1").arg(setNumber));
}

void TSetLabel::SetLook(QColor fill, QColor captionColour, bool current) {
  // Handled before the colour check, whose early return would otherwise leave the accessible name
  // out of date.
  if (current != Current) {
    Current = current;
    setAccessibleName(current ? QStringLiteral("Set %1, trenutni").arg(SetNumber)
                              : QStringLiteral("Set %1").arg(SetNumber));
  }
  if (fill == FFill && captionColour == FCaptionColour) return;
  FFill = fill;
  FCaptionColour = captionColour;
  update();
}

void TSetLabel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // The extra pixel is for the black outline, which Qt draws one pixel past the rectangle's width
  // and height.
  const QRect face = rect().adjusted(0, 0, -ShadowDepth - 1, -ShadowDepth - 1);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(128, 128, 128));
  painter.drawRect(face.translated(ShadowDepth, ShadowDepth));
  painter.setPen(Qt::black);
  painter.setBrush(FFill);
  painter.drawRect(face);
  painter.setPen(FCaptionColour);
  painter.drawText(face, Qt::AlignCenter, QString::number(SetNumber));
}
