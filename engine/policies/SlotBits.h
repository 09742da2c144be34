#pragma once

#include <bit>
#include <cstdint>
#include <vector>

// A set of slots, one bit each, with a summary above the bits: a bit of level l + 1 is set when its
// word of level l is not zero. The lowest member of a range is then found in one word per level
// (three at the largest cache) instead of a scan of the range.
class TSlotBits {
public:
  explicit TSlotBits(std::uint32_t slotCount) {
    for (std::uint32_t bits = slotCount;; bits = (bits + 63) / 64) {
      Levels.emplace_back((bits + 63) / 64, 0);
      if (bits <= 64) break;
    }
  }

  bool Has(std::uint32_t slot) const { return (Levels[0][slot >> 6] >> (slot & 63)) & 1; }

  void Add(std::uint32_t slot) {
    for (std::uint32_t i = slot, l = 0; l < Levels.size(); i >>= 6, ++l) {
      std::uint64_t &word = Levels[l][i >> 6];
      const bool wasEmpty = word == 0;
      word |= std::uint64_t{1} << (i & 63);
      if (!wasEmpty) break; // the levels above already say so
    }
  }
  void Remove(std::uint32_t slot) {
    for (std::uint32_t i = slot, l = 0; l < Levels.size(); i >>= 6, ++l) {
      std::uint64_t &word = Levels[l][i >> 6];
      word &= ~(std::uint64_t{1} << (i & 63));
      if (word != 0) break; // the word still has members: the levels above stay
    }
  }

  // The lowest member among slots first .. first + count - 1, or -1 for none. Precondition: count
  // is a power of two and first a multiple of it. For such a range, a word of a level either lies
  // wholly inside it or holds all of it, so that the first word whose part in the range is empty
  // is the answer "none".
  std::int32_t LowestIn(std::uint32_t first, std::uint32_t count) const {
    const std::uint32_t last = first + count - 1;
    std::uint32_t word = 0;
    for (auto l = static_cast<std::uint32_t>(Levels.size()); l-- > 0;) {
      const std::uint32_t shift = 6 * l;
      const std::uint32_t low = first >> shift, high = last >> shift; // the range at this level
      const std::uint32_t base = word * 64;
      const std::uint32_t from = low > base ? low - base : 0;
      const std::uint32_t to = high < base + 63 ? high - base : 63;
      const std::uint64_t bits =
          Levels[l][word] & (~std::uint64_t{0} >> (63 - to)) & (~std::uint64_t{0} << from);
      if (bits == 0) return -1;
      word = base + static_cast<std::uint32_t>(std::countr_zero(bits));
    }
    return static_cast<std::int32_t>(word);
  }

private:
  std::vector<std::vector<std::uint64_t>> Levels; // Levels[0]: the slots; the last: one word
};
