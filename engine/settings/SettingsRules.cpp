/*
 * Two constant tables, the ranges of the sizes and the order relations between them, drive the
 * halving and doubling of a size, and CheckSettings reads the same tables. A step works on its own
 * copy of the record: it asks the matching test, changes the one field through its member pointer,
 * and returns the copy, unchanged when the test refuses. Which controls are enabled comes from the
 * record's choices alone, not from the tables.
 */
#include "settings/SettingsRules.h"

#include <algorithm>

namespace {
namespace L = SettingsLimits;
using F = TSettingsField;
} // namespace

// The four limits of a row are positional and share one type, so swapped ones still compile: Min,
// Max, ModelMax, ExerciseMin.
const std::array<TSizeSetting, 7> SizeSettings{{
    {F::CacheSize, "CacheSize", &TSimSettings::CacheSize, L::MinCacheSize, L::MaxCacheSize,
     L::MaxCacheSize, L::ExerciseMinCacheSize},
    {F::MemorySize, "MemorySize", &TSimSettings::MemorySize, L::MinMemorySize, L::MaxMemorySize,
     L::MaxMemorySize, L::MinMemorySize},
    {F::BlockSize, "BlockSize", &TSimSettings::BlockSize, L::MinBlockSize, L::MaxBlockSize,
     L::MaxBlockSize, L::ExerciseMinBlockSize},
    {F::WordSize, "WordSize", &TSimSettings::WordSize, L::MinWordSize, L::MaxWordSize,
     L::MaxWordSize, L::MinWordSize},
    {F::LineWidth, "LineWidth", &TSimSettings::LineWidth, L::MinLineWidth, L::MaxLineWidth,
     L::MaxLineWidth, L::MinLineWidth},
    {F::Sets, "Sets", &TSimSettings::Sets, L::MinSets, L::MaxSets, L::MaxModelSets, L::MinSets},
    {F::MaxSegSize, "MaxSegSize", &TSimSettings::MaxSegSize, L::MinMaxSegSize, L::MaxMaxSegSize,
     L::MaxMaxSegSize, L::MinMaxSegSize},
}};

// The order without a fault still binds the steps: from WordSize 2 and LineWidth 2 the word cannot
// double until the line has.
const std::array<TSizeOrder, 5> SizeOrders{{
    {F::BlockSize, F::CacheSize, TSettingsFault::LargerThanCache},
    {F::CacheSize, F::MemorySize, TSettingsFault::LargerThanMemory},
    {F::WordSize, F::BlockSize, TSettingsFault::LargerThanBlock},
    {F::LineWidth, F::BlockSize, TSettingsFault::LargerThanBlock},
    {F::WordSize, F::LineWidth, std::nullopt},
}};

TSizeRange ModelRange(const TSizeSetting &size, TLimits limits) {
  return {limits == TLimits::Exercises ? size.ExerciseMin : size.Min, size.ModelMax};
}

std::optional<TSizeSetting> SizeSettingOf(TSettingsField field) {
  const auto *size = std::find_if(SizeSettings.begin(), SizeSettings.end(),
                                  [field](const TSizeSetting &s) { return s.Field == field; });
  if (size == SizeSettings.end()) return std::nullopt;
  return *size;
}

namespace {

// The field must be a size, since the lookup is dereferenced unchecked; the callers pass fields
// named in SizeOrders.
std::uint32_t ValueOf(const TSimSettings &settings, TSettingsField field) {
  return settings.*(SizeSettingOf(field)->Value);
}

} // namespace

bool CanHalve(const TSimSettings &settings, TSettingsField field) {
  const std::optional<TSizeSetting> size = SizeSettingOf(field);
  if (!size) return false;
  const std::uint32_t value = settings.*(size->Value);
  // Halving can only break an order in which this size is the larger one.
  return value > size->Min &&
         std::all_of(SizeOrders.begin(), SizeOrders.end(), [&](const TSizeOrder &order) {
           // Strict is enough because sizes are powers of two: BlockSize 64 over LineWidth 32
           // halves to 32 and then stays.
           return order.Larger != field || value > ValueOf(settings, order.Smaller);
         });
}

bool CanDouble(const TSimSettings &settings, TSettingsField field) {
  const std::optional<TSizeSetting> size = SizeSettingOf(field);
  if (!size) return false;
  const std::uint32_t value = settings.*(size->Value);
  // Doubling can only break an order in which this size is the smaller one.
  return value < size->Max &&
         std::all_of(SizeOrders.begin(), SizeOrders.end(), [&](const TSizeOrder &order) {
           return order.Smaller != field || value < ValueOf(settings, order.Larger);
         });
}

TSimSettings Halve(TSimSettings settings, TSettingsField field) {
  // The test also guards the dereference, being false for a field that is not a size.
  if (CanHalve(settings, field)) settings.*(SizeSettingOf(field)->Value) /= 2;
  return settings;
}

TSimSettings Double(TSimSettings settings, TSettingsField field) {
  if (CanDouble(settings, field)) settings.*(SizeSettingOf(field)->Value) *= 2;
  return settings;
}

// Stepping by hand and the animated run enable neither StepInterval nor AddressCount.
TEnabledControls EnabledControls(const TSimSettings &settings) {
  return {
      .Sets = settings.Organization == orSetAssociative,
      .Replacement = settings.Organization != orDirect,
      .MaxSegSize = settings.AddressPattern == apSegment,
      .StepInterval = settings.RunMode == rmAutoStep,
      .AddressCount = settings.RunMode == rmBatch,
  };
}
