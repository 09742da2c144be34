/*
 * Paints the path of one access from the processor's box on the left through the cache levels to
 * memory on the right. Show stores the hierarchy, the step and an image per level and asks for a
 * repaint; paintEvent then moves x across the widget and hands PaintArrows and PaintLevel their
 * areas in turn. The hierarchy is kept by pointer and read at each paint, so it must live until
 * another Show replaces it.
 */
#include "hierarchy/HierarchyPicture.h"

#include "hierarchy/Hierarchy.h"
#include "widgets/GroupedNumber.h"
#include "widgets/ViewColours.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr int Margin = 6;
constexpr int BoxWidth = 70; // the processor's and memory's boxes
constexpr int GapWidth = 40; // the arrows between two columns
constexpr int BandCell = 11; // a slot of the enlarged current set
constexpr int BandColumns = 16;
constexpr int BandRows = 2;
constexpr int MinSide = 60, MaxSide = 150; // a level's square picture
const QColor ArrowUp = ViewColours::Current;
const QColor Frame{96, 96, 96};

// The larger unit is used only where it divides evenly: 2048 gives 2 KiB, while 1536 stays 1536 B.
QString SizeText(std::uint32_t bytes) {
  if (bytes >= 1048576 && bytes % 1048576 == 0)
    return QStringLiteral("%1 MiB").arg(bytes / 1048576);
  if (bytes >= 1024 && bytes % 1024 == 0) return QStringLiteral("%1 KiB").arg(bytes / 1024);
  return QStringLiteral("%1 B").arg(bytes);
}

// At least 1, because PaintCurrentSet divides by the result.
std::uint32_t WaysOf(const TSimSettings &s) {
  switch (s.Organization) {
  case orDirect:
    return 1;
  case orAssociative:
    return std::max<std::uint32_t>(CacheBlockCount(s), 1);
  case orSetAssociative:
    break;
  }
  return std::max<std::uint32_t>(BlocksPerSet(s), 1);
}

// "2 KiB, 128 rež po 16 B, 2 množici".
QString ShapeText(const TSimSettings &s) {
  QString text =
      QStringLiteral("%1, %2 rež po %3")
          .arg(SizeText(s.CacheSize), GroupedNumber(CacheBlockCount(s)), SizeText(s.BlockSize));
  if (s.Organization == orSetAssociative)
    text += QStringLiteral(", %1-potna").arg(GroupedNumber(WaysOf(s)));
  else if (s.Organization == orDirect)
    text += QStringLiteral(", direktna");
  else
    text += QStringLiteral(", asociativna");
  return text;
}

// For horizontal arrows only: the head points left or right by the sign of the x difference and
// ignores any slope. darker(100) leaves the colour as it is, so a dashed line is lighter than its
// head.
void Arrow(QPainter &painter, QPointF from, QPointF to, const QColor &colour, bool dashed) {
  QPen pen(colour.darker(dashed ? 100 : 130), 2.5);
  if (dashed) pen.setStyle(Qt::DashLine);
  painter.setPen(pen);
  painter.drawLine(from, to);
  const qreal direction = to.x() > from.x() ? 1 : -1;
  QPainterPath head;
  head.moveTo(to);
  head.lineTo(to.x() - 8 * direction, to.y() - 5);
  head.lineTo(to.x() - 8 * direction, to.y() + 5);
  head.closeSubpath();
  painter.fillPath(head, colour.darker(130));
}
} // namespace

