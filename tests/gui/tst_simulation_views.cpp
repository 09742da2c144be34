// Paging the cache and memory views: titles, row labels and paging buttons on the first, a middle
// and the last page for small and large sizes, and the marks drawn again when a page comes back.

#include "SimulationTestSupport.h"
#include "legend/Legenda.h"

#include <QAccessible>
#include <QApplication>

#include <QtTest>

// Opens a simulation window with chosen cache, block and memory sizes, moves its two views by
// mouse, key, half-step or direct call, and reads back what they show. The class has no fields:
// each test builds its own window in w, so no page or mark carries over to the next test. QTest
// runs a slot that has a _data partner once for each row of that table. The expected values rest
// on two page sizes, 16 slots for the cache and 256 blocks, in 16 rows of 16 cells, for the
// memory.
class TestSimulationViews : public QObject {
  Q_OBJECT

private slots:
  void cachePaging_data() {
    // The u suffix on the numbers below matters: QTest checks the type of each streamed value
    // against its column, and a plain int does not pass for a uint.
    QTest::addColumn<uint>("cacheSize");
    QTest::addColumn<uint>("blockSize");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("lastRowLabel");
    QTest::addColumn<QStringList>("titles"); // first page, one page down, last page
    // The last label is (rows - 1) * blockSize in hex: 7 * 128 = 896 = $000380. With a single page
    // the test returns before it reads the second and third title, so those only fill the list.
    QTest::newRow("8 slots") << 1024u << 128u << 8 << "$000380"
                             << QStringList{"1 od 1", "1 od 1", "1 od 1"};
    QTest::newRow("16 slots") << 1024u << 64u << 16 << "$0003C0"
                              << QStringList{"1 od 1", "1 od 1", "1 od 1"};
    QTest::newRow("1 slot") << 1024u << 1024u << 1 << "$000000"
                            << QStringList{"1 od 1", "1 od 1", "1 od 1"};
    QTest::newRow("128 slots") << 2048u << 16u << 16 << "$0000F0"
                               << QStringList{"1 od 8", "2 od 8", "8 od 8"};
    QTest::newRow("65536 slots") << 1048576u << 16u << 16 << "$0000F0"
                                 << QStringList{"1 od 4096", "2 od 4096", "4096 od 4096"};
  }
  void cachePaging() {
    QFETCH(uint, cacheSize);
    QFETCH(uint, blockSize);
    QFETCH(int, rows);
    QFETCH(QString, lastRowLabel);
    QFETCH(QStringList, titles);
    TOpenSimulation w(StepSettings([&](TSimSettings &s) {
      s.CacheSize = cacheSize;
      s.BlockSize = blockSize;
    }));
    // The division gives 0 for fewer than 16 slots, which still take one page: 1024 / 128 / 16 = 0
    // becomes 1, while 2048 / 16 / 16 = 8.
    const int pages = std::max(1, static_cast<int>(cacheSize / blockSize / 16));
    // Row names count from 0, so finding rows - 1 and not finding rows pins the number of rows
    // exactly.
    QVERIFY(w->findChild<QWidget *>(QStringLiteral("pnlCacheBlock%1").arg(rows - 1)));
    QVERIFY(!w->findChild<QWidget *>(QStringLiteral("pnlCacheBlock%1").arg(rows)));
    QCOMPARE(w.Text(QStringLiteral("lblCacheAddr%1").arg(rows - 1)), lastRowLabel);
    QCOMPARE(w.Text("pnlCacheTitle"), titles[0]);
    QVERIFY(!w.Shown("btnCacheUp"));
    QCOMPARE(w.Shown("btnCacheDown"), pages > 1);
    if (pages == 1) return;

    QTest::mouseClick(w.Child<QToolButton>("btnCacheDown"), Qt::LeftButton);
    QCOMPARE(w.Text("pnlCacheTitle"), titles[1]);
    // Row 0 of the second page is slot 16, so with 16-byte blocks its label is 16 * 16 = 256 =
    // $000100.
    QCOMPARE(w.Text("lblCacheAddr0"),
             QStringLiteral("$%1").arg(16 * blockSize, 6, 16, QLatin1Char('0')).toUpper());
    QVERIFY(w.Shown("btnCacheUp"));
    QCOMPARE(w.Shown("btnCacheDown"), pages > 2);

    // The argument is a slot, not a page number. The last slot of 128 is 127, and 127 / 16 = 7
    // counted from 0 is the page titled 8.
    w->ShowCachePage(cacheSize / blockSize - 1);
    QCOMPARE(w.Text("pnlCacheTitle"), titles[2]);
    QVERIFY(w.Shown("btnCacheUp"));
    QVERIFY(!w.Shown("btnCacheDown"));
    QTest::mouseClick(w.Child<QToolButton>("btnCacheUp"), Qt::LeftButton);
    QCOMPARE(w.Text("pnlCacheTitle"), QStringLiteral("%1 od %2").arg(pages - 1).arg(pages));
  }

