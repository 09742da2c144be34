// The presentation of a half-step: what the TStepResult and the model say, drawn on the address
// panel, the arrows, the cache and memory views, the segment box and the set indicator.

#include "Simulation.h"

#include "ColourPanel.h"
#include "HexText.h"
#include "PictureImage.h"
#include "PictureList.h"
#include "SetLabel.h"
#include "ViewColours.h"

#include <QLabel>

void TfrmSimulation::ShowStep(const TStepResult &step, std::uint32_t prevAddress,
                              std::int32_t prevBlock) {
  const TCacheModel &model = *FModel;
  const TSimSettings &settings = model.Settings;
  const auto curAddress = static_cast<std::uint32_t>(model.CurAddress);
  const bool writeAround = model.IsWrite && settings.WriteMiss == mpWriteAround;

  switch (step.Kind) {
  case skLookup:
    if (step.NewSegment) ShowSegment();
    ShowRequestedAddress();
    if (model.IsHit) {
      imgCPUCache->ShowPicture(Picture::BlueRight);
      imgCacheMem->hide();
      ShowCachePage(static_cast<std::uint32_t>(model.CurBlock));
      MarkCacheBlock(static_cast<std::uint32_t>(model.CurBlock));
      // Redraws the page that the previous access marked, now without the mark.
      if (MemMarked) ShowMemoryPage(prevAddress);
    } else {
      imgCPUCache->ShowPicture(Picture::RedRight);
      imgCacheMem->ShowPicture(Picture::BlueRight);
      MemMarked = true;
      // The previous access's page again, now with no slot in blue (CurBlock is -1).
      if (prevBlock >= 0) ShowCachePage(static_cast<std::uint32_t>(prevBlock));
      ShowMemoryPage(curAddress);
      MarkMemoryBlock(curAddress);
    }
    break;

  case skHitTransfer:
    if (model.IsWrite) {
      imgCPUCache->ShowPicture(Picture::GreenRight);
      if (settings.WriteHit == mpWriteThrough) {
        imgCacheMem->ShowPicture(Picture::GreenRight);
        MemMarked = true;
        ShowMemoryPage(curAddress);
        MarkMemoryBlock(curAddress);
      } else {
        imgCacheMem->hide();
        MemMarked = false;
      }
    } else {
      imgCPUCache->ShowPicture(Picture::GreenLeft);
      MemMarked = false;
    }
    break;

  case skWriteBack:
    imgCPUCache->hide();
    imgCacheMem->ShowPicture(Picture::GreenRight);
    MemMarked = true;
    // The slot being replaced already holds the incoming block's address.
    ShowCachePage(static_cast<std::uint32_t>(model.CurBlock));
    MarkCacheBlock(static_cast<std::uint32_t>(model.CurBlock));
    ShowMemoryPage(step.VictimAddress);
    MarkMemoryBlock(step.VictimAddress);
    break;

  case skMissTransfer:
    if (!model.IsWrite) {
      imgCPUCache->ShowPicture(Picture::GreenLeft);
      imgCacheMem->ShowPicture(Picture::GreenLeft);
    } else if (!writeAround) {
      imgCPUCache->ShowPicture(Picture::GreenRight);
      imgCacheMem->ShowPicture(Picture::GreenLeft);
    } else {
      imgCPUCache->ShowPicture(Picture::GreenBar);
      imgCacheMem->ShowPicture(Picture::GreenRight);
    }
    MemMarked = true;
    if (!writeAround) {
      ShowCachePage(static_cast<std::uint32_t>(model.CurBlock));
      MarkCacheBlock(static_cast<std::uint32_t>(model.CurBlock));
    }
    ShowMemoryPage(curAddress);
    MarkMemoryBlock(curAddress);
    if (settings.Organization == orSetAssociative && !writeAround)
      ShowCurrentSet(model.PrevSet, model.CurSet);
    break;
  }
}

void TfrmSimulation::ShowRequestedAddress() {
  const TCacheModel &model = *FModel;
  const QString address = HexText(static_cast<std::uint32_t>(model.CurAddress), 8);
  lblIndRead->setVisible(!model.IsWrite);
  lblIndWrite->setVisible(model.IsWrite);
  pnlRequestedAddress->SetLook(model.IsWrite ? ViewColours::WriteRequest : ViewColours::ReadRequest,
                               Qt::black, address);
  pnlRequestedAddress->SetHint(
      QStringLiteral("Zahtevani naslov ") + address +
      (model.IsWrite ? QStringLiteral(", pisanje") : QStringLiteral(", branje")));
}

void TfrmSimulation::ShowSegment() {
  lblStartAddr->setText(HexText(static_cast<std::uint32_t>(FModel->SegStart), 8));
  lblSize->setText(HexText(static_cast<std::uint32_t>(FModel->SegSize), 8));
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