THierarchyPicture::THierarchyPicture(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("slkHierarhija"));
  setAccessibleName(QStringLiteral("Slika hierarhije predpomnilnikov"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize THierarchyPicture::sizeHint() const {
  return {760, heightForWidth(760)};
}

int THierarchyPicture::heightForWidth(int width) const {
  // A level's two lines of text, its picture, and the current set's band below it, each with the
  // margins PaintLevel leaves.
  const int side = std::clamp(LevelWidth(width), MinSide, MaxSide);
  // The clamped side bounds the height: beyond MaxSide a wider window adds none.
  return fontMetrics().height() * 2 + side + BandRows * BandCell + 5 * Margin;
}

int THierarchyPicture::LevelWidth(int width) const {
  // Counts one level without a hierarchy, so that the size hints work before the first Show and
  // nothing is divided by zero.
  const int levels = Hierarchy ? static_cast<int>(Hierarchy->LevelCount()) : 1;
  // Two levels in a width of 760 leave 760 - 12 - 140 - 120 = 488, so 244 each. There is one gap
  // more than there are levels.
  return std::max(MinSide, (width - 2 * Margin - 2 * BoxWidth - (levels + 1) * GapWidth) / levels);
}

QSize THierarchyPicture::minimumSizeHint() const {
  return {600, sizeHint().height()};
}

void THierarchyPicture::Show(const THierarchy *hierarchy,
                             const std::optional<THierarchyStep> &step) {
  // Another number of levels makes each narrower or wider, and the picture lower or higher.
  const std::size_t levels = hierarchy ? hierarchy->LevelCount() : 0;
  // Images still has the size of the previous Show here, so this has to come before the resize.
  if (levels != Images.size()) updateGeometry();
  Hierarchy = hierarchy;
  Step = step;
  Images.resize(levels);
  for (std::size_t level = 0; level < Images.size(); ++level)
    Images[level].Update(Hierarchy->Blocks(level), step ? step->Levels[level].Slot : -1);
  // Gives screen readers the path as text, a line for each part.
  setAccessibleDescription(step ? PathLines(*step).join(QLatin1Char('\n')) : QString());
  update();
}

void THierarchyPicture::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (!Hierarchy) return;
  const std::size_t levels = Hierarchy->LevelCount();
  const int height = this->height() - 2 * Margin;
  const int levelWidth = LevelWidth(width());
  int x = Margin;
  const QRect processor(x, Margin, BoxWidth, height);
  painter.setPen(Frame);
  // Cuts a third off the top and bottom, so the box takes the middle of the height while its label
  // is centred in the whole.
  painter.drawRect(processor.adjusted(0, height / 3, 0, -height / 3));
  painter.drawText(processor, Qt::AlignCenter, QStringLiteral("Procesor"));
  x += BoxWidth;
  for (std::size_t level = 0; level < levels; ++level) {
    PaintArrows(painter, level, QRect(x, Margin, GapWidth, height));
    x += GapWidth;
    PaintLevel(painter, level, QRect(x, Margin, levelWidth, height));
    x += levelWidth;
  }
  // The gap past the last level, which PaintArrows takes as the way to memory.
  PaintArrows(painter, levels, QRect(x, Margin, GapWidth, height));
  x += GapWidth;
  const QRect memory(x, Margin, BoxWidth, height);
  painter.setPen(Frame);
  painter.drawRect(memory.adjusted(0, height / 3, 0, -height / 3));
  painter.drawText(memory, Qt::AlignCenter, QStringLiteral("Pomnilnik"));
}

void THierarchyPicture::PaintLevel(QPainter &painter, std::size_t level, const QRect &area) const {
  const TSimSettings settings = Hierarchy->Settings.LevelSettings(level);
  const int line = fontMetrics().height();
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(palette().windowText().color());
  const QString name = QString::fromUtf8(LevelName(static_cast<TLevel>(level)).data());
  QString state;
  if (Step) {
    const TLevelStep &part = Step->Levels[level];
    // The order decides: a hit wins over reached, and a level with references that the request
    // itself did not reach is shown as a transfer.
    state = part.Hit          ? QStringLiteral("zadetek")
            : part.Reached    ? QStringLiteral("zgrešitev")
            : part.References ? QStringLiteral("prenos")
                              : QString();
  }
  painter.drawText(QRect(area.left(), area.top(), area.width(), line), Qt::AlignLeft,
                   state.isEmpty() ? name : name + QStringLiteral(": ") + state);
  painter.setFont(font());
  painter.drawText(QRect(area.left(), area.top() + line, area.width(), line),
                   Qt::AlignLeft | Qt::TextSingleLine,
                   fontMetrics().elidedText(ShapeText(settings), Qt::ElideRight, area.width()));
  const int bandHeight = BandRows * BandCell + Margin;
  // What the two text lines and the band leave of the height, but at least 20 so that a low widget
  // still shows a picture.
  const int side =
      std::max(20, std::min(area.width(), area.height() - 2 * line - bandHeight - Margin));
  const QRect picture(area.left(), area.top() + 2 * line + Margin / 2, area.width(), side);
  const QImage &image = Images[level].Image();
  // Smoothing is for shrinking, where single pixels would drop out. An enlarged image keeps sharp
  // edges between its blocks.
  painter.setRenderHint(QPainter::SmoothPixmapTransform,
                        image.width() > picture.width() || image.height() > picture.height());
  painter.drawImage(picture, image);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Only the first level gets the band; the space below the others stays empty.
  if (level == 0)
    PaintCurrentSet(
        painter, QRect(area.left(), picture.bottom() + Margin, area.width(), BandRows * BandCell));
  painter.setPen(Frame);
  // drawRect puts its right and bottom lines one pixel outside the rectangle, hence the -1.
  painter.drawRect(picture.adjusted(0, 0, -1, -1));
}

void THierarchyPicture::PaintCurrentSet(QPainter &painter, const QRect &area) const {
  // A negative slot means that the access used none in the first level, so there is no current
  // set.
  if (!Step || Step->Levels[0].Slot < 0) return;
  const TCacheModel &first = Hierarchy->First();
  const std::uint32_t ways = WaysOf(first.Settings());
  const auto slot = static_cast<std::uint32_t>(Step->Levels[0].Slot);
  // The current set, or as much of a wide one as the band holds around the current slot.
  const std::uint32_t setStart = slot / ways * ways;
  const std::uint32_t shown = std::min<std::uint32_t>(ways, BandColumns * BandRows);
  // Centres the band on the slot but keeps it inside the set. With 64 ways, slot 70 and 32 shown,
  // 70 - 16 = 54 is raised to 64, the start of the set. Sets of up to 32 ways are shown whole, as
  // both limits are then equal. The sum is signed because slot - 16 can fall below zero.
  const std::uint32_t start = static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(std::int64_t{slot} - shown / 2, setStart, setStart + ways - shown));
  // Cells shrink so that 16 fit into a narrow level: a width of 60 gives 3 pixels each.
  const int cell = std::min(BandCell, area.width() / BandColumns);
  for (std::uint32_t i = 0; i < shown; ++i) {
    const TCacheBlock &b = first.Blocks()[start + i];
    const QRect r(area.left() + static_cast<int>(i % BandColumns) * cell,
                  area.top() + static_cast<int>(i / BandColumns) * cell, cell - 1, cell - 1);
    // The current slot's colour hides its state, and Dirty counts only for a valid block.
    const QColor colour = start + i == slot ? ViewColours::Current
                          : !b.Valid        ? ViewColours::EmptySlot
                          : b.Dirty         ? ViewColours::ModifiedSlot
                                            : ViewColours::FullSlot;
    painter.fillRect(r, colour);
    painter.setPen(Frame);
    painter.drawRect(r);
  }
}

