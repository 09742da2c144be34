/*
 * Words the draw for a full range; a range that still has empty slots leaves the state untouched.
 */
#include "policies/Random.h"

#include <string>

void TRandomPolicy::View(const TSlotRange &range, std::uint32_t filledSlots,
                         TPolicyState &state) const {
  if (filledSlots < range.Count) return;
  // With First 8 and Count 4, DrawAmong is 3 and the sentence names slots 8 to 10.
  state.DrawAmong = range.Count - 1;
  if (range.Count <= 2)
    state.Sentence = "Žreb lahko izbere le režo " + std::to_string(range.First) +
                     ", ker zadnja reža obsega ni nikoli izbrana.";
  else
    state.Sentence = "Žrtev izbere žreb med režami " + std::to_string(range.First) + " do " +
                     std::to_string(range.First + state.DrawAmong - 1) +
                     ", zato je ni mogoče napovedati.";
}
