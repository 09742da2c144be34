#pragma once
// The program's one pseudo-random source. Its 32-bit state is 0 when the program starts; every
// draw advances it as state = state * 134775813 + 1 (mod 2^32).

#include <cstdint>

// A value from 0 to n - 1 (0 for n = 0): the upper 32 bits of the 64-bit product of the new state
// and n, both unsigned.
std::uint32_t NextRandom(std::uint32_t n);

// Sets the state to the local time of day in milliseconds.
void SeedRandom();

// Reading and setting the state, for tests and for replaying a run.
std::uint32_t RandomState();
void SetRandomState(std::uint32_t state);
