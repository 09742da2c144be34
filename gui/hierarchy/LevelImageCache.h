#pragma once
// One level's picture (LevelImage.h) kept from one access to the next: an access changes a few
// slots, so only the cells whose slots changed state since the last drawing, and the cells the
// current slot leaves and enters, are painted again. The picture always equals
// LevelImage::Image of the blocks last given.

#include "model/CacheBlock.h"

#include <QImage>

#include <cstdint>
#include <span>
#include <vector>

class TLevelImageCache {
public:
  // The picture of blocks with currentSlot (-1: none) marked, as LevelImage::Image draws it.
  const QImage &Update(std::span<const TCacheBlock> blocks, std::int32_t currentSlot);
  const QImage &Image() const { return Picture; }

private:
  void PaintCell(std::span<const TCacheBlock> blocks, std::uint32_t cell);

  // Invariant: Picture is LevelImage::Image of slots whose states are Drawn, with CurrentCell in
  // the current colour; Drawn has a state per slot (SlotState), and PerCell and Columns are
  // LevelImage's for that many slots.
  QImage Picture;
  std::vector<std::uint8_t> Drawn;
  std::uint32_t PerCell = 1, Columns = 1;
  std::int64_t CurrentCell = -1;
};
