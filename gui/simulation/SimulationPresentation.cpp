// The presentation of a half-step, drawn from its TStepResult alone: the address panel, the
// arrows, the cache and memory views, the segment box and the set indicator.

#include "simulation/Simulation.h"

#include "simulation/CacheView.h"
#include "simulation/MemoryView.h"
#include "widgets/ColourPanel.h"
#include "widgets/GroupedNumber.h"
#include "widgets/HexText.h"
#include "widgets/PictureImage.h"
#include "widgets/PictureList.h"
#include "widgets/SetLabel.h"
#include "widgets/ViewColours.h"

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
    } else if (!step.Placed) { // write-around: past the cache, straight to memory
      imgCPUCache->ShowPicture(Picture::GreenBar);
      imgCacheMem->ShowPicture(Picture::GreenRight);
    } else {
      imgCPUCache->ShowPicture(Picture::GreenRight);
      imgCacheMem->ShowPicture(Picture::GreenLeft);
    }
    if (step.Placed) ShowCurrentSlot(step.Slot);
    MemoryView->ShowMarked(step.Address);
    if (step.SetMoves)
      ShowCurrentSet(static_cast<std::uint8_t>(step.PrevSet),
                     static_cast<std::uint8_t>(step.CurSet));
    break;
  }
}

void TfrmSimulation::ShowCurrentSlot(std::int32_t slot) {
  ShowCachePage(static_cast<std::uint32_t>(slot), slot);
  MarkCacheBlock(static_cast<std::uint32_t>(slot));
}

void TfrmSimulation::ShowRequestedAddress(const TStepResult &step) {
  RequestShown = {true, step.Address, step.IsWrite};
  ShowRequestPanel();
}

void TfrmSimulation::ShowRequestPanel() {
  if (HasModel() && Model().TraceEnded()) {
    // Where the next address would show: the trace has none left.
    lblIndRead->hide();
    lblIndWrite->hide();
    pnlRequestedAddress->SetLook(ViewColours::EmptySlot, Qt::black, QStringLiteral("Konec sledi"));
    pnlRequestedAddress->SetHint(QStringLiteral("Sled %1 je končana, število dostopov: %2")
                                     .arg(Source.TraceName.isEmpty()
                                              ? QString()
                                              : QStringLiteral("»%1«").arg(Source.TraceName))
                                     .arg(GroupedNumber(Model().Addresses()))
                                     .simplified());
    return;
  }
  if (!RequestShown.Shown) {
    // As the window opens: white and empty, neither sign shown.
    lblIndRead->hide();
    lblIndWrite->hide();
    pnlRequestedAddress->SetLook(ViewColours::EmptySlot, Qt::black, QString());
    pnlRequestedAddress->SetHint(QStringLiteral("Zahtevani naslov"));
    return;
  }
  const QString address = HexText(RequestShown.Address, 8);
  const bool write = RequestShown.IsWrite;
  lblIndRead->setVisible(!write);
  lblIndWrite->setVisible(write);
  pnlRequestedAddress->SetLook(write ? ViewColours::WriteRequest : ViewColours::ReadRequest,
                               Qt::black, address);
  pnlRequestedAddress->SetHint(QStringLiteral("Zahtevani naslov ") + address +
                               (write ? QStringLiteral(", pisanje") : QStringLiteral(", branje")));
}

void TfrmSimulation::ShowSegment(const TStepResult &step) {
  DrawSegment(step.SegmentStart, step.SegmentSize);
}

void TfrmSimulation::DrawSegment(std::uint32_t start, std::uint32_t size) {
  SegmentStartShown = start;
  SegmentSizeShown = size;
  lblStartAddr->setText(HexText(start, 8));
  lblSize->setText(HexText(size, 8));
}

TSetLabel *TfrmSimulation::SetLabel(int n) const {
  // Looked up by name among the controls of the window's face (the window itself, or what
  // scrolls inside it on a small screen).
  const QWidget *face = lblSetAsociative->parentWidget();
  return face->findChild<TSetLabel *>(QStringLiteral("sb%1").arg(n), Qt::FindDirectChildrenOnly);
}

void TfrmSimulation::ShowCurrentSet(std::uint8_t oldSet, std::uint8_t newSet) {
  // The old label first, so that oldSet == newSet ends highlighted.
  DrawSetLabel(oldSet, false);
  DrawSetLabel(newSet, true);
}

void TfrmSimulation::DrawSetLabel(int n, bool current) {
  TSetLabel *label = SetLabel(n);
  if (!label) return;
  const auto bit = static_cast<std::uint16_t>(1u << n);
  if (current) {
    label->SetLook(ViewColours::Current, Qt::white, true);
    CurrentSets |= bit;
  } else {
    // A label that loses the highlight looks as every label does before it first has it.
    label->SetLook(ViewColours::EmptySlot, palette().color(QPalette::WindowText), false);
    CurrentSets &= static_cast<std::uint16_t>(~bit);
  }
}
