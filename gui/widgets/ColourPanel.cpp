/*
 * Keeps the look as plain fields that paintEvent turns into a picture; setters given an unchanged
 * value return early, so redrawing a whole view costs little where nothing differs.
 */
#include "widgets/ColourPanel.h"

#include <QPainter>

TColourPanel::TColourPanel(QWidget *parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TColourPanel::SetLook(QColor fill, QColor textColour, const QString &text) {
  if (fill == FFill && textColour == FTextColour && text == FText) return;
  FFill = fill;
  FTextColour = textColour;
  FText = text;
  update();
}

void TColourPanel::SetFill(QColor fill) {
  if (fill == FFill) return;
  FFill = fill;
  update();
}

void TColourPanel::SetHint(const QString &hint) {
  if (hint == FHint) return;
  FHint = hint;
  setToolTip(hint);
  setAccessibleName(hint);
}

void TColourPanel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QRect outer = rect();
  // The frame is what remains of this fill: a 20 by 10 panel gets an 18 by 8 inner fill.
  painter.fillRect(outer, FFrame);
  painter.fillRect(outer.adjusted(1, 1, -1, -1), FFill);
  if (!FText.isEmpty()) {
    painter.setPen(FTextColour);
    painter.drawText(outer, Qt::AlignCenter, FText);
  }
}