  void cachePageOfASlot() {
    TOpenSimulation w(StepSettings());
    // Slot 37 lies on page 37 / 16 = 2 counted from 0, the third. That page starts at slot 32, not
    // at 37: 32 * 16 = $000200, and its last row is slot 47, 47 * 16 = $0002F0.
    w->ShowCachePage(37);
    QCOMPARE(w.Text("pnlCacheTitle"), QStringLiteral("3 od 8"));
    QCOMPARE(w.Text("lblCacheAddr0"), QStringLiteral("$000200"));
    QCOMPARE(w.Text("lblCacheAddr15"), QStringLiteral("$0002F0"));
  }

  // The current slot is drawn blue whenever its page is drawn; other pages show no slot in blue.
  void cacheMarkComesBackWithItsPage() {
    TOpenSimulation w(StepSettings());
    w.PressF5(2);
    QCOMPARE(w.BlueCacheRows(), QList<int>{0});
    QTest::mouseClick(w.Child<QToolButton>("btnCacheDown"), Qt::LeftButton);
    QVERIFY(w.BlueCacheRows().isEmpty());
    QTest::mouseClick(w.Child<QToolButton>("btnCacheUp"), Qt::LeftButton);
    QCOMPARE(w.BlueCacheRows(), QList<int>{0});
    // The next half-step that uses the slot brings the view back to it.
    QTest::mouseClick(w.Child<QToolButton>("btnCacheDown"), Qt::LeftButton);
    // The view stands on page 2 here, so the title below proves that the half-step itself turned
    // the page back.
    w.PressF5();
    QCOMPARE(w.Text("pnlCacheTitle"), QStringLiteral("1 od 8"));
    QCOMPARE(w.BlueCacheRows(), QList<int>{0});
  }

