/*
 * Keeps one text laid out in a QStaticText and paints it from there, placed by the alignment and
 * centred vertically. The setters return early when nothing changes, which spares the layout and
 * the repaint.
 */
#include "widgets/TextLabel.h"

#include <QEvent>
#include <QPainter>

TTextLabel::TTextLabel(QWidget *parent, Qt::Alignment alignment)
    : QWidget(parent), Alignment(alignment) {
  // Without this QStaticText would guess the format and could take a text with tags for rich text.
  Layout.setTextFormat(Qt::PlainText);
  Layout.setPerformanceHint(QStaticText::AggressiveCaching);
}

void TTextLabel::setText(const QString &text) {
  if (text == Text) return;
  Text = text;
  Layout.setText(text);
  setAccessibleName(text);
  update();
}

void TTextLabel::setAlignment(Qt::Alignment alignment) {
  if (alignment == Alignment) return;
  Alignment = alignment;
  update();
}

QSize TTextLabel::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  return {metrics.horizontalAdvance(Text), metrics.height()};
}

void TTextLabel::paintEvent(QPaintEvent *) {
  if (Text.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  const QSizeF size = Layout.size();
  qreal x = 0;
  // Left keeps x at 0. A text of 120 in a width of 100 starts at -20 when right-aligned.
  if (Alignment & Qt::AlignRight)
    x = width() - size.width();
  else if (Alignment & Qt::AlignHCenter)
    x = (width() - size.width()) / 2;
  const qreal y = (height() - size.height()) / 2;
  painter.drawStaticText(QPointF(x, y), Layout);
}

void TTextLabel::changeEvent(QEvent *event) {
  if (event->type() == QEvent::FontChange) Layout.prepare(QTransform(), font());
  QWidget::changeEvent(event);
}
