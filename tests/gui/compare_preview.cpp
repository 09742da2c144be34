// Opens the comparison window on a two-parameter comparison (cache sizes across, block sizes as
// curves, addresses in small random segments of the smallest memory), runs it and saves a
// picture of the window, for looking at it by eye and for the pictures in docs/. With lru the
// cache replaces by true LRU, and its curves come from one pass over the stream.
//
//   compare_preview OUT.png [ACCESSES] [lru]

#include "compare/Comparison.h"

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
    std::fputs("compare_preview OUT.png [ACCESSES] [lru]\n", stderr);
    return 2;
  }
  TSimSettings base;
  base.AddressPattern = apSegment;
  base.MemorySize = 262144;
  base.MaxSegSize = 4096;
  if (argc > 3 && QString::fromLocal8Bit(argv[3]) == QStringLiteral("lru"))
    base.Replacement = rpLRU;
  TfrmPrimerjava window(base, {});
  window.setAttribute(Qt::WA_DeleteOnClose, false);
  auto *x = window.findChild<QComboBox *>(QStringLiteral("cbOsX"));
  x->setCurrentIndex(x->findData(static_cast<int>(TComparisonParameter::CacheSize)));
  auto *curves = window.findChild<QComboBox *>(QStringLiteral("cbKrivulje"));
  curves->setCurrentIndex(curves->findData(static_cast<int>(TComparisonParameter::BlockSize)));
  Tick(*window.findChild<QListWidget *>(QStringLiteral("lstVrednostiX")),
       {"1 kb", "2 kb", "4 kb", "8 kb", "16 kb", "32 kb", "64 kb", "128 kb", "256 kb"});
  Tick(*window.findChild<QListWidget *>(QStringLiteral("lstVrednostiKrivulj")),
       {"16 b", "64 b", "256 b"});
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
