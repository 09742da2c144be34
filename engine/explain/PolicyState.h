#pragma once
// What the replacement policy keeps about the slots a block maps to, and where the next
// placement into them goes: for showing the policy at work, without changing anything.

#include <cstdint>
#include <string>
#include <vector>

struct TPolicyState {
  // The range the block maps to: the whole cache, its set, or its one slot (direct).
  std::uint32_t FirstSlot = 0;
  std::uint32_t SlotCount = 0;
  std::int32_t Set = -1; // the set, in the set-associative organisation; -1 otherwise

  // The slot the next placement into the range takes: its first empty slot while it has one,
  // the mapped slot in the direct organisation, else the policy's next victim. -1 when the
  // choice is a draw (random replacement of a full range).
  std::int32_t NextSlot = -1;
  bool NextIsEmpty = false; // NextSlot is an empty slot, filled without replacing anything
  // Random replacement of a full range: the draw picks one of the range's first DrawAmong slots
  // (its last slot is never chosen).
  std::uint32_t DrawAmong = 0;

  std::vector<std::int32_t> FifoOrder; // FIFO: the range's queued slots, oldest (next victim) first
  std::vector<std::uint32_t> Uses;     // fewest-uses: the use counts of the range's slots, in order
  // LRU: the range's Valid slots by their last reference, the most recent first.
  std::vector<std::int32_t> RecencyOrder;
  // PLRU: the tree's bits over the range, heap order (node 1 the root, node k's children 2k and
  // 2k + 1; element 0 unused), SlotCount - 1 inner nodes; 0 means the victim lies in the lower
  // half. TreePath: the inner nodes from the root down to the next victim.
  std::vector<std::uint8_t> TreeBits;
  std::vector<std::uint32_t> TreePath;
  // SRRIP: the 2-bit re-reference value of each slot of the range, in order.
  std::vector<std::uint8_t> Rrpv;
  // OPT: for each slot of the range, the number of the access that next references its block
  // (access numbers count from 1); NoNextUse when none does within the look-ahead.
  static constexpr std::int64_t NoNextUse = -1;
  std::vector<std::int64_t> NextUse;
  // One sentence, in Slovenian, that says why the next victim is the one it is.
  std::string Sentence;
};
