/*
 * Lists a range's slots by recency and, once the range is full, names the one to be replaced.
 */
#include "policies/Lru.h"

#include <string>

void TLruPolicy::View(const TSlotRange &range, std::uint32_t filledSlots,
                      TPolicyState &state) const {
  std::uint32_t way = Head[range.Index];
  // The cycle has no end, so filledSlots alone stops the walk; at 0 an Empty head is never used as
  // an index.
  for (std::uint32_t i = 0; i < filledSlots; ++i, way = OlderOf(range, way))
    state.RecencyOrder.push_back(static_cast<std::int32_t>(range.First + way));
  if (filledSlots == range.Count)
    state.Sentence = "Blok v reži " + std::to_string(NextVictim(range)) +
                     " je bil uporabljen najdlje nazaj, zato bo zamenjan.";
}
