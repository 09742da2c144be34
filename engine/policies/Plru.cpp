/*
 * Copies a range's tree bits and the path they steer for display, adding a sentence on the victim
 * once the range is full.
 */
#include "policies/Plru.h"

#include <string>

void TPlruPolicy::View(const TSlotRange &range, std::uint32_t filledSlots,
                       TPolicyState &state) const {
  state.TreeBits.assign(range.Count, 0);
  for (std::uint32_t node = 1; node < range.Count; ++node)
    state.TreeBits[node] = static_cast<std::uint8_t>(Bit(range, node));
  // With 4 slots, a root bit of 1 leads to node 3, whose child 6 or 7 is a leaf and ends the path.
  for (std::uint32_t node = 1; node < range.Count; node = 2 * node + Bit(range, node))
    state.TreePath.push_back(node);
  if (filledSlots == range.Count)
    state.Sentence = "Biti drevesa od korena navzdol kažejo k reži " +
                     std::to_string(NextVictim(range)) + ", zato bo ta zamenjana.";
}
