// Opens the hierarchy window on three levels (a 4 KiB 4-way L1 above the window's L2 and L3), runs
// a batch of accesses and one more step and saves a picture of the window, for looking at it by
// eye and for the pictures in docs/.
//
//   hierarchy_preview OUT.png [accesses=N] [width=W height=H]

#include "PreviewOptions.h"
#include "base/Random.h"
#include "hierarchy/HierarchyWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fputs("hierarchy_preview OUT.png [accesses=N] [width=W height=H]\n", stderr);
    return 2;
  }
  const TPreviewOptions options(argc, argv);
  SetRandomState(2026);
  TSimSettings base;
  base.Organization = orSetAssociative;
  base.CacheSize = 4096;
  base.Sets = 64;
  base.WriteHit = mpWriteBack;
  base.AddressPattern = apSegment;
  base.MemorySize = 262144;
  base.MaxSegSize = 16384;
  base.WritePercent = 25;
  TfrmHierarhija window(base, {});
  window.setAttribute(Qt::WA_DeleteOnClose, false);
  window.findChild<QPushButton *>(QStringLiteral("btnDodaj"))->click();
  window.Apply();
  window.findChild<QSpinBox *>(QStringLiteral("spnPaket"))
      ->setValue(std::stoi(options("accesses", "400")));
  window.findChild<QPushButton *>(QStringLiteral("btnPaket"))->click();
  window.StepAccess();
  window.show();
  const int width = std::stoi(options("width", "0")), height = std::stoi(options("height", "0"));
  if (width > 0 && height > 0) window.resize(width, height);
  QCoreApplication::processEvents();
  return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
