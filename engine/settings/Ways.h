#pragma once
// The ways of a set asked for in place of the number of sets (Ways=4 on a command line, in a file
// or on a comparison's axis): a set-associative cache whose sets follow its block count, so that a
// 4-way cache keeps its 4 ways while its size changes. TSimSettings::Ways holds them; these keep
// the record's organisation and sets in step with them.

#include "settings/SimSettings.h"

#include <cstdint>
#include <string>

// After the organisation was set: the ways imply the set-associative one, so any
// other drops them (the later choice wins).
void KeepWaysWithOrganization(TSimSettings &settings);

// Once every assignment is made: Sets from the ways, CacheSize / BlockSize / Ways, where the ways
// fit the cache. With setsGiven (Sets assigned beside Ways), Sets stays as given, for
// CheckSettings to refuse when the two disagree; ways that fit no set-associative cache of this
// size leave Sets too, and CheckSettings says why. A record without ways stays as it is.
void ResolveWays(TSimSettings &settings, bool setsGiven);

// "1 pot", "2 poti", "32 poti": a number of ways with the noun as the numeral wants it.
std::string WaysText(std::uint32_t ways);
