/*
 * Decides whether a settings record can become a model and, if not, names the first field at fault
 * with a message. Each value is checked alone first: choices, sizes, ways, then plain numbers.
 * Only then come the relations between values, which can therefore count on nonzero powers of two
 * within their ranges. The derived counts can also be asked of an unchecked record, so they answer
 * 0 for a zero divisor.
 */
#include "settings/SimSettings.h"

#include "settings/SettingsRules.h"

#include <bit>

std::uint32_t CacheBlockCount(const TSimSettings &s) {
  return s.BlockSize == 0 ? 0 : s.CacheSize / s.BlockSize;
}
std::uint32_t MemoryBlockCount(const TSimSettings &s) {
  return s.BlockSize == 0 ? 0 : s.MemorySize / s.BlockSize;
}
// The defaults give 2048 / 16 = 128 blocks, and with 2 sets 64 slots in each.
std::uint32_t BlocksPerSet(const TSimSettings &s) {
  return s.Sets == 0 ? 0 : CacheBlockCount(s) / s.Sets;
}
std::uint32_t WordsPerTransfer(const TSimSettings &s) {
  return s.WordSize == 0 ? 0 : s.LineWidth / s.WordSize;
}

namespace {

TSettingsError Refuse(TSettingsField field, TSettingsFault fault, std::string message) {
  return {field, fault, std::move(message)};
}

std::optional<TSettingsError> CheckSize(TSettingsField field, const char *name, std::uint32_t value,
                                        std::uint32_t min, std::uint32_t max) {
  // Zero has no bit set, so it is refused here as not a power of two, before the range is looked
  // at; so is 100 for a size whose minimum is 1024.
  if (!std::has_single_bit(value))
    return Refuse(field, TSettingsFault::NotPowerOfTwo,
                  std::string(name) + " is " + std::to_string(value) +
                      ", which is not a power of two");
  if (value < min || value > max)
    return Refuse(field, TSettingsFault::OutOfRange,
                  std::string(name) + " is " + std::to_string(value) + ", outside " +
                      std::to_string(min) + " to " + std::to_string(max));
  return std::nullopt;
}

std::optional<TSettingsError> CheckNumber(TSettingsField field, const char *name,
                                          std::int32_t value, std::int32_t min, std::int32_t max) {
  if (value < min || value > max)
    return Refuse(field, TSettingsFault::OutOfRange,
                  std::string(name) + " is " + std::to_string(value) + ", outside " +
                      std::to_string(min) + " to " + std::to_string(max));
  return std::nullopt;
}

// The count is the first value refused, as the enumerations number their values from 0 without
// gaps.
std::optional<TSettingsError> CheckChoice(TSettingsField field, const char *name, int value,
                                          int count) {
  if (value < 0 || value >= count)
    return Refuse(field, TSettingsFault::UnknownValue,
                  std::string(name) + " holds " + std::to_string(value) +
                      ", which is none of its " + std::to_string(count) + " choices");
  return std::nullopt;
}

} // namespace

