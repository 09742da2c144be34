#pragma once
// Why a miss happened, decided while the simulation runs, one reference at a time.
//
// - compulsory: the first reference to the memory block since the simulation began; no cache of
//   any size could have held it;
// - capacity: not compulsory, and a fully associative cache with as many slots as the real one,
//   replacing the least recently used block, would have missed as well: the cache is too small
//   for what the program touched since the block's last use;
// - conflict: every other miss. The shadow cache would have hit, so the block was lost to the
//   real cache's placement (a direct or set-associative mapping crowding one slot or set) or to
//   its replacement policy. In a fully associative cache these are exactly the misses that its
//   policy caused, compared with true least-recently-used replacement; this program's "LRU"
//   policy counts uses rather than recency, so it has conflict misses of its own too.
//
// The shadow cache sees every reference, whatever the real cache did with it, as a cache of its
// own: a reference that misses in the shadow brings its block in (replacing the shadow's least
// recently used block when it is full), and one that hits makes its block the most recently used.
// So a real hit on a block the shadow has dropped brings the block back into the shadow. The one
// reference that brings nothing in, into either cache, is a write under write-around; when its
// block is in the shadow it still hits there, so it makes the block the most recently used, as any
// other reference would.
//
// One Classify per access, at its look-up, where its kind and the write-miss policy are known.
// Undo takes accesses back in reverse order: the caller keeps the small undo record Classify
// returns beside its own record of the access (the model's history does).

#include "base/HugePages.h"
#include "explain/MissClass.h"
#include "explain/ShadowIndex.h"
#include "settings/SimSettings.h"

#include <cstdint>
#include <vector>

// What one reference changed in the shadow, for taking it back: 27 bits, from the lowest: the
// payload (24 bits), the change (2 bits), newly referenced (1 bit). The block referenced is not in
// it: whoever takes the reference back knows it.
using TReferenceUndo = std::uint32_t;
inline constexpr unsigned ReferenceUndoBits = 27;

struct TClassified {
  TMissClass Class = mcNone;
  TReferenceUndo Undo = 0;
};

class TMissClassifier {
public:
  // The most blocks any settings give a cache and a memory: 65536 and 16777216.
  static constexpr std::uint32_t MaxSlotCount = SettingsLimits::MaxCacheBlocks;
  static constexpr std::uint32_t MaxMemoryBlockCount = SettingsLimits::MaxMemoryBlocks;

  // Throws std::invalid_argument unless 1 <= slotCount <= MaxSlotCount and 1 <= memoryBlockCount
  // <= MaxMemoryBlockCount.
  TMissClassifier(std::uint32_t slotCount, std::uint32_t memoryBlockCount);

  // One reference to memory block number `block` (address >> BlockBits). realHit: the real cache
  // hit; allocates: whether the reference brings its block into a cache that misses on it, as
  // every reference does except a write under write-around (the same on a real hit). Gives the
  // class of a miss, mcNone for a hit, and what Undo needs to take the reference back. Throws
  // std::out_of_range, changing nothing, when block >= the memory block count.
  TClassified Classify(std::uint32_t block, bool realHit, bool allocates);
  // Takes back the last Classify not yet taken back, exactly: the shadow's contents and recency
  // order and the record of referenced blocks are as they were before it. Any depth, last in first
  // out. Precondition: block and undo are that reference's.
  void Undo(std::uint32_t block, TReferenceUndo undo);

  // Asks the processor to fetch what Classify(block, ...) reads first, so that its cache misses
  // overlap those of the real cache's look-up. Changes nothing.
  [[gnu::always_inline]] void Prefetch(std::uint32_t block) const {
    if (block >= MemoryBlockCount) return;
    __builtin_prefetch(&ReferencedBits[block / 64]);
    Index.Prefetch(block);
  }

