#include "model/CacheModel.h"

#include "model/BlockPlacement.h"

#include "base/Random.h"
#include "base/Rounding.h"

#include <cassert>
#include <cmath>

namespace {

const TSimSettings &Checked(const TSimSettings &settings) {
  if (auto error = CheckSettings(settings)) throw TSettingsRejected(std::move(*error));
  return settings;
}

std::uint8_t Log2(std::uint32_t powerOfTwo) {
  return static_cast<std::uint8_t>(RoundHalfEven(std::log2(static_cast<double>(powerOfTwo))));
}

// The direct organisation finds a block in its mapped slot and keeps no index. The others look
// a block up on every access: an index an eighth full answers nearly every look-up from its home
// bucket (4 MiB at the largest cache; see BlockIndex.h).
TBlockIndex IndexFor(const TSimSettings &settings, std::uint32_t blockCount) {
  constexpr std::uint32_t bucketsPerSlot = 8;
  return TBlockIndex(settings.Organization == orDirect ? 1 : blockCount, bucketsPerSlot);
}

} // namespace

TSettingsRejected::TSettingsRejected(TSettingsError error)
    : std::invalid_argument(error.Message), Error(std::move(error)) {}

TCacheModel::TCacheModel(const TSimSettings &settings, TModelOptions options)
    : Settings(Checked(settings)), Explanation(options.Explanation),
      Trace(std::move(options.Trace)), BlockCount(CacheBlockCount(Settings)),
      BlockBits(Log2(Settings.BlockSize)), WordBits(Log2(Settings.WordSize)),
      TransfersPerBlock(static_cast<std::int32_t>(
          RoundHalfEven(static_cast<double>(Settings.BlockSize) / Settings.LineWidth))),
      WayBits(Log2(Settings.Organization == orSetAssociative ? BlockCount / Settings.Sets
                                                             : BlockCount)),
      PrefetchPays(BlockCount >= 8192 ||
                   (Explanation != TExplanation::None && MemoryBlockCount(Settings) >= (1u << 22))),
      History(std::max<std::size_t>(1, options.HistoryChunks)), BlockTable(BlockCount),
      Index(IndexFor(Settings, BlockCount)) {
  if (Settings.Organization != orDirect) {
    const std::uint32_t ranges =
        Settings.Organization == orSetAssociative ? Settings.Sets : std::uint32_t{1};
    FilledSlots.assign(ranges, 0);
    const TPolicySetup setup{BlockCount, ranges, BlockTable, &Settings, Trace};
    WithShape([&]<class Shape>() {
      std::get<std::optional<typename Shape::Policy>>(Policies).emplace(setup);
    });
  }
  if (Explanation != TExplanation::None) Classifier.emplace(BlockCount, MemoryBlockCount(Settings));
}

TCacheModel::~TCacheModel() = default;

std::int32_t TCacheModel::FindBlock(std::uint32_t address) {
  return WithShape([&]<class Shape>() { return Find<Shape>(address); });
}

std::int32_t TCacheModel::PlaceBlock(std::uint32_t address, std::uint16_t &set,
                                     std::uint32_t &victimAddress) {
  return WithShape([&]<class Shape>() { return Place<Shape>(address, set, victimAddress); });
}
