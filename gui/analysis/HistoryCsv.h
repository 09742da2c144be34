#pragma once
// The history table as a CSV file (RFC 4180): a header row with the column titles, then one row
// per row of the table, as the table shows it (all accesses, or the misses only); fields
// separated by commas, lines by CR LF, UTF-8. Every field is a whole number, a "$" address or a
// word, so the user's decimal separator is in none; a field with a comma, a quote or a line break
// would be quoted.

#include <QString>

class QIODevice;
class THistoryModel;

// Writes the table to out; false when a write failed.
bool WriteHistoryCsv(const THistoryModel &rows, QIODevice &out);

// Writes the table to the file at path, in full or not at all: an existing file there is
// replaced only once the new one is complete. Returns what went wrong, in Slovenian, naming the
// file; empty when the file was written.
QString ExportHistoryCsv(const THistoryModel &rows, const QString &path);