void THierarchyPicture::PaintArrows(QPainter &painter, std::size_t gap, const QRect &area) const {
  if (!Step) return;
  // Gap g stands between level g - 1 (the processor for 0) and level g (memory past the last).
  const std::size_t levels = Step->Levels.size();
  // Past the last level the request counts as arrived only when no level served it and memory was
  // accessed, so write-backs alone draw no request arrow there.
  const bool requestReached =
      gap < levels ? Step->Levels[gap].Reached : !Step->ServedBy && Step->MemoryAccesses > 0;
  // A write that went around the first level brings no block back up.
  const bool blockCameUp = requestReached && Step->Levels[0].Slot >= 0;
  const qreal left = area.left() + 2, right = area.right() - 2;
  const qreal middle = area.center().y();
  const QColor request = Step->IsWrite ? ViewColours::WriteRequest : ViewColours::ReadRequest;
  // The three kinds of arrow run at separate heights, 14 pixels apart, so that they do not cover
  // each other in one gap.
  if (requestReached) Arrow(painter, {left, middle - 14}, {right, middle - 14}, request, false);
  if (blockCameUp) Arrow(painter, {right, middle}, {left, middle}, ArrowUp, false);
  // What the level above sent down beyond the request: write-backs.
  if (gap > 0 && Step->Levels[gap - 1].WriteBacks > 0) {
    // Does not depend on requestReached: a level can write back across a gap that the request did
    // not cross.
    Arrow(painter, {left, middle + 14}, {right, middle + 14}, ViewColours::ModifiedSlot, true);
  }
}
