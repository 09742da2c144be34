/*
 * Reports a range's use counts for display and, once the range is full, a sentence naming the slot
 * to be replaced.
 */
#include "policies/Lfu.h"

#include <string>

void TLfuPolicy::View(const TSlotRange &range, std::uint32_t filledSlots,
                      TPolicyState &state) const {
  for (std::uint32_t i = 0; i < range.Count; ++i)
    state.Uses.push_back(Blocks[range.First + i].Uses);
  if (filledSlots < range.Count) return;
  // Choice searches the tree afresh, so the answer holds even while NextChoice is -1.
  const std::uint32_t victim = Choice(range);
  state.Sentence = "Reža " + std::to_string(victim) + " ima najmanj uporab v obsegu (" +
                   std::to_string(Blocks[victim].Uses) +
                   "), ob enakem številu pa je prva po vrsti, zato bo zamenjana.";
}
