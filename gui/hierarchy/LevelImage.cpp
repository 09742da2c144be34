/*
 * Turns a level's slots into a small RGB image with one pixel for each cell. Image settles the
 * scale first, SlotsPerCell from the number of slots, then the cells, then the columns and rows,
 * since each step needs the one before. CellColour then picks each pixel from a single slot or,
 * through GroupColour, from the counts of a group. The functions keep no state between calls.
 */
#include "hierarchy/LevelImage.h"

#include "widgets/ViewColours.h"

#include <algorithm>

namespace LevelImage {

std::uint32_t SlotsPerCell(std::uint32_t slotCount) {
  // Rounds up, so that the last slots still get a cell: 65537 slots give 131072 / 65536 = 2 per
  // cell, and so 32769 cells.
  return slotCount <= MaxCells ? 1 : (slotCount + MaxCells - 1) / MaxCells;
}

std::uint32_t Columns(std::uint32_t cells) {
  // Near square: the power of two at or above the square root of the cells. Both it and a set are
  // powers of two, so a row holds whole sets, or a set whole rows.
  std::uint32_t columns = 1;
  // For 512 cells, 16 columns are too few (256), so the loop stops at 32, which makes 16 rows.
  while (columns < MaxColumns && std::uint64_t{columns} * columns < cells)
    columns *= 2;
  return columns;
}

QColor GroupColour(std::uint32_t valid, std::uint32_t modified, std::uint32_t total) {
  if (total == 0 || valid == 0) return ViewColours::EmptySlot;
  const auto blend = [](const QColor &from, const QColor &to, double share) {
    return QColor::fromRgbF(
        static_cast<float>(from.redF() + (to.redF() - from.redF()) * share),
        static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * share),
        static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * share));
  };
  const QColor filled =
      blend(ViewColours::EmptySlot, ViewColours::FullSlot, static_cast<double>(valid) / total);
  // The modified share is taken of the valid slots, not of the total; valid cannot be zero here.
  // With 4 slots, 2 valid and 1 modified, the colour goes halfway from empty to full, then halfway
  // on to modified.
  return modified == 0
             ? filled
             : blend(filled, ViewColours::ModifiedSlot, static_cast<double>(modified) / valid);
}

QRgb CellColour(std::span<const TCacheBlock> blocks, std::uint32_t cell, std::uint32_t perCell) {
  const auto slotCount = static_cast<std::uint32_t>(blocks.size());
  const std::uint32_t first = cell * perCell, end = std::min(first + perCell, slotCount);
  if (perCell == 1) {
    const TCacheBlock &b = blocks[first];
    return (!b.Valid  ? ViewColours::EmptySlot
            : b.Dirty ? ViewColours::ModifiedSlot
                      : ViewColours::FullSlot)
        .rgb();
  }
  std::uint32_t valid = 0, dirty = 0;
  for (std::uint32_t slot = first; slot < end; ++slot) {
    valid += blocks[slot].Valid;
    dirty += blocks[slot].Dirty;
  }
  return GroupColour(valid, dirty, end - first).rgb();
}

QImage Image(std::span<const TCacheBlock> blocks, std::int32_t currentSlot) {
  const auto slotCount = static_cast<std::uint32_t>(blocks.size());
  // A level without slots has no cell to draw and gives a null image.
  if (slotCount == 0) return {};
  const std::uint32_t perCell = SlotsPerCell(slotCount);
  const std::uint32_t cells = (slotCount + perCell - 1) / perCell;
  const std::uint32_t columns = Columns(cells);
  const std::uint32_t rows = (cells + columns - 1) / columns;
  QImage image(static_cast<int>(columns), static_cast<int>(rows), QImage::Format_RGB32);
  // Cells may not fill the last row: 3 cells make 2 columns and 2 rows, and the pixel left over
  // keeps this colour.
  image.fill(ViewColours::EmptyCell);
  for (std::uint32_t cell = 0; cell < cells; ++cell) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(static_cast<int>(cell / columns)));
    line[cell % columns] = CellColour(blocks, cell, perCell);
  }
  // Marked last, over the cell's own colour; a slot that is negative or past the end marks
  // nothing.
  if (currentSlot >= 0 && static_cast<std::uint32_t>(currentSlot) < slotCount) {
    const std::uint32_t cell = static_cast<std::uint32_t>(currentSlot) / perCell;
    image.setPixel(static_cast<int>(cell % columns), static_cast<int>(cell / columns),
                   ViewColours::Current.rgb());
  }
  return image;
}

} // namespace LevelImage