  // Whether `block` has been referenced (and not undone) since the simulation began.
  bool Referenced(std::uint32_t block) const;
  bool ShadowHolds(std::uint32_t block) const;
  // The shadow's blocks from the most to the least recently used.
  std::vector<std::uint32_t> ShadowOrder() const;
  // Heap bytes held: the shadow, its index and the record of referenced blocks.
  std::size_t MemoryBytes() const;

private:
  // A shadow slot: a node of the recency list.
  struct TNode {
    std::uint32_t Block = 0;  // memory block number held
    std::uint32_t Prev = 0;   // towards the most recently used end
    std::uint32_t Next = 0;   // towards the least recently used end
    std::uint32_t Bucket = 0; // the bucket of the index holding its entry
  };

  // What one reference did to the shadow, for its undo.
  enum TShadowChange : std::uint8_t {
    scNone,    // nothing moved: the block was already the most recent, or nothing was brought in
    scMoved,   // a held block became the most recent; Payload: the node that preceded it
    scFilled,  // an unused node took the block; it is the most recent
    scReplaced // the least recent node took the block; Payload: the block it held before
  };

  // The fields of a TReferenceUndo above its payload. The payload is a node index up to SlotCount
  // or a block number below the memory block count: the two limits keep both within 24 bits.
  static constexpr unsigned ChangeShift = 24, NewlyReferencedShift = 26;
  static constexpr std::uint32_t FieldMask = (std::uint32_t{1} << 24) - 1;
  static_assert(NewlyReferencedShift + 1 == ReferenceUndoBits);
  static TReferenceUndo UndoOf(TShadowChange change, std::uint32_t payload, bool newlyReferenced) {
    return payload | std::uint32_t{change} << ChangeShift |
           std::uint32_t{newlyReferenced} << NewlyReferencedShift;
  }
  static std::uint64_t Bit(std::uint32_t block) { return std::uint64_t{1} << (block % 64); }
  [[noreturn]] void ThrowBeyondMemory(std::uint32_t block) const;

  // Both meaningful only while a node is used.
  std::uint32_t MostRecent() const { return Head; }
  std::uint32_t LeastRecent() const { return Nodes[Head].Prev; }
  std::int32_t NodeOf(std::uint32_t block) const;
  void Unlink(std::uint32_t node);
  void LinkAfter(std::uint32_t node, std::uint32_t before);
  // Links node in as the most recent. Precondition: node is used (counted in UsedNodes) and not
  // linked.
  void LinkFirst(std::uint32_t node);

  const std::uint32_t SlotCount;
  const std::uint32_t MemoryBlockCount;

  // The shadow cache. Invariants:
  // - Nodes[0 .. UsedNodes) hold blocks; the rest are unused. Unused nodes are taken in index
  //   order and no node is ever freed again (except by undo, which frees the last one taken);
  // - the used nodes form one circular doubly linked list, with no sentinel: Head is the most
  //   recently used and its Prev the least recently used. So making the least recent block the
  //   most recent, as every replacement does, only moves Head one place back;
  // - no two used nodes hold the same block;
  // - Index holds exactly one entry per used node, for its block, in the node's Bucket; so a
  //   block is in the shadow exactly when NodeOf finds it, which is what a scan of the used nodes
  //   would answer.
  std::vector<TNode, THugePageAllocator<TNode>> Nodes;
  std::uint32_t UsedNodes = 0;
  std::uint32_t Head = 0;
  TShadowIndex Index;
  auto BlockOf() const {
    return [this](std::uint32_t node) { return Nodes[node].Block; };
  }
  // Enters node, which holds block, in the index, or takes its entry out.
  void EnterInIndex(std::uint32_t node, std::uint32_t block) {
    Nodes[node].Bucket = Index.Insert(block, node);
  }
  void TakeOutOfIndex(std::uint32_t node) {
    Index.EraseAt(Nodes[node].Bucket, BlockOf(), [this](std::uint32_t moved, std::uint32_t bucket) {
      Nodes[moved].Bucket = bucket;
    });
  }

