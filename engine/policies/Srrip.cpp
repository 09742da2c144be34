/*
 * Shows a range's values even while it is filling, but words the choice of victim only once it is
 * full, without ageing anything.
 */
#include "policies/Srrip.h"

#include <string>

void TSrripPolicy::View(const TSlotRange &range, std::uint32_t filledSlots,
                        TPolicyState &state) const {
  for (std::uint32_t i = 0; i < range.Count; ++i)
    state.Rrpv.push_back(Value(range, range.First + i));
  if (filledSlots < range.Count) return;
  const std::uint32_t victim = Highest(range);
  const unsigned highest = Value(range, victim);
  std::string sentence = "Reža " + std::to_string(victim) + " ima najvišjo vrednost v obsegu (" +
                         std::to_string(highest) + ") in je prva med takimi";
  // A highest value of 2 gives a rise of 1; ageing lifts all values equally, so the victim stays
  // the same.
  if (highest < Distant)
    sentence += "; pred izbiro se vse vrednosti povečajo za " + std::to_string(Distant - highest) +
                ", da doseže 3";
  state.Sentence = sentence + ", zato bo zamenjana.";
}
