#include "CacheView.h"

#include "CacheModel.h"
#include "ColourPanel.h"
#include "HexText.h"
#include "LayoutParts.h"
#include "TextLabel.h"
#include "ViewColours.h"

#include <QFontMetrics>

#include <algorithm>

using namespace LayoutParts;

namespace {
const QString CurrentSuffix = QStringLiteral(", trenutni blok");

QString SlotHint(const TCacheBlock &slot, const QString &text) {
  if (!slot.Valid) return QStringLiteral("Prazen blok");
  return (slot.Dirty ? QStringLiteral("Poln in spremenjen blok ") : QStringLiteral("Poln blok ")) +
         text;
}

// Where the rows begin and how wide a slot panel is: room for a six- and an eight-digit address.
int SlotLeft(const QFontMetrics &metrics) {
  return std::max(60, 8 + HexWidth(metrics, 6) + 4);
}
int SlotWidth(const QFontMetrics &metrics) {
  return std::max(70, HexWidth(metrics, 8) + 6);
}
} // namespace

TCacheView::TCacheView(QWidget *window, int left)
    : TViewPanel(
          window,
          {"pnlCache", "Panel1", "Predpomnilnik", "pnlCacheTitle", "btnCacheUp",
           "Prejšnja stran predpomnilnika", "btnCacheDown", "Naslednja stran predpomnilnika"},
          left, SlotLeft(QFontMetrics(window->font())), SlotWidth(QFontMetrics(window->font()))) {}

void TCacheView::CreateRows(const TCacheModel &model) {
  const int rows = static_cast<int>(std::min<std::uint32_t>(model.BlockCount, 16));
  const TRowContainers containers = CreateRowContainers("pnlCacheAddrs", "Naslovi v predpomnilniku",
                                                        "pnlCacheBlocks", "Bloki predpomnilnika");
  for (int i = 0; i < rows; ++i) {
    CacheAddrLabels.append(CreateRowLabel(containers.Labels,
                                          QStringLiteral("lblCacheAddr%1").arg(i),
                                          QStringLiteral("Naslov v predpomnilniku"), i));
    auto *panel = new TColourPanel(containers.Rows);
    panel->setObjectName(QStringLiteral("pnlCacheBlock%1").arg(i));
    panel->setGeometry(0, RowPitch * i, containers.Rows->width(), CellSize);
    CacheBlockPanels.append(panel);
  }
}

void TCacheView::ReleaseRows() {
  CacheAddrLabels.clear();
  CacheBlockPanels.clear();
}

void TCacheView::ShowPage(const TCacheModel &model, std::uint32_t slot, std::int32_t currentSlot) {
  const std::uint32_t blockSize = model.Settings.BlockSize;
  const unsigned shift = model.BlockBits + 4u;
  // Byte offset in the cache of the first slot of the slot's page.
  const std::uint32_t pageBase = ((blockSize * slot) >> shift) << shift;
  CacheTop = static_cast<std::int32_t>(pageBase / blockSize);

  const std::vector<TCacheBlock> &table = model.Blocks();
  for (int i = 0; i < CacheBlockPanels.size(); ++i) {
    CacheAddrLabels[i]->setText(HexText(blockSize * static_cast<std::uint32_t>(i) + pageBase, 6));
    const std::int32_t j = CacheTop + i;
    const TCacheBlock &block = table[static_cast<std::size_t>(j)];
    const QString text = block.Valid ? HexText(block.Address, 8) : QString();
    QColor fill = !block.Valid  ? ViewColours::EmptySlot
                  : block.Dirty ? ViewColours::ModifiedSlot
                                : ViewColours::FullSlot;
    QColor textColour = Qt::black;
    const bool current = j == currentSlot;
    if (current) {
      fill = ViewColours::Current;
      textColour = Qt::white;
    }
    TColourPanel *panel = CacheBlockPanels[i];
    panel->SetLook(fill, textColour, text);
    panel->SetHint(current ? SlotHint(block, text) + CurrentSuffix : SlotHint(block, text));
  }

  const std::int64_t lastPageBase =
      static_cast<std::int64_t>(model.Settings.CacheSize) - 16 * std::int64_t{blockSize};
  SetPaging(pageBase > 0, lastPageBase > static_cast<std::int64_t>(pageBase));
  SetPageTitle(slot / 16 + 1, model.Settings.CacheSize >> shift);
}

void TCacheView::MarkSlot(std::uint32_t slot) {
  const std::int64_t row = static_cast<std::int64_t>(slot) - CacheTop;
  if (row < 0 || row >= CacheBlockPanels.size()) return;
  TColourPanel *panel = CacheBlockPanels[row];
  panel->SetFill(ViewColours::Current);
  if (!panel->Hint().endsWith(CurrentSuffix)) panel->SetHint(panel->Hint() + CurrentSuffix);
}

void TCacheView::PageUp(const TCacheModel &model, std::int32_t currentSlot) {
  if (CacheTop < 16) return;
  ShowPage(model, static_cast<std::uint32_t>(CacheTop - 16), currentSlot);
}

void TCacheView::PageDown(const TCacheModel &model, std::int32_t currentSlot) {
  if (static_cast<std::uint32_t>(CacheTop) + 16 >= model.BlockCount) return;
  ShowPage(model, static_cast<std::uint32_t>(CacheTop + 16), currentSlot);
}
