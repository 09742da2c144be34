#pragma once
// Whole numbers in the texts that the windows add to the results box and the settings: thousands
// grouped by a narrow no-break space whatever the locale ("1 000 000"), because a Slovenian reader
// takes "1,000" or "1.000" for a decimal. Files (CSV, JSON) write the digits alone.

#include <QLocale>
#include <QString>

#include <cstdint>

// "7", "1 000", "-12 345 678" (U+202F between the groups).
QString GroupedNumber(std::int64_t n);

// GroupedNumber for a window's locale (WindowLocale); the digits alone for a locale that omits
// group separators, the one with which a table writes its file.
QString NumberText(std::int64_t n, const QLocale &locale);

// The user's locale for the texts of a window: its decimal separator, its groups never omitted
// (the C locale omits them by default, and would then be taken for a file's).
QLocale WindowLocale();
