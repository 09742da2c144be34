/*
 * Renders every source once at construction, so At hands out finished pixmaps, while Icon goes
 * back to the source on each call. A picture's index is its place in Sources, so the order there
 * must match the constants in Picture.
 */
#include "widgets/PictureList.h"

#include "widgets/Resources.h"
#include "widgets/SvgPixmap.h"

namespace {
struct TPictureSource {
  const char *Path;
  QSize Size;
};

// Arrows are 64 x 32; the two glyphs are 32 x 16, normal picture left and disabled one right.
const std::array<TPictureSource, Picture::Count> Sources{{
    {":/simulation/arrow-red-left.svg", {64, 32}},
    {":/simulation/arrow-blue-left.svg", {64, 32}},
    {":/simulation/arrow-green-left.svg", {64, 32}},
    {":/simulation/arrow-red-right.svg", {64, 32}},
    {":/simulation/arrow-blue-right.svg", {64, 32}},
    {":/simulation/arrow-green-right.svg", {64, 32}},
    {":/simulation/glyph-play.svg", {32, 16}},
    {":/simulation/glyph-pause.svg", {32, 16}},
    {":/simulation/hatched-green.svg", {64, 32}},
    {":/simulation/hatched-magenta.svg", {64, 32}},
    {":/simulation/bar-green.svg", {64, 32}},
}};
} // namespace

TPictureList::TPictureList(QObject *parent) : QObject(parent) {
  // The ":/" paths can be read only when the resources are registered, so this precedes the first
  // SvgPixmap. Further lists may call it again, as the registration runs once.
  InitResources();
  for (int i = 0; i < Picture::Count; ++i)
    Pictures[i] = SvgPixmap(QString::fromLatin1(Sources[i].Path), Sources[i].Size);
}

QIcon TPictureList::Icon(int index) const {
  return TwoStateIcon(QString::fromLatin1(Sources[index].Path), Sources[index].Size);
}
