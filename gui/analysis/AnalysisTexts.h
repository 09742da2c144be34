#pragma once
// Texts that several sections of the analysis window write alike: the names of the miss classes,
// counted nouns in their Slovenian forms, a ratio with the user's decimal separator.

#include "explain/MissClass.h"

#include <QString>

#include <cstdint>

namespace AnalysisTexts {
// "obvezna", "kapacitetna", "konfliktna"; empty for mcNone.
QString MissClassName(TMissClass missClass);

// The form of a noun after the count n: forms are for 1, 2, 3 and 4, and 5 or more (by the last
// two digits, as Slovenian counts: 101 takes the form of 1, 102 that of 2).
struct TNounForms {
  const char *One, *Two, *Few, *Many; // UTF-8
};
QString Counted(std::int64_t n, const TNounForms &forms);
// n and its noun: "1 reža", "2 reži", "3 reže", "5 rež".
QString WithNoun(std::int64_t n, const TNounForms &forms);
inline constexpr TNounForms Slots{"reža", "reži", "reže", "rež"};
inline constexpr TNounForms HalfSteps{"polkorak", "polkoraka", "polkoraki", "polkorakov"};

// part / whole with three decimals and the user's decimal separator, as the results box writes
// the hit ratio; "—" while whole is 0.
QString Ratio(std::int64_t part, std::int64_t whole);
} // namespace AnalysisTexts
