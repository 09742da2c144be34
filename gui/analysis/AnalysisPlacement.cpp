#include "analysis/AnalysisPlacement.h"

#include <algorithm>

namespace {
// The frame's top in free, as near the owner's top as its height allows.
int TopNear(const QRect &free, int ownerTop, int height) {
  return std::clamp(ownerTop, free.top(), std::max(free.top(), free.bottom() + 1 - height));
}

// The owner and the window in one row across free; the window narrowed to the room left.
TAnalysisPlace SideBySide(const QRect &free, const QRect &owner, QSize size) {
  const int height = std::min(size.height(), free.height());
  const int room = free.width() - owner.width();
  const int width = std::min(size.width(), room);
  TAnalysisPlace place{owner.topLeft(), {}};
  int x = owner.right() + 1;
  if (x + width > free.right() + 1) x = owner.left() - width; // no room right: left
  if (x < free.left()) {
    // Neither side has the room: the owner moves left, as little as the pair needs.
    place.OwnerAt.setX(free.right() + 1 - width - owner.width());
    x = place.OwnerAt.x() + owner.width();
  }
  place.Frame = QRect(QPoint(x, TopNear(free, owner.top(), height)), QSize(width, height));
  return place;
}
} // namespace

TAnalysisPlace PlaceAnalysis(const QRect &free, const QRect &owner, QSize size, QSize minimum,
                             const QRect &kept) {
  if (free.width() - owner.width() >= std::min(size.width(), std::max(minimum.width(), 1)))
    return SideBySide(free, owner, size);

  // The owner cannot stay whole in sight: the window takes part of it, but not the kept part.
  // The owner moves to the screen's bottom or top so that the room above or below grows.
  // An owner taller than the screen stays where it is.
  const bool ownerFits = owner.height() <= free.height();
  const int ownerLowest = ownerFits ? free.bottom() + 1 - owner.height() : owner.top();
  const int ownerHighest = ownerFits ? free.top() : owner.top();
  TAnalysisPlace best{owner.topLeft(), {}};
  long bestArea = -1;
  // The window at its default size cut to the room, the room that holds most of it winning.
  auto consider = [&](int ownerTop, const QRect &room) {
    if (room.width() <= 0 || room.height() <= 0) return;
    const QSize fits = size.boundedTo(room.size());
    const long area = static_cast<long>(fits.width()) * fits.height();
    if (area <= bestArea) return;
    bestArea = area;
    const int x = std::clamp(owner.left(), room.left(),
                             std::max(room.left(), room.right() + 1 - fits.width()));
    best = {QPoint(owner.left(), ownerTop), QRect(QPoint(x, room.top()), fits)};
  };
  if (kept.isEmpty()) {
    consider(owner.top(), free);
    return best;
  }
  const QRect keptLow = kept.translated(0, ownerLowest - owner.top());
  consider(ownerLowest, QRect(free.left(), free.top(), free.width(), keptLow.top() - free.top()));
  const QRect keptHigh = kept.translated(0, ownerHighest - owner.top());
  consider(ownerHighest, QRect(free.left(), keptHigh.bottom() + 1, free.width(),
                               free.bottom() - keptHigh.bottom()));
  consider(owner.top(),
           QRect(kept.right() + 1, free.top(), free.right() - kept.right(), free.height()));
  consider(owner.top(), QRect(free.left(), free.top(), kept.left() - free.left(), free.height()));
  return best;
}
