#include "MissClassifier.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// The fields of a TReferenceUndo, and the block below it in a journal record.
constexpr unsigned ChangeShift = 24, NewlyReferencedShift = 26, BlockBitsInRecord = 24;
constexpr std::uint32_t FieldMask = (std::uint32_t{1} << 24) - 1;
static_assert(NewlyReferencedShift + 1 == ReferenceUndoBits);

static_assert(TMissClassifier::MaxMemoryBlockCount - 1 <= FieldMask &&
                  TMissClassifier::MaxSlotCount <= FieldMask,
              "a block number and a node index must fit in a record's 24-bit fields");

std::uint64_t Bit(std::uint32_t block) {
  return std::uint64_t{1} << (block % 64);
}

// count itself when it lies from 1 to max; otherwise throws, naming what is counted.
std::uint32_t Checked(std::uint32_t count, std::uint32_t max, const char *what) {
  if (count == 0 || count > max)
    throw std::invalid_argument("the miss classifier needs 1 to " + std::to_string(max) + " " +
                                what + ", not " + std::to_string(count));
  return count;
}

} // namespace

TMissClassifier::TMissClassifier(std::uint32_t slotCount, std::uint32_t memoryBlockCount,
                                 bool keepJournal)
    : SlotCountValue(Checked(slotCount, MaxSlotCount, "slots")),
      MemoryBlockCount(Checked(memoryBlockCount, MaxMemoryBlockCount, "memory blocks")),
      KeepJournal(keepJournal), Nodes(std::size_t{SlotCountValue} + 1), Index(SlotCountValue),
      ReferencedBits((std::size_t{MemoryBlockCount} + 63) / 64) {
  Nodes[Sentinel()].Prev = Nodes[Sentinel()].Next = Sentinel(); // the empty list
}

std::int32_t TMissClassifier::NodeOf(std::uint32_t block) const {
  return Index.Find(block, BlockOf());
}

void TMissClassifier::Unlink(std::uint32_t node) {
  Nodes[Nodes[node].Prev].Next = Nodes[node].Next;
  Nodes[Nodes[node].Next].Prev = Nodes[node].Prev;
}

void TMissClassifier::LinkAfter(std::uint32_t node, std::uint32_t before) {
  const std::uint32_t after = Nodes[before].Next;
  Nodes[node].Prev = before;
  Nodes[node].Next = after;
  Nodes[before].Next = node;
  Nodes[after].Prev = node;
}

namespace {
TReferenceUndo UndoOf(unsigned change, std::uint32_t payload, bool newlyReferenced) {
  return payload | change << ChangeShift | std::uint32_t{newlyReferenced} << NewlyReferencedShift;
}
} // namespace

TClassified TMissClassifier::Classify(std::uint32_t block, bool realHit, bool allocates) {
  if (block >= MemoryBlockCount)
    throw std::out_of_range("memory block " + std::to_string(block) + " lies beyond the " +
                            std::to_string(MemoryBlockCount) + " blocks of the memory");
  // The most recent block, referenced again: nothing moves (the commonest case of a program
  // stepping through a block).
  if (UsedNodes > 0 && Nodes[MostRecent()].Block == block)
    return {realHit ? mcNone : mcConflict, UndoOf(scNone, 0, false)};
  const std::int32_t found = NodeOf(block);
  // Only referenced blocks enter the shadow, so a block it holds is not newly referenced; the
  // bitmap is read only for the others.
  bool newlyReferenced = false;
  if (found < 0) {
    std::uint64_t &word = ReferencedBits[block / 64];
    newlyReferenced = (word & Bit(block)) == 0;
    word |= Bit(block);
  }
  TReferenceUndo undo = UndoOf(scNone, 0, newlyReferenced);
  if (found >= 0) {
    const auto node = static_cast<std::uint32_t>(found);
    const std::uint32_t before = Nodes[node].Prev;
    if (before != Sentinel()) {
      Unlink(node);
      LinkAfter(node, Sentinel());
      undo = UndoOf(scMoved, before, newlyReferenced);
    }
  } else if (!realHit && allocates) {
    if (UsedNodes < SlotCountValue) {
      const std::uint32_t node = UsedNodes++;
      Nodes[node].Block = block;
      LinkAfter(node, Sentinel());
      Index.Insert(block, node);
      undo = UndoOf(scFilled, 0, newlyReferenced);
    } else {
      const std::uint32_t node = LeastRecent();
      const std::uint32_t replaced = Nodes[node].Block;
      Index.Erase(replaced, node, BlockOf());
      Nodes[node].Block = block;
      Index.Insert(block, node);
      Unlink(node);
      LinkAfter(node, Sentinel());
      undo = UndoOf(scReplaced, replaced, newlyReferenced);
      // The next replacement takes the new least recent node: fetch its index entry and the node
      // before it now, while this reference's own misses are still outstanding.
      const std::uint32_t next = LeastRecent();
      Index.Prefetch(Nodes[next].Block);
      __builtin_prefetch(&Nodes[Nodes[next].Prev]);
    }
  }

  if (realHit) return {mcNone, undo};
  if (newlyReferenced) return {mcCompulsory, undo};
  return {found >= 0 ? mcConflict : mcCapacity, undo};
}

