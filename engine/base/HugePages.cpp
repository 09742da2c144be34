/*
 * Serves large tables from aligned memory and small ones from the ordinary heap, choosing by size
 * alone.
 */
#include "base/HugePages.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
bool HugePageBacked(std::size_t bytes) {
  return bytes >= HugePageBytes / 2;
}
} // namespace

void *AllocateLarge(std::size_t bytes) {
  if (!HugePageBacked(bytes)) return ::operator new(bytes);
  // aligned_alloc is given a multiple of the alignment: 3 MiB becomes 4 MiB.
  const std::size_t rounded = (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
  void *memory = std::aligned_alloc(HugePageBytes, rounded);
  if (!memory) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
  madvise(memory, rounded, MADV_HUGEPAGE); // a hint: without huge pages the memory works the same
#endif
  return memory;
}

// The size picks the matching release function, so it must be the one allocated with.
void FreeLarge(void *memory, std::size_t bytes) noexcept {
  if (HugePageBacked(bytes))
    std::free(memory);
  else
    ::operator delete(memory);
}
