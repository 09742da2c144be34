#pragma once
// An exercise sheet as two HTML pages, one to hand out and one with the solution: UTF-8, in
// Slovenian, with no scripts and nothing fetched from elsewhere, laid out to print on A4 (the
// table's head repeats on every page, and no row is split).
//
// Both pages show the configuration (organisation, sizes, sets and ways, policies, word), the
// widths of the address's fields and the address list, written in the typed list's own grammar
// so that it can be typed into the program as it stands. Then a table of one row per access:
// number, address, read or write (B or P), tag, index, offset, hit or miss, slot, class of the
// miss. On the sheet the last six columns are empty; on the solution they are filled in. Every
// text is escaped.

#include "sheet/ExerciseSheet.h"

#include <string>

// The columns of the table, in order.
inline constexpr const char *SheetColumns[] = {
    "#", "Naslov", "B/P", "Oznaka", "Indeks", "Odmik", "Z/G", "Reža", "Vrsta zgrešitve"};

std::string SheetHtml(const TExerciseSheet &sheet);
std::string SolutionHtml(const TExerciseSheet &sheet);
