#pragma once

#include <cstdint>

// One slot of the cache.
struct TCacheBlock {
  std::uint32_t Address = 0; // block address held (low BlockBits bits clear); 0 unless Valid
  std::uint32_t Uses = 0;    // grows with every fill, hit and fewest-uses choice; never reset
  bool Valid = false;
  bool Dirty = false; // written while in the cache; never set unless Valid
};
