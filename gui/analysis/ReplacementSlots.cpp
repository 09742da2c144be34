/*
 * Presents the slots of one range as a table, where row r stands for slot FirstSlot + r. Show
 * stores a snapshot of the policy's state and tells the views what changed; the cells combine that
 * snapshot with the blocks, which are read from the model when a view asks. Show therefore has to
 * run after a change in the cache for the views to follow it.
 */
#include "analysis/ReplacementSlots.h"

#include "analysis/AnalysisTexts.h"
#include "model/CacheModel.h"
#include "widgets/GroupedNumber.h"
#include "widgets/HexText.h"
#include "widgets/ViewColours.h"

#include <QBrush>
#include <QStringList>

#include <bit>

namespace {
// The forms for one, two, three or four, and more, as in 1 uporaba, 2 uporabi, 3 uporabe, 5
// uporab.
constexpr AnalysisTexts::TNounForms Uses{"uporaba", "uporabi", "uporabe", "uporab"};
}

TReplacementSlots::TReplacementSlots(const TCacheModel &model, QObject *parent)
    : QAbstractTableModel(parent), Model(model) {}

// The new state goes into a local first, because it must be compared with the old range before it
// replaces it.
void TReplacementSlots::Show(std::uint32_t address) {
  TPolicyState state = Model.PolicyState(address);
  const bool sameRange = state.FirstSlot == Policy.FirstSlot && state.SlotCount == Policy.SlotCount;
  // Has to precede the assignment to Policy: rowCount reads SlotCount from there, and views must
  // be warned before the number of rows changes. Within the same range no reset is made, so views
  // keep their scroll position.
  if (!sameRange) beginResetModel();
  Policy = std::move(state);
  const std::vector<std::int32_t> &order =
      Policy.FifoOrder.empty() ? Policy.RecencyOrder : Policy.FifoOrder;
  // Position 0 is kept for a slot that the order does not list; listed slots count from 1. A
  // policy with neither order leaves the vector empty.
  OrderPosition.assign(order.empty() ? 0 : Policy.SlotCount, 0);
  // Turns the order, a list of slots, into a position for each row. With FirstSlot 8 and the order
  // 10, 8, row 2 gets 1, row 0 gets 2, and the other rows stay 0.
  for (std::size_t i = 0; i < order.size(); ++i)
    OrderPosition[static_cast<std::size_t>(order[i]) - Policy.FirstSlot] =
        static_cast<std::uint32_t>(i + 1);
  if (!sameRange) {
    endResetModel();
  } else if (Policy.SlotCount > 0) {
    // The rows are the same slots as before, so only their contents are reported as changed.
    emit dataChanged(index(0, 0), index(static_cast<int>(Policy.SlotCount) - 1, ColumnCount - 1));
  }
}

// A table has no child rows, so a valid parent gets 0, as Qt expects of such models.
int TReplacementSlots::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Policy.SlotCount);
}

int TReplacementSlots::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

// Takes the row within the range, not the slot's number in the cache. With 4 slots there are two
// levels: row 2, binary 10, reads node 1, goes to its upper child and reads node 3.
QString TReplacementSlots::TreePathBits(std::uint32_t row) const {
  // From the root, node k's children are 2k (the lower half) and 2k + 1; the slot's bits from the
  // highest down say which child its path takes.
  const int levels = static_cast<int>(std::bit_width(Policy.SlotCount)) - 1;
  QStringList bits;
  std::uint32_t node = 1;
  for (int level = levels - 1; level >= 0; --level) {
    // Bits that do not reach this node give an empty text rather than part of a path.
    if (node >= Policy.TreeBits.size()) return {};
    bits << QString::number(Policy.TreeBits[node]);
    node = 2 * node + ((row >> level) & 1);
  }
  return bits.join(QLatin1Char(' '));
}

