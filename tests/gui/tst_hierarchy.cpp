// The hierarchy window: scripted accesses with the path each took and the results they leave,
// stepping back, refused settings, and opening it from the settings window.

#include "AppWindows.h"
#include "base/Random.h"
#include "hierarchy/Hierarchy.h"
#include "hierarchy/HierarchyPicture.h"
#include "hierarchy/HierarchyResults.h"
#include "hierarchy/HierarchyWindow.h"
#include "hierarchy/LevelImage.h"
#include "hierarchy/LevelImageCache.h"
#include "settings/Main.h"
#include "widgets/ViewColours.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <random>

namespace {
// A direct L1 of 64 slots above a direct L2 of 128, both write-back and write-allocate, a block
// per bus transfer: 0x400 maps to L1's slot of 0x0 and to an L2 slot of its own.
TSimSettings SmallL1() {
  TSimSettings s;
  s.Organization = orDirect;
  s.WriteHit = mpWriteBack;
  s.WriteMiss = mpWriteAllocate;
  s.CacheSize = 1024;
  s.BlockSize = 16;
  s.LineWidth = 16;
  s.MemorySize = 262144;
  s.RunMode = rmStep;
  return s;
}

TSimulationSource TraceOf(std::initializer_list<TTraceAccess> accesses) {
  auto trace = std::make_shared<TTrace>();
  trace->Accesses = accesses;
  trace->Counts.AccessesKept = static_cast<std::int64_t>(trace->Accesses.size());
  return {trace, QStringLiteral("sled.txt"), std::nullopt};
}

const TTraceAccess Script[] = {{0x0000, false}, {0x0004, false}, {0x0400, true}, {0x0000, false}};

template <class T> T *Child(QWidget *window, const char *name) {
  T *child = window->findChild<T *>(QLatin1String(name));
  if (!child) qWarning("no %s", name);
  return child;
}

QString Cell(QTableWidget *table, int row, int column) {
  const QTableWidgetItem *item = table->item(row, column);
  return item ? item->text() : QString();
}

// The window on the script, its L2 a direct 2 KiB cache of 16-byte blocks.
struct TScriptWindow {
  TScriptWindow() {
    SetRandomState(0);
    W = new TfrmHierarhija(SmallL1(), TraceOf({Script[0], Script[1], Script[2], Script[3]}));
    Child<QComboBox>(W, "L2_cbOrganizacija")->setCurrentIndex(orDirect);
    for (const auto &[name, bytes] : {std::pair{"L2_cbVelikost", 2048U}, {"L2_cbBlok", 16U}}) {
      auto *combo = Child<QComboBox>(W, name);
      combo->setCurrentIndex(combo->findData(QVariant::fromValue(bytes)));
    }
    Child<QLineEdit>(W, "L2_edtCas")->setText(QStringLiteral("20"));
    if (!W->Apply()) qWarning("not applied");
  }
  ~TScriptWindow() { delete W.data(); }
  TScriptWindow(const TScriptWindow &) = delete;
  TScriptWindow &operator=(const TScriptWindow &) = delete;
  QString Path() const { return Child<QLabel>(W, "lblPot")->text(); }
  QPointer<TfrmHierarhija> W;
};
} // namespace

