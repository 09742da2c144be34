#pragma once
// The cache view: the slots of the block table sixteen rows at a time, each row its position in
// the cache and a panel with the slot's contents, the current slot in blue; the page title and
// the paging buttons. It draws what it is given and never changes the model.

#include "simulation/ViewPanel.h"

#include <QList>

#include <array>
#include <cstdint>

class TCacheModel;
class TColourPanel;
class TTextLabel;

class TCacheView : public TViewPanel {
  Q_OBJECT

public:
  // What a row shows: the slot as it was when its page was drawn (a slot that a write hit has
  // just made Dirty shows so only when its page is drawn again), and whether it is in blue.
  struct TSlotLook {
    std::uint32_t Address = 0; // 0 unless Valid
    bool Valid = false;
    bool Dirty = false;
    bool Current = false; // drawn as the current slot: blue with white text
    bool Marked = false;  // filled blue by MarkSlot
    bool operator==(const TSlotLook &) const = default;
  };
  // Everything the view shows, as a value: the page and its rows.
  struct TPicture {
    std::int32_t CacheTop = 0;
    std::array<TSlotLook, 16> Rows{}; // the first min(BlockCount, 16) are rows
    bool operator==(const TPicture &) const = default;
  };

  // The panel at `left` in the window, with no rows yet.
  TCacheView(QWidget *window, int left);

  // The rows, min(BlockCount, 16) of them; called once, when the model exists.
  void CreateRows(const TCacheModel &model);
  // Forgets the rows (they stay with the window): from then on nothing is drawn.
  void ReleaseRows();

  // The page that holds the slot, drawn from the block table, with currentSlot in blue (-1 for
  // no slot); sets the page title and the paging buttons.
  void ShowPage(const TCacheModel &model, std::uint32_t slot, std::int32_t currentSlot);
  // Fills the slot's panel blue, if the slot is on the page shown.
  void MarkSlot(std::uint32_t slot);
  // The page before or after the one shown, when there is one.
  void PageUp(const TCacheModel &model, std::int32_t currentSlot);
  void PageDown(const TCacheModel &model, std::int32_t currentSlot);

  const TPicture &Picture() const { return Drawn; }
  // Shows a picture that the view showed before, for the same model.
  void ShowPicture(const TCacheModel &model, const TPicture &picture);

private:
  void DrawRow(int row);
  // The page title and the paging buttons of the page at Drawn.CacheTop.
  void DrawPaging(const TCacheModel &model);

  std::uint32_t BlockSize = 1; // bytes, from CreateRows
  // What the rows show; CacheTop is the first slot of the page shown, a multiple of 16.
  TPicture Drawn;
  // Row i: its position label and its slot panel; both lists as long, at most 16.
  QList<TTextLabel *> CacheAddrLabels;
  QList<TColourPanel *> CacheBlockPanels;
};
