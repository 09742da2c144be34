/*
 * Builds a simulation from checked settings, and offers single look-ups and placements outside the
 * half-step machine, each run in the step shape that matches the model.
 */
#include "model/Simulation.h"

#include "model/BlockPlacement.h"

#include "base/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

const TSimSettings &Checked(const TSimSettings &settings, TLimits limits) {
  if (auto error = CheckSettings(settings, limits)) throw TSettingsRejected(std::move(*error));
  return settings;
}

} // namespace

// Members are initialized in declaration order, so refused settings throw before the level is
// built. A WordSize of 4 gives WordBits 2, and a HistoryChunks of 0 is raised to 1.
TSimulation::TSimulation(const TSimSettings &settings, TModelOptions options)
    : Settings(Checked(settings, options.Limits)), Explanation(options.Explanation),
      Trace(std::move(options.Trace)), WordBits(static_cast<std::uint8_t>(RoundHalfEven(
                                           std::log2(static_cast<double>(Settings.WordSize))))),
      L1(TLevel::L1, Settings, Explanation, Trace),
      History(std::max<std::size_t>(1, options.HistoryChunks)) {}

std::int32_t TSimulation::FindBlock(std::uint32_t address) {
  // Takes what the look-up overwrites and is then discarded, so the history gets no entry for
  // UndoHalfStep to use.
  TStoredAccess unused;
  return WithShape([&]<class Shape>() { return L1.Find<Shape>(address, CurBlock, unused); });
}

std::int32_t TSimulation::PlaceBlock(std::uint32_t address, std::uint16_t &set,
                                     std::uint32_t &victimAddress) {
  TStoredAccess unused;
  return WithShape([&]<class Shape>() {
    return L1.Place<Shape>(address, set, victimAddress, VictimDirty, unused);
  });
}