TMissClass TMissClassifier::Reference(std::uint32_t block, bool realHit, bool allocates) {
  const TClassified classified = Classify(block, realHit, allocates);
  if (KeepJournal)
    Journal.push_back(std::uint64_t{block} | std::uint64_t{classified.Undo} << BlockBitsInRecord);
  return classified.Class;
}

void TMissClassifier::ForgetOldest(std::size_t count) {
  ForgottenRecords += std::min(count, UndoDepth());
  // Moving the records that stay to the front once half are forgotten moves each record at most
  // once on average.
  if (ForgottenRecords >= Journal.size() / 2) {
    Journal.erase(Journal.begin(), Journal.begin() + static_cast<std::ptrdiff_t>(ForgottenRecords));
    ForgottenRecords = 0;
  }
}

bool TMissClassifier::UndoReference() {
  if (UndoDepth() == 0) return false;
  const TUndoRecord record = Journal.back();
  Journal.pop_back();
  Undo(static_cast<std::uint32_t>(record & FieldMask),
       static_cast<TReferenceUndo>(record >> BlockBitsInRecord));
  return true;
}

void TMissClassifier::Undo(std::uint32_t block, TReferenceUndo undo) {
  const std::uint32_t payload = undo & FieldMask;
  const auto change = static_cast<TShadowChange>(undo >> ChangeShift & 3);

  // Every later reference is undone already, so the shadow is as this reference left it: the
  // node it moved, filled or replaced is the most recent one.
  const std::uint32_t node = MostRecent();
  switch (change) {
  case scNone:
    break;
  case scMoved:
    Unlink(node);
    LinkAfter(node, payload);
    break;
  case scFilled:
    Index.Erase(block, node, BlockOf());
    Unlink(node);
    --UsedNodes; // the node taken last, so the used nodes stay a prefix
    break;
  case scReplaced:
    Index.Erase(block, node, BlockOf());
    Nodes[node].Block = payload;
    Index.Insert(payload, node);
    Unlink(node);
    LinkAfter(node, LeastRecent()); // it was the least recent when it was replaced
    break;
  }
  if (undo >> NewlyReferencedShift & 1) ReferencedBits[block / 64] &= ~Bit(block);
}

bool TMissClassifier::Referenced(std::uint32_t block) const {
  return block < MemoryBlockCount && (ReferencedBits[block / 64] & Bit(block)) != 0;
}

bool TMissClassifier::ShadowHolds(std::uint32_t block) const {
  return NodeOf(block) >= 0;
}

std::vector<std::uint32_t> TMissClassifier::ShadowOrder() const {
  std::vector<std::uint32_t> order;
  order.reserve(UsedNodes);
  // At most UsedNodes steps, so that a broken list shows as a wrong order rather than a hang.
  for (std::uint32_t node = MostRecent(); node != Sentinel() && order.size() < UsedNodes;
       node = Nodes[node].Next)
    order.push_back(Nodes[node].Block);
  return order;
}

std::size_t TMissClassifier::MemoryBytes() const {
  return Nodes.capacity() * sizeof(TNode) + Index.MemoryBytes() +
         ReferencedBits.capacity() * sizeof(std::uint64_t) +
         Journal.capacity() * sizeof(TUndoRecord);
}
