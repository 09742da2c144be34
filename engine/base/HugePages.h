#pragma once
// Memory for the engine's large tables, backed by huge pages where the system offers them.
//
// The tables of a large cache (the block index, the miss classifier's shadow and its record of
// referenced blocks, the tree of use counts, the access history) are read at random, a few
// megabytes in all: with small pages nearly every such read also misses the address translation
// cache, which costs more than the read itself. A block of HugePageBytes or more is therefore
// aligned to 2 MiB and marked for huge pages; a smaller one comes from the ordinary heap. Without
// huge pages the memory works the same, only slower.

#include <cstddef>
#include <new>

inline constexpr std::size_t HugePageBytes = std::size_t{2} << 20;

// Bytes from the heap for a block of `bytes`, huge-page backed from half a huge page up. Throws
// std::bad_alloc. FreeLarge releases it, given the same byte count.
void *AllocateLarge(std::size_t bytes);
void FreeLarge(void *memory, std::size_t bytes) noexcept;

// An allocator for standard containers that takes its memory from AllocateLarge.
template <class T> struct THugePageAllocator {
  using value_type = T;
  THugePageAllocator() = default;
  template <class U> explicit THugePageAllocator(const THugePageAllocator<U> &) noexcept {}
  T *allocate(std::size_t n) { return static_cast<T *>(AllocateLarge(n * sizeof(T))); }
  void deallocate(T *p, std::size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }
  template <class U> bool operator==(const THugePageAllocator<U> &) const noexcept { return true; }
};
