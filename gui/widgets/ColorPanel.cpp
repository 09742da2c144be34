/*
 * Draws a framed, filled rectangle with optional centred text from stored colours and text; the
 * setters store a changed value and, where it shows in the picture, ask for a repaint.
 */
#include "ColorPanel.h"

#include <QPainter>

TColorPanel::TColorPanel(QWidget *parent) : QWidget(parent) {
  // Qt then does not clear the background first, so paintEvent has to cover the whole rectangle
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TColorPanel::SetLook(QColor fill, QColor textColor, const QString &text) {
  if (fill == FFill && textColor == FTextColor && text == FText) return;
  FFill = fill;
  FTextColor = textColor;
  FText = text;
  update();
}

void TColorPanel::SetFill(QColor fill) {
  if (fill == FFill) return;
  FFill = fill;
  update();
}

// The hint is not painted, so no update is needed.
void TColorPanel::SetHint(const QString &hint) {
  if (hint == FHint) return;
  FHint = hint;
  setToolTip(hint);
  setAccessibleName(hint);
}

void TColorPanel::SetFrameColor(QColor frame) {
  if (frame == FFrame) return;
  FFrame = frame;
  update();
}

void TColorPanel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QRect outer = rect();
  painter.fillRect(outer, FFrame);
  painter.fillRect(outer.adjusted(1, 1, -1, -1), FFill);
  if (!FText.isEmpty()) {
    painter.setPen(FTextColor);
    painter.drawText(outer, Qt::AlignCenter, FText);
  }
}
