/*
 * Gives the cause of a miss, with mcNone for a hit.
 */
#pragma once
#include <cstdint>
enum TMissClass : std::uint8_t { mcNone, mcCompulsory, mcCapacity, mcConflict };