class TestHierarchyWindow : public QObject {
  Q_OBJECT

private slots:
  // Each access of the script: the path it took, level by level.
  void scriptedPaths_data() {
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("path");
    QTest::newRow("cold miss at both levels")
        << 1
        << "Dostop 1 (branje $00000000):\n"
           "L1: zgrešitev (obvezna), blok $00000000 v režo 0, navzdol: 1\n"
           "L2: prenos bloka $00000000: zgrešitev (obvezna), v režo 0; v pomnilnik: 1\n"
           "Pomnilnik: dostopov: 1";
    QTest::newRow("hit in L1") << 2
                               << "Dostop 2 (branje $00000004):\n"
                                  "L1: zadetek v reži 0\n"
                                  "L2: —\n"
                                  "Pomnilnik: —";
    QTest::newRow("write miss evicting a clean block")
        << 3
        << "Dostop 3 (pisanje $00000400):\n"
           "L1: zgrešitev (obvezna), blok $00000400 v režo 0, izpodrinjen blok $00000000, "
           "navzdol: 1\n"
           "L2: prenos bloka $00000400: zgrešitev (obvezna), v režo 64; v pomnilnik: 1\n"
           "Pomnilnik: dostopov: 1";
    QTest::newRow("conflict miss writing back, served by L2")
        << 4
        << "Dostop 4 (branje $00000000):\n"
           "L1: zgrešitev (konfliktna), blok $00000000 v režo 0, izpodrinjen spremenjeni blok "
           "$00000400, zapisan nazaj, navzdol: 2\n"
           "L2: pisanje nazaj bloka $00000400: zadetek v reži 64; "
           "prenos bloka $00000000: zadetek v reži 0\n"
           "Pomnilnik: —";
  }
  void scriptedPaths() {
    QFETCH(int, steps);
    QFETCH(QString, path);
    TScriptWindow w;
    for (int i = 0; i < steps; ++i)
      QVERIFY(w.W->StepAccess());
    QCOMPARE(w.Path(), path);
    QCOMPARE(w.W->findChild<QTableView *>(QStringLiteral("tblZgodovina"))->model()->rowCount(),
             steps);
  }

  // After the whole script: every level's figures and both averages with their numbers.
  void resultsAfterTheScript() {
    TScriptWindow w;
    for (int i = 0; i < 4; ++i)
      QVERIFY(w.W->StepAccess());
    QVERIFY(!w.W->StepAccess()); // the trace has ended
    auto *table = Child<QTableWidget>(w.W, "tblRezultati");
    const QStringList l1 = {"4", "1", "3", "2", "0", "1", "0.750", "0.750", "2", "1"};
    const QStringList l2 = {"4", "2", "2", "2", "0", "0", "0.500", "0.500", "0", "0"};
    for (int row = 0; row < l1.size(); ++row) {
      QCOMPARE(Cell(table, row, 0), l1[row]);
      QCOMPARE(Cell(table, row, 1), l2[row]);
    }
    QCOMPARE(Child<QLabel>(w.W, "lblPovprecniCas")->text(),
             QStringLiteral("Povprečni čas dostopa = (h1 × t1 + h2 × t2 + m × tpom × p) / (h1 + h2 "
                            "+ m) = (1 × 10 + 2 × 20 + 2 × 100 × 1) / (1 + 2 + 2) = 50 ns"));
    QCOMPARE(Child<QLabel>(w.W, "lblAmat")->text(),
             QStringLiteral("AMAT = t1 + m1 × (t2 + m2 × tpom × p) = 10 + 0.750 × (20 + 0.500 × "
                            "100 × 1) = 62.50 ns"));
  }

  // A step back shows the access before as it was, and the figures of a model that went only
  // forward to it.
  void stepBackRestoresTheAccessBefore() {
    TScriptWindow w;
    for (int i = 0; i < 3; ++i)
      QVERIFY(w.W->StepAccess());
    const QString third = w.Path();
    const auto counters = LevelCounters(*w.W->Hierarchy());
    QVERIFY(w.W->StepAccess());
    w.W->show();
    QVERIFY(QTest::qWaitForWindowActive(w.W));
    QTest::keyClick(w.W, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.Path(), third);
    QCOMPARE(LevelCounters(*w.W->Hierarchy()), counters);
    QCOMPARE(w.W->findChild<QTableView *>(QStringLiteral("tblZgodovina"))->model()->rowCount(), 3);
    // Forward again takes the same path.
    QVERIFY(w.W->StepAccess());
    QVERIFY(
        w.Path().contains(QStringLiteral("L2: pisanje nazaj bloka $00000400: zadetek v reži 64; "
                                         "prenos bloka $00000000: zadetek v reži 0")));
    for (int i = 0; i < 4; ++i)
      QVERIFY(w.W->StepBack());
    QVERIFY(!w.W->StepBack());
    QCOMPARE(w.Path(), QStringLiteral("Še noben dostop."));
    QVERIFY(!Child<QPushButton>(w.W, "btnNazaj")->isEnabled());
  }

