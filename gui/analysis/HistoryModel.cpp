/*
 * Presents the cache model's access records as a table without copying them: a cell is read from
 * its record when asked for. What it keeps is the number of records shown, the number of the first
 * one and the indices of the misses. Sync compares these with the model and announces the
 * difference to the views as a reset, a removal or an insertion at the end. Between a change of
 * the model and the next Sync the table can list records that are gone, and data answers for those
 * with nothing.
 */
#include "analysis/HistoryModel.h"

#include "analysis/AnalysisColours.h"
#include "analysis/AnalysisTexts.h"
#include "analysis/ReuseTrack.h"
#include "model/CacheModel.h"
#include "widgets/GroupedNumber.h"
#include "widgets/HexText.h"

#include <QBrush>

#include <algorithm>

THistoryModel::THistoryModel(const TCacheModel &model, const TReuseTrack &track, QObject *parent)
    : QAbstractTableModel(parent), Model(model), Reuse(track) {
  Sync();
}

// Takes the half-open range from..to and appends in ascending order. Sync's binary search relies
// on that order. Indices are stored in 32 bits, so they must fit.
void THistoryModel::AppendMisses(std::vector<std::uint32_t> &rows, std::size_t from,
                                 std::size_t to) const {
  for (std::size_t i = from; i < to; ++i)
    if (!Model.AccessRecord(i).IsHit) rows.push_back(static_cast<std::uint32_t>(i));
}

void THistoryModel::Sync() {
  const std::size_t count = Model.AccessRecordCount();
  const std::int64_t first = Model.FirstAccessNumber();
  // When the first kept access has changed, the same index stands for another record, so old rows
  // cannot be matched to new ones and the whole table is reset.
  if (first != ShownFirst) {
    beginResetModel();
    ShownFirst = first;
    ShownCount = count;
    MissRows.clear();
    AppendMisses(MissRows, 0, count);
    endResetModel();
    return;
  }
  if (count < ShownCount) {
    // The misses below count stay. With misses at 0, 3 and 7 and count down from 9 to 5, kept is
    // 2: the misses-only table loses row 2, the full one rows 5 to 8.
    const auto kept = static_cast<std::size_t>(
        std::lower_bound(MissRows.begin(), MissRows.end(), count) - MissRows.begin());
    const std::size_t rowsBefore = MissesOnlyValue ? MissRows.size() : ShownCount;
    const std::size_t rowsAfter = MissesOnlyValue ? kept : count;
    // Qt needs a range of at least one row. When only hits went, the misses-only table loses none
    // and must announce nothing, yet ShownCount still has to change.
    if (rowsAfter < rowsBefore)
      beginRemoveRows({}, static_cast<int>(rowsAfter), static_cast<int>(rowsBefore) - 1);
    MissRows.resize(kept);
    ShownCount = count;
    if (rowsAfter < rowsBefore) endRemoveRows();
  } else if (count > ShownCount) {
    // Gathered apart first, because beginInsertRows needs the number of new rows before MissRows
    // may change.
    std::vector<std::uint32_t> newMisses;
    AppendMisses(newMisses, ShownCount, count);
    const std::size_t rowsBefore = MissesOnlyValue ? MissRows.size() : ShownCount;
    const std::size_t rowsAfter = MissesOnlyValue ? MissRows.size() + newMisses.size() : count;
    if (rowsAfter > rowsBefore)
      beginInsertRows({}, static_cast<int>(rowsBefore), static_cast<int>(rowsAfter) - 1);
    MissRows.insert(MissRows.end(), newMisses.begin(), newMisses.end());
    ShownCount = count;
    if (rowsAfter > rowsBefore) endInsertRows();
  }
}

// A reset is enough, with no scan of the records: Sync keeps MissRows up to date in both modes.
void THistoryModel::SetMissesOnly(bool missesOnly) {
  if (missesOnly == MissesOnlyValue) return;
  beginResetModel();
  MissesOnlyValue = missesOnly;
  endResetModel();
}

// Unchecked: row must be below rowCount(). With misses at 0, 3 and 7, row 1 of the misses-only
// table is record 3.
std::size_t THistoryModel::RecordIndex(int row) const {
  const auto r = static_cast<std::size_t>(row);
  return MissesOnlyValue ? MissRows[r] : r;
}

// False for a row whose record the model has dropped or renumbered since the last Sync. The row
// must still be within rowCount(), as RecordIndex reads MissRows with it.
bool THistoryModel::StillKept(int row) const {
  return ShownFirst == Model.FirstAccessNumber() && RecordIndex(row) < Model.AccessRecordCount();
}

// Doesn't ask StillKept, so callers that may run before a Sync, as data may, have to ask it first.
TAccessRecord THistoryModel::RecordAt(int row) const {
  return Model.AccessRecord(RecordIndex(row));
}

int THistoryModel::rowCount(const QModelIndex &parent) const {
  // A table has no rows below a cell, so a valid parent has none.
  if (parent.isValid()) return 0;
  return static_cast<int>(MissesOnlyValue ? MissRows.size() : ShownCount);
}

int THistoryModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QString THistoryModel::ColumnTitle(int column) {
  switch (column) {
  case colNumber:
    return QStringLiteral("Dostop");
  case colAddress:
    return QStringLiteral("Naslov");
  case colKind:
    return QStringLiteral("Branje/pisanje");
  case colOutcome:
    return QStringLiteral("Izid");
  case colClass:
    return QStringLiteral("Vrsta zgrešitve");
  case colSlot:
    return QStringLiteral("Reža");
  case colSet:
    return QStringLiteral("Set");
  case colDisplaced:
    return QStringLiteral("Izrinjen blok");
  case colWrittenBack:
    return QStringLiteral("Zapisan nazaj");
  case colReuse:
    return QStringLiteral("Razdalja uporabe");
  default:
    return {};
  }
}

// Breaks the title at each space and after a slash, for a narrower column: "Branje/pisanje"
// becomes "Branje/" over "pisanje".
QString THistoryModel::ColumnHeading(int column) {
  QString heading = ColumnTitle(column);
  heading.replace(QLatin1Char(' '), QLatin1Char('\n'));
  heading.replace(QLatin1Char('/'), QStringLiteral("/\n"));
  return heading;
}

// No value means that the column isn't numeric or that this record has no number there: a negative
// slot, a set outside the set-associative organization, or a reuse distance that is not listed or
// does not exist.
std::optional<std::int64_t> THistoryModel::CellNumber(const TAccessRecord &record,
                                                      int column) const {
  switch (column) {
  case colNumber:
    return record.Number;
  case colSlot:
    if (record.Slot >= 0) return record.Slot;
    return std::nullopt;
  case colSet:
    if (Model.Settings().Organization == orSetAssociative) return record.Set;
    return std::nullopt;
  case colReuse:
    if (!Reuse.Listed(record.Number)) return std::nullopt;
    if (const std::optional<std::uint32_t> distance = Reuse.Distance(record.Number))
      return *distance;
    return std::nullopt;
  default:
    return std::nullopt;
  }
}

// Plain digits without grouping, and an empty text where there is nothing to tell; the CSV file
// takes its fields from here, while data adds the grouping and the dash for the screen.
QString THistoryModel::CellText(const TAccessRecord &record, int column) const {
  switch (column) {
  case colNumber:
  case colSlot:
  case colSet: {
    const std::optional<std::int64_t> number = CellNumber(record, column);
    return number ? QString::number(*number) : QString();
  }
  case colReuse: {
    const std::optional<std::int64_t> number = CellNumber(record, column);
    if (number) return QString::number(*number);
    // CellNumber gives no value in two cases, told apart here: a listed access without a distance
    // shows ∞, an unlisted one stays empty.
    return Reuse.Listed(record.Number) ? QStringLiteral("∞") : QString();
  }
  case colAddress:
    return HexText(record.Address, 8);
  case colKind:
    return record.IsWrite ? QStringLiteral("pisanje") : QStringLiteral("branje");
  case colOutcome:
    return record.IsHit ? QStringLiteral("zadetek") : QStringLiteral("zgrešitev");
  case colClass:
    return AnalysisTexts::MissClassName(record.Class);
  case colDisplaced:
    return record.Evicted ? HexText(record.DisplacedBlock, 8) : QString();
  case colWrittenBack:
    return record.WrittenBack ? QStringLiteral("da") : QStringLiteral("ne");
  default:
    return {};
  }
}

QVariant THistoryModel::data(const QModelIndex &index, int role) const {
  // The order matters: the row is checked against rowCount() before StillKept uses it as an index
  // into MissRows.
  if (!index.isValid() || index.row() >= rowCount() || !StillKept(index.row())) return {};
  const int column = index.column();
  switch (role) {
  case Qt::DisplayRole:
  case Qt::AccessibleTextRole: {
    const TAccessRecord record = RecordAt(index.row());
    // Numbers are grouped for reading; the rest, ∞ included, comes from CellText, and an empty
    // text becomes a dash.
    if (const std::optional<std::int64_t> number = CellNumber(record, column))
      return GroupedNumber(*number);
    const QString text = CellText(record, column);
    return text.isEmpty() ? QStringLiteral("—") : text;
  }
  case Qt::ForegroundRole:
    if (column == colOutcome)
      return QBrush(RecordAt(index.row()).IsHit ? AnalysisColours::Hit : AnalysisColours::Miss);
    return {};
  case Qt::BackgroundRole:
    if (column == colKind)
      return QBrush(RecordAt(index.row()).IsWrite ? AnalysisColours::Write : AnalysisColours::Read);
    return {};
  case Qt::TextAlignmentRole:
    if (column == colNumber || column == colSlot || column == colSet || column == colReuse)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  default:
    return {};
  }
}

QVariant THistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return ColumnHeading(section);
  // A screen reader gets the title on one line, without the breaks of the heading.
  if (role == Qt::AccessibleTextRole) return ColumnTitle(section);
  return {};
}
