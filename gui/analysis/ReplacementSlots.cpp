#include "analysis/ReplacementSlots.h"

#include "analysis/AnalysisTexts.h"
#include "model/CacheModel.h"
#include "widgets/GroupedNumber.h"
#include "widgets/HexText.h"
#include "widgets/ViewColours.h"

#include <QBrush>

namespace {
constexpr AnalysisTexts::TNounForms Uses{"uporaba", "uporabi", "uporabe", "uporab"};
}

TReplacementSlots::TReplacementSlots(const TCacheModel &model, QObject *parent)
    : QAbstractTableModel(parent), Model(model) {}

void TReplacementSlots::Show(std::uint32_t address) {
  TPolicyState state = Model.PolicyState(address);
  const bool sameRange = state.FirstSlot == Policy.FirstSlot && state.SlotCount == Policy.SlotCount;
  if (!sameRange) beginResetModel();
  Policy = std::move(state);
  QueuePosition.assign(Policy.FifoOrder.empty() ? 0 : Policy.SlotCount, 0);
  for (std::size_t i = 0; i < Policy.FifoOrder.size(); ++i)
    QueuePosition[static_cast<std::size_t>(Policy.FifoOrder[i]) - Policy.FirstSlot] =
        static_cast<std::uint32_t>(i + 1);
  if (!sameRange) {
    endResetModel();
  } else if (Policy.SlotCount > 0) {
    emit dataChanged(index(0, 0), index(static_cast<int>(Policy.SlotCount) - 1, ColumnCount - 1));
  }
}

int TReplacementSlots::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Policy.SlotCount);
}

int TReplacementSlots::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QString TReplacementSlots::PolicyText(std::uint32_t slot) const {
  const std::uint32_t row = slot - Policy.FirstSlot;
  QString text;
  if (!Model.Blocks()[slot].Valid) {
    text = QStringLiteral("prazna");
  } else if (Model.Settings.Organization != orDirect) {
    switch (Model.Settings.Replacement) {
    case rpFIFO:
      if (const std::uint32_t position = QueuePosition.empty() ? 0 : QueuePosition[row])
        text = QStringLiteral("%1. v vrsti").arg(GroupedNumber(position)) +
               (position == 1 ? QStringLiteral(" (najstarejša)") : QString());
      break;
    case rpLFU:
      text = AnalysisTexts::WithNoun(Policy.Uses[row], Uses);
      break;
    case rpRandom:
      if (Policy.DrawAmong > 1)
        text = row < Policy.DrawAmong ? QStringLiteral("v žrebu") : QStringLiteral("ni v žrebu");
      break;
    default:
      break;
    }
  }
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
    if (next) return QBrush(ViewColours::Current);
    if (!block.Valid) return QBrush(ViewColours::EmptySlot);
    return QBrush(block.Dirty ? ViewColours::ModifiedSlot : ViewColours::FullSlot);
  case Qt::ForegroundRole:
    return QBrush(next ? Qt::white : Qt::black);
  case Qt::TextAlignmentRole:
    if (index.column() == colSlot) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  default:
    return {};
  }
}

QVariant TReplacementSlots::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
  case colSlot:
    return QStringLiteral("Reža");
  case colBlock:
    return QStringLiteral("Blok");
  case colPolicy:
    if (Model.Settings.Organization == orDirect) return QStringLiteral("Stanje");
    switch (Model.Settings.Replacement) {
    case rpFIFO:
      return QStringLiteral("Vrsta FIFO");
    case rpLFU:
      return QStringLiteral("Število uporab");
    case rpRandom:
      return QStringLiteral("Naključna izbira");
    default:
      break;
    }
    return {};
  default:
    return {};
  }
}
