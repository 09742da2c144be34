/*
 * Draws an address as a row of bit boxes and reads the same bits out as accessible text. The
 * constructor sums the field widths into Bits, from which SetAddress and paintEvent both count
 * down to bit 0, so the fields must come in order from the top and add up to no more than 32.
 * SetAddress stores the value and asks for a repaint; paintEvent measures with the same helpers as
 * sizeHint, so the drawing fits the size asked for.
 */
#include "analysis/AddressBits.h"

#include <QPaintEvent>
#include <QPainter>

TAddressBits::TAddressBits(const std::array<TField, 4> &fields, QWidget *parent)
    : QWidget(parent), Fields(fields) {
  for (const TField &field : Fields)
    Bits += field.Bits;
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  // Shown is still false, so address 0 gets past the early return although Value is already 0, and
  // the accessible name is set from the start.
  SetAddress(0);
}

void TAddressBits::SetAddress(std::uint32_t address) {
  if (Shown && address == Value) return;
  Value = address;
  Shown = true;
  QString reading = QStringLiteral("Naslov v dvojiškem zapisu:");
  int bit = Bits - 1;
  for (const TField &field : Fields) {
    if (field.Bits == 0) continue;
    reading += QLatin1Char(' ') + field.Name + QLatin1Char(' ');
    for (int i = 0; i < field.Bits; ++i, --bit)
      reading += QLatin1Char((Value >> bit) & 1U ? '1' : '0');
    reading += QLatin1Char(',');
  }
  reading.chop(1);
  setAccessibleName(reading);
  update();
}

QColor TAddressBits::BitColour(int i) const {
  int first = 0;
  for (const TField &field : Fields) {
    // With widths 20, 8, 2, 2, bit 25 fails 25 < 20 and passes 25 < 28: the second field. A field
    // of no bits never matches, and an i past the last bit gets an invalid colour.
    if (i < first + field.Bits) return field.Colour;
    first += field.Bits;
  }
  return {};
}

int TAddressBits::BoxWidth() const {
  return fontMetrics().horizontalAdvance(QLatin1Char('0')) + 8;
}
int TAddressBits::BoxHeight() const {
  return fontMetrics().height() + 8;
}

QString TAddressBits::Caption(const TField &field) {
  return QStringLiteral("%1 (%2)").arg(field.Name, QString::number(field.Bits));
}

int TAddressBits::FieldWidth(const TField &field) const {
  // The caption must fit under the field's bits; a narrow field widens its boxes.
  return std::max(field.Bits * BoxWidth(), fontMetrics().horizontalAdvance(Caption(field)) + 6);
}

QSize TAddressBits::sizeHint() const {
  int width = 0;
  for (const TField &field : Fields)
    if (field.Bits > 0) width += FieldWidth(field);
  // The bracket lies 4 below the box height and the caption 3 below that, which leaves 3 of the 10
  // under the text.
  return {width + 2, BoxHeight() + fontMetrics().height() + 10};
}

void TAddressBits::paintEvent(QPaintEvent * /*event*/) {
  QPainter painter(this);
  const int boxHeight = BoxHeight();
  int left = 1;
  int bit = Bits - 1;
  for (const TField &field : Fields) {
    if (field.Bits == 0) continue;
    const int fieldWidth = FieldWidth(field);
    // Whole pixels per box; the remainder is split to centre the boxes. A width of 104 over 5 bits
    // gives boxes of 20 and a spare of 4, so they start 2 in.
    const int boxWidth = fieldWidth / field.Bits;
    const int spare = fieldWidth - boxWidth * field.Bits;
    for (int i = 0; i < field.Bits; ++i, --bit) {
      const QRect box(left + spare / 2 + i * boxWidth, 1, boxWidth, boxHeight);
      painter.fillRect(box, field.Colour);
      painter.setPen(Qt::black);
      painter.drawRect(box.adjusted(0, 0, -1, -1));
      painter.drawText(box, Qt::AlignCenter, QString(QLatin1Char((Value >> bit) & 1U ? '1' : '0')));
    }
    // A bracket under the field's bits, and its caption.
    const int bracketTop = boxHeight + 4;
    const QRect fieldRect(left, bracketTop, fieldWidth, height() - bracketTop);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawLine(left + 2, bracketTop, left + fieldWidth - 3, bracketTop);
    painter.drawText(fieldRect.adjusted(0, 3, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                     Caption(field));
    left += fieldWidth;
  }
}
