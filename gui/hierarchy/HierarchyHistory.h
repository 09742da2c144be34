#pragma once
// The hierarchy window's history: per access its number, address, read or write and where it was
// served, newest last, as a table model; an access taken back leaves it.

#include "model/Level.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct THistoryRow {
  std::int64_t Number = 0;
  std::uint32_t Address = 0;
  bool IsWrite = false;
  std::optional<TLevel> ServedBy; // nothing: memory
};

class THierarchyHistory : public QAbstractTableModel {
  Q_OBJECT

public:
  using QAbstractTableModel::QAbstractTableModel;

  // The rows of accesses newer than every row held, oldest first; nothing for none.
  void Append(std::span<const THistoryRow> rows);
  void RemoveLast();
  void Clear();
  const std::vector<THistoryRow> &Rows() const { return History; }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  std::vector<THistoryRow> History;
};
