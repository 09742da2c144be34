#pragma once
// The memory view: pages of 256 memory blocks in sixteen rows of sixteen cells, each row labelled
// with the address of its first block and each cell naming its block in a hint; the block of
// the current access marked in blue; the page title and the paging buttons. It holds no memory
// contents and never changes the model.

#include "simulation/ViewPanel.h"

#include <QList>

#include <cstdint>

class TColourPanel;
class TTextLabel;
struct TSimSettings;

class TMemoryView : public TViewPanel {
  Q_OBJECT

public:
  // Everything the view shows, as a value: the page, its marked cell and whether the view holds
  // a mark.
  struct TPicture {
    std::uint32_t MemoryTop = 0;
    int MarkedCell = -1;
    bool MemMarked = false;
    bool operator==(const TPicture &) const = default;
  };

  // The panel at `left` in the window, with no rows yet and its paging buttons hidden.
  TMemoryView(QWidget *window, int left);

  // The rows, min(MemorySize / (16 * BlockSize), 16) of them; called once, when the model
  // exists. blockBits is log2 BlockSize.
  void CreateRows(const TSimSettings &settings, unsigned blockBits);
  // Forgets the rows (they stay with the window): from then on nothing is drawn.
  void ReleaseRows();

  // The page that holds the address, every cell white; sets the page title and the paging
  // buttons.
  void ShowPage(std::uint32_t address);
  // Fills the cell of the address's block blue, if the block is on the page shown and has a cell.
  void MarkBlock(std::uint32_t address);
  // The page of the address with its block marked, and the view holding a mark (MemMarked).
  void ShowMarked(std::uint32_t address);

  // A block is marked as the block of the current access (MemMarked).
  bool Marked() const { return MemMarked; }
  void SetMarked(bool marked) { MemMarked = marked; }

  // The page before or after the one shown, when there is one; while the view holds a mark the
  // block of currentAddress is marked again on it.
  void PageUp(std::uint32_t currentAddress);
  void PageDown(std::uint32_t currentAddress);

  TPicture Picture() const { return {MemoryTop, MarkedCell, MemMarked}; }
  // Shows a picture that the view showed before.
  void ShowPicture(const TPicture &picture);

private:
  // The page at pageBase, with the block of currentAddress marked again while the view holds a
  // mark.
  void ShowPageMarked(std::uint32_t pageBase, std::uint32_t currentAddress);

  // The memory's size and block size in bytes, and log2 BlockSize, from CreateRows.
  std::uint32_t MemorySize = 0;
  std::uint32_t BlockSize = 1;
  unsigned BlockBits = 0;
  // Address of the first block of the page shown: a multiple of 256 blocks.
  std::uint32_t MemoryTop = 0;
  // Base address of the page whose hints the cells hold (set only when the hints change).
  std::uint32_t MemoryHintsTop = 0;
  bool MemoryHintsValid = false;
  // The cell drawn in blue, whose accessible name says so; -1 for none.
  int MarkedCell = -1;
  bool MemMarked = false;
  // Row r's label, and its sixteen cells at 16 * r to 16 * r + 15.
  QList<TTextLabel *> MemoryAddrLabels;
  QList<TColourPanel *> MemoryCells;
};