  void memoryPaging_data() {
    QTest::addColumn<uint>("memorySize");
    QTest::addColumn<uint>("blockSize");
    QTest::addColumn<int>("rows");
    // An address, not a page number: the memory size less one page of 256 blocks, as in 16777216 -
    // 256 * 16 = 0xFFF000. A 0 also tells the test that there is just one page.
    QTest::addColumn<uint>("lastPage");      // address of the last page
    QTest::addColumn<QStringList>("titles"); // first page, one page down, last page
    QTest::newRow("64 blocks") << 262144u << 4096u << 4 << 0u
                               << QStringList{"1 od 1", "1 od 1", "1 od 1"};
    QTest::newRow("256 blocks") << 262144u << 1024u << 16 << 0u
                                << QStringList{"1 od 1", "1 od 1", "1 od 1"};
    QTest::newRow("1048576 blocks") << 16777216u << 16u << 16 << 0xFFF000u
                                    << QStringList{"1 od 4096", "2 od 4096", "4096 od 4096"};
    QTest::newRow("16777216 blocks") << 268435456u << 16u << 16 << 0xFFFF000u
                                     << QStringList{"1 od 65536", "2 od 65536", "65536 od 65536"};
  }
  void memoryPaging() {
    QFETCH(uint, memorySize);
    QFETCH(uint, blockSize);
    QFETCH(int, rows);
    QFETCH(uint, lastPage);
    QFETCH(QStringList, titles);
    TOpenSimulation w(StepSettings([&](TSimSettings &s) {
      s.MemorySize = memorySize;
      s.BlockSize = blockSize;
      // Keeps the cache at least one block large: blocks of 4096 bytes would not fit into 2048.
      s.CacheSize = std::max(2048u, blockSize);
    }));
    QVERIFY(w->findChild<QWidget *>(QStringLiteral("lblMemoryAddr%1").arg(rows - 1)));
    QVERIFY(!w->findChild<QWidget *>(QStringLiteral("lblMemoryAddr%1").arg(rows)));
    // Each row has 16 cells, so 4 rows end at shpMemoryBlock63 and 16 rows at shpMemoryBlock255.
    QVERIFY(w->findChild<QWidget *>(QStringLiteral("shpMemoryBlock%1").arg(16 * rows - 1)));
    QVERIFY(!w->findChild<QWidget *>(QStringLiteral("shpMemoryBlock%1").arg(16 * rows)));
    // A row label is the address of the row's first block: for the fourth row with 4096-byte
    // blocks, 16 * 3 * 4096 = $00030000.
    QCOMPARE(
        w.Text(QStringLiteral("lblMemoryAddr%1").arg(rows - 1)),
        QStringLiteral("$%1").arg(16 * (rows - 1) * blockSize, 8, 16, QLatin1Char('0')).toUpper());
    QCOMPARE(w.Text("pnlMemoryTitle"), titles[0]);
    QVERIFY(!w.Shown("btnMemoryUp"));
    const bool severalPages = lastPage > 0;
    QCOMPARE(w.Shown("btnMemoryDown"), severalPages);
    if (!severalPages) return;

    QTest::mouseClick(w.Child<QToolButton>("btnMemoryDown"), Qt::LeftButton);
    QCOMPARE(w.Text("pnlMemoryTitle"), titles[1]);
    QCOMPARE(w.Text("lblMemoryAddr0"),
             QStringLiteral("$%1").arg(256 * blockSize, 8, 16, QLatin1Char('0')).toUpper());
    QVERIFY(w.Shown("btnMemoryUp"));
    // Holds without a condition because the table's sizes with several pages have at least 4096 of
    // them, so the second is not the last.
    QVERIFY(w.Shown("btnMemoryDown"));

    w->ShowMemoryPage(lastPage);
    QCOMPARE(w.Text("pnlMemoryTitle"), titles[2]);
    QCOMPARE(w.Text("lblMemoryAddr0"),
             QStringLiteral("$%1").arg(lastPage, 8, 16, QLatin1Char('0')).toUpper());
    QVERIFY(w.Shown("btnMemoryUp"));
    QVERIFY(!w.Shown("btnMemoryDown"));
  }

  void memoryPageOfAnAddress() {
    TOpenSimulation w(StepSettings());
    // Cell 35 on the first page is block 35, and 35 * 16 = 560 = $230.
    QCOMPARE(w.Child<QWidget>("shpMemoryBlock35")->toolTip(), QStringLiteral("$00000230"));
    // A page covers 256 * 16 = 0x1000 bytes, so 0x12345 is on page 0x12 = 18 counted from 0, the
    // nineteenth. The offset 0x345 / 16 = 52 gives the cell in row 3, column 4.
    w->ShowMemoryPage(0x12345);
    w->MarkMemoryBlock(0x12345);
    QCOMPARE(w.Text("pnlMemoryTitle"), QStringLiteral("19 od 4096"));
    QCOMPARE(w.Text("lblMemoryAddr0"), QStringLiteral("$00012000"));
    QCOMPARE(w.BlueMemoryCells(), QList<int>{16 * 3 + 4});
    QCOMPARE(w.Child<QWidget>("shpMemoryBlock0")->toolTip(), QStringLiteral("$00012000"));
    // An address on another page marks nothing.
    w->ShowMemoryPage(0x12345);
    // The offset in the page is again 0x345, so a mark placed by offset alone, without comparing
    // pages, would wrongly turn cell 52 blue.
    w->MarkMemoryBlock(0x22345);
    QVERIFY(w.BlueMemoryCells().isEmpty());
  }

