// The cache view: at most sixteen rows of slots, a page at a time, the current slot in blue.

#include "Simulation.h"

#include "ColourPanel.h"
#include "HexText.h"
#include "TextLabel.h"
#include "ViewColours.h"

#include <QLabel>
#include <QToolButton>

namespace {
// The address is used only for a valid slot; an empty one gets a fixed hint whatever text holds.
QString SlotHint(const TCacheBlock &slot, const QString &text) {
  if (!slot.Valid) return QStringLiteral("Prazen blok");
  return (slot.Dirty ? QStringLiteral("Poln in spremenjen blok ") : QStringLiteral("Poln blok ")) +
         text;
}
} // namespace

// Rounds block down to the start of its sixteen-slot page and redraws all panels from the model,
// so any slot of a page may be passed. With BlockSize 16 and BlockBits 4, block 21 gives byte 336,
// pageBase 256 and CacheTop 16.
void TfrmSimulation::ShowCachePage(std::uint32_t block) {
  const TCacheModel &model = *FModel;
  const std::uint32_t blockSize = model.Settings.BlockSize;
  const unsigned shift = model.BlockBits + 4u;
  // Byte offset in the cache of the first slot of the block's page.
  const std::uint32_t pageBase = ((blockSize * block) >> shift) << shift;
  CacheTop = static_cast<std::int32_t>(pageBase / blockSize);
  btnCacheUp->setVisible(pageBase > 0);

  const std::vector<TCacheBlock> &table = model.Blocks();
  for (int i = 0; i < CacheBlockPanels.size(); ++i) {
    CacheAddrLabels[i]->setText(HexText(blockSize * i + pageBase, 6));
    const std::int32_t j = CacheTop + i;
    // Indexed without a bounds check: the panels must not outnumber the slots from CacheTop on.
    const TCacheBlock &slot = table[j];
    const QString text = slot.Valid ? HexText(slot.Address, 8) : QString();
    QColor fill = !slot.Valid  ? ViewColours::EmptySlot
                  : slot.Dirty ? ViewColours::ModifiedSlot
                               : ViewColours::FullSlot;
    QColor textColour = Qt::black;
    const bool current = j == model.CurBlock;
    // Blue replaces the state colour, so for the current slot only the hint still tells empty,
    // full and modified apart.
    if (current) {
      fill = ViewColours::Current;
      textColour = Qt::white;
    }
    TColourPanel *panel = CacheBlockPanels[i];
    panel->SetLook(fill, textColour, text);
    panel->SetHint(current ? SlotHint(slot, text) + QStringLiteral(", trenutni blok")
                           : SlotHint(slot, text));
  }

  // Signed, because a cache smaller than a page goes negative: 64 - 16 * 16 = -192 keeps the down
  // button hidden, where unsigned arithmetic would wrap and show it.
  const std::int64_t lastPageBase =
      static_cast<std::int64_t>(model.Settings.CacheSize) - 16 * std::int64_t{blockSize};
  btnCacheDown->setVisible(lastPageBase > static_cast<std::int64_t>(pageBase));
  const std::uint32_t pages = model.Settings.CacheSize >> shift;
  pnlCacheTitle->setText(pages == 0 ? QStringLiteral("1 od 1")
                                    : QStringLiteral("%1 od %2").arg(block / 16 + 1).arg(pages));
}

void TfrmSimulation::MarkCacheBlock(std::uint32_t block) {
  // Widened before subtracting, so a slot above the page gives a negative row and is ignored.
  const std::int64_t row = static_cast<std::int64_t>(block) - CacheTop;
  if (row < 0 || row >= CacheBlockPanels.size()) return;
  TColourPanel *panel = CacheBlockPanels[row];
  panel->SetFill(ViewColours::Current);
  // Marking the same slot twice must not repeat the suffix.
  if (!panel->Hint().endsWith(QStringLiteral(", trenutni blok")))
    panel->SetHint(panel->Hint() + QStringLiteral(", trenutni blok"));
}

void TfrmSimulation::btnCacheUpClick() {
  if (!FModel || CacheTop < 16) return;
  CacheTop -= 16;
  ShowCachePage(CacheTop);
}

void TfrmSimulation::btnCacheDownClick() {
  // With 32 slots, CacheTop 16 is the last page: 16 + 16 >= 32 returns.
  if (!FModel || static_cast<std::uint32_t>(CacheTop) + 16 >= FModel->BlockCount) return;
  CacheTop += 16;
  ShowCachePage(CacheTop);
}