// Takes the slot's number in the cache; the policy's lists are indexed by row, hence the
// subtraction.
QString TReplacementSlots::PolicyText(std::uint32_t slot) const {
  const std::uint32_t row = slot - Policy.FirstSlot;
  const std::uint32_t position = row < OrderPosition.size() ? OrderPosition[row] : 0;
  QString text;
  // An empty slot is named as such under every policy, before any count or position it may have is
  // looked at.
  if (!Model.Blocks()[slot].Valid) {
    text = QStringLiteral("prazna");
  } else if (Model.Settings().Organization != orDirect) {
    switch (Model.Settings().Replacement) {
    case rpFIFO:
      if (position)
        text = QStringLiteral("%1. v vrsti").arg(GroupedNumber(position)) +
               (position == 1 ? QStringLiteral(" (najstarejša)") : QString());
      break;
    case rpLRU:
      // The last position is the length of the order, not of the range, so the mark for the
      // longest unused slot is right even if the order lists fewer slots. A lone entry counts as
      // the last used, as that is tested first.
      if (position)
        text =
            QStringLiteral("%1.").arg(GroupedNumber(position)) +
            (position == 1                            ? QStringLiteral(" (nazadnje uporabljena)")
             : position == Policy.RecencyOrder.size() ? QStringLiteral(" (najdlje neuporabljena)")
                                                      : QString());
      break;
    case rpLFU:
      if (row < Policy.Uses.size()) text = AnalysisTexts::WithNoun(Policy.Uses[row], Uses);
      break;
    case rpPLRU:
      text = TreePathBits(row);
      break;
    case rpSRRIP:
      if (row < Policy.Rrpv.size()) text = QString::number(Policy.Rrpv[row]);
      break;
    case rpOPT:
      // NoNextUse is a marker, not an access number, so it must be caught before the value is
      // formatted.
      if (row < Policy.NextUse.size())
        text = Policy.NextUse[row] == TPolicyState::NoNextUse
                   ? QStringLiteral("ni več uporabljen")
                   : QStringLiteral("dostop %1").arg(GroupedNumber(Policy.NextUse[row]));
      break;
    case rpRandom:
      // The draw covers the first DrawAmong rows: with 3 of 4 slots, rows 0 to 2 take part and row
      // 3 does not. With no more than one slot to draw from, nothing is said.
      if (Policy.DrawAmong > 1)
        text = row < Policy.DrawAmong ? QStringLiteral("v žrebu") : QStringLiteral("ni v žrebu");
      break;
    }
  }
  // Compared as signed numbers, so the negative NextSlot of a pending draw matches no row.
  if (Policy.NextSlot != static_cast<std::int32_t>(slot)) return text;
  return text.isEmpty() ? QStringLiteral("naslednja") : text + QStringLiteral(" — naslednja");
}

QVariant TReplacementSlots::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const std::uint32_t slot = Policy.FirstSlot + static_cast<std::uint32_t>(index.row());
  const TCacheBlock &block = Model.Blocks()[slot];
  const bool next = Policy.NextSlot == static_cast<std::int32_t>(slot);
  switch (role) {
  case Qt::DisplayRole:
  // Screen readers get the same text as the cell shows.
  case Qt::AccessibleTextRole:
    switch (index.column()) {
    case colSlot:
      return GroupedNumber(slot);
    case colBlock:
      if (!block.Valid) return QStringLiteral("—");
      return HexText(block.Address, 8) +
             (block.Dirty ? QStringLiteral(" (spremenjen)") : QString());
    case colPolicy:
      return PolicyText(slot);
    default:
      return {};
    }
  case Qt::BackgroundRole:
    // The next slot's colour wins over the others, so the row stands out even when it is empty or
    // modified.
    if (next) return QBrush(ViewColours::Current);
    if (!block.Valid) return QBrush(ViewColours::EmptySlot);
    return QBrush(block.Dirty ? ViewColours::ModifiedSlot : ViewColours::FullSlot);
  case Qt::ForegroundRole:
    return QBrush(next ? Qt::white : Qt::black);
  case Qt::TextAlignmentRole:
    // Slot numbers are aligned right so that their digits line up. The flags are wrapped with
    // fromValue so that the variant holds them as an alignment.
    if (index.column() == colSlot) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  default:
    return {};
  }
}

// Answers only for column titles, so rows get no header text.
QVariant TReplacementSlots::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
  case colSlot:
    return QStringLiteral("Reža");
  case colBlock:
    return QStringLiteral("Blok");
  case colPolicy:
    // With a direct cache the column can only say that a slot is empty or next, so its title does
    // not name a policy.
    if (Model.Settings().Organization == orDirect) return QStringLiteral("Stanje");
    switch (Model.Settings().Replacement) {
    case rpFIFO:
      return QStringLiteral("Vrsta FIFO");
    case rpLFU:
      return QStringLiteral("Število uporab");
    case rpLRU:
      return QStringLiteral("Vrstni red zadnjih uporab");
    case rpPLRU:
      return QStringLiteral("Biti drevesa na poti do reže");
    case rpSRRIP:
      return QStringLiteral("Vrednost SRRIP (0 do 3)");
    case rpOPT:
      return QStringLiteral("Naslednja uporaba bloka");
    case rpRandom:
      return QStringLiteral("Naključna izbira");
    }
    return {};
  default:
    return {};
  }
}
