/*
 * Keeps the accesses in one vector that grows at its end and shows them as a table of four
 * columns. Each change stands between the begin and end calls through which Qt keeps attached
 * views and their selections in step with the rows.
 */
#include "hierarchy/HierarchyHistory.h"

#include "hierarchy/HierarchyStep.h"
#include "widgets/GroupedNumber.h"
#include "widgets/HexText.h"

void THierarchyHistory::Append(std::span<const THistoryRow> rows) {
  if (rows.empty()) return;
  const int at = static_cast<int>(History.size());
  // The last row is inclusive: 3 rows added to 5 are rows 5 to 7. An empty span would put the last
  // before the first, hence the return above.
  beginInsertRows({}, at, at + static_cast<int>(rows.size()) - 1);
  History.insert(History.end(), rows.begin(), rows.end());
  endInsertRows();
}

void THierarchyHistory::RemoveLast() {
  if (History.empty()) return;
  const int at = static_cast<int>(History.size()) - 1;
  beginRemoveRows({}, at, at);
  History.pop_back();
  endRemoveRows();
}

void THierarchyHistory::Clear() {
  beginResetModel();
  History.clear();
  endResetModel();
}

int THierarchyHistory::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(History.size());
}

int THierarchyHistory::columnCount(const QModelIndex &parent) const {
  // Has to match the names in headerData and the cases in data, whose default is column 3.
  return parent.isValid() ? 0 : 4;
}

QVariant THierarchyHistory::data(const QModelIndex &index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const THistoryRow &row = History[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
  case 0:
    return GroupedNumber(row.Number);
  case 1:
    return HexText(row.Address, 8);
  case 2:
    return row.IsWrite ? QStringLiteral("pisanje") : QStringLiteral("branje");
  default:
    return ServedText(row.ServedBy);
  }
}

QVariant THierarchyHistory::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  static const char *const Names[] = {"Dostop", "Naslov", "Vrsta", "Postrežen iz"};
  return QString::fromUtf8(Names[section]);
}
