// Ways given in place of sets: on a command line, in a sweep and in a settings file they make a
// set-associative cache whose sets follow its block count, and ways that no such cache has, or
// that disagree with the sets given beside them, are refused with the organisation they mean.

#include "settings/SettingsFaultText.h"
#include "settings/SettingsFile.h"
#include "sweep/Sweep.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct TWaysCase {
  const char *name;
  std::vector<TSweepAxis> assignments; // in order, one value each; defaults: 128 blocks of 16 b
  std::optional<std::uint32_t> sets;   // the sets of a simulable result
  std::optional<TSettingsFault> fault; // or why it is refused
  const char *named = "";              // a word the user's text holds
  TOrganization organization = orSetAssociative;
};

using Fault = TSettingsFault;

const TWaysCase WaysCases[] = {
    {"ways alone", {{"Ways", {"4"}}}, 32, {}},
    {"sets that agree", {{"Ways", {"4"}}, {"Sets", {"32"}}}, 32, {}},
    {"sets that disagree", {{"Sets", {"16"}}, {"Ways", {"4"}}}, {}, Fault::WaysAgainstSets, "32"},
    {"one way", {{"Ways", {"1"}}}, {}, Fault::WaysOfDirect, "orDirect"},
    {"as many ways as blocks", {{"Ways", {"128"}}}, {}, Fault::WaysOfAssociative, "orAssociative"},
    {"more ways than blocks", {{"Ways", {"256"}}}, {}, Fault::MoreWaysThanBlocks, "(128)"},
    {"the sets follow a size given later", {{"Ways", {"2"}}, {"CacheSize", {"16k"}}}, 512, {}},
    {"and a block size given later", {{"Ways", {"2"}}, {"BlockSize", {"64"}}}, 16, {}},
    {"another organisation drops the ways",
     {{"Ways", {"4"}}, {"Organization", {"orAssociative"}}},
     2,
     {},
     "",
     orAssociative},
};

TEST(SettingsWays, AssignedWaysGiveTheSetsOrTheReasonWhyNot) {
  for (const TWaysCase &c : WaysCases) {
    SCOPED_TRACE(c.name);
    const auto expanded = ExpandSweep({}, c.assignments);
    ASSERT_TRUE(std::holds_alternative<std::vector<TSimSettings>>(expanded));
    const TSimSettings &settings = std::get<std::vector<TSimSettings>>(expanded).front();
    const std::optional<TSettingsError> error = CheckSettings(settings);
    if (c.sets) {
      ASSERT_FALSE(error) << error->Message;
      EXPECT_EQ(settings.Sets, *c.sets);
      EXPECT_EQ(settings.Organization, c.organization);
      continue;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Field, TSettingsField::Ways);
    EXPECT_EQ(error->Fault, *c.fault);
    const std::string text = SettingsFaultText(settings, *error);
    EXPECT_NE(text.find(c.named), std::string::npos) << text;
  }
}

TEST(SettingsWays, WaysThatNoCacheHasAreRefusedAsTheyAreAssigned) {
  for (const char *ways : {"0", "3", "131072", "x"}) {
    SCOPED_TRACE(ways);
    const auto applied = ApplySettingAssignment({}, std::string("Ways=") + ways);
    const auto *error = std::get_if<TAssignmentError>(&applied);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Name, "Ways");
    EXPECT_EQ(error->Message.rfind("Nastavitev »Ways«: ", 0), 0U) << error->Message;
  }
}

TEST(SettingsWays, InASweepOfTheSizeTheSetsFollowTheSizeAndRefuseWhereNoSetsAreLeft) {
  TSimSettings base;
  base.BlockSize = 64;
  base = std::get<TSimSettings>(ApplySettingAssignment(base, "Ways=16"));
  const auto expanded = ExpandSweep(base, {{"CacheSize", {"1k", "2k", "4k", "16k"}}});
  const auto &list = std::get<std::vector<TSimSettings>>(expanded);
  ASSERT_EQ(list.size(), 4U);
  // 16 blocks are the whole cache: 16 ways are the fully associative organisation.
  EXPECT_EQ(CheckSettings(list[0])->Fault, Fault::WaysOfAssociative);
  for (std::size_t i = 1; i < list.size(); ++i) {
    EXPECT_FALSE(CheckSettings(list[i]));
    EXPECT_EQ(list[i].Sets, CacheBlockCount(list[i]) / 16);
  }
  EXPECT_EQ(list[3].Sets, 16U);

  // Sets given beside the ways, by the base or by an axis, must agree in every combination.
  const auto withSets = ExpandSweep(base, {{"CacheSize", {"2k", "4k"}}, {"Sets", {"2"}}});
  const auto &agreeing = std::get<std::vector<TSimSettings>>(withSets);
  EXPECT_FALSE(CheckSettings(agreeing[0]));
  EXPECT_EQ(CheckSettings(agreeing[1])->Fault, Fault::WaysAgainstSets);
  TSimSettings given = base;
  given.Sets = 2;
  const auto baseGiven = ExpandSweep(given, {{"CacheSize", {"2k", "4k"}}}, true);
  EXPECT_EQ(CheckSettings(std::get<std::vector<TSimSettings>>(baseGiven)[1])->Fault,
            Fault::WaysAgainstSets);
}

TEST(SettingsWays, AFileMayGiveWaysAndHoldsTheSetsTheyGive) {
  const auto read = [](const std::string &settings) {
    return ReadSettingsFile(
        R"({"format": "predpomnilnik-nastavitve", "version": 2, "settings": {)" + settings + "}}");
  };
  for (const char *settings : {R"("Ways": 4)", R"("Ways": 4, "Sets": 32)",
                               R"("Sets": 32, "Ways": 4, "Organization": "orSetAssociative")"}) {
    SCOPED_TRACE(settings);
    const TSettingsFileRead file = read(settings);
    ASSERT_TRUE(std::holds_alternative<TSettingsFile>(file))
        << std::get<TSettingsFileError>(file).Message;
    TSimSettings expected;
    expected.Organization = orSetAssociative;
    expected.Sets = 32;
    EXPECT_EQ(std::get<TSettingsFile>(file).Settings, expected);
    EXPECT_EQ(WriteSettingsFile(std::get<TSettingsFile>(file)).find("Ways"), std::string::npos);
  }
  const std::pair<const char *, const char *> refused[] = {
      {R"("Sets": 8, "Ways": 4)", "se ne ujemata"},
      {R"("Sets": 256, "Ways": 4)", "se ne ujemata"}, // not left as more sets than blocks
      {R"("Ways": 128)", "orAssociative"},
      {R"("Ways": 4, "Organization": "orAssociative")", "le za organizacijo orSetAssociative"},
  };
  for (const auto &[settings, why] : refused) {
    SCOPED_TRACE(settings);
    const TSettingsFileRead file = read(settings);
    const auto *error = std::get_if<TSettingsFileError>(&file);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Key, "Ways");
    EXPECT_NE(error->Message.find(why), std::string::npos) << error->Message;
  }
}

TEST(SettingsWays, MoreSetsThanTheWindowsShowAreTheEnginesToTake) {
  TSimSettings s;
  s.Organization = orSetAssociative;
  s.CacheSize = 16384;
  s.Sets = 1024; // one slot a set
  EXPECT_FALSE(CheckSettings(s));
  s.Sets = 2048;
  EXPECT_EQ(CheckSettings(s)->Fault, Fault::MoreSetsThanBlocks);
}

} // namespace
