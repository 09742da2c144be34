/*
 * Shows the cache as pages of up to 16 slots, each row with its place in the cache and the address
 * of the block it holds. ShowPage copies one page of the model into Drawn, and DrawRow paints from
 * Drawn alone. That lets MarkSlot change a single row and ShowPicture bring back an earlier state
 * without reading the model's blocks. CreateRows must come first, because the drawing loops run
 * over the panels it makes.
 */
#include "simulation/CacheView.h"

#include "model/CacheModel.h"
#include "simulation/LayoutParts.h"
#include "widgets/ColourPanel.h"
#include "widgets/HexText.h"
#include "widgets/TextLabel.h"
#include "widgets/ViewColours.h"

#include <QFontMetrics>

#include <algorithm>

using namespace LayoutParts;

namespace {
const QString CurrentSuffix = QStringLiteral(", trenutni blok");

QString SlotHint(const TCacheView::TSlotLook &slot, const QString &text) {
  if (!slot.Valid) return QStringLiteral("Prazen blok");
  return (slot.Dirty ? QStringLiteral("Poln in spremenjen blok ") : QStringLiteral("Poln blok ")) +
         text;
}

// Where the rows begin and how wide a slot panel is: room for a six- and an eight-digit address.
int SlotLeft(const QFontMetrics &metrics) {
  // The digits are measured in the window's font: a width of 40 gives 52 and so the minimum of 60,
  // a width of 50 gives 62.
  return std::max(60, 8 + HexWidth(metrics, 6) + 4);
}
int SlotWidth(const QFontMetrics &metrics) {
  return std::max(70, HexWidth(metrics, 8) + 6);
}
} // namespace

// The measures come from the window's font because this panel does not exist yet while the
// arguments of its base are computed.
TCacheView::TCacheView(QWidget *window, int left)
    : TViewPanel(
          window,
          {"pnlCache", "Panel1", "Predpomnilnik", "pnlCacheTitle", "btnCacheUp",
           "Prejšnja stran predpomnilnika", "btnCacheDown", "Naslednja stran predpomnilnika"},
          left, SlotLeft(QFontMetrics(window->font())), SlotWidth(QFontMetrics(window->font()))) {}

void TCacheView::CreateRows(const TCacheModel &model) {
  // Kept for DrawRow, which is given no model.
  BlockSize = model.Settings().BlockSize;
  const int rows = static_cast<int>(std::min<std::uint32_t>(model.BlockCount(), 16));
  const TRowContainers containers = CreateRowContainers("pnlCacheAddrs", "Naslovi v predpomnilniku",
                                                        "pnlCacheBlocks", "Bloki predpomnilnika");
  for (int i = 0; i < rows; ++i) {
    CacheAddrLabels.append(CreateRowLabel(containers.Labels,
                                          QStringLiteral("lblCacheAddr%1").arg(i),
                                          QStringLiteral("Naslov v predpomnilniku"), i));
    auto *panel = new TColourPanel(containers.Rows);
    panel->setObjectName(QStringLiteral("pnlCacheBlock%1").arg(i));
    panel->setGeometry(0, RowPitch * i, containers.Rows->width(), CellSize);
    CacheBlockPanels.append(panel);
  }
}

// With the lists empty, ShowPage and ShowPicture draw no rows and MarkSlot returns at once.
void TCacheView::ReleaseRows() {
  CacheAddrLabels.clear();
  CacheBlockPanels.clear();
}

void TCacheView::ShowPage(const TCacheModel &model, std::uint32_t slot, std::int32_t currentSlot) {
  const std::uint32_t blockSize = model.Settings().BlockSize;
  // A page spans 16 blocks, hence the 4 extra bits. With 32-byte blocks (5 bits) the shift is 9:
  // slot 37 starts at byte 1184, which rounds down to 1024, so the page begins at slot 32.
  const unsigned shift = model.BlockBits() + 4u;
  // Byte offset in the cache of the first slot of the slot's page.
  const std::uint32_t pageBase = ((blockSize * slot) >> shift) << shift;
  Drawn.CacheTop = static_cast<std::int32_t>(pageBase / blockSize);

  const std::vector<TCacheBlock> &table = model.Blocks();
  for (int i = 0; i < CacheBlockPanels.size(); ++i) {
    const std::int32_t j = Drawn.CacheTop + i;
    const TCacheBlock &block = table[static_cast<std::size_t>(j)];
    // An empty slot gets address 0, whatever the model holds there. A currentSlot outside the
    // page, or a negative one, matches no row. Marks set by MarkSlot are lost here.
    Drawn.Rows[static_cast<std::size_t>(i)] = {block.Valid ? block.Address : 0, block.Valid,
                                               block.Dirty, j == currentSlot, false};
    DrawRow(i);
  }
  DrawPaging(model);
}

