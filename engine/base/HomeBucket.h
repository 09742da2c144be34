#pragma once
// Where the probe for a key starts in a table of a power-of-two number of buckets, for the block
// index and the shadow cache's index alike. Multiplicative hashing: the key times 2^32 over the
// golden ratio, whose top bits spread keys that differ only in their low bits (a program's
// neighbouring blocks) over the whole table. The top bits choose the bucket; the shadow cache's
// index takes the bits below them as a tag.

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>

inline constexpr std::uint32_t KeyHash(std::uint32_t key) {
  return key * 0x9E3779B1u;
}

// The buckets of a table that holds at most `entries` entries and is at most 1 / bucketsPerEntry
// full. Precondition: bucketsPerEntry is a power of two, at least 2.
inline constexpr std::uint32_t BucketCountFor(std::uint32_t entries,
                                              std::uint32_t bucketsPerEntry) {
  assert(std::has_single_bit(bucketsPerEntry) && bucketsPerEntry >= 2);
  return std::bit_ceil(std::max<std::uint32_t>(1, entries) * bucketsPerEntry);
}

// The shift that leaves a hash's top log2(bucketCount) bits: from 1 to 31, as a table has at
// least 2 buckets. Precondition: bucketCount is a power of two.
inline constexpr std::uint32_t HomeShift(std::uint32_t bucketCount) {
  return 32u - static_cast<std::uint32_t>(std::countr_zero(bucketCount));
}

// The home bucket of a hash in a table of HomeShift `shift`: always below its bucket count.
inline constexpr std::uint32_t HomeOf(std::uint32_t hash, std::uint32_t shift) {
  return hash >> shift;
}
