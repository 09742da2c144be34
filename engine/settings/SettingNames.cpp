/*
 * Describes the settings in a table from which lookups, changes and error texts are made. Most
 * rows hold a name, a kind, limits and a pair of functions that read and write the field as a
 * 64-bit integer; a text row holds a member pointer instead. Lookups return a pointer to a row,
 * and SetChoice and SetNumber write through the row they are given. Ways has a row of its own
 * outside the table, so each search treats it separately. A refused value leaves the caller's
 * settings unchanged.
 */
#include "settings/SettingNames.h"

#include "settings/SettingsFaultText.h"
#include "settings/SettingsRules.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace {

namespace L = SettingsLimits;
using F = TSettingsField;
using K = TSettingKind;

// One name per value, in the enumeration's order: each table's size is its enumeration's count.
constexpr std::array<const char *, OrganizationCount> OrganizationNames{"orDirect", "orAssociative",
                                                                        "orSetAssociative"};
constexpr std::array<const char *, ReplacementCount> ReplacementNames{
    "rpRandom", "rpFIFO", "rpLFU", "rpLRU", "rpPLRU", "rpSRRIP", "rpOPT"};
constexpr std::array<const char *, WriteHitPolicyCount> WriteHitNames{"mpWriteThrough",
                                                                      "mpWriteBack"};
constexpr std::array<const char *, WriteMissPolicyCount> WriteMissNames{"mpWriteAllocate",
                                                                        "mpWriteAround"};
constexpr std::array<const char *, AddressPatternCount> AddressPatternNames{
    "apRandom", "apSequential", "apSegment"};
constexpr std::array<const char *, RunModeCount> RunModeNames{"rmStep", "rmAutoStep", "rmAnimated",
                                                              "rmBatch"};

// An array with fewer initialisers than its size is filled up with null pointers, so a value added
// to an enumeration and its count but not to its table stops the build below.
template <std::size_t N> constexpr bool AllNamed(const std::array<const char *, N> &names) {
  return std::ranges::none_of(names, [](const char *name) { return name == nullptr; });
}
static_assert(AllNamed(OrganizationNames) && AllNamed(ReplacementNames) &&
                  AllNamed(WriteHitNames) && AllNamed(WriteMissNames) &&
                  AllNamed(AddressPatternNames) && AllNamed(RunModeNames),
              "a name for every value of every enumeration");

template <auto Member> using FieldType = std::remove_cvref_t<decltype(TSimSettings{}.*Member)>;

template <auto Member> std::int64_t Get(const TSimSettings &settings) {
  return static_cast<std::int64_t>(settings.*Member);
}
// The cast does not check the range: a value the field cannot hold would be changed silently.
// SetNumber tests TypeMin and TypeMax first, and SetChoice passes only positions in the name
// table.
template <auto Member> void Set(TSimSettings &settings, std::int64_t value) {
  settings.*Member = static_cast<FieldType<Member>>(value);
}

template <auto Member, std::size_t N>
TSettingName Choice(const char *name, F field, const std::array<const char *, N> &names) {
  return {name, K::Choice, field, names, 0, 0, 0, 0, Get<Member>, Set<Member>, nullptr};
}

// Gives two ranges: what the field's type can hold, which guards the cast in Set, and the
// setting's own limits, which OutOfRangeText shows.
template <auto Member>
TSettingName Whole(const char *name, K kind, F field, std::int64_t min, std::int64_t max) {
  using T = FieldType<Member>;
  return {name,
          kind,
          field,
          {},
          std::numeric_limits<T>::min(),
          std::numeric_limits<T>::max(),
          min,
          max,
          Get<Member>,
          Set<Member>,
          nullptr};
}

// Has no Get or Set, so callers must look at the kind before using either; the value is reached
// through the member pointer.
TSettingName Text(const char *name, std::string TSimSettings::*member) {
  return {name, K::Text, std::nullopt, {}, 0, 0, 0, 0, nullptr, nullptr, member};
}

} // namespace

// KnownSettingNames lists the rows in this order. The size must match the rows: one row too few
// would leave a blank one at the end, which the searches would visit.
const std::array<TSettingName, 18> SettingNames{{
    Choice<&TSimSettings::Organization>("Organization", F::Organization, OrganizationNames),
    Choice<&TSimSettings::Replacement>("Replacement", F::Replacement, ReplacementNames),
    Choice<&TSimSettings::WriteHit>("WriteHit", F::WriteHit, WriteHitNames),
    Choice<&TSimSettings::WriteMiss>("WriteMiss", F::WriteMiss, WriteMissNames),
    Choice<&TSimSettings::AddressPattern>("AddressPattern", F::AddressPattern, AddressPatternNames),
    Choice<&TSimSettings::RunMode>("RunMode", F::RunMode, RunModeNames),
    Whole<&TSimSettings::CacheSize>("CacheSize", K::Bytes, F::CacheSize, L::MinCacheSize,
                                    L::MaxCacheSize),
    Whole<&TSimSettings::MemorySize>("MemorySize", K::Bytes, F::MemorySize, L::MinMemorySize,
                                     L::MaxMemorySize),
    Whole<&TSimSettings::BlockSize>("BlockSize", K::Bytes, F::BlockSize, L::MinBlockSize,
                                    L::MaxBlockSize),
    Whole<&TSimSettings::WordSize>("WordSize", K::Bytes, F::WordSize, L::MinWordSize,
                                   L::MaxWordSize),
    Whole<&TSimSettings::LineWidth>("LineWidth", K::Bytes, F::LineWidth, L::MinLineWidth,
                                    L::MaxLineWidth),
    Whole<&TSimSettings::Sets>("Sets", K::Number, F::Sets, L::MinSets, L::MaxModelSets),
    Whole<&TSimSettings::MaxSegSize>("MaxSegSize", K::Bytes, F::MaxSegSize, L::MinMaxSegSize,
                                     L::MaxMaxSegSize),
    Whole<&TSimSettings::WritePercent>("WritePercent", K::Number, F::WritePercent,
                                       L::MinWritePercent, L::MaxWritePercent),
    Whole<&TSimSettings::StepInterval>("StepInterval", K::Number, F::StepInterval,
                                       L::MinStepInterval, L::MaxStepInterval),
    Whole<&TSimSettings::AddressCount>("AddressCount", K::Number, F::AddressCount,
                                       L::MinAddressCount, L::MaxAddressCount),
    Text("MemAccessTime", &TSimSettings::MemAccessTime),
    Text("CacheAccessTime", &TSimSettings::CacheAccessTime),
}};

