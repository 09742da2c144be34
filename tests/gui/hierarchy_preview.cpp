// Opens the hierarchy window on three levels (a 4 KiB 4-way L1 above the window's L2 and L3), runs
// a batch of accesses and one more step and saves a picture of the window, for looking at it by
// eye and for the pictures in docs/. With quiz=1 the last step is asked about instead: the exercise
// on, the fields answered, "zadetek ali zgrešitev?" open.
//
//   hierarchy_preview OUT.png [accesses=N] [width=W height=H] [quiz=1]

#include "PreviewOptions.h"
#include "base/Random.h"
#include "hierarchy/HierarchyWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fputs("hierarchy_preview OUT.png [accesses=N] [width=W height=H] [quiz=1]\n", stderr);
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
  const bool quiz = options("quiz", "0") == "1";
  if (quiz) window.findChild<QCheckBox *>(QStringLiteral("chkVaja"))->setChecked(true);
  window.StepAccess();
  window.show();
  if (quiz) {
    for (const auto &[name, text] :
         {std::pair{"edtOznaka", "0x1A"}, {"edtIndeks", "5"}, {"edtOdmik", "4"}})
      window.findChild<QLineEdit *>(QLatin1String(name))->setText(QLatin1String(text));
    window.findChild<QPushButton *>(QStringLiteral("btnPreveriPolja"))->click();
    // On a small screen the window scrolls: to the question.
    QCoreApplication::processEvents();
    if (auto *area = window.findChild<QScrollArea *>())
      area->ensureWidgetVisible(window.findChild<QWidget *>(QStringLiteral("pnlVaja")));
  }
  const int width = std::stoi(options("width", "0")), height = std::stoi(options("height", "0"));
  if (width > 0 && height > 0) window.resize(width, height);
  QCoreApplication::processEvents();
  return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
