/*
 * Describes the queue for display by reversing the arrivals' newest-first order: slots 5, 2, 7
 * become 7, 2, 5.
 */
#include "policies/Fifo.h"

#include <string>

void TFifoPolicy::View(const TSlotRange &range, std::uint32_t filledSlots,
                       TPolicyState &state) const {
  // The arrivals' recency order is the queue from its tail.
  TPolicyState arrivals;
  // A separate state keeps LRU's own output out of the caller's.
  Arrivals.View(range, filledSlots, arrivals);
  state.FifoOrder.assign(arrivals.RecencyOrder.rbegin(), arrivals.RecencyOrder.rend());
  if (filledSlots == range.Count)
    state.Sentence = "Blok v reži " + std::to_string(NextVictim(range)) +
                     " je v obsegu najdlje, zato je prvi na vrsti za zamenjavo.";
}