  // Bit b is set exactly when block b has been referenced and that reference not undone.
  std::vector<std::uint64_t, THugePageAllocator<std::uint64_t>> ReferencedBits;
};

static_assert(TMissClassifier::MaxMemoryBlockCount - 1 <= (std::uint32_t{1} << 24) - 1 &&
                  TMissClassifier::MaxSlotCount <= (std::uint32_t{1} << 24) - 1,
              "a block number and a node index must fit in an undo's 24-bit payload");

// Defined here, so that the half-step compiles the classification of every access into its loop.

inline std::int32_t TMissClassifier::NodeOf(std::uint32_t block) const {
  return Index.Find(block, BlockOf());
}

inline void TMissClassifier::Unlink(std::uint32_t node) {
  Nodes[Nodes[node].Prev].Next = Nodes[node].Next;
  Nodes[Nodes[node].Next].Prev = Nodes[node].Prev;
}

inline void TMissClassifier::LinkAfter(std::uint32_t node, std::uint32_t before) {
  const std::uint32_t after = Nodes[before].Next;
  Nodes[node].Prev = before;
  Nodes[node].Next = after;
  Nodes[before].Next = node;
  Nodes[after].Prev = node;
}

inline void TMissClassifier::LinkFirst(std::uint32_t node) {
  if (UsedNodes == 1) {
    Nodes[node].Prev = Nodes[node].Next = node;
  } else {
    LinkAfter(node, LeastRecent());
  }
  Head = node;
}

inline TClassified TMissClassifier::Classify(std::uint32_t block, bool realHit, bool allocates) {
  if (block >= MemoryBlockCount) ThrowBeyondMemory(block);
  // The most recent block, referenced again: nothing moves (the commonest case of a program
  // stepping through a block).
  if (UsedNodes > 0 && Nodes[MostRecent()].Block == block)
    return {realHit ? mcNone : mcConflict, UndoOf(scNone, 0, false)};
  // Only referenced blocks enter the shadow, so a block never referenced is not in it: the shadow
  // is searched only for the others (most references of a large program's run are first ones).
  std::uint64_t &word = ReferencedBits[block / 64];
  const bool newlyReferenced = (word & Bit(block)) == 0;
  word |= Bit(block);
  const std::int32_t found = newlyReferenced ? -1 : NodeOf(block);
  TReferenceUndo undo = UndoOf(scNone, 0, newlyReferenced);
  if (found >= 0) {
    const auto node = static_cast<std::uint32_t>(found);
    // Not the most recent, which the first test takes. The least recent needs no relinking: the
    // circle turns one place.
    const std::uint32_t before = Nodes[node].Prev;
    if (node == LeastRecent()) {
      Head = node;
    } else {
      Unlink(node);
      LinkFirst(node);
    }
    undo = UndoOf(scMoved, before, newlyReferenced);
  } else if (allocates) {
    if (UsedNodes < SlotCount) {
      const std::uint32_t node = UsedNodes++;
      Nodes[node].Block = block;
      LinkFirst(node);
      EnterInIndex(node, block);
      undo = UndoOf(scFilled, 0, newlyReferenced);
    } else {
      const std::uint32_t node = LeastRecent();
      const std::uint32_t replaced = Nodes[node].Block;
      TakeOutOfIndex(node);
      Nodes[node].Block = block;
      EnterInIndex(node, block);
      Head = node; // the circle turns one place
      undo = UndoOf(scReplaced, replaced, newlyReferenced);
      // The next replacement takes the new least recent node: fetch its index entry and the node
      // before it now, while this reference's own misses are still outstanding.
      const std::uint32_t next = Nodes[node].Prev;
      Index.PrefetchBucket(Nodes[next].Bucket);
      __builtin_prefetch(&Nodes[Nodes[next].Prev]);
    }
  }

  if (realHit) return {mcNone, undo};
  if (newlyReferenced) return {mcCompulsory, undo};
  return {found >= 0 ? mcConflict : mcCapacity, undo};
}
