#pragma once
// A level's slots as an image of one pixel per cell, for the hierarchy window to scale into its
// picture: a set per row (several sets of a direct or narrow cache share a row, a wide set takes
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
// Cells per row: whole sets of ways slots side by side, at most MaxColumns unless a set is wider.
std::uint32_t Columns(std::uint32_t cells, std::uint32_t cellsPerSet);

// The colour of a group of total slots of which valid are valid and modified of those modified:
// empty, valid and modified blended by their shares; one slot's colour for a group of one.
QColor GroupColour(std::uint32_t valid, std::uint32_t modified, std::uint32_t total);

// The picture of blocks (the slots in order, set after set of ways slots); the current slot in the
// current colour. An empty image for no blocks.
QImage Image(std::span<const TCacheBlock> blocks, std::uint32_t ways, std::int32_t currentSlot);
} // namespace LevelImage
