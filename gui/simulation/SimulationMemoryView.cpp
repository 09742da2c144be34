// The memory view: pages of 256 memory blocks in sixteen rows of sixteen cells, the block of the
// current access in blue.

#include "Simulation.h"

#include "ColourPanel.h"
#include "HexText.h"
#include "TextLabel.h"
#include "ViewColours.h"

#include <QLabel>
#include <QToolButton>

namespace {
const QString MarkedSuffix = QStringLiteral(", trenutni blok");
}

void TfrmSimulation::ShowMemoryPage(std::uint32_t address) {
  const TCacheModel &model = *FModel;
  const std::uint32_t blockSize = model.Settings.BlockSize;
  const unsigned shift = model.BlockBits + 8u;
  const std::uint32_t pageBase = (address >> shift) << shift;
  MemoryTop = pageBase;
  btnMemoryUp->setVisible(pageBase > 0);

  // The hint names the block alone; only a screen reader is told which cell is marked.
  if (MarkedCell >= 0) {
    TColourPanel *cell = MemoryCells[MarkedCell];
    cell->setAccessibleName(cell->Hint());
  }
  MarkedCell = -1;
  // Row labels and cell hints depend only on the page: rewritten only when the page changes.
  const bool newPage = !MemoryHintsValid || MemoryHintsTop != pageBase;
  for (int r = 0; r < MemoryAddrLabels.size(); ++r) {
    const std::uint32_t rowAddress = pageBase + 16u * r * blockSize;
    if (newPage) MemoryAddrLabels[r]->setText(HexText(rowAddress, 8));
    for (int c = 0; c < 16; ++c) {
      TColourPanel *cell = MemoryCells[16 * r + c];
      cell->SetFill(ViewColours::EmptyCell);
      if (newPage) cell->SetHint(HexText(rowAddress + c * blockSize, 8));
    }
  }
  MemoryHintsTop = pageBase;
  MemoryHintsValid = true;

  const std::int64_t lastPageBase = static_cast<std::int64_t>(model.Settings.MemorySize) -
                                    256 * static_cast<std::int64_t>(blockSize);
  btnMemoryDown->setVisible(lastPageBase > static_cast<std::int64_t>(pageBase));
  const std::uint32_t pages = model.Settings.MemorySize >> shift;
  pnlMemoryTitle->setText(pages == 0 ? QStringLiteral("1 od 1")
                                     : QStringLiteral("%1 od %2")
                                           .arg(static_cast<qulonglong>(address >> shift) + 1)
                                           .arg(pages));
}

void TfrmSimulation::MarkMemoryBlock(std::uint32_t address) {
  const unsigned shift = FModel->BlockBits + 8u;
  const std::uint32_t pageBase = (address >> shift) << shift;
  if (pageBase != MemoryTop) return;
  const std::uint32_t cellIndex = (address - pageBase) >> FModel->BlockBits;
  // A memory of fewer than 256 blocks has fewer cells: an address beyond it marks nothing.
  if (cellIndex >= static_cast<std::uint32_t>(MemoryCells.size())) return;
  TColourPanel *cell = MemoryCells[cellIndex];
  cell->SetFill(ViewColours::Current);
  cell->setAccessibleName(cell->Hint() + MarkedSuffix);
  MarkedCell = static_cast<int>(cellIndex);
}

void TfrmSimulation::btnMemoryUpClick() {
  if (!FModel) return;
  const std::uint32_t pageBytes = 256u * FModel->Settings.BlockSize;
  if (MemoryTop < pageBytes) return;
  MemoryTop -= pageBytes;
  ShowMemoryPage(MemoryTop);
  if (MemMarked) MarkMemoryBlock(static_cast<std::uint32_t>(FModel->CurAddress));
}

void TfrmSimulation::btnMemoryDownClick() {
  if (!FModel) return;
  const std::uint32_t pageBytes = 256u * FModel->Settings.BlockSize;
  if (static_cast<std::uint64_t>(MemoryTop) + pageBytes >= FModel->Settings.MemorySize) return;
  MemoryTop += pageBytes;
  ShowMemoryPage(MemoryTop);
  if (MemMarked) MarkMemoryBlock(static_cast<std::uint32_t>(FModel->CurAddress));
}
