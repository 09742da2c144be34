#pragma once
// A level's slots as an image of one pixel per cell, for the hierarchy window to scale into its
// picture: sets in rows (several sets of a direct or narrow cache share a row, a wide set takes
// several rows), each cell coloured by its slot's state as the simulation window colours slots.
// Beyond MaxCells slots a cell is a group of consecutive slots, coloured by the share of them
// valid and modified.

#include "model/CacheBlock.h"

#include <QColor>
#include <QImage>

#include <cstdint>
#include <span>

namespace LevelImage {
inline constexpr std::uint32_t MaxCells = 65536;
inline constexpr std::uint32_t MaxColumns = 256;

// Slots per cell: 1 up to MaxCells slots, then as many as keep the cells at MaxCells.
std::uint32_t SlotsPerCell(std::uint32_t slotCount);
// Cells per row, for a picture near square; at most MaxColumns.
std::uint32_t Columns(std::uint32_t cells);

// The colour of a group of total slots of which valid are valid and modified of those modified:
// empty, valid and modified blended by their shares; one slot's colour for a group of one.
QColor GroupColour(std::uint32_t valid, std::uint32_t modified, std::uint32_t total);

// The colour of cell (its slots the perCell from cell × perCell on, fewer in the last cell) of
// blocks, leaving the current slot aside.
QRgb CellColour(std::span<const TCacheBlock> blocks, std::uint32_t cell, std::uint32_t perCell);

// The picture of blocks (the slots in order, set after set, each set a power of two of them, so
// that a row holds whole sets or a set whole rows); the current slot in the
// current colour. An empty image for no blocks.
QImage Image(std::span<const TCacheBlock> blocks, std::int32_t currentSlot);
} // namespace LevelImage
