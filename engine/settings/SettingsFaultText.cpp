/*
 * Turns one settings error into a Slovenian text for the user. SettingsFaultText builds a lead
 * from the title and current value of the field at fault, then lets the kind of fault choose the
 * rest: the allowed range, the larger size it exceeds, or block counts worked out from the
 * settings. The wording and unit of a field come from one switch, so a value, its limits and the
 * size it is compared with are written alike. Nothing is kept between calls. The settings passed
 * in must be the ones that were checked, because the numbers are read from them again.
 */
#include "settings/SettingsFaultText.h"

#include "base/UnitText.h"
#include "settings/SettingsRules.h"

#include <cstdint>

namespace {

namespace L = SettingsLimits;
using F = TSettingsField;

// How a value is written: the sizes, the word and the bus as the settings window writes them.
enum class TUnit : std::uint8_t { None, Bytes, Bits, Percent, Ms };

// Two forms are needed because the title opens a sentence while the other follows the verb
// "presega". The pointers go to string literals, so the struct can be copied and kept freely.
struct TSettingWords {
  const char *Title;      // at the start of a sentence
  const char *InSentence; // inside one
  TUnit Unit;             // None for a count or a choice
};

// The switch has no default, so a compiler can warn when a new field is given no words.
TSettingWords WordsOf(TSettingsField field) {
  switch (field) {
  case F::Organization:
    return {"Asociativnost", "asociativnost", TUnit::None};
  case F::Replacement:
    return {"Zamenjalna strategija", "zamenjalna strategija", TUnit::None};
  case F::WriteHit:
    return {"Pisalna strategija ob zadetkih", "pisalna strategija ob zadetkih", TUnit::None};
  case F::WriteMiss:
    return {"Pisalna strategija ob zgrešitvah", "pisalna strategija ob zgrešitvah", TUnit::None};
  case F::AddressPattern:
    return {"Generiranje naslovov", "generiranje naslovov", TUnit::None};
  case F::RunMode:
    return {"Izvajanje", "izvajanje", TUnit::None};
  case F::CacheSize:
    return {"Velikost predpomnilnika", "velikost predpomnilnika", TUnit::Bytes};
  case F::MemorySize:
    return {"Velikost pomnilnika", "velikost pomnilnika", TUnit::Bytes};
  case F::BlockSize:
    return {"Velikost bloka", "velikost bloka", TUnit::Bytes};
  case F::WordSize:
    return {"Dolžina besede", "dolžina besede", TUnit::Bits};
  case F::LineWidth:
    return {"Širina vodila", "širina vodila", TUnit::Bits};
  case F::Sets:
    return {"Število setov", "število setov", TUnit::None};
  case F::MaxSegSize:
    return {"Maksimalna velikost segmenta", "maksimalna velikost segmenta", TUnit::Bytes};
  case F::WritePercent:
    return {"Delež pisalnih dostopov", "delež pisalnih dostopov", TUnit::Percent};
  case F::StepInterval:
    return {"Razmak med koraki", "razmak med koraki", TUnit::Ms};
  case F::AddressCount:
    return {"Število naslovov", "število naslovov", TUnit::None};
  case F::Ways:
    return {"Število poti", "število poti", TUnit::None};
  }
  // Reached only by a value outside the enumeration; the sentence still reads, with a general word
  // for the setting.
  return {"Nastavitev", "nastavitev", TUnit::None};
}

// Sizes are read through the member pointer that SizeSettingOf gives, so they need no case in the
// switch. A field that neither part knows reads as 0, which would then stand in the message, so a
// new field that is not a size needs a case here.
std::int64_t ValueOf(const TSimSettings &s, TSettingsField field) {
  if (const std::optional<TSizeSetting> size = SizeSettingOf(field)) return s.*(size->Value);
  switch (field) {
  case F::Organization:
    return s.Organization;
  case F::Replacement:
    return s.Replacement;
  case F::WriteHit:
    return s.WriteHit;
  case F::WriteMiss:
    return s.WriteMiss;
  case F::AddressPattern:
    return s.AddressPattern;
  case F::RunMode:
    return s.RunMode;
  case F::WritePercent:
    return s.WritePercent;
  case F::StepInterval:
    return s.StepInterval;
  case F::AddressCount:
    return s.AddressCount;
  case F::Ways:
    return s.Ways;
  default:
    return 0;
  }
}

struct TRange {
  std::int64_t Min, Max;
};

// Only the sizes depend on limits; the four ranges in the switch are the same under each. A choice
// has no range and gets 0 to 0, so this is meant for fields that can be OutOfRange.
TRange RangeOf(TSettingsField field, TLimits limits) {
  if (const std::optional<TSizeSetting> size = SizeSettingOf(field)) {
    const TSizeRange range = ModelRange(*size, limits);
    return {range.Min, range.Max};
  }
  switch (field) {
  case F::WritePercent:
    return {L::MinWritePercent, L::MaxWritePercent};
  case F::StepInterval:
    return {L::MinStepInterval, L::MaxStepInterval};
  case F::AddressCount:
    return {L::MinAddressCount, L::MaxAddressCount};
  case F::Ways:
    return {L::MinWays, L::MaxWays};
  default:
    return {0, 0};
  }
}

// The size that a size at fault exceeds.
TSettingsField LargerOf(TSettingsFault fault) {
  // SettingsFaultText asks only for the three LargerThan faults, so the default stands for
  // LargerThanBlock.
  switch (fault) {
  case TSettingsFault::LargerThanCache:
    return F::CacheSize;
  case TSettingsFault::LargerThanMemory:
    return F::MemorySize;
  default:
    return F::BlockSize;
  }
}

} // namespace

