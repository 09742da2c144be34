#pragma once
// The slots of one range (the whole cache, a set, or the one slot of a direct mapping) as a
// table: each slot's block, what the replacement policy keeps about it, and the slot the next
// placement takes highlighted. Rows are computed when the view asks for them, so a range of
// 65,536 slots costs no more than the rows on screen.

#include "explain/PolicyState.h"
#include "settings/SimSettings.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

class TCacheModel;

class TReplacementSlots : public QAbstractTableModel {
  Q_OBJECT

public:
  enum TColumn : std::uint8_t { colSlot, colBlock, colPolicy, ColumnCount };

  explicit TReplacementSlots(const TCacheModel &model, QObject *parent = nullptr);

  // The policy's view of the range that the block of address maps to, as the model holds it now.
  void Show(std::uint32_t address);
  const TPolicyState &State() const { return Policy; }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

private:
  QString PolicyText(std::uint32_t slot) const;

  // The path bits of a PLRU slot, from the root down: "0 1".
  QString TreePathBits(std::uint32_t row) const;

  const TCacheModel &Model;
  TPolicyState Policy;
  // The position of each slot of the range in the policy's order, 0 when the slot is not in it
  // (empty): FIFO's queue (1 for the oldest), LRU's recency order (1 for the most recent).
  std::vector<std::uint32_t> OrderPosition;
};
