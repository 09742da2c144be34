/*
 * Draws one page of the memory grid at a time and keeps track of what is drawn. CreateRows comes
 * first, since it sets the block size and the cells that the other methods use. Page changes go
 * through ShowPage, which whitens the cells and drops the mark; MarkBlock then fills one cell, if
 * its block is on that page. MemMarked outlives page changes, so paging back to the current block
 * marks it again.
 */
#include "simulation/MemoryView.h"

#include "settings/SimSettings.h"
#include "simulation/LayoutParts.h"
#include "widgets/ColourPanel.h"
#include "widgets/HexText.h"
#include "widgets/TextLabel.h"
#include "widgets/ViewColours.h"

#include <QFontMetrics>
#include <QToolButton>

#include <algorithm>

using namespace LayoutParts;

namespace {
const QString MarkedSuffix = QStringLiteral(", trenutni blok");

// Where the grid begins: room for an eight-digit address left of it.
int GridLeft(const QFontMetrics &metrics) {
  return std::max(72, 8 + HexWidth(metrics, 8) + 4);
}
} // namespace

TMemoryView::TMemoryView(QWidget *window, int left)
    : TViewPanel(window,
                 {"pnlMemory", "Panel3", "Pomnilnik", "pnlMemoryTitle", "btnMemoryUp",
                  "Prejšnja stran pomnilnika", "btnMemoryDown", "Naslednja stran pomnilnika"},
                 left, GridLeft(QFontMetrics(window->font())), 15 * CellPitch + CellSize) {
  SetPaging(false, false);
}

void TMemoryView::CreateRows(const TSimSettings &settings, unsigned blockBits) {
  MemorySize = settings.MemorySize;
  BlockSize = settings.BlockSize;
  BlockBits = blockBits;
  const std::uint32_t rowBytes = 16 * BlockSize;
  // A small memory gets fewer rows: 1024 bytes in blocks of 16 make rows of 256 bytes, so 4 rows
  // and 64 cells.
  const int rows = static_cast<int>(std::min<std::uint32_t>(MemorySize / rowBytes, 16));
  const TRowContainers containers = CreateRowContainers("pnlMemoryAddrs", "Naslovi v pomnilniku",
                                                        "pnlMemoryBlocks", "Bloki pomnilnika");
  for (int r = 0; r < rows; ++r) {
    MemoryAddrLabels.append(CreateRowLabel(containers.Labels,
                                           QStringLiteral("lblMemoryAddr%1").arg(r),
                                           QStringLiteral("Naslov v pomnilniku"), r));
    for (int c = 0; c < 16; ++c) {
      auto *cell = new TColourPanel(containers.Rows);
      cell->setObjectName(QStringLiteral("shpMemoryBlock%1").arg(16 * r + c));
      cell->setGeometry(CellPitch * c, RowPitch * r, CellSize, CellSize);
      MemoryCells.append(cell);
    }
  }
}

void TMemoryView::ReleaseRows() {
  MemoryAddrLabels.clear();
  MemoryCells.clear();
  // ShowPage uses this as an index into MemoryCells, which is now empty.
  MarkedCell = -1;
}

void TMemoryView::ShowPage(std::uint32_t address) {
  // A page is 256 blocks, hence 8 bits above the block bits. With 16-byte blocks the shift is 12,
  // and address 0x12345 lies on the page at 0x12000.
  const unsigned shift = BlockBits + 8u;
  const std::uint32_t pageBase = (address >> shift) << shift;
  MemoryTop = pageBase;

  // The hint names the block alone; only a screen reader is told which cell is marked.
  if (MarkedCell >= 0) {
    TColourPanel *cell = MemoryCells[MarkedCell];
    cell->setAccessibleName(cell->Hint());
  }
  MarkedCell = -1;
  // Row labels and cell hints depend only on the page: rewritten only when the page changes.
  const bool newPage = !MemoryHintsValid || MemoryHintsTop != pageBase;
  for (int r = 0; r < MemoryAddrLabels.size(); ++r) {
    const std::uint32_t rowAddress = pageBase + 16u * static_cast<std::uint32_t>(r) * BlockSize;
    if (newPage) MemoryAddrLabels[r]->setText(HexText(rowAddress, 8));
    for (int c = 0; c < 16; ++c) {
      TColourPanel *cell = MemoryCells[16 * r + c];
      cell->SetFill(ViewColours::EmptyCell);
      if (newPage)
        cell->SetHint(HexText(rowAddress + static_cast<std::uint32_t>(c) * BlockSize, 8));
    }
  }
  MemoryHintsTop = pageBase;
  MemoryHintsValid = true;

  // Signed, because a memory smaller than a page gives a negative base, which leaves paging down
  // off.
  const std::int64_t lastPageBase =
      static_cast<std::int64_t>(MemorySize) - 256 * static_cast<std::int64_t>(BlockSize);
  SetPaging(pageBase > 0, lastPageBase > static_cast<std::int64_t>(pageBase));
  SetPageTitle(static_cast<std::uint64_t>(address >> shift) + 1, MemorySize >> shift);
}

void TMemoryView::MarkBlock(std::uint32_t address) {
  const unsigned shift = BlockBits + 8u;
  const std::uint32_t pageBase = (address >> shift) << shift;
  if (pageBase != MemoryTop) return;
  // With 16-byte blocks, 0x12345 on the page at 0x12000 gives 0x345 >> 4 = 52: row 3, cell 4.
  const std::uint32_t cellIndex = (address - pageBase) >> BlockBits;
  // A memory of fewer than 256 blocks has fewer cells: an address beyond it marks nothing.
  if (cellIndex >= static_cast<std::uint32_t>(MemoryCells.size())) return;
  TColourPanel *cell = MemoryCells[cellIndex];
  cell->SetFill(ViewColours::Current);
  cell->setAccessibleName(cell->Hint() + MarkedSuffix);
  MarkedCell = static_cast<int>(cellIndex);
}

void TMemoryView::ShowMarked(std::uint32_t address) {
  MemMarked = true;
  // ShowPage goes first: it sets the MemoryTop that MarkBlock compares with and would wipe a mark
  // made before it.
  ShowPage(address);
  MarkBlock(address);
}

void TMemoryView::PageUp(std::uint32_t currentAddress) {
  const std::uint32_t pageBytes = 256u * BlockSize;
  // On the first page the unsigned subtraction below would wrap round.
  if (MemoryTop < pageBytes) return;
  ShowPageMarked(MemoryTop - pageBytes, currentAddress);
}

void TMemoryView::PageDown(std::uint32_t currentAddress) {
  const std::uint32_t pageBytes = 256u * BlockSize;
  // Added in 64 bits, since the end of a page near the top of the address range does not fit in
  // 32.
  if (static_cast<std::uint64_t>(MemoryTop) + pageBytes >= MemorySize) return;
  ShowPageMarked(MemoryTop + pageBytes, currentAddress);
}

void TMemoryView::ShowPageMarked(std::uint32_t pageBase, std::uint32_t currentAddress) {
  ShowPage(pageBase);
  if (MemMarked) MarkBlock(currentAddress);
}

void TMemoryView::ShowPicture(const TPicture &picture) {
  ShowPage(picture.MemoryTop);
  if (picture.MarkedCell >= 0)
    MarkBlock(picture.MemoryTop + (static_cast<std::uint32_t>(picture.MarkedCell) << BlockBits));
  // Restored separately, as neither call above changes it: a picture can hold a mark while its
  // page shows no marked cell.
  MemMarked = picture.MemMarked;
}
