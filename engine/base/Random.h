#pragma once
// The program's one pseudo-random source. Its 32-bit state is 0 when the program starts; every
// draw advances it as state = state * 134775813 + 1 (mod 2^32). Each thread has a state of its
// own, so that simulations run side by side on worker threads draw as they would alone; the
// windows all run on one thread and share its state.

#include <cstdint>

namespace random_source {
// The state of the calling thread; 0 at start so that runs that never seed it repeat.
inline thread_local std::uint32_t State = 0;

inline constexpr std::uint32_t Multiplier = 134775813u;

// The multiplicative inverse of Multiplier modulo 2^32, by Newton's iteration (each round doubles
// the number of correct low bits).
constexpr std::uint32_t InverseMultiplier() {
  std::uint32_t x = Multiplier;
  for (int i = 0; i < 5; ++i)
    x *= 2u - Multiplier * x;
  return x;
}
static_assert(Multiplier * InverseMultiplier() == 1u);
} // namespace random_source

// The state that follows state, and the value from 0 to n - 1 that a state gives (0 for n = 0):
// the upper 32 bits of the 64-bit product of the state and n, both unsigned. Pure, so that the
// model can foresee its next draws without making them.
constexpr std::uint32_t StateAfter(std::uint32_t state) {
  return state * random_source::Multiplier + 1u;
}
constexpr std::uint32_t DrawnValue(std::uint32_t state, std::uint32_t n) {
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state) * n) >> 32);
}

// A value from 0 to n - 1 (0 for n = 0), from the new state.
inline std::uint32_t NextRandom(std::uint32_t n) {
  random_source::State = StateAfter(random_source::State);
  return DrawnValue(random_source::State, n);
}

// Sets the state to the local time of day in milliseconds.
void SeedRandom();

// Reading and setting the state, for tests and for replaying a run.
inline std::uint32_t RandomState() {
  return random_source::State;
}
inline void SetRandomState(std::uint32_t state) {
  random_source::State = state;
}

// Takes the last draw back: the state becomes the one from which that draw led to it.
inline void UndoRandomDraw() {
  random_source::State = (random_source::State - 1u) * random_source::InverseMultiplier();
}
