// A sentence after a colon goes on in lower case, Slovenian capitals included.

#include "base/SentenceCase.h"

#include <gtest/gtest.h>

#include <string>

TEST(SentenceCase, AfterColonLowersTheFirstLetterOnly) {
  const std::pair<const char *, const char *> cases[] = {
      {"Velikost predpomnilnika (512 b)", "velikost predpomnilnika (512 b)"},
      {"Širina vodila (3 b)", "širina vodila (3 b)"},
      {"Število setov (3)", "število setov (3)"},
      {"Čas", "čas"},
      {"Žreb", "žreb"},
      {"vrednost", "vrednost"},
      {"»CacheSize«", "»CacheSize«"},
      {"Đ", "đ"},
      {"", ""},
  };
  for (const auto &[sentence, lowered] : cases) {
    SCOPED_TRACE(sentence);
    EXPECT_EQ(AfterColon(sentence), lowered);
  }
}
