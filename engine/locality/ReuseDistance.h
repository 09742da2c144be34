#pragma once
// The reuse distance of each reference of a stream of blocks: how many distinct other blocks were
// referenced since the last reference to its block. By the stack property a fully associative LRU
// cache of C blocks hits exactly the references whose distance is below C, so the distances answer
// for every cache size at once.
//
//   block ──LastUses (hash: block → its last reference)──> time p of the last reference
//         ──Marks (one bit per time, set at each block's last reference)──> bits set after p
//
// The count of the bits set after p is the distance: every block has exactly one bit, at the time
// of its last reference, so the bits after p are the blocks referenced since. A tree of counts per
// 64-bit word of the bits (a Fenwick tree) answers it in O(log n), and bounded memory comes from
// compacting the times: when the bits run out, each block's time becomes its rank among the last
// references, which keeps their order and so every future distance.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class TReuseDistances {
public:
  struct TReuse {
    // Nothing for the first reference to the block.
    std::optional<std::uint32_t> Distance;
    // The number (from 0) of the block's previous reference in the stream; nothing for the first.
    std::optional<std::uint64_t> PreviousReference;
  };

  TReuseDistances();

  // The next reference of the stream.
  TReuse Reference(std::uint32_t block);
  // Asks the processor for what Reference(block) will read first, for a caller that knows the
  // stream ahead. Changes nothing.
  void Prefetch(std::uint32_t block) const;

  std::uint64_t References() const { return ReferenceCount; }
  std::uint32_t DistinctBlocks() const { return Distinct; }
  // The bytes held by the structure: proportional to the distinct blocks, not the references.
  std::size_t MemoryBytes() const;

private:
  static constexpr std::uint32_t NoTime = UINT32_MAX;
  // One block's entry, where its hash leads (linear probing). An entry whose Time is NoTime is
  // empty.
  struct TLastUse {
    std::uint32_t Block = 0;
    std::uint32_t Time = NoTime; // its last reference's time in Marks
    std::uint64_t Reference = 0; // its last reference's number in the stream
  };
  std::size_t HomeOf(std::uint32_t block) const {
    return static_cast<std::size_t>((block * 0x9E3779B1u) >> HashShift) & (LastUses.size() - 1);
  }
  // The entry of block, or the empty entry where it goes.
  TLastUse &Find(std::uint32_t block);
  void GrowLastUses();
  // Bits set at times up to and including time.
  std::uint32_t RankOf(std::uint32_t time) const;
  void AddToWord(std::size_t word, std::int32_t by);
  // Renumbers the last references 0 .. Distinct - 1 in their order, in room for as many more.
  void Compact();

  // Invariants: LastUses holds exactly the blocks referenced, each once, at most half full; an
  // entry's Time is below Now, and no two entries share one.
  std::vector<TLastUse> LastUses;
  std::uint32_t HashShift = 0; // 32 - log2 of the table's size
  // Bit t of Marks is set exactly when t is some block's Time; Now is the next time to give, and
  // never more than the bits there are (Marks.size() * 64).
  std::vector<std::uint64_t> Marks;
  // Fenwick tree over the words of Marks: entry i (from 1) counts the bits of the words
  // (i - lowbit(i), i].
  std::vector<std::uint32_t> WordCounts;
  std::uint32_t Now = 0;
  std::uint32_t Distinct = 0;
  std::uint64_t ReferenceCount = 0;
};
