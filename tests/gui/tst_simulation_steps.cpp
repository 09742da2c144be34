// Half-steps as the window shows them: the default scenario, every kind of half-step under the
// write policies, the write-back half-step, the set indicator, and what a screen reader is told.

#include "SimulationTestSupport.h"
#include "widgets/HexText.h"
#include "widgets/PictureList.h"

#include <QLocale>
#include <QtTest>

#include <clocale>
#include <string>

namespace {
constexpr int Hidden = -1;
}

class TestSimulationSteps : public QObject {
  Q_OBJECT

private slots:
  void cleanup() { QLocale::setDefault(QLocale::c()); }

  // The first simulation after the program starts, every setting at its default.
  void defaultScenarioResults() {
    TOpenSimulation w(StepSettings());
    w.PressF5(20);
    QCOMPARE(w.Text("lblAddresses"), QStringLiteral("10"));
    QCOMPARE(w.Text("lblWriteAccesses"), QStringLiteral("(2)"));
    QCOMPARE(w.Text("lblHits"), QStringLiteral("8"));
    QCOMPARE(w.Text("lblMemAcc"), QStringLiteral("4"));
    QCOMPARE(w.Text("lblHitRatio"), QStringLiteral("0.800"));
    QCOMPARE(w.Text("lblAvAccess"), QStringLiteral("273 ns"));
    w.PressF5(12);
    QCOMPARE(w.Text("lblAddresses"), QStringLiteral("16"));
    QCOMPARE(w.Text("lblWriteAccesses"), QStringLiteral("(5)"));
    QCOMPARE(w.Text("lblHits"), QStringLiteral("13"));
    QCOMPARE(w.Text("lblMemAcc"), QStringLiteral("8"));
    QCOMPARE(w.Text("lblHitRatio"), QStringLiteral("0.813"));
    QCOMPARE(w.Text("lblAvAccess"), QStringLiteral("311 ns"));
  }

  void hitRatioUsesTheUsersDecimalSeparator() {
    QLocale::setDefault(QLocale(QLocale::Slovenian, QLocale::Slovenia));
    TOpenSimulation w(StepSettings());
    w.PressF5(32);
    QCOMPARE(w.Text("lblHitRatio"), QStringLiteral("0,813"));
  }

