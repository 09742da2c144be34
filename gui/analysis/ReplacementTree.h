#pragma once
// The tree of a PLRU range as the Zamenjava page draws it: a row per level of inner nodes, each
// node's bit under the slots it divides, and the path from the root to the next victim marked.

#include "explain/PolicyState.h"

#include <QString>

namespace ReplacementTree {
// A range of this many slots or fewer is drawn whole, every node of every level; a larger one
// by the path alone, the node of each level with the slots it divides, as the levels near the
// slots would not fit on a line and a row per level would leave the table little room.
inline constexpr std::uint32_t WholeTreeSlots = 16;

// Rich text: the tree of state (TreeBits, TreePath over SlotCount slots from FirstSlot); empty
// for a range without inner nodes.
QString Text(const TPolicyState &state);
} // namespace ReplacementTree
