#pragma once

#include <cstdint>

// How much a model keeps beyond the simulation itself: everything, for the windows (the
// record of every access, the miss classes and taking half-steps back); the miss classes alone,
// for runs that only report figures; or nothing.
enum class TExplanation : std::uint8_t { Full, ClassesOnly, None };