  // Qt sets the C library's locale from the user's; with a comma as its decimal separator the
  // figure must still be exact.
  void hitRatioUnderACommaNumericLocale() {
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char *found = nullptr;
    for (const char *name : {"sl_SI.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "sl_SI.utf8"})
      if (std::setlocale(LC_NUMERIC, name)) {
        found = name;
        break;
      }
    if (!found) QSKIP("no locale with a decimal comma is installed");
    TOpenSimulation w(StepSettings());
    w.PressF5(32);
    const QString shown = w.Text("lblHitRatio");
    std::setlocale(LC_NUMERIC, previous.c_str());
    QCOMPARE(shown, QStringLiteral("0.813"));
  }

  // The first accesses of the default scenario: access 1 (address 2) is a write that misses,
  // access 2 a write hit, access 3 a read hit, access 8 (address 16) a read miss into slot 1.
  void defaultScenarioPresentation() {
    TOpenSimulation w(StepSettings());
    w.PressF5();
    QCOMPARE(w.Child<TColourPanel>("pnlRequestedAddress")->Text(), QStringLiteral("$00000002"));
    QCOMPARE(w.Fill("pnlRequestedAddress"), Colour::LightRed);
    QVERIFY(w.Shown("lblIndWrite"));
    QVERIFY(!w.Shown("lblIndRead"));
    QCOMPARE(w.Arrow("imgCPUCache"), Picture::RedRight);
    QCOMPARE(w.Arrow("imgCacheMem"), Picture::BlueRight);
    QVERIFY(w.BlueCacheRows().isEmpty());
    QCOMPARE(w.BlueMemoryCells(), QList<int>{0});
    QCOMPARE(w.Text("lblAvAccess"), QStringLiteral("0 ns"));

    w.PressF5(); // the block fetched into slot 0, the word written
    QCOMPARE(w.Arrow("imgCPUCache"), Picture::GreenRight);
    QCOMPARE(w.Arrow("imgCacheMem"), Picture::GreenLeft);
    QCOMPARE(w.BlueCacheRows(), QList<int>{0});
    QCOMPARE(w.Child<TColourPanel>("pnlCacheBlock0")->Text(), QStringLiteral("$00000000"));
    QCOMPARE(w.Child<TColourPanel>("pnlCacheBlock0")->TextColour(), QColor(Qt::white));

    w.PressF5(); // access 2: a write that hits
    QCOMPARE(w.Arrow("imgCPUCache"), Picture::BlueRight);
    QCOMPARE(w.Arrow("imgCacheMem"), Hidden);
    QVERIFY(w.BlueMemoryCells().isEmpty());
    w.PressF5(); // written through to memory
    QCOMPARE(w.Arrow("imgCPUCache"), Picture::GreenRight);
    QCOMPARE(w.Arrow("imgCacheMem"), Picture::GreenRight);
    QCOMPARE(w.BlueMemoryCells(), QList<int>{0});

    w.PressF5(2); // access 3: a read hit
    QCOMPARE(w.Fill("pnlRequestedAddress"), Colour::Aqua);
    QVERIFY(w.Shown("lblIndRead"));
    QVERIFY(!w.Shown("lblIndWrite"));
    QCOMPARE(w.Arrow("imgCPUCache"), Picture::GreenLeft);
    QCOMPARE(w.Arrow("imgCacheMem"), Hidden);

    w.PressF5(9); // access 8 looks up address 16 and misses
    QCOMPARE(w.Child<TColourPanel>("pnlRequestedAddress")->Text(), QStringLiteral("$00000010"));
    QCOMPARE(w.Arrow("imgCPUCache"), Picture::RedRight);
    QVERIFY(w.BlueCacheRows().isEmpty());
    QCOMPARE(w.Fill("pnlCacheBlock0"), Colour::Teal); // written by access 2
    QCOMPARE(w.BlueMemoryCells(), QList<int>{1});
    w.PressF5();
    QCOMPARE(w.BlueCacheRows(), QList<int>{1});
    QCOMPARE(w.Child<TColourPanel>("pnlCacheBlock1")->Text(), QStringLiteral("$00000010"));
  }

  void shiftedF5Steps_data() {
    QTest::addColumn<int>("modifiers");
    QTest::newRow("shift") << int(Qt::ShiftModifier);
    QTest::newRow("control") << int(Qt::ControlModifier);
    QTest::newRow("alt") << int(Qt::AltModifier);
    QTest::newRow("control+shift") << int(Qt::ControlModifier | Qt::ShiftModifier);
  }
  void shiftedF5Steps() {
    QFETCH(int, modifiers);
    TOpenSimulation w(StepSettings());
    QTest::keyClick(w.get(), Qt::Key_F5, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w->Model().Addresses(), 1);
    QCOMPARE(w.Text("lblAddresses"), QStringLiteral("1"));
  }

  // Each kind of half-step under the write policies, with all accesses reads or all writes.
  void presentation_data() {
    QTest::addColumn<int>("writePercent");
    QTest::addColumn<int>("writeHit");
    QTest::addColumn<int>("writeMiss");
    QTest::addColumn<int>("halfSteps");
    QTest::addColumn<int>("cpuCache");
    QTest::addColumn<int>("cacheMem");
    QTest::addColumn<QList<int>>("blueSlots");
    QTest::addColumn<QList<int>>("blueCells");
    const QList<int> none, first{0};
    const int wt = mpWriteThrough, wb = mpWriteBack, alloc = mpWriteAllocate,
              around = mpWriteAround;
    QTest::newRow("read miss, look-up")
        << 0 << wt << alloc << 1 << Picture::RedRight << Picture::BlueRight << none << first;
    QTest::newRow("read miss, fetch")
        << 0 << wt << alloc << 2 << Picture::GreenLeft << Picture::GreenLeft << first << first;
    QTest::newRow("read hit, look-up")
        << 0 << wt << alloc << 3 << Picture::BlueRight << Hidden << first << none;
    QTest::newRow("read hit, transfer")
        << 0 << wt << alloc << 4 << Picture::GreenLeft << Hidden << first << none;
    QTest::newRow("write miss, allocate")
        << 100 << wt << alloc << 2 << Picture::GreenRight << Picture::GreenLeft << first << first;
    QTest::newRow("write hit, write-through")
        << 100 << wt << alloc << 4 << Picture::GreenRight << Picture::GreenRight << first << first;
    QTest::newRow("write hit, write-back")
        << 100 << wb << alloc << 4 << Picture::GreenRight << Hidden << first << none;
    QTest::newRow("write miss around, look-up")
        << 100 << wt << around << 1 << Picture::RedRight << Picture::BlueRight << none << first;
    QTest::newRow("write miss around, write")
        << 100 << wt << around << 2 << Picture::GreenBar << Picture::GreenRight << none << first;
    // The next write misses too: nothing was placed, and the cache view is left alone.
    QTest::newRow("write miss around, again")
        << 100 << wt << around << 3 << Picture::RedRight << Picture::BlueRight << none << first;
  }
  void presentation() {
    QFETCH(int, writePercent);
    QFETCH(int, writeHit);
    QFETCH(int, writeMiss);
    QFETCH(int, halfSteps);
    QFETCH(int, cpuCache);
    QFETCH(int, cacheMem);
    QFETCH(QList<int>, blueSlots);
    QFETCH(QList<int>, blueCells);
    TOpenSimulation w(StepSettings([&](TSimSettings &s) {
      s.WritePercent = writePercent;
      s.WriteHit = static_cast<TWriteHitPolicy>(writeHit);
      s.WriteMiss = static_cast<TWriteMissPolicy>(writeMiss);
    }));
    w.PressF5(halfSteps);
    QCOMPARE(w.Arrow("imgCPUCache"), cpuCache);
    QCOMPARE(w.Arrow("imgCacheMem"), cacheMem);
    QCOMPARE(w.BlueCacheRows(), blueSlots);
    QCOMPARE(w.BlueMemoryCells(), blueCells);
    QCOMPARE(w.Fill("pnlRequestedAddress"), writePercent ? Colour::LightRed : Colour::Aqua);
    QCOMPARE(w.Shown("lblIndWrite"), writePercent != 0);
  }

  // A write hit under write-back leaves the slot blue; its teal shows when its page is redrawn.
  void modifiedSlotTurnsTealOnRedraw() {
    TOpenSimulation w(StepSettings([](TSimSettings &s) {
      s.WritePercent = 100;
      s.WriteHit = mpWriteBack;
    }));
    w.PressF5(4);
    QCOMPARE(w.Fill("pnlCacheBlock0"), Colour::Blue);
    QVERIFY(w->Model().Blocks()[0].Dirty);
    QTest::mouseClick(w.Child<QToolButton>("btnCacheDown"), Qt::LeftButton);
    QTest::mouseClick(w.Child<QToolButton>("btnCacheUp"), Qt::LeftButton);
    QCOMPARE(w.Fill("pnlCacheBlock0"), Colour::Blue); // still the current slot
    QCOMPARE(w.Child<TColourPanel>("pnlCacheBlock0")->TextColour(), QColor(Qt::white));
    w.PressF5(14); // on to address 16, which misses: slot 0 is no longer current
    QCOMPARE(w.Fill("pnlCacheBlock0"), Colour::Teal);
    QCOMPARE(w.Child<TColourPanel>("pnlCacheBlock0")->TextColour(), QColor(Qt::black));
  }

  // A miss that displaces a modified block under write-back: 64 slots of 16 bytes, mapped
  // directly, 8-byte words, all writes. Block 1 is written after its fetch; block 65 maps to
  // slot 1 and displaces it.
  void writeBackHalfSteps() {
    TOpenSimulation w(StepSettings([](TSimSettings &s) {
      s.Organization = orDirect;
      s.CacheSize = 1024;
      s.WordSize = 8;
      s.WritePercent = 100;
      s.WriteHit = mpWriteBack;
    }));
    QVERIFY(w.StepUntil([](const TCacheModel &m) {
      return m.Phase() == TPhase::Transfer && !m.IsHit() && m.CurAddress() == 65 * 16;
    }));
    QCOMPARE(w.Arrow("imgCPUCache"), Picture::RedRight);
    QCOMPARE(w.Arrow("imgCacheMem"), Picture::BlueRight);
    const std::int64_t memAccesses = w->Model().MemAccesses();

    w.PressF5(); // the write-back
    QVERIFY(w->Model().FetchPending());
    QCOMPARE(w->Model().MemAccesses(), memAccesses + 1);
    QCOMPARE(w.Arrow("imgCPUCache"), Hidden);
    QCOMPARE(w.Arrow("imgCacheMem"), Picture::GreenRight);
    QCOMPARE(w.BlueCacheRows(), QList<int>{1});
    QCOMPARE(w.Child<TColourPanel>("pnlCacheBlock1")->Text(), QStringLiteral("$00000410"));
    QCOMPARE(w.Text("pnlMemoryTitle"), QStringLiteral("1 od 4096"));
    QCOMPARE(w.BlueMemoryCells(), QList<int>{1}); // the displaced block at address 16
    QCOMPARE(w.Text("lblMemAcc"), QString::number(memAccesses + 1));

    w.PressF5(); // the fetch
    QVERIFY(!w->Model().FetchPending());
    QCOMPARE(w->Model().Phase(), TPhase::Lookup);
    QCOMPARE(w->Model().MemAccesses(), memAccesses + 2);
    QCOMPARE(w.Arrow("imgCPUCache"), Picture::GreenRight);
    QCOMPARE(w.Arrow("imgCacheMem"), Picture::GreenLeft);
    QCOMPARE(w.BlueCacheRows(), QList<int>{1});
    QCOMPARE(w.Text("pnlMemoryTitle"), QStringLiteral("1 od 4096"));
    QCOMPARE(w.BlueMemoryCells(), QList<int>{65 % 256});
  }

  // Sequential blocks fall into sets 0, 1, 2, ... in turn; each placement moves the highlight.
  void setIndicatorMoves() {
    TOpenSimulation w(StepSettings([](TSimSettings &s) {
      s.Organization = orSetAssociative;
      s.Sets = 4;
      s.WritePercent = 0;
    }));
    auto look = [&](int n) { return w.Child<TSetLabel>(QStringLiteral("sb%1").arg(n)); };
    w.PressF5(2); // block 0 into set 0: sb0 turned white, then blue
    QCOMPARE(look(0)->Fill(), Colour::Blue);
    QCOMPARE(look(0)->CaptionColor(), QColor(Qt::white));
    QVERIFY(w.StepUntil(
        [](const TCacheModel &m) { return m.CurSet() == 1 && m.Phase() == TPhase::Lookup; }));
    QCOMPARE(look(0)->Fill(), Colour::White);
    QCOMPARE(look(0)->CaptionColor(), w->palette().color(QPalette::WindowText));
    QCOMPARE(look(1)->Fill(), Colour::Blue);
    QVERIFY(w.StepUntil(
        [](const TCacheModel &m) { return m.CurSet() == 2 && m.Phase() == TPhase::Lookup; }));
    QCOMPARE(look(1)->Fill(), Colour::White);
    QCOMPARE(look(2)->Fill(), Colour::Blue);
    QCOMPARE(look(3)->Fill(), Colour::White);
  }

  void writeAroundLeavesTheSetIndicator() {
    TOpenSimulation w(StepSettings([](TSimSettings &s) {
      s.Organization = orSetAssociative;
      s.Sets = 4;
      s.WritePercent = 100;
      s.WriteMiss = mpWriteAround;
    }));
    w.PressF5(40);
    for (int n = 0; n < 4; ++n)
      QCOMPARE(w.Child<TSetLabel>(QStringLiteral("sb%1").arg(n))->Fill(), Colour::White);
  }

  void segmentBoxShowsTheSegment() {
    TOpenSimulation w(StepSettings([](TSimSettings &s) { s.AddressPattern = apSegment; }));
    w.PressF5();
    const TCacheModel &model = w->Model();
    QCOMPARE(w.Text("lblStartAddr"), HexText(static_cast<std::uint32_t>(model.SegStart()), 8));
    QCOMPARE(w.Text("lblSize"), HexText(static_cast<std::uint32_t>(model.SegSize()), 8));
  }

  // A batch draws its last pass alone: a segment begun before it never reaches the box, which
  // keeps what it showed last.
  void batchShowsOnlyTheLastSegment() {
    const TSimSettings settings = StepSettings([](TSimSettings &s) {
      s.AddressPattern = apSegment;
      s.RunMode = rmBatch;
      s.AddressCount = 1000;
    });
    constexpr std::uint32_t Start = 4711;
    // The engine alone, from the same state of the random source: did the last pass begin a
    // segment, and where does the run end?
    SetRandomState(Start);
    TCacheModel engine(settings);
    bool lastPassBegan = false;
    bool earlierBegan = false;
    for (int halfStep = 0; halfStep < 2 * settings.AddressCount; ++halfStep) {
      const bool began = engine.HalfStep().NewSegment;
      (halfStep >= 2 * settings.AddressCount - 2 ? lastPassBegan : earlierBegan) |= began;
    }
    QVERIFY(earlierBegan);

    TOpenSimulation w(settings);
    SetRandomState(Start); // the window seeded the source from the clock
    w.Child<QPushButton>("btnPlayPause")->click();
    QCOMPARE(w->Model().SegStart(), engine.SegStart());
    QCOMPARE(w.Text("lblStartAddr"), lastPassBegan
                                         ? HexText(static_cast<std::uint32_t>(engine.SegStart()), 8)
                                         : QStringLiteral("$00000000"));
    QCOMPARE(w.Text("lblSize"), lastPassBegan
                                    ? HexText(static_cast<std::uint32_t>(engine.SegSize()), 8)
                                    : QStringLiteral("$00000000"));
    QVERIFY(engine.SegStart() != 0 || engine.SegSize() != 0);
  }

  // What a screen reader reads: the access, the arrows, the slots and cells.
  void accessibleNames() {
    TOpenSimulation w(StepSettings());
    w.PressF5();
    QCOMPARE(w.Child<QWidget>("pnlRequestedAddress")->accessibleName(),
             QStringLiteral("Zahtevani naslov $00000002, pisanje"));
    QCOMPARE(w.Child<QWidget>("imgCPUCache")->accessibleName(),
             QStringLiteral("Neuspešno iskanje v predpomnilniku"));
    QCOMPARE(w.Child<QWidget>("imgCacheMem")->accessibleName(),
             QStringLiteral("Uspešno iskanje v pomnilniku"));
    QCOMPARE(w.Child<QWidget>("shpMemoryBlock0")->accessibleName(),
             QStringLiteral("$00000000, trenutni blok"));
    // The hint of a cell names its block alone, marked or not.
    QCOMPARE(w.Child<QWidget>("shpMemoryBlock0")->toolTip(), QStringLiteral("$00000000"));
    QCOMPARE(w.Child<QWidget>("shpMemoryBlock35")->accessibleName(), QStringLiteral("$00000230"));
    QCOMPARE(w.Child<QWidget>("shpMemoryBlock35")->toolTip(), QStringLiteral("$00000230"));
    QCOMPARE(w.Child<QWidget>("pnlCacheBlock0")->accessibleName(), QStringLiteral("Prazen blok"));
    w.PressF5();
    QCOMPARE(w.Child<QWidget>("imgCacheMem")->accessibleName(),
             QStringLiteral("Prenos podatkov iz pomnilnika v predpomnilnik"));
    // Access 1 is a write: the block it placed is modified at once.
    QCOMPARE(w.Child<QWidget>("pnlCacheBlock0")->accessibleName(),
             QStringLiteral("Poln in spremenjen blok $00000000, trenutni blok"));
    w.PressF5(2); // a write hit
    w.PressF5(12);
    QCOMPARE(w.Child<QWidget>("pnlCacheBlock0")->accessibleName(),
             QStringLiteral("Poln in spremenjen blok $00000000"));
    QCOMPARE(w.Child<QWidget>("shpMemoryBlock0")->accessibleName(), QStringLiteral("$00000000"));
  }
};

QTEST_MAIN(TestSimulationSteps)
#include "tst_simulation_steps.moc"
