#pragma once
// The cache view: the slots of the block table sixteen rows at a time, each row its position in
// the cache and a panel with the slot's contents, the current slot in blue; the page title and
// the paging buttons. It draws what it is given and never changes the model.

#include "ViewPanel.h"

#include <QList>

#include <cstdint>

class TCacheModel;
class TColourPanel;
class TTextLabel;

class TCacheView : public TViewPanel {
  Q_OBJECT

public:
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

private:
  // First slot of the page shown: a multiple of 16.
  std::int32_t CacheTop = 0;
  // Row i: its position label and its slot panel; both lists as long, at most 16.
  QList<TTextLabel *> CacheAddrLabels;
  QList<TColourPanel *> CacheBlockPanels;
};