// 0 stands for no ways and is never given, so the least a Ways setting takes is 1.
const TSettingName WaysSetting = [] {
  TSettingName ways =
      Whole<&TSimSettings::Ways>("Ways", K::Number, F::Ways, L::MinWays, L::MaxWays);
  // Whole has set TypeMin to the least the field's type holds; raised here, it makes SetNumber
  // refuse 0 at its first test, before CheckSettings is asked.
  ways.TypeMin = L::MinWays;
  return ways;
}();

// The match is exact, case included, and an unknown name gives null.
const TSettingName *FindSetting(std::string_view name) {
  if (name == WaysSetting.Name) return &WaysSetting;
  const auto *setting = std::find_if(SettingNames.begin(), SettingNames.end(),
                                     [name](const TSettingName &s) { return s.Name == name; });
  return setting == SettingNames.end() ? nullptr : setting;
}

const TSettingName *SettingOfField(TSettingsField field) {
  if (field == F::Ways) return &WaysSetting;
  // Text rows hold no field, and an empty optional never equals a filled one, so they are passed
  // over.
  const auto *setting = std::ranges::find(SettingNames, std::optional(field), &TSettingName::Field);
  return setting == SettingNames.end() ? nullptr : setting;
}

std::optional<std::string_view> ChoiceName(const TSettingName &setting,
                                           const TSimSettings &settings) {
  const std::int64_t index = setting.Get(settings);
  // The stored number may match no name, and a numeric setting has no names at all; both give
  // nothing. A text setting must not come here, as its Get is null.
  if (index < 0 || static_cast<std::size_t>(index) >= setting.Choices.size()) return std::nullopt;
  return setting.Choices[static_cast<std::size_t>(index)];
}

std::string JoinedNames(std::span<const char *const> names) {
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The last name is joined by the Slovenian word for "and": one name stands alone, two give "a
    // in b", three give "a, b in c".
    if (i > 0) joined += i + 1 == names.size() ? " in " : ", ";
    joined += names[i];
  }
  return joined;
}

std::string KnownSettingNames() {
  std::array<const char *, SettingNames.size() + 1> names{};
  std::transform(SettingNames.begin(), SettingNames.end(), names.begin(),
                 [](const TSettingName &setting) { return setting.Name; });
  names.back() = WaysSetting.Name;
  return JoinedNames(names);
}

std::optional<std::string> SetChoice(TSimSettings &settings, const TSettingName &setting,
                                     std::string_view valueName) {
  const auto found = std::find(setting.Choices.begin(), setting.Choices.end(), valueName);
  if (found == setting.Choices.end())
    return "Vrednost »" + std::string(valueName) + "« ni znana; dovoljene so " +
           JoinedNames(setting.Choices) + ".";
  // The position in the table becomes the stored value: rpLRU, the fourth name, is stored as 3.
  // The tables must therefore keep the enumeration's order.
  setting.Set(settings, found - setting.Choices.begin());
  return std::nullopt;
}

// shown is text, not a number, because ApplySettingAssignment also reports values too large for 64
// bits.
std::string OutOfRangeText(const TSettingName &setting, std::string_view shown, TLimits limits) {
  const auto limit = [&setting](std::int64_t value) {
    return setting.Field ? SettingValueText(*setting.Field, value) : std::to_string(value);
  };
  const std::optional<TSizeSetting> size =
      setting.Field ? SizeSettingOf(*setting.Field) : std::nullopt;
  // Only a size's lower bound depends on limits; the upper bound comes from the row in either
  // case.
  const std::int64_t min = size ? ModelRange(*size, limits).Min : setting.Min;
  return "Vrednost " + std::string(shown) + " je zunaj dovoljenih meja, od " + limit(min) + " do " +
         limit(setting.Max) + ".";
}

std::optional<std::string> SetNumber(TSimSettings &settings, const TSettingName &setting,
                                     std::int64_t value, TLimits limits) {
  // Must come before any Set: in an unsigned 32-bit field, 4294967297 would be cast to 1 and
  // judged as that.
  if (value < setting.TypeMin || value > setting.TypeMax)
    return OutOfRangeText(
        setting, setting.Field ? SettingValueText(*setting.Field, value) : std::to_string(value),
        limits);
  // CheckSettings is the one judge of a value's limits. Every other field of the probe holds its
  // default, and CheckSettings looks at all own limits before any relation, so an own-limit fault
  // it reports is this setting's.
  TSimSettings probe;
  setting.Set(probe, value);
  // Relation faults are passed over, since they arise from the defaults beside this value: a
  // BlockSize above the default CacheSize is accepted here, because CacheSize may still be
  // assigned later.
  if (const std::optional<TSettingsError> error = CheckSettings(probe, limits);
      error && error->Field == setting.Field &&
      (error->Fault == TSettingsFault::NotPowerOfTwo || error->Fault == TSettingsFault::OutOfRange))
    return SettingsFaultText(probe, *error, limits);
  setting.Set(settings, value);
  return std::nullopt;
}