  // A memory of 64 blocks has 64 cells: an address beyond it marks nothing and reaches no cell.
  void addressBeyondASmallMemory() {
    TOpenSimulation w(StepSettings([](TSimSettings &s) {
      s.MemorySize = 262144;
      s.BlockSize = 4096;
      s.CacheSize = 8192;
    }));
    // This is block 64 + 10 = 74, within the first 256 blocks that a full page would hold, but the
    // cells here end at 63. The page number alone therefore cannot rule it out.
    w->ShowMemoryPage(262144 + 4096 * 10);
    w->MarkMemoryBlock(262144 + 4096 * 10);
    QVERIFY(w.BlueMemoryCells().isEmpty());
    // Block 10 does exist, so its mark shows that the view still works after the address outside
    // the memory.
    w->ShowMemoryPage(4096 * 10);
    w->MarkMemoryBlock(4096 * 10);
    QCOMPARE(w.BlueMemoryCells(), QList<int>{10});
  }

  void memoryMarkComesBackWithItsPage_data() {
    QTest::addColumn<int>("halfSteps");
    QTest::addColumn<bool>("marked");
    // One half-step stops inside the first access, a miss; six stop after a read hit, which must
    // leave no blue cell.
    QTest::newRow("after a miss: marked") << 1 << true;
    QTest::newRow("after a read hit: not marked") << 6 << false;
  }
  void memoryMarkComesBackWithItsPage() {
    QFETCH(int, halfSteps);
    QFETCH(bool, marked);
    TOpenSimulation w(StepSettings());
    w.PressF5(halfSteps);
    QCOMPARE(!w.BlueMemoryCells().isEmpty(), marked);
    // Two pages down and two up, so the first page is drawn anew on return and the mark has to
    // come from the window's state, not from cells left untouched.
    QTest::mouseClick(w.Child<QToolButton>("btnMemoryDown"), Qt::LeftButton);
    QTest::mouseClick(w.Child<QToolButton>("btnMemoryDown"), Qt::LeftButton);
    QCOMPARE(w.Text("pnlMemoryTitle"), QStringLiteral("3 od 4096"));
    QVERIFY(w.BlueMemoryCells().isEmpty());
    QTest::mouseClick(w.Child<QToolButton>("btnMemoryUp"), Qt::LeftButton);
    QTest::mouseClick(w.Child<QToolButton>("btnMemoryUp"), Qt::LeftButton);
    QCOMPARE(w.BlueMemoryCells(), marked ? QList<int>{0} : QList<int>{});
    // The accessible name carries the mark in words, so it must appear and vanish together with
    // the blue colour.
    QCOMPARE(w.Child<QWidget>("shpMemoryBlock0")->accessibleName(),
             marked ? QStringLiteral("$00000000, trenutni blok") : QStringLiteral("$00000000"));
  }

  // The transfer of a write hit marks the memory block only when the word goes on to memory,
  // under write-through; under write-back no mark is drawn, nor brought back by paging.
  void memoryMarkAfterAWriteHit_data() {
    QTest::addColumn<int>("writeHit");
    QTest::addColumn<bool>("marked");
    QTest::newRow("write-through") << int(mpWriteThrough) << true;
    QTest::newRow("write-back") << int(mpWriteBack) << false;
  }
  void memoryMarkAfterAWriteHit() {
    QFETCH(int, writeHit);
    QFETCH(bool, marked);
    TOpenSimulation w(StepSettings([&](TSimSettings &s) {
      // With writes only, the second access is sure to be a write, which the hit below depends on.
      s.WritePercent = 100;
      s.WriteHit = static_cast<TWriteHitPolicy>(writeHit);
    }));
    w.PressF5(4); // a write miss into slot 0, then a write hit on it
    // Guards the setup: the phase is back at Lookup, while IsHit and IsWrite still describe the
    // access just finished. Otherwise the marks below would be judged after some other kind of
    // access.
    QVERIFY(w->Model().IsHit() && w->Model().IsWrite() && w->Model().Phase() == TPhase::Lookup);
    const QList<int> mark = marked ? QList<int>{0} : QList<int>{};
    const QString name =
        marked ? QStringLiteral("$00000000, trenutni blok") : QStringLiteral("$00000000");
    QCOMPARE(w.BlueMemoryCells(), mark);
    QCOMPARE(w.Child<QWidget>("shpMemoryBlock0")->accessibleName(), name);
    QTest::mouseClick(w.Child<QToolButton>("btnMemoryDown"), Qt::LeftButton);
    QVERIFY(w.BlueMemoryCells().isEmpty());
    QTest::mouseClick(w.Child<QToolButton>("btnMemoryUp"), Qt::LeftButton);
    QCOMPARE(w.BlueMemoryCells(), mark);
    QCOMPARE(w.Child<QWidget>("shpMemoryBlock0")->accessibleName(), name);
  }

