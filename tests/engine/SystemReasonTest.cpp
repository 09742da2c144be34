/*
 * Checks that four common errno values give fixed Slovenian texts, while EIO gives the message of
 * the standard library's generic category.
 */
#include "base/SystemReason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

namespace {

TEST(SystemReason, CommonReasonsInSlovenianTheRestAsTheSystemSays) {
  EXPECT_EQ(SystemReason(ENOENT), "ni takšne datoteke ali mape");
  EXPECT_EQ(SystemReason(EACCES), "dostop ni dovoljen");
  EXPECT_EQ(SystemReason(EISDIR), "je mapa");
  EXPECT_EQ(SystemReason(ENOSPC), "na napravi ni več prostora");
  EXPECT_EQ(SystemReason(EIO), std::generic_category().message(EIO));
}

} // namespace
