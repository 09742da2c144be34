/*
 * Writes a number as hexadecimal text, building the digits from the last one forward.
 */
#include "base/HexText.h"

std::string HexText(std::uint64_t value) {
  constexpr char Digits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), Digits[value % 16]);
    value /= 16;
  } while (value != 0);
  return "0x" + text;
}
