/*
 * Writes the history table as CSV through a buffer, taking the titles and cell texts from the
 * table's model. WriteHistoryCsv works on any open device and only tells success from failure;
 * ExportHistoryCsv gives it a QSaveFile and turns each failure into a message.
 */
#include "analysis/HistoryCsv.h"

#include "analysis/HistoryModel.h"

#include <QDir>
#include <QIODevice>
#include <QSaveFile>

namespace {
// Quotes only where needed and doubles the inner quotes: a"b becomes "a""b".
void AppendField(QByteArray &line, const QString &text) {
  const QByteArray field = text.toUtf8();
  if (field.contains(',') || field.contains('"') || field.contains('\r') || field.contains('\n')) {
    QByteArray quoted = field;
    quoted.replace('"', "\"\"");
    line += '"' + quoted + '"';
  } else {
    line += field;
  }
}

// Expects a comma after the last field, as both loops leave one; on a line without it a character
// of data would be cut.
void EndLine(QByteArray &line) {
  line.chop(1); // the comma after the last field
  line += "\r\n";
}
} // namespace

bool WriteHistoryCsv(const THistoryModel &rows, QIODevice &out) {
  QByteArray buffer;
  constexpr qsizetype FlushBytes = 1 << 20;
  buffer.reserve(FlushBytes + 4096);
  for (int column = 0; column < THistoryModel::ColumnCount; ++column) {
    AppendField(buffer, THistoryModel::ColumnTitle(column));
    buffer += ',';
  }
  EndLine(buffer);
  const int count = rows.rowCount();
  for (int row = 0; row < count; ++row) {
    const TAccessRecord record = rows.RecordAt(row);
    for (int column = 0; column < THistoryModel::ColumnCount; ++column) {
      AppendField(buffer, rows.CellText(record, column));
      buffer += ',';
    }
    EndLine(buffer);
    // Written out in pieces of about a megabyte, so memory stays bounded however long the history
    // is. A short write counts as a failure.
    if (buffer.size() >= FlushBytes) {
      if (out.write(buffer) != buffer.size()) return false;
      buffer.clear();
    }
  }
  return out.write(buffer) == buffer.size();
}

QString ExportHistoryCsv(const THistoryModel &rows, const QString &path) {
  const QString shown = QDir::toNativeSeparators(path);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return QStringLiteral("Datoteke »%1« ni mogoče odpreti za pisanje: %2.")
        .arg(shown, file.errorString());
  if (!WriteHistoryCsv(rows, file)) {
    // Read before cancelWriting, which sets an error text of its own.
    const QString why = file.errorString();
    file.cancelWriting();
    return QStringLiteral("Pisanje v datoteko »%1« ni uspelo: %2. Datoteka ni bila spremenjena.")
        .arg(shown, why);
  }
  // Only commit puts the new file in the place of the old one.
  if (!file.commit())
    return QStringLiteral(
               "Datoteke »%1« ni bilo mogoče shraniti: %2. Datoteka ni bila spremenjena.")
        .arg(shown, file.errorString());
  return {};
}
