#pragma once
// Addresses as the windows write them: "$" and upper-case hexadecimal digits, zero-padded.

#include <QString>

#include <cstdint>

// "$" and value in exactly `digits` digits (eight for a memory address, six for a position in the
// cache); a value that needs more digits gets them all.
inline QString HexText(std::uint32_t value, int digits) {
  static constexpr char16_t Digits[] = u"0123456789ABCDEF";
  char16_t buffer[9];
  int count = 0;
  do {
    buffer[8 - count++] = Digits[value & 0xF];
    value >>= 4;
  } while (value != 0 && count < 8);
  while (count < digits && count < 8)
    buffer[8 - count++] = u'0';
  QString text;
  text.reserve(count + 1);
  text += QLatin1Char('$');
  text.append(reinterpret_cast<const QChar *>(buffer + 9 - count), count);
  return text;
}
