// Opens the comparison window on a two-parameter comparison (cache sizes across, block sizes as
// curves, addresses in small random segments of the smallest memory), runs it and saves a
// picture of the window, for looking at it by eye and for the pictures in docs/. With lru the
// cache replaces by true LRU, and its curves come from one pass over the stream. With levels, L2's
// size goes across (from none up) and L1's sizes are the curves, the AMAT up: a run of hierarchies.
//
//   compare_preview OUT.png [ACCESSES] [lru|levels]

#include "compare/Comparison.h"
#include "compare/ComparisonMeasure.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>

#include <cstdio>

namespace {
void Tick(QListWidget &list, const QStringList &labels) {
  for (int i = 0; i < list.count(); ++i)
    list.item(i)->setCheckState(labels.contains(list.item(i)->text()) ? Qt::Checked
                                                                      : Qt::Unchecked);
}
} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fputs("compare_preview OUT.png [ACCESSES] [lru|levels]\n", stderr);
    return 2;
  }
  TSimSettings base;
  base.AddressPattern = apSegment;
  base.MemorySize = 262144;
  base.MaxSegSize = 4096;
  const QString mode = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
  if (mode == QStringLiteral("lru")) base.Replacement = rpLRU;
  const bool levels = mode == QStringLiteral("levels");
  if (levels) {
    base.MemorySize = 4194304;
    base.MaxSegSize = 65536;
  }
  TfrmPrimerjava window(base, {});
  window.setAttribute(Qt::WA_DeleteOnClose, false);
  auto *x = window.findChild<QComboBox *>(QStringLiteral("cbOsX"));
  using P = TComparisonParameter;
  x->setCurrentIndex(x->findData(static_cast<int>(levels ? P::L2CacheSize : P::CacheSize)));
  auto *curves = window.findChild<QComboBox *>(QStringLiteral("cbKrivulje"));
  curves->setCurrentIndex(curves->findData(static_cast<int>(levels ? P::CacheSize : P::BlockSize)));
  Tick(*window.findChild<QListWidget *>(QStringLiteral("lstVrednostiX")),
       levels ? QStringList{"brez L2", "8 kb", "16 kb", "32 kb", "64 kb", "128 kb", "256 kb",
                            "512 kb", "1 Mb"}
              : QStringList{"1 kb", "2 kb", "4 kb", "8 kb", "16 kb", "32 kb", "64 kb", "128 kb",
                            "256 kb"});
  Tick(*window.findChild<QListWidget *>(QStringLiteral("lstVrednostiKrivulj")),
       levels ? QStringList{"1 kb", "4 kb", "16 kb"} : QStringList{"16 b", "64 b", "256 b"});
  if (levels) {
    auto *y = window.findChild<QComboBox *>(QStringLiteral("cbOsY"));
    y->setCurrentIndex(y->findData(static_cast<int>(TComparisonMeasure::Amat)));
  }
  window.findChild<QLineEdit *>(QStringLiteral("edtSeme"))->setText(QStringLiteral("2026"));
  window.findChild<QSpinBox *>(QStringLiteral("spnDostopov"))
      ->setValue(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200000);
  window.show();
  QSignalSpy ended(&window, &TfrmPrimerjava::RunEnded);
  window.findChild<QPushButton *>(QStringLiteral("btnZazeni"))->click();
  if (!ended.wait(120000) && ended.isEmpty()) return 1;
  auto *table = window.findChild<QTableView *>(QStringLiteral("tblRezultati"));
  table->setCurrentIndex(table->model()->index(4, 0));
  QCoreApplication::processEvents();
  return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
