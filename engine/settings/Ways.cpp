#include "settings/Ways.h"

#include <bit>

void KeepWaysWithOrganization(TSimSettings &settings) {
  if (settings.Organization != orSetAssociative) settings.Ways = 0;
}

void ResolveWays(TSimSettings &settings, bool setsGiven) {
  if (settings.Ways == 0 || settings.Organization != orSetAssociative || setsGiven) return;
  const std::uint32_t blocks = CacheBlockCount(settings);
  // One way is the direct organisation and the block count the fully associative one: both are
  // refused, with Sets left alone.
  if (std::has_single_bit(settings.Ways) && settings.Ways > 1 && settings.Ways < blocks)
    settings.Sets = blocks / settings.Ways;
}

std::string WaysText(std::uint32_t ways) {
  // The singular for 1, 101, 201 ...; the dual, the plural and the genitive plural are all "poti".
  return std::to_string(ways) + (ways % 100 == 1 ? " pot" : " poti");
}
