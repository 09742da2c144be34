#include "policies/Fifo.h"

#include <string>

void TFifoPolicy::View(const TSlotRange &range, std::uint32_t filledSlots,
                       TPolicyState &state) const {
  const std::uint32_t oldest = OldestWay[range.Index];
  for (std::uint32_t i = 0; i < filledSlots; ++i)
    state.FifoOrder.push_back(
        static_cast<std::int32_t>(range.First + ((oldest + i) & (range.Count - 1))));
  if (filledSlots == range.Count)
    state.Sentence = "Blok v reži " + std::to_string(range.First + oldest) +
                     " je v obsegu najdlje, zato je prvi na vrsti za zamenjavo.";
}
