/*
 * Sets up the next-use tree with its per-range victims, and reports when each filled slot's block
 * is next used and which slot goes.
 */
#include "policies/Opt.h"

#include <bit>
#include <string>

// RangeBits is the log2 of a range's slots: 1024 slots in 256 ranges give 4 each, so 2.
// VictimNextUse has one entry per look-ahead access, which lets Journal wrap by masking.
TOptPolicy::TOptPolicy(const TPolicySetup &setup)
    : Future(setup.Settings ? std::make_unique<TFutureUses>(*setup.Settings, setup.Trace)
                            : nullptr),
      Furthest(setup.SlotCount),
      RangeBits(static_cast<std::uint32_t>(std::countr_zero(setup.SlotCount / setup.RangeCount))),
      Victim(setup.RangeCount, Unknown),
      VictimNextUse(static_cast<std::size_t>(TFutureUses::LookAheadAccesses), 0) {}

void TOptPolicy::View(const TSlotRange &range, std::uint32_t filledSlots,
                      TPolicyState &state) const {
  for (std::uint32_t i = 0; i < filledSlots; ++i) {
    const std::int64_t use = NextUseOf(range.First + i);
    // Accesses count from 0 inside and from 1 in the view, so 0 becomes 1; the NoNextUse marker is
    // translated, not incremented.
    state.NextUse.push_back(use == TFutureUses::NoNextUse ? TPolicyState::NoNextUse : use + 1);
  }
  if (filledSlots < range.Count) return;
  const auto victim = static_cast<std::uint32_t>(NextVictim(range));
  const std::int64_t use = NextUseOf(victim);
  state.Sentence =
      "Blok v reži " + std::to_string(victim) +
      (use == TFutureUses::NoNextUse
           ? " v naslednjih " +
                 std::to_string(Future ? Future->ViewAccesses() : TFutureUses::LookAheadAccesses) +
                 " dostopih ni več uporabljen, zato bo zamenjan."
           : " bo spet uporabljen najpozneje od vseh, pri dostopu " + std::to_string(use + 1) +
                 ", zato bo zamenjan.");
}