std::optional<TSettingsError> CheckSettings(const TSimSettings &s, TLimits limits) {
  namespace L = SettingsLimits;
  using F = TSettingsField;
  // All six checks run before the loop looks at any result, so their order in the array decides
  // which fault is reported. The counts must grow with their enumerations, or a newly added value
  // is refused here.
  const std::optional<TSettingsError> choices[] = {
      CheckChoice(F::Organization, "Organization", s.Organization, 3),
      CheckChoice(F::Replacement, "Replacement", s.Replacement, ReplacementCount),
      CheckChoice(F::WriteHit, "WriteHit", s.WriteHit, 2),
      CheckChoice(F::WriteMiss, "WriteMiss", s.WriteMiss, 2),
      CheckChoice(F::AddressPattern, "AddressPattern", s.AddressPattern, 3),
      CheckChoice(F::RunMode, "RunMode", s.RunMode, 4),
  };
  for (const auto &check : choices)
    if (check) return check;
  for (const TSizeSetting &size : SizeSettings) {
    // The limits change only the lower end: a BlockSize of 8 passes for exercises and is out of
    // range for the windows.
    const TSizeRange range = ModelRange(size, limits);
    if (auto check = CheckSize(size.Field, size.Name, s.*size.Value, range.Min, range.Max))
      return check;
  }
  // Zero means that no ways were asked for and would fail the power-of-two test, so it skips the
  // check. Other ways are held to their range in every organisation.
  if (s.Ways != 0)
    if (auto check = CheckSize(F::Ways, "Ways", s.Ways, L::MinWays, L::MaxWays)) return check;
  // These are checked whether or not the run uses them: a StepInterval of 5 is refused in a batch
  // run too.
  const std::optional<TSettingsError> numbers[] = {
      CheckNumber(F::WritePercent, "WritePercent", s.WritePercent, L::MinWritePercent,
                  L::MaxWritePercent),
      CheckNumber(F::StepInterval, "StepInterval", s.StepInterval, L::MinStepInterval,
                  L::MaxStepInterval),
      CheckNumber(F::AddressCount, "AddressCount", s.AddressCount, L::MinAddressCount,
                  L::MaxAddressCount),
  };
  for (const auto &check : numbers)
    if (check) return check;

  for (const TSizeOrder &order : SizeOrders) {
    const TSizeSetting smaller = *SizeSettingOf(order.Smaller);
    const TSizeSetting larger = *SizeSettingOf(order.Larger);
    // An order without a fault is passed over, so WordSize 4 with LineWidth 2 is accepted in a
    // block of 16.
    if (order.Fault && s.*smaller.Value > s.*larger.Value)
      return Refuse(order.Smaller, *order.Fault,
                    std::string(smaller.Name) + " " + std::to_string(s.*smaller.Value) +
                        " exceeds " + larger.Name + " " + std::to_string(s.*larger.Value));
  }
  // Only blocks smaller than the windows' smallest can make too many; the block is at fault, as
  // the size the exercises made smaller.
  if (CacheBlockCount(s) > L::MaxCacheBlocks)
    return Refuse(F::BlockSize, TSettingsFault::TooManyCacheBlocks,
                  "BlockSize " + std::to_string(s.BlockSize) + " makes " +
                      std::to_string(CacheBlockCount(s)) + " cache blocks, more than " +
                      std::to_string(L::MaxCacheBlocks));
  // A small cache does not rule this out: a 4096-byte cache with blocks of 8 has only 512 of them,
  // but a memory of 268435456 bytes has 33554432, twice the limit.
  if (MemoryBlockCount(s) > L::MaxMemoryBlocks)
    return Refuse(F::BlockSize, TSettingsFault::TooManyMemoryBlocks,
                  "BlockSize " + std::to_string(s.BlockSize) + " makes " +
                      std::to_string(MemoryBlockCount(s)) + " memory blocks, more than " +
                      std::to_string(L::MaxMemoryBlocks));
  // Before the sets' own relation: sets given beside ways are told against the ways.
  if (s.Organization == orSetAssociative && s.Ways != 0) {
    const std::uint32_t blocks = CacheBlockCount(s);
    const std::string ways = "Ways " + std::to_string(s.Ways);
    // Tested before the block count, so in a cache of a single block one way is reported as the
    // direct organisation.
    if (s.Ways == 1)
      return Refuse(F::Ways, TSettingsFault::WaysOfDirect, ways + " is the direct organisation");
    if (s.Ways == blocks)
      return Refuse(F::Ways, TSettingsFault::WaysOfAssociative,
                    ways + " is the fully associative organisation");
    if (s.Ways > blocks)
      return Refuse(F::Ways, TSettingsFault::MoreWaysThanBlocks,
                    ways + " exceeds the " + std::to_string(blocks) + " cache blocks");
    // Ways must already have been turned into Sets: with 128 blocks and 4 ways, Sets has to be 32,
    // and the default 2 is refused because 2 * 4 is 8.
    if (std::uint64_t{s.Sets} * s.Ways != blocks)
      return Refuse(F::Ways, TSettingsFault::WaysAgainstSets,
                    ways + " and Sets " + std::to_string(s.Sets) + " do not make the " +
                        std::to_string(blocks) + " cache blocks");
  }
  // This decides only records without ways, since ways that passed above already make Sets a
  // divisor of the block count. Sets equal to the block count is accepted, with one slot in each
  // set.
  if (s.Organization == orSetAssociative && s.Sets > CacheBlockCount(s))
    return Refuse(F::Sets, TSettingsFault::MoreSetsThanBlocks,
                  "Sets " + std::to_string(s.Sets) + " exceeds the " +
                      std::to_string(CacheBlockCount(s)) +
                      " cache blocks, so a set would have no slot");
  return std::nullopt;
}
