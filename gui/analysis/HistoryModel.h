#pragma once
// The history of the accesses as a table: one row per completed access the model keeps, or per
// miss among them, computed on demand from the model's records (no row is stored but the
// position of each miss).

#include "explain/AccessRecord.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <optional>
#include <vector>

class TCacheModel;
class TReuseTrack;

class THistoryModel : public QAbstractTableModel {
  Q_OBJECT

public:
  enum TColumn : std::uint8_t {
    colNumber,
    colAddress,
    colKind,
    colOutcome,
    colClass,
    colSlot,
    colSet,
    colDisplaced,
    colWrittenBack,
    colReuse,
    ColumnCount
  };

  // track: the reuse distances, brought up to the model's records before each Sync.
  THistoryModel(const TCacheModel &model, const TReuseTrack &track, QObject *parent = nullptr);

  // Brings the rows up to the model's records, by the counts alone: rows appended for new
  // accesses, removed for accesses taken back, and all rows anew when the history dropped its
  // oldest accesses.
  void Sync();
  void SetMissesOnly(bool missesOnly);
  bool MissesOnly() const { return MissesOnlyValue; }

  // Precondition: Sync since the model last changed, or StillKept(row).
  TAccessRecord RecordAt(int row) const;
  // Whether the model still holds the access of the row: between a change of the model and the
  // next Sync (the window draws a changed model a moment later), rows of accesses taken back or
  // dropped show nothing.
  bool StillKept(int row) const;
  // What a cell says; empty where the access has no such value (no slot, no set, nothing
  // displaced, no miss class). The table shows "—" there, the CSV file an empty field. The reuse
  // distance of a first reference to its block is "∞".
  QString CellText(const TAccessRecord &record, int column) const;
  // The number of a number column's cell (the access's number, the slot, the set, the reuse
  // distance), which the
  // table shows with its thousands grouped and the file as digits; nothing for the other columns
  // and for an empty cell.
  std::optional<std::int64_t> CellNumber(const TAccessRecord &record, int column) const;
  static QString ColumnTitle(int column);
  // The title in the table's header, a word a line: the columns are then as narrow as their
  // values, and the table fits the window without scrolling sideways.
  static QString ColumnHeading(int column);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

private:
  std::size_t RecordIndex(int row) const;
  // The indices of the misses among records from .. to - 1, appended to rows.
  void AppendMisses(std::vector<std::uint32_t> &rows, std::size_t from, std::size_t to) const;

  const TCacheModel &Model;
  const TReuseTrack &Reuse;
  bool MissesOnlyValue = false;
  // The rows stand for records 0 .. ShownCount - 1 as the model held them when its oldest access
  // was number ShownFirst; MissRows are the indices of the misses among them, ascending.
  std::int64_t ShownFirst = 1;
  std::size_t ShownCount = 0;
  std::vector<std::uint32_t> MissRows;
};
