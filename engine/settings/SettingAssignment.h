#pragma once
// Settings given on a command line, one NAME=VALUE at a time, with the settings' own names
// (SettingNames.h): CacheSize=4096, Replacement=rpLRU, MemAccessTime=120. A size in bytes may
// carry a binary unit, k, M or G in either case (4k = 4096, 16M = 16777216, 1G = 1073741824);
// other numbers are plain. Everything after the first "=" is the value, so a text may hold "="
// too. A policy may also be given by its short name, random, fifo, lfu, lru, plru, srrip or opt.
//
// Ways=N asks for a set-associative cache of N ways (Ways.h): it sets the organisation, and
// another organisation assigned later drops the ways. The sets follow once every assignment is
// made (ResolveWays).
//
// An assignment checks only the setting's own limits (its names, a power of two, its range): the
// relations between settings (BlockSize <= CacheSize, ...) are not, because a command line sets
// one setting after another: from the defaults, BlockSize=16k CacheSize=64k passes through a
// block larger than the cache and ends valid. Whoever applies the assignments checks the result
// with CheckSettings once all are applied, as building a model does anyway.

#include "settings/SimSettings.h"

#include <string>
#include <string_view>
#include <variant>

struct TAssignmentError {
  std::string Name;    // the setting's name as given; empty when there is none
  std::string Message; // for the user, in Slovenian: names the setting or value, and the reason
};

// settings with the one assignment made, or why it is refused; a number within its range under
// the limits.
std::variant<TSimSettings, TAssignmentError>
ApplySettingAssignment(TSimSettings settings, std::string_view assignment,
                       TLimits limits = TLimits::Windows);