void TCacheView::DrawRow(int row) {
  const TSlotLook &look = Drawn.Rows[static_cast<std::size_t>(row)];
  CacheAddrLabels[row]->setText(
      HexText(BlockSize * static_cast<std::uint32_t>(Drawn.CacheTop + row), 6));
  const QString text = look.Valid ? HexText(look.Address, 8) : QString();
  QColor fill = !look.Valid  ? ViewColours::EmptySlot
                : look.Dirty ? ViewColours::ModifiedSlot
                             : ViewColours::FullSlot;
  // Overrides the colour of the slot's state. A marked row that is not current keeps black text,
  // which tells the two apart, though both get the same hint suffix.
  if (look.Current || look.Marked) fill = ViewColours::Current;
  TColourPanel *panel = CacheBlockPanels[row];
  panel->SetLook(fill, look.Current ? QColor(Qt::white) : QColor(Qt::black), text);
  const QString hint = SlotHint(look, text);
  panel->SetHint(look.Current || look.Marked ? hint + CurrentSuffix : hint);
}

void TCacheView::DrawPaging(const TCacheModel &model) {
  const std::uint32_t blockSize = model.Settings().BlockSize;
  const auto pageBase = static_cast<std::uint32_t>(Drawn.CacheTop) * blockSize;
  // Signed, because a cache smaller than a page gives a negative number: 8 blocks of 32 bytes give
  // 256 - 512 = -256, and paging down stays off.
  const std::int64_t lastPageBase =
      static_cast<std::int64_t>(model.Settings().CacheSize) - 16 * std::int64_t{blockSize};
  SetPaging(pageBase > 0, lastPageBase > static_cast<std::int64_t>(pageBase));
  // With 32-byte blocks and a cache of 8192 bytes, a top slot of 32 is page 3 of 16.
  SetPageTitle(static_cast<std::uint32_t>(Drawn.CacheTop) / 16 + 1,
               model.Settings().CacheSize >> (model.BlockBits() + 4u));
}

void TCacheView::MarkSlot(std::uint32_t slot) {
  // Computed in signed 64 bits so that a slot before the page comes out negative: slot 5 on the
  // page from 16 gives -11 and is ignored.
  const std::int64_t row = static_cast<std::int64_t>(slot) - Drawn.CacheTop;
  if (row < 0 || row >= CacheBlockPanels.size()) return;
  Drawn.Rows[static_cast<std::size_t>(row)].Marked = true;
  DrawRow(static_cast<int>(row));
}

// Replaces the page position together with the rows; the model supplies only the sizes for the
// paging controls.
void TCacheView::ShowPicture(const TCacheModel &model, const TPicture &picture) {
  Drawn = picture;
  for (int i = 0; i < CacheBlockPanels.size(); ++i)
    DrawRow(i);
  DrawPaging(model);
}

void TCacheView::PageUp(const TCacheModel &model, std::int32_t currentSlot) {
  // The top slot is a multiple of 16, so anything below 16 is the first page and the subtraction
  // cannot go negative.
  if (Drawn.CacheTop < 16) return;
  ShowPage(model, static_cast<std::uint32_t>(Drawn.CacheTop - 16), currentSlot);
}

void TCacheView::PageDown(const TCacheModel &model, std::int32_t currentSlot) {
  // Stops when the next page would start at or past the last block's end: with 64 blocks, a top
  // slot of 48 is the last.
  if (static_cast<std::uint32_t>(Drawn.CacheTop) + 16 >= model.BlockCount()) return;
  ShowPage(model, static_cast<std::uint32_t>(Drawn.CacheTop + 16), currentSlot);
}