// The unit comes from the field, not from the size of the number: 35 gives "35 %" for
// WritePercent, "35 ms" for StepInterval and plain "35" for Ways.
std::string SettingValueText(TSettingsField field, std::int64_t value) {
  switch (WordsOf(field).Unit) {
  case TUnit::Bytes:
    return BytesText(value);
  case TUnit::Bits:
    return BitsText(value);
  case TUnit::Percent:
    return std::to_string(value) + " %";
  case TUnit::Ms:
    return std::to_string(value) + " ms";
  case TUnit::None:
    break;
  }
  return std::to_string(value);
}

std::string SettingsFaultText(const TSimSettings &settings, const TSettingsError &error,
                              TLimits limits) {
  const TSettingWords words = WordsOf(error.Field);
  const auto shown = SettingValueText;
  const std::string value = shown(error.Field, ValueOf(settings, error.Field));
  // Most cases go on from this lead, so their texts begin with a space and a verb, or with a
  // colon.
  const std::string lead = std::string(words.Title) + " (" + value + ")";
  switch (error.Fault) {
  case TSettingsFault::UnknownValue:
    return lead + " ni nobena od možnosti, ki jih program pozna.";
  case TSettingsFault::NotPowerOfTwo:
    return lead + " ni potenca števila 2.";
  case TSettingsFault::OutOfRange: {
    // Both ends go through the same formatter as the value, so all three numbers in the sentence
    // carry the same unit.
    const TRange range = RangeOf(error.Field, limits);
    return lead + " je zunaj dovoljenih meja, od " + shown(error.Field, range.Min) + " do " +
           shown(error.Field, range.Max) + ".";
  }
  case TSettingsFault::LargerThanCache:
  case TSettingsFault::LargerThanMemory:
  case TSettingsFault::LargerThanBlock: {
    // Two settings appear here, each with its own value: the one at fault in the lead, the one it
    // exceeds after the verb.
    const TSettingsField larger = LargerOf(error.Fault);
    return lead + " presega " + WordsOf(larger).InSentence + " (" +
           shown(larger, ValueOf(settings, larger)) + ").";
  }
  // The lead is not used: the sentence names the sets itself and reads the same whichever field
  // the error carries.
  case TSettingsFault::MoreSetsThanBlocks:
    return "Število setov (" + std::to_string(settings.Sets) +
           ") presega število blokov v predpomnilniku (" +
           std::to_string(CacheBlockCount(settings)) +
           "). Povečajte velikost predpomnilnika, zmanjšajte velikost bloka ali zmanjšajte "
           "število setov.";
  // The text calls the setting in the lead too small and advises a larger block, so it fits an
  // error whose field is the block size. The cache size follows because the count depends on it
  // too.
  case TSettingsFault::TooManyCacheBlocks:
    return lead + " je premajhna za predpomnilnik (" + BytesText(settings.CacheSize) +
           "): imel bi " + std::to_string(CacheBlockCount(settings)) + " blokov, največ jih ima " +
           std::to_string(L::MaxCacheBlocks) +
           ". Zmanjšajte velikost predpomnilnika ali povečajte velikost bloka.";
  case TSettingsFault::TooManyMemoryBlocks:
    return lead + " je premajhna za pomnilnik (" + BytesText(settings.MemorySize) + "): imel bi " +
           std::to_string(MemoryBlockCount(settings)) + " blokov, največ jih ima " +
           std::to_string(L::MaxMemoryBlocks) +
           ". Zmanjšajte velikost pomnilnika ali povečajte velikost bloka.";
  case TSettingsFault::WaysOfDirect:
    return lead + " pomeni direktni predpomnilnik: zanj izberite organizacijo orDirect.";
  case TSettingsFault::WaysOfAssociative:
    return lead +
           " je enako številu blokov v predpomnilniku, kar je polno asociativni predpomnilnik: "
           "zanj izberite organizacijo orAssociative.";
  case TSettingsFault::MoreWaysThanBlocks:
    return lead + " presega število blokov v predpomnilniku (" +
           std::to_string(CacheBlockCount(settings)) + ").";
  // Shows the sets that the ways would give. With 64 blocks, 4 ways and 32 sets it names 32 as
  // given and 64 / 4 = 16 as the result. The division needs Ways other than 0, so this fault may
  // only be raised when ways were given.
  case TSettingsFault::WaysAgainstSets:
    return lead + " in število setov (" + std::to_string(settings.Sets) +
           ") se ne ujemata: število blokov v predpomnilniku (" +
           std::to_string(CacheBlockCount(settings)) + "), deljeno s številom poti, je " +
           std::to_string(CacheBlockCount(settings) / settings.Ways) +
           ". Podajte le eno od obeh nastavitev.";
  }
  // Catches a kind of fault that has no case above, so a new one still gives a full sentence with
  // the setting and its value.
  return lead + ": te vrednosti ni mogoče simulirati.";
}
