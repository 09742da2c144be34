#include "explain/MissClassifier.h"

#include <stdexcept>
#include <string>

namespace {

// count itself when it lies from 1 to max; otherwise throws, naming what is counted.
std::uint32_t Checked(std::uint32_t count, std::uint32_t max, const char *what) {
  if (count == 0 || count > max)
    throw std::invalid_argument("the miss classifier needs 1 to " + std::to_string(max) + " " +
                                what + ", not " + std::to_string(count));
  return count;
}

} // namespace

TMissClassifier::TMissClassifier(std::uint32_t slotCount, std::uint32_t memoryBlockCount)
    : SlotCount(Checked(slotCount, MaxSlotCount, "slots")),
      MemoryBlockCount(Checked(memoryBlockCount, MaxMemoryBlockCount, "memory blocks")),
      Nodes(SlotCount), Index(SlotCount),
      ReferencedBits((std::size_t{MemoryBlockCount} + 63) / 64) {}

void TMissClassifier::ThrowBeyondMemory(std::uint32_t block) const {
  throw std::out_of_range("memory block " + std::to_string(block) + " lies beyond the " +
                          std::to_string(MemoryBlockCount) + " blocks of the memory");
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
    Head = Nodes[node].Next;
    Unlink(node);
    LinkAfter(node, payload);
    break;
  case scFilled:
    TakeOutOfIndex(node);
    Head = Nodes[node].Next;
    Unlink(node);
    --UsedNodes; // the node taken last, so the used nodes stay a prefix
    break;
  case scReplaced:
    TakeOutOfIndex(node);
    Nodes[node].Block = payload;
    EnterInIndex(node, payload);
    Head = Nodes[node].Next; // it was the least recent when it was replaced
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
  // UsedNodes steps, as the circle has no end to stop at.
  for (std::uint32_t node = MostRecent(); order.size() < UsedNodes; node = Nodes[node].Next)
    order.push_back(Nodes[node].Block);
  return order;
}

std::size_t TMissClassifier::MemoryBytes() const {
  return Nodes.capacity() * sizeof(TNode) + Index.MemoryBytes() +
         ReferencedBits.capacity() * sizeof(std::uint64_t);
}
