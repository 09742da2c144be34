#pragma once

#include <cstdint>

// The half-step an access calls for next: its look-up, or the transfer that completes it (a miss
// that writes a modified victim back takes two transfer half-steps, the write-back first).
enum class TPhase : std::uint8_t { Lookup, Transfer };
