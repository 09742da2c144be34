// The presentation of a half-step, drawn from its TStepResult alone: the address panel, the
// arrows, the cache and memory views, the segment box and the set indicator.

#include "Simulation.h"

#include "CacheView.h"
#include "ColourPanel.h"
#include "HexText.h"
#include "MemoryView.h"
#include "PictureImage.h"
#include "PictureList.h"
#include "SetLabel.h"
#include "ViewColours.h"

#include <QLabel>

void TfrmSimulation::ShowStep(const TStepResult &step) {
  switch (step.Kind) {
  case skLookup:
    if (step.NewSegment) ShowSegment(step);
    ShowRequestedAddress(step);
    if (step.IsHit) {
      imgCPUCache->ShowPicture(Picture::BlueRight);
      imgCacheMem->hide();
      ShowCurrentSlot(step.Slot);
      // Redraws the page that the previous access marked, now without the mark.
      if (MemoryView->Marked()) ShowMemoryPage(step.PrevAddress);
    } else {
      imgCPUCache->ShowPicture(Picture::RedRight);
      imgCacheMem->ShowPicture(Picture::BlueRight);
      // The previous access's page again, now with no slot current.
      if (step.PrevSlot >= 0) ShowCachePage(static_cast<std::uint32_t>(step.PrevSlot), step.Slot);
      MemoryView->ShowMarked(step.Address);
    }
    break;

  case skHitTransfer:
    if (step.IsWrite) {
      imgCPUCache->ShowPicture(Picture::GreenRight);
      if (step.WordToMemory) {
        imgCacheMem->ShowPicture(Picture::GreenRight);
        MemoryView->ShowMarked(step.Address);
      } else {
        imgCacheMem->hide();
        MemoryView->SetMarked(false);
      }
    } else {
      imgCPUCache->ShowPicture(Picture::GreenLeft);
      MemoryView->SetMarked(false);
    }
    break;

  case skWriteBack:
    imgCPUCache->hide();
    imgCacheMem->ShowPicture(Picture::GreenRight);
    // The slot being replaced already holds the incoming block's address.
    ShowCurrentSlot(step.Slot);
    MemoryView->ShowMarked(step.VictimAddress);
    break;

  case skMissTransfer:
    if (!step.IsWrite) {
      imgCPUCache->ShowPicture(Picture::GreenLeft);
      imgCacheMem->ShowPicture(Picture::GreenLeft);
    } else if (step.WordToMemory) { // past the cache, straight to memory
      imgCPUCache->ShowPicture(Picture::GreenBar);
      imgCacheMem->ShowPicture(Picture::GreenRight);
    } else {
      imgCPUCache->ShowPicture(Picture::GreenRight);
      imgCacheMem->ShowPicture(Picture::GreenLeft);
    }
    if (step.Placed) ShowCurrentSlot(step.Slot);
    MemoryView->ShowMarked(step.Address);
    if (step.SetMoves) ShowCurrentSet(step.PrevSet, step.CurSet);
    break;
  }
}

void TfrmSimulation::ShowCurrentSlot(std::int32_t slot) {
  ShowCachePage(static_cast<std::uint32_t>(slot), slot);
  MarkCacheBlock(static_cast<std::uint32_t>(slot));
}

void TfrmSimulation::ShowRequestedAddress(const TStepResult &step) {
  const QString address = HexText(step.Address, 8);
  lblIndRead->setVisible(!step.IsWrite);
  lblIndWrite->setVisible(step.IsWrite);
  pnlRequestedAddress->SetLook(step.IsWrite ? ViewColours::WriteRequest : ViewColours::ReadRequest,
                               Qt::black, address);
  pnlRequestedAddress->SetHint(
      QStringLiteral("Zahtevani naslov ") + address +
      (step.IsWrite ? QStringLiteral(", pisanje") : QStringLiteral(", branje")));
}

void TfrmSimulation::ShowSegment(const TStepResult &step) {
  lblStartAddr->setText(HexText(step.SegmentStart, 8));
  lblSize->setText(HexText(step.SegmentSize, 8));
}

void TfrmSimulation::ShowCurrentSet(std::uint8_t oldSet, std::uint8_t newSet) {
  // Looked up by name among the controls of the window's face (the window itself, or what
  // scrolls inside it on a small screen); the old label first, so that oldSet == newSet ends
  // highlighted.
  const QWidget *face = lblSetAsociative->parentWidget();
  if (auto *old = face->findChild<TSetLabel *>(QStringLiteral("sb%1").arg(oldSet),
                                               Qt::FindDirectChildrenOnly))
    old->SetLook(ViewColours::EmptySlot, palette().color(QPalette::WindowText), false);
  if (auto *current = face->findChild<TSetLabel *>(QStringLiteral("sb%1").arg(newSet),
                                                   Qt::FindDirectChildrenOnly))
    current->SetLook(ViewColours::Current, Qt::white, true);
}
