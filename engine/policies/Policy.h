#pragma once
// What a replacement policy is: one type, in one file of this folder, that keeps for every range
// of slots what it needs to choose the victim once the range is full, and says how to take each
// of its changes back. The half-step is compiled for each policy of the list (PolicyList.h), so
// a call of the policy costs no more than the code it runs.
//
// A range is the run of slots a block may take: the whole cache in the fully associative
// organisation (range 0), or its set. The direct organisation has no choice and calls no policy.
//
// The model calls a policy P, for a range r of the model's organisation, as follows:
// - P(setup): built once with the model, every range empty.
// - Hit(r, slot) -> THitUndo: a look-up found its block in slot (a Valid slot of r).
// - Fill(r, slot) -> THitUndo: a block was placed in slot, the lowest empty slot of r. Empty slots
//   fill first, lowest first, in every policy, so a policy sees the fills of a range in the order
//   First, First + 1, ... until a slot is freed, and is asked for a victim only when all of them
//   are filled.
// - Free(r, slot) -> THitUndo, UndoFree(r, slot, token): slot's block was invalidated (a level
//   below evicted it, in an inclusive hierarchy): slot is empty until a fill takes it again. A
//   policy whose fill sets everything it keeps of a slot (a per-slot value or a path of bits)
//   leaves both out, since a freed slot is filled again before its range's next choice; FreeSlot
//   and UndoFreeSlot below call them where a policy has them.
// - Replace(r, undo) -> slot: r is full: chooses the victim, records the reference of the block
//   that takes its place, and leaves in undo what taking that back needs.
// - UndoHit(r, slot, token), UndoFill(r, slot, token), UndoReplace(r, slot, undo): take the last
//   of those calls back exactly, given the token it returned (and, for Replace, the slot it
//   chose). They are called in the reverse order of the calls they take back.
// - NextVictim(r) -> slot, or -1 when a draw decides: the slot Replace would choose now, for a
//   full range. Changes nothing.
// - LikelyVictim(r) -> slot, or -1: the victim as far as it is known without a choice of its
//   own, for prefetching what the replacement will read: asked after each replacement and
//   before the next. A policy whose choice is a search may keep the answer for its range until
//   the range changes, and take it for the Replace. A policy whose successive victims lie far
//   apart in the table even under a stream of misses says so (static constexpr bool
//   VictimsScatter = true), so that the model fetches the next victim's slot before its index
//   entry.
// - View(r, filledSlots, state): its part of TPolicyState: the per-slot fields and Sentence, one
//   Slovenian sentence that says why NextVictim is the slot it is. filledSlots: r's Valid slots.
// A write under write-around that misses places nothing and calls nothing: it changes no
// policy's state. Every hit and every fill is a reference.

#include "explain/PolicyState.h"
#include "model/CacheBlock.h"
#include "settings/SimSettings.h"
#include "trace/ModelTrace.h"

#include <concepts>
#include <cstdint>
#include <span>

// An aligned run of slots: Count (a power of two) slots from First, a multiple of Count.
struct TSlotRange {
  std::uint32_t Index = 0; // 0 in the fully associative organisation, else the set
  std::uint32_t First = 0;
  std::uint32_t Count = 0;
};

// What a policy is built for.
struct TPolicySetup {
  std::uint32_t SlotCount = 0;  // slots in the cache, a power of two
  std::uint32_t RangeCount = 0; // 1 in the fully associative organisation, else the sets
  // The model's block table: the fewest-uses rule counts in its Uses (the policy adds the use
  // that its choice counts; the model counts every fill and hit).
  std::span<TCacheBlock> Blocks;
  // The stream, for a policy that looks ahead in it (OPT): the settings and the trace, if any.
  const TSimSettings *Settings = nullptr;
  TModelTrace Trace = nullptr;
};

// The token a hit or a fill leaves, kept with its access where a replacement keeps the displaced
// block's address (a hit or the fill of an empty slot displaces none): 32 bits.
using THitUndo = std::uint32_t;
// The token a replacement leaves: 8 bits.
using TReplaceUndo = std::uint8_t;

// Whether P's LikelyVictim is a search (Searches above; false when P does not say).
template <class P> constexpr bool SearchesForVictim = requires {
  requires P::Searches;
};

// Whether P says VictimsScatter (false when it does not say).
template <class P> constexpr bool VictimsScatter = requires {
  requires P::VictimsScatter;
};

template <class P>
concept ReplacementPolicy = requires(P &policy, const P &constPolicy, const TPolicySetup &setup,
                                     const TSlotRange &range, std::uint32_t slot, THitUndo token,
                                     TReplaceUndo &undo, TPolicyState &state) {
  { P::Replacement } -> std::convertible_to<TReplacement>;
  // Whether Replace draws from the random source (whose state the model foresees for itself).
  { P::Draws } -> std::convertible_to<bool>;
  P(setup);
  { policy.Hit(range, slot) } -> std::same_as<THitUndo>;
  { policy.Fill(range, slot) } -> std::same_as<THitUndo>;
  { policy.Replace(range, undo) } -> std::same_as<std::uint32_t>;
  policy.UndoHit(range, slot, token);
  policy.UndoFill(range, slot, token);
  policy.UndoReplace(range, slot, TReplaceUndo{});
  { constPolicy.NextVictim(range) } -> std::same_as<std::int32_t>;
  { constPolicy.LikelyVictim(range) } -> std::same_as<std::int32_t>;
  constPolicy.View(range, slot, state);
};

// Tells policy that slot was freed, where it keeps an order of its slots that the freed slot must
// leave; the token for UndoFreeSlot.
template <class P> THitUndo FreeSlot(P &policy, const TSlotRange &range, std::uint32_t slot) {
  if constexpr (requires { policy.Free(range, slot); })
    return policy.Free(range, slot);
  else
    return 0;
}
template <class P>
void UndoFreeSlot(P &policy, const TSlotRange &range, std::uint32_t slot, THitUndo token) {
  if constexpr (requires { policy.UndoFree(range, slot, token); })
    policy.UndoFree(range, slot, token);
}
