/*
 * Keeps a level's picture between updates and repaints only the cells that need it. Update
 * compares each slot's state with the one recorded at the last drawing, and PaintCell redraws a
 * cell from the blocks through LevelImage. The mark of the current slot lies over its cell's
 * colour, so it is lifted from the old cell first and set on the new one last.
 */
#include "hierarchy/LevelImageCache.h"

#include "hierarchy/LevelImage.h"
#include "widgets/ViewColours.h"

namespace {
// What a cell's colour depends on: empty, valid, or valid and modified.
std::uint8_t SlotState(const TCacheBlock &b) {
  return static_cast<std::uint8_t>(b.Valid ? (b.Dirty ? 2 : 1) : 0);
}

// The cell that holds slot, or -1 for a slot that is negative or past the end; 64 bits hold both
// any cell number and -1.
std::int64_t CellOf(std::span<const TCacheBlock> blocks, std::int32_t slot, std::uint32_t perCell) {
  return slot >= 0 && static_cast<std::size_t>(slot) < blocks.size()
             ? static_cast<std::int64_t>(static_cast<std::uint32_t>(slot) / perCell)
             : -1;
}
} // namespace

void TLevelImageCache::PaintCell(std::span<const TCacheBlock> blocks, std::uint32_t cell) {
  auto *line = reinterpret_cast<QRgb *>(Picture.scanLine(static_cast<int>(cell / Columns)));
  line[cell % Columns] = LevelImage::CellColour(blocks, cell, PerCell);
}

const QImage &TLevelImageCache::Update(std::span<const TCacheBlock> blocks,
                                       std::int32_t currentSlot) {
  // The scale follows from the slot count alone, so PerCell and Columns stay right for as long as
  // the count does.
  if (blocks.size() != Drawn.size()) {
    // Another shape: drawn whole.
    Picture = LevelImage::Image(blocks, currentSlot);
    Drawn.resize(blocks.size());
    for (std::size_t slot = 0; slot < blocks.size(); ++slot)
      Drawn[slot] = SlotState(blocks[slot]);
    const auto slotCount = static_cast<std::uint32_t>(blocks.size());
    PerCell = LevelImage::SlotsPerCell(slotCount);
    Columns = LevelImage::Columns((slotCount + PerCell - 1) / PerCell);
    CurrentCell = CellOf(blocks, currentSlot, PerCell);
    return Picture;
  }
  if (blocks.empty()) return Picture;
  // The cell marked before takes its slots' colour again, unless it stays marked.
  const std::int64_t current = CellOf(blocks, currentSlot, PerCell);
  // The old cell is painted here because its slots may not have changed state, and then the loop
  // below would leave the mark on it.
  if (CurrentCell >= 0 && CurrentCell != current)
    PaintCell(blocks, static_cast<std::uint32_t>(CurrentCell));
  std::int64_t painted = -1; // the cell painted last, as a group's slots lie side by side
  for (std::size_t slot = 0; slot < blocks.size(); ++slot) {
    const std::uint8_t state = SlotState(blocks[slot]);
    if (state == Drawn[slot]) continue;
    Drawn[slot] = state;
    const auto cell = static_cast<std::uint32_t>(slot / PerCell);
    // One painting reads the whole group, so further changed slots of the same cell need none. The
    // current cell is skipped as it gets the mark below; its new states are still recorded, and it
    // is painted from the blocks when the mark leaves it.
    if (cell == painted || cell == current) continue;
    PaintCell(blocks, cell);
    painted = cell;
  }
  CurrentCell = current;
  if (current >= 0) {
    const auto cell = static_cast<std::uint32_t>(current);
    auto *line = reinterpret_cast<QRgb *>(Picture.scanLine(static_cast<int>(cell / Columns)));
    line[cell % Columns] = ViewColours::Current.rgb();
  }
  return Picture;
}
