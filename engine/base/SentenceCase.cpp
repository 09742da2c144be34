#include "base/SentenceCase.h"

std::string AfterColon(std::string_view sentence) {
  std::string text(sentence);
  if (text.empty()) return text;
  const auto first = static_cast<unsigned char>(text[0]);
  if (first >= 'A' && first <= 'Z') {
    text[0] = static_cast<char>(first - 'A' + 'a');
  } else if (text.size() >= 2 && (first == 0xC4 || first == 0xC5)) {
    // Č C4 8C, Ć C4 86, Đ C4 90, Š C5 A0, Ž C5 BD: each capital's small letter follows it.
    const auto second = static_cast<unsigned char>(text[1]);
    const bool capital = first == 0xC4 ? second == 0x8C || second == 0x86 || second == 0x90
                                       : second == 0xA0 || second == 0xBD;
    if (capital) text[1] = static_cast<char>(second + 1);
  }
  return text;
}