  // F5 takes one whole access, a batch as many as it counts.
  void keysAndBatch() {
    SetRandomState(7);
    TSimSettings s = SmallL1();
    s.AddressPattern = apRandom;
    TfrmHierarhija w(s, {});
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F5);
    QCOMPARE(w.Hierarchy()->First().CompletedAccesses(), 1);
    Child<QSpinBox>(&w, "spnPaket")->setValue(250);
    Child<QPushButton>(&w, "btnPaket")->click();
    QCOMPARE(w.Hierarchy()->First().CompletedAccesses(), 251);
    QCOMPARE(w.findChild<QTableView *>(QStringLiteral("tblZgodovina"))->model()->rowCount(), 251);
    QCOMPARE(Child<QTableWidget>(&w, "tblRezultati")->item(0, 0)->text(), QStringLiteral("251"));
  }

  // Settings the hierarchy refuses leave the hierarchy simulated before, with the reason shown.
  // Each case chooses an item of a combo box, after another where the fault needs one.
  void refusals_data() {
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<QList<int>>("indices");
    // L2's 16-byte blocks under L1 at 64 bytes.
    // (The block sizes start at the exercises' one byte: item 6 is 64 bytes.)
    QTest::newRow("L2 block smaller than L1's") << QStringList{"L1_cbBlok"} << QList<int>{6};
    QTest::newRow("OPT below the first level") << QStringList{"L2_cbOrganizacija", "L2_cbZamenjava"}
                                               << QList<int>{orSetAssociative, rpOPT};
    // 1 KiB of 16-byte blocks has 64 slots: 128 sets are more than it has.
    QTest::newRow("more sets than slots")
        << QStringList{"L1_cbOrganizacija", "L1_cbMnozice"} << QList<int>{orSetAssociative, 6};
  }
  void refusals() {
    QFETCH(QStringList, controls);
    QFETCH(QList<int>, indices);
    TScriptWindow w;
    QVERIFY(w.W->StepAccess());
    const THierarchy *before = w.W->Hierarchy();
    for (qsizetype i = 0; i < controls.size(); ++i)
      Child<QComboBox>(w.W, controls[i].toLatin1().constData())->setCurrentIndex(indices[i]);
    QVERIFY(!w.W->Apply());
    QVERIFY(Child<QLabel>(w.W, "lblNapaka")
                ->text()
                .startsWith(QStringLiteral("Nastavitve niso sprejete: ")));
    QCOMPARE(w.W->Hierarchy(), before);
    QCOMPARE(w.W->Hierarchy()->First().CompletedAccesses(), 1);
    // Nothing on the pages is lost.
    for (qsizetype i = 0; i < controls.size(); ++i)
      QCOMPARE(Child<QComboBox>(w.W, controls[i].toLatin1().constData())->currentIndex(),
               indices[i]);
  }

  // Up to two levels below L1; the split L1 only with a trace.
  void levelsAndSplit() {
    TfrmHierarhija generated(SmallL1(), {});
    generated.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(!Child<QCheckBox>(&generated, "cbRazdeljen")->isEnabled());
    Child<QPushButton>(&generated, "btnDodaj")->click();
    QVERIFY(!Child<QPushButton>(&generated, "btnDodaj")->isEnabled());
    QVERIFY(generated.Apply());
    QCOMPARE(generated.Hierarchy()->LevelCount(), 3u);
    Child<QPushButton>(&generated, "btnOdstrani")->click();
    Child<QPushButton>(&generated, "btnOdstrani")->click();
    QVERIFY(!Child<QPushButton>(&generated, "btnOdstrani")->isEnabled());
    QVERIFY(generated.Apply());
    QCOMPARE(generated.Hierarchy()->LevelCount(), 1u);
    TScriptWindow traced;
    QVERIFY(Child<QCheckBox>(traced.W, "cbRazdeljen")->isEnabled());
  }

  // The first level's picture: a pixel per slot in its state, the current slot marked.
  void firstLevelPicture() {
    TScriptWindow w;
    for (int i = 0; i < 3; ++i)
      QVERIFY(w.W->StepAccess());
    const QImage image = Child<THierarchyPicture>(w.W, "slkHierarhija")->FirstLevelImage();
    QCOMPARE(image.width() * image.height(), 64); // a pixel per slot
    QCOMPARE(QColor(image.pixel(0, 0)), ViewColours::Current);
    QCOMPARE(QColor(image.pixel(1, 0)), ViewColours::EmptySlot);
  }

  // Beyond the cells a picture draws, a cell is a group coloured by the share valid and modified.
  void groupedCells() {
    QCOMPARE(LevelImage::SlotsPerCell(65536), 1u);
    QCOMPARE(LevelImage::SlotsPerCell(262144), 4u);
    QCOMPARE(LevelImage::GroupColour(0, 0, 4), ViewColours::EmptySlot);
    QCOMPARE(LevelImage::GroupColour(4, 0, 4), ViewColours::FullSlot);
    QCOMPARE(LevelImage::GroupColour(4, 4, 4), ViewColours::ModifiedSlot);
    const QColor half = LevelImage::GroupColour(2, 0, 4);
    QVERIFY(half != ViewColours::EmptySlot && half != ViewColours::FullSlot);
    std::vector<TCacheBlock> blocks(262144);
    for (std::size_t i = 0; i < blocks.size(); i += 2)
      blocks[i].Valid = true;
    const QImage image = LevelImage::Image(blocks, -1);
    QCOMPARE(static_cast<std::uint32_t>(image.width() * image.height()), LevelImage::MaxCells);
    QCOMPARE(image.pixel(0, 0), half.rgb());
  }

  // A level's picture kept from one drawing to the next equals the one drawn whole, through
  // changed slots, a moving current slot and another number of slots, also where a cell is a
  // group of slots.
  void keptPictureEqualsOneDrawnWhole() {
    std::mt19937 random(5);
    TLevelImageCache kept;
    for (const std::size_t slotCount : {std::size_t{64}, std::size_t{262144}, std::size_t{64}}) {
      std::vector<TCacheBlock> blocks(slotCount);
      for (int drawing = 0; drawing < 40; ++drawing) {
        for (int change = 0; change < 3; ++change) {
          TCacheBlock &b = blocks[random() % slotCount];
          b.Valid = random() % 4 != 0;
          b.Dirty = b.Valid && random() % 2 == 0;
        }
        const auto current = static_cast<std::int32_t>(random() % (slotCount + 1)) - 1;
        QCOMPARE(kept.Update(blocks, current), LevelImage::Image(blocks, current));
      }
    }
  }

  // In the window, after steps, a batch and steps back, every level's picture is the one drawn
  // whole from its blocks.
  void levelPicturesFollowTheAccesses() {
    SetRandomState(11);
    TSimSettings s = SmallL1();
    s.AddressPattern = apRandom;
    TfrmHierarhija w(s, {});
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    Child<QPushButton>(&w, "btnDodaj")->click();
    QVERIFY2(w.Apply(), qPrintable(Child<QLabel>(&w, "lblNapaka")->text()));
    QCOMPARE(w.Hierarchy()->LevelCount(), std::size_t{3});
    auto *picture = Child<THierarchyPicture>(&w, "slkHierarhija");
    Child<QSpinBox>(&w, "spnPaket")->setValue(7);
    std::mt19937 random(3);
    for (int move = 0; move < 300; ++move) {
      const unsigned kind = random() % 8;
      if (kind < 5)
        QVERIFY(w.StepAccess());
      else if (kind < 7)
        w.StepBack(); // none to take back at the start
      else
        Child<QPushButton>(&w, "btnPaket")->click();
      for (std::size_t level = 0; level < w.Hierarchy()->LevelCount(); ++level) {
        const std::int32_t current = w.LastStep() ? w.LastStep()->Levels[level].Slot : -1;
        QVERIFY2(picture->LevelPicture(level) ==
                     LevelImage::Image(w.Hierarchy()->Blocks(level), current),
                 qPrintable(QStringLiteral("move %1, level %2").arg(move).arg(level)));
      }
    }
  }

  // A run draws once a frame; what it took is all shown and in the history when it stops.
  void runShowsWhatItTook() {
    SetRandomState(7);
    TSimSettings s = SmallL1();
    s.AddressPattern = apRandom;
    TfrmHierarhija w(s, {});
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    for (int i = 0; i < 50; ++i)
      QVERIFY(w.RunStep());
    QVERIFY(w.StepBack()); // shows the run's accesses first, then takes the last back
    QCOMPARE(w.findChild<QTableView *>(QStringLiteral("tblZgodovina"))->model()->rowCount(), 49);
    QCOMPARE(Child<QTableWidget>(&w, "tblRezultati")->item(0, 0)->text(), QStringLiteral("49"));
  }

  // At every width the window takes, the two average times stand below the results table, whole
  // and over none of it.
  void averageTimesBelowTheTable() {
    TScriptWindow w;
    for (int i = 0; i < 3; ++i)
      QVERIFY(w.W->StepAccess());
    w.W->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.W));
    auto *table = Child<QTableWidget>(w.W, "tblRezultati");
    const auto inWindow = [&](const QWidget *widget) {
      return QRect(widget->mapTo(w.W, QPoint(0, 0)), widget->size());
    };
    for (int width = 700; width <= 1200; width += 50) {
      w.W->resize(width, w.W->height());
      QCoreApplication::processEvents();
      for (const char *name : {"lblPovprecniCas", "lblAmat"}) {
        const auto *label = Child<QLabel>(w.W, name);
        const QString where = QStringLiteral("%1 at %2 px").arg(QLatin1String(name)).arg(width);
        QVERIFY2(!inWindow(label).intersects(inWindow(table)), qPrintable(where));
        QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(where));
      }
    }
  }

  // From the settings window's menu: one window, brought forward when opened again.
  void openedFromTheMenu() {
    TfrmMain main;
    frmMain = &main;
    auto *item = main.findChild<QAction *>(QStringLiteral("mnuHierarhija"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("&Hierarhija predpomnilnikov ..."));
    item->trigger();
    QPointer<TfrmHierarhija> first = frmHierarhija.data();
    QVERIFY(first && first->isVisible());
    item->trigger();
    QCOMPARE(frmHierarhija.data(), first.data());
    QCOMPARE(main.findChildren<TfrmHierarhija *>().size(), 1);
    QCOMPARE(first->Hierarchy()->Settings.First.CacheSize, main.Settings.CacheSize);
    delete first.data();
    frmMain = nullptr;
  }

  // Every control the keyboard reaches has a name a screen reader says.
  void accessibleNames() {
    TScriptWindow w;
    for (QWidget *widget : w.W->findChildren<QWidget *>()) {
      // A tab bar names its tabs; a spin box's own line edit goes with the spin box.
      if (!(widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QTabBar *>(widget) ||
          widget->objectName().startsWith(QStringLiteral("qt_")))
        continue;
      const bool named =
          !widget->accessibleName().isEmpty() || qobject_cast<QAbstractButton *>(widget) != nullptr;
      QVERIFY2(named, qPrintable(widget->objectName()));
    }
  }
};

QTEST_MAIN(TestHierarchyWindow)
#include "tst_hierarchy.moc"
