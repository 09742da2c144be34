#include "hierarchy/HierarchySettings.h"

#include "base/UnitText.h"

#include <algorithm>
#include <string>

TSimSettings THierarchySettings::LevelSettings(std::size_t level) const {
  if (level == 0) return First;
  TSimSettings s = First;
  const TSimSettings &own = Lower[level - 1];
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

TSimSettings LowerLevelDefaults(const TSimSettings &base, std::size_t level,
                                std::uint32_t blockAbove) {
  TSimSettings s = base;
  const bool second = level == 1;
  s.Organization = orSetAssociative;
  s.Replacement = rpLRU;
  s.WriteHit = mpWriteBack;
  s.WriteMiss = mpWriteAllocate;
  s.CacheSize = second ? 256 * 1024 : 4 * 1024 * 1024;
  s.BlockSize = std::max<std::uint32_t>(64, blockAbove);
  s.Ways = second ? 8 : 16;
  s.CacheAccessTime = second ? "20" : "40";
  return s;
}

std::optional<TSettingsError> CheckHierarchy(const THierarchySettings &settings, TLimits limits) {
  if (settings.Lower.size() > THierarchySettings::MaxLowerLevels)
    return TSettingsError{TSettingsField::CacheSize, TSettingsFault::OutOfRange,
                          "Hierarhija ima največ tri nivoje predpomnilnika (L1, L2 in L3)."};
  if (settings.Instructions || settings.Inclusion == TInclusion::Exclusive)
    return TSettingsError{TSettingsField::Organization, TSettingsFault::UnknownValue,
                          "Razdeljen L1 in ekskluzivna hierarhija še nista na voljo."};
  for (std::size_t level = 0; level <= settings.Lower.size(); ++level) {
    const std::string name(LevelName(static_cast<TLevel>(level)));
    const TSimSettings s = settings.LevelSettings(level);
    if (auto error = CheckSettings(s, limits)) {
      error->Message = name + ": " + error->Message;
      return error;
    }
    if (level == 0) continue;
    const TSimSettings above = settings.LevelSettings(level - 1);
    if (s.BlockSize < above.BlockSize)
      return TSettingsError{TSettingsField::BlockSize, TSettingsFault::OutOfRange,
                            name + ": blok (" + BytesText(s.BlockSize) +
                                ") ne sme biti manjši od bloka nivoja nad njim (" +
                                BytesText(above.BlockSize) + ")."};
    if (s.Replacement == rpOPT && s.Organization != orDirect)
      return TSettingsError{TSettingsField::Replacement, TSettingsFault::UnknownValue,
                            name + ": OPT je na voljo le za L1."};
  }
  return std::nullopt;
}
