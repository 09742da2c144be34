/*
 * Draws the name twice, first the shadow and then the letters over it, in a font worked out anew
 * from the widget's size at each paint.
 */
#include "widgets/LogoPicture.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {
const QColor LogoBackground(224, 224, 224);
const QColor LogoText(0, 0, 128);
const QColor LogoShadow(128, 128, 128);
} // namespace

TLogoPicture::TLogoPicture(const QString &name, QWidget *parent) : QWidget(parent), FName(name) {}

void TLogoPicture::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.fillRect(rect(), LogoBackground);

  // The largest font whose text, with its shadow, fits the picture.
  const int shadow = std::max(1, height() / 15);
  QFont font = this->font();
  font.setBold(true);
  font.setItalic(true);
  // The height sets the first size: a height of 60 gives 45 pixels and a shadow of 4.
  font.setPixelSize(std::max(1, height() * 3 / 4));
  const QRectF room = QRectF(rect()).adjusted(2, 0, -2 - shadow, -shadow);
  // Text width grows about in step with font size, so one measurement is enough. A text 300 wide
  // in a room of 194 brings 45 pixels down to 29.
  const double textWidth = QFontMetricsF(font).horizontalAdvance(FName);
  if (textWidth > room.width())
    font.setPixelSize(std::max(1, int(font.pixelSize() * room.width() / textWidth)));
  painter.setFont(font);

  painter.setPen(LogoShadow);
  painter.drawText(room.translated(shadow, shadow), Qt::AlignCenter, FName);
  painter.setPen(LogoText);
  painter.drawText(room, Qt::AlignCenter, FName);
}
