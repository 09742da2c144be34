#include "locality/ReuseDistance.h"

#include <algorithm>
#include <bit>

namespace {
// The least room of the tables: a small stream stays small, and growing starts from here.
constexpr std::size_t FirstLastUses = 1024;
constexpr std::size_t FirstMarkWords = 16;
} // namespace

TReuseDistances::TReuseDistances()
    : LastUses(FirstLastUses),
      HashShift(static_cast<std::uint32_t>(32 - std::countr_zero(FirstLastUses))),
      Marks(FirstMarkWords), WordCounts(FirstMarkWords + 1) {}

std::size_t TReuseDistances::MemoryBytes() const {
  return LastUses.capacity() * sizeof(TLastUse) + Marks.capacity() * sizeof(std::uint64_t) +
         WordCounts.capacity() * sizeof(std::uint32_t);
}

void TReuseDistances::Prefetch(std::uint32_t block) const {
  __builtin_prefetch(&LastUses[HomeOf(block)]);
}

TReuseDistances::TLastUse &TReuseDistances::Find(std::uint32_t block) {
  const std::size_t mask = LastUses.size() - 1;
  for (std::size_t i = HomeOf(block);; i = (i + 1) & mask) {
    TLastUse &entry = LastUses[i];
    if (entry.Time == NoTime || entry.Block == block) return entry;
  }
}

void TReuseDistances::GrowLastUses() {
  std::vector<TLastUse> old(LastUses.size() * 2);
  old.swap(LastUses);
  --HashShift;
  for (const TLastUse &entry : old)
    if (entry.Time != NoTime) Find(entry.Block) = entry;
}

std::uint32_t TReuseDistances::RankOf(std::uint32_t time) const {
  const std::size_t word = time / 64;
  const std::uint64_t upTo = Marks[word] & (~std::uint64_t{0} >> (63 - time % 64));
  auto rank = static_cast<std::uint32_t>(std::popcount(upTo));
  for (std::size_t i = word; i > 0; i &= i - 1)
    rank += WordCounts[i];
  return rank;
}

void TReuseDistances::AddToWord(std::size_t word, std::int32_t by) {
  for (std::size_t i = word + 1; i < WordCounts.size(); i += i & (~i + 1))
    WordCounts[i] += static_cast<std::uint32_t>(by);
}

void TReuseDistances::Compact() {
  // The new times are the ranks in the old bits, so they are found before the bits change.
  for (TLastUse &entry : LastUses)
    if (entry.Time != NoTime) entry.Time = RankOf(entry.Time) - 1;
  // Room for as many references again before the next compaction: amortised O(1) per reference.
  const std::size_t words = std::max(FirstMarkWords, std::bit_ceil(std::size_t{2} * Distinct) / 64);
  Marks.assign(words, 0);
  for (std::uint32_t t = 0; t < Distinct; t += 64)
    Marks[t / 64] =
        Distinct - t >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (Distinct - t)) - 1;
  // A Fenwick tree built in place: each entry passes its sum on to its parent.
  WordCounts.assign(words + 1, 0);
  for (std::size_t i = 1; i <= words; ++i) {
    WordCounts[i] += static_cast<std::uint32_t>(std::popcount(Marks[i - 1]));
    const std::size_t parent = i + (i & (~i + 1));
    if (parent <= words) WordCounts[parent] += WordCounts[i];
  }
  Now = Distinct;
}

TReuseDistances::TReuse TReuseDistances::Reference(std::uint32_t block) {
  if (Now == Marks.size() * 64) Compact();
  TLastUse *entry = &Find(block);
  TReuse reuse;
  if (entry->Time != NoTime) {
    // The bits after the block's own are the other blocks referenced since.
    reuse.Distance = Distinct - RankOf(entry->Time);
    reuse.PreviousReference = entry->Reference;
    Marks[entry->Time / 64] &= ~(std::uint64_t{1} << (entry->Time % 64));
    AddToWord(entry->Time / 64, -1);
  } else {
    ++Distinct;
    if (std::size_t{Distinct} * 2 > LastUses.size()) {
      GrowLastUses();
      entry = &Find(block);
    }
    entry->Block = block;
  }
  entry->Time = Now;
  entry->Reference = ReferenceCount++;
  Marks[Now / 64] |= std::uint64_t{1} << (Now % 64);
  AddToWord(Now / 64, 1);
  ++Now;
  return reuse;
}