  // Keyboard users reach the paging buttons and the legend button with Tab, after the controls
  // of the window's design, and press them with the space bar; buttons hidden on the first
  // pages are skipped.
  void pagingAndLegendButtonsByKeyboard() {
    TOpenSimulation w(StepSettings([](TSimSettings &s) { s.RunMode = rmAnimated; }));
    w->activateWindow();
    // Focus needs an active window; without one QApplication::focusWidget() may be null, and the
    // loop below sends keys to it and reads its name.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w.Child<QPushButton>("btnPlayPause")->setFocus();
    // The order is a ring that starts from and returns to btnPlayPause. btnCacheUp and btnMemoryUp
    // are absent because both views stand on their first page.
    const char *chain[] = {"btnNaprej",     "btnKonec",  "btnCacheDown",
                           "btnMemoryDown", "btnLegend", "btnPlayPause"};
    for (const char *name : chain) {
      // The key goes to the widget that has the focus now, so each pass starts where the one
      // before ended.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
    // What a screen reader says of each of them.
    const std::pair<const char *, const char *> names[] = {
        {"btnCacheUp", "Prejšnja stran predpomnilnika"},
        {"btnCacheDown", "Naslednja stran predpomnilnika"},
        {"btnMemoryUp", "Prejšnja stran pomnilnika"},
        {"btnMemoryDown", "Naslednja stran pomnilnika"},
        {"btnLegend", "Legenda"}};
    // Covers the two hidden buttons as well, since a name does not depend on visibility. The
    // expected names contain letters outside ASCII, hence fromUtf8 and not fromLatin1 as above.
    for (const auto &[button, name] : names)
      QCOMPARE(
          QAccessible::queryAccessibleInterface(w.Child<QWidget>(button))->text(QAccessible::Name),
          QString::fromUtf8(name));

    auto press = [&](const char *name) {
      auto *button = w.Child<QToolButton>(name);
      button->setFocus();
      QTest::keyClick(button, Qt::Key_Space);
    };
    // Down has to come before up in each pair: the up button is hidden on the first page and could
    // not take the focus.
    press("btnCacheDown");
    QCOMPARE(w.Text("pnlCacheTitle"), QStringLiteral("2 od 8"));
    press("btnCacheUp");
    QCOMPARE(w.Text("pnlCacheTitle"), QStringLiteral("1 od 8"));
    press("btnMemoryDown");
    QCOMPARE(w.Text("pnlMemoryTitle"), QStringLiteral("2 od 4096"));
    press("btnMemoryUp");
    QCOMPARE(w.Text("pnlMemoryTitle"), QStringLiteral("1 od 4096"));
    press("btnLegend");
    QVERIFY(!frmLegenda.isNull());
    QCOMPARE(w->Model().Addresses(), 0); // none of these keys stepped
  }
};

// Supplies main() with a QApplication and runs the private slots. The .moc file is included after
// it because a Q_OBJECT class defined in a .cpp needs its generated code in the same file.
QTEST_MAIN(TestSimulationViews)
#include "tst_simulation_views.moc"
