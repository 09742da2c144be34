/*
 * Builds the full single-cache settings of each cache in a hierarchy by laying that cache's own
 * fields over the first level's, and names the caches. CheckHierarchy judges those merged
 * settings, so a lower level is checked with the stream and memory it will be given, and it stops
 * at the first fault found.
 */
#include "hierarchy/HierarchySettings.h"

#include "base/UnitText.h"

#include <algorithm>
#include <string>

namespace {

// base's stream, memory, word, bus and memory time with own's cache.
TSimSettings WithCacheOf(const TSimSettings &base, const TSimSettings &own) {
  // Starting from base means a field not copied below silently comes from the first level, so a
  // new setting that belongs to the cache itself has to be added to this list.
  TSimSettings s = base;
  s.Organization = own.Organization;
  s.Replacement = own.Replacement;
  s.WriteHit = own.WriteHit;
  s.WriteMiss = own.WriteMiss;
  s.CacheSize = own.CacheSize;
  s.BlockSize = own.BlockSize;
  s.Sets = own.Sets;
  s.Ways = own.Ways;
  s.CacheAccessTime = own.CacheAccessTime;
  return s;
}

} // namespace

TSimSettings THierarchySettings::LevelSettings(std::size_t level) const {
  return level == 0 ? First : WithCacheOf(First, Lower[level - 1]);
}

std::string_view THierarchySettings::CacheName(std::size_t cache) const {
  if (Instructions && cache < 2) return cache == 0 ? "L1I" : "L1D";
  // In a split hierarchy cache 2 is level 2 + 1 - 2 = 1, the same level as cache 1 of an unsplit
  // one.
  return LevelName(static_cast<TLevel>(LevelOfCache(cache)));
}

TSimSettings THierarchySettings::CacheSettings(std::size_t cache) const {
  if (Instructions && cache == 0) return WithCacheOf(First, *Instructions);
  // L1D of a split first level also comes through here: cache 1 is level 0, which gives First
  // unchanged.
  return LevelSettings(LevelOfCache(cache));
}

TSimSettings LowerLevelDefaults(const TSimSettings &base, std::size_t level,
                                std::uint32_t blockAbove) {
  TSimSettings s = base;
  const bool second = level == 1;
  s.Organization = orSetAssociative;
  s.Replacement = rpLRU;
  s.WriteHit = mpWriteBack;
  s.WriteMiss = mpWriteAllocate;
  s.CacheSize = second ? 256 * 1024 : 4 * 1024 * 1024;
  // Blocks of 32 bytes above give 64 here and blocks of 128 give 128, so the default never breaks
  // CheckHierarchy's rule on block sizes.
  s.BlockSize = std::max<std::uint32_t>(64, blockAbove);
  s.Ways = second ? 8 : 16;
  s.CacheAccessTime = second ? "20" : "40";
  return s;
}

std::optional<TSettingsError> CheckHierarchy(const THierarchySettings &settings, TLimits limits) {
  // Has to come before the loop, which names each cache by casting its level to TLevel.
  if (settings.Lower.size() > THierarchySettings::MaxLowerLevels)
    return TSettingsError{TSettingsField::CacheSize, TSettingsFault::OutOfRange,
                          "Hierarhija ima največ tri nivoje predpomnilnika (L1, L2 in L3)."};
  if (settings.Inclusion == TInclusion::Exclusive)
    return TSettingsError{TSettingsField::Organization, TSettingsFault::UnknownValue,
                          "Hierarhija še ne more biti ekskluzivna."};
  if (settings.Instructions && settings.Inclusion == TInclusion::Inclusive)
    return TSettingsError{TSettingsField::Organization, TSettingsFault::UnknownValue,
                          "Inkluzivna hierarhija z razdeljenim L1 še ni na voljo."};
  for (std::size_t cache = 0; cache < settings.CacheCount(); ++cache) {
    const std::string name(settings.CacheName(cache));
    const TSimSettings s = settings.CacheSettings(cache);
    if (auto error = CheckSettings(s, limits)) {
      error->Message = name + ": " + error->Message;
      return error;
    }
    // The first level has nothing above it and may use OPT, so the remaining checks don't concern
    // it.
    if (cache < settings.FirstCaches()) continue;
    // Every cache of the level above: both halves of a split first level send their blocks here.
    for (std::size_t above = 0; above < cache; ++above) {
      // With a split first level, L2 is compared with caches 0 and 1, but L3 with cache 2 alone.
      if (settings.LevelOfCache(above) + 1 != settings.LevelOfCache(cache)) continue;
      const std::uint32_t aboveBlock = settings.CacheSettings(above).BlockSize;
      if (s.BlockSize < aboveBlock)
        return TSettingsError{TSettingsField::BlockSize, TSettingsFault::OutOfRange,
                              name + ": blok (" + BytesText(s.BlockSize) +
                                  ") ne sme biti manjši od bloka nivoja nad njim (" +
                                  BytesText(aboveBlock) + ")."};
    }
    // A direct-mapped cache has no victim to choose, so OPT in its settings has no effect and is
    // let through.
    if (s.Replacement == rpOPT && s.Organization != orDirect)
      return TSettingsError{TSettingsField::Replacement, TSettingsFault::UnknownValue,
                            name + ": OPT je na voljo le za L1."};
  }
  return std::nullopt;
}
