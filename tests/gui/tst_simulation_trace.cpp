// A trace in place of the generator: its accesses in order, to its end in each run mode, where
// the window says so and nothing more happens.

#include "SimulationTestSupport.h"
#include "explain/Figures.h"
#include "model/Results.h"
#include "sweep/Sweep.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// Six accesses: a read miss, a write hit in the same block, two misses, a read hit, a write miss.
std::shared_ptr<const TTrace> SmallTrace() {
  auto trace = std::make_shared<TTrace>();
  trace->Accesses = {{0x1230, false}, {0x1234, true},  {0x8000, false},
                     {0x4440, false}, {0x8008, false}, {0x2002, true}};
  trace->Counts.AccessesKept = 6;
  return trace;
}

TSimulationSource TraceSource(std::shared_ptr<const TTrace> trace = SmallTrace()) {
  return {std::move(trace), QStringLiteral("sled.txt"), std::nullopt};
}

TSimSettings TraceSettings(TRunMode mode) {
  return StepSettings([&](TSimSettings &s) {
    s.RunMode = mode;
    s.StepInterval = 10;
    s.AddressCount = 1000;
  });
}

QString RequestText(const TOpenSimulation &w) {
  return w.Child<TColourPanel>("pnlRequestedAddress")->Text();
}
} // namespace

class TestSimulationTrace : public QObject {
  Q_OBJECT

private slots:
  // The addresses and the reads and writes of the trace, one access after the other.
  void accessesFollowTheTrace() {
    TOpenSimulation w(TraceSettings(rmStep), TraceSource());
    const auto trace = SmallTrace();
    for (const TTraceAccess &access : trace->Accesses) {
      w.PressF5();
      QCOMPARE(RequestText(w),
               QStringLiteral("$%1").arg(access.Address, 8, 16, QLatin1Char('0')).toUpper());
      QCOMPARE(w.Shown("lblIndWrite"), access.IsWrite);
      w.PressF5();
    }
    QCOMPARE(w.Text("lblAddresses"), QStringLiteral("6"));
    QCOMPARE(w.Text("lblWriteAccesses"), QStringLiteral("(2)"));
    QCOMPARE(w.Text("lblHits"), QStringLiteral("2"));
  }

  // Every run mode runs to the end of the trace and stops there, saying so; the step button, F5
  // and the play button do nothing more; a step back shows the last access again.
  void runsToItsEnd_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("step") << int(rmStep);
    QTest::newRow("auto-step") << int(rmAutoStep);
    QTest::newRow("animated") << int(rmAnimated);
    QTest::newRow("batch") << int(rmBatch);
  }
  void runsToItsEnd() {
    QFETCH(int, mode);
    const auto runMode = static_cast<TRunMode>(mode);
    TOpenSimulation w(TraceSettings(runMode), TraceSource());
    QSignalSpy running(w.get(), &TfrmSimulation::RunningChanged);
    auto *play = w.Child<QPushButton>("btnPlayPause");
    auto *step = w.Child<QPushButton>("btnNaprej");
    switch (runMode) {
    case rmStep:
      w.PressF5(12);
      break;
    case rmAutoStep:
      QTest::mouseClick(play, Qt::LeftButton);
      QTRY_VERIFY(w->Model().TraceEnded());
      break;
    case rmAnimated:
    case rmBatch:
      QTest::mouseClick(play, Qt::LeftButton); // returns at the end of the trace
      break;
    }
    QVERIFY(w->Model().TraceEnded());
    QVERIFY(!w->IsRunning());
    if (runMode != rmStep) QCOMPARE(running.size(), 2); // started, and stopped by the end
    QCOMPARE(RequestText(w), QStringLiteral("Konec sledi"));
    auto *panel = w.Child<TColourPanel>("pnlRequestedAddress");
    QVERIFY(QFontMetrics(panel->font()).horizontalAdvance(RequestText(w)) < panel->width() - 4);
    QVERIFY(panel->Hint().contains(QStringLiteral("»sled.txt«")));
    QVERIFY(panel->Hint().endsWith(QStringLiteral(": 6")));
    QVERIFY(!w.Shown("lblIndRead") && !w.Shown("lblIndWrite"));
    QCOMPARE(w.Text("lblAddresses"), QStringLiteral("6"));
    QCOMPARE(play->text(), QStringLiteral("&Poženi"));
    QVERIFY(!step->isEnabled());
    QVERIFY(!play->isEnabled());

    // Nothing more happens.
    const QString memAccesses = w.Text("lblMemAcc");
    w.PressF5(3);
    w->StepForward();
    step->click();
    play->click();
    QTest::qWait(30); // a timer would have ticked
    QCOMPARE(w->Model().Addresses(), 6);
    QCOMPARE(w->Model().Phase(), TPhase::Lookup);
    QCOMPARE(w.Text("lblMemAcc"), memAccesses);
    QCOMPARE(RequestText(w), QStringLiteral("Konec sledi"));

    // Back from the end: the last access, and the buttons as before the end.
    QVERIFY(w->StepBack());
    QCOMPARE(RequestText(w), QStringLiteral("$00002002"));
    QVERIFY(w.Shown("lblIndWrite"));
    QVERIFY(step->isEnabled());
    QCOMPARE(play->isEnabled(), runMode != rmBatch);
    w.PressF5();
    QCOMPARE(RequestText(w), QStringLiteral("Konec sledi"));
  }

  // A batch runs its count when the trace is longer; no end is shown then.
  void batchShorterThanTheTrace() {
    auto trace = std::make_shared<TTrace>();
    for (std::uint32_t i = 0; i < 1500; ++i)
      trace->Accesses.push_back({4 * i, i % 3 == 0});
    TOpenSimulation w(TraceSettings(rmBatch), TraceSource(trace));
    QTest::mouseClick(w.Child<QPushButton>("btnPlayPause"), Qt::LeftButton);
    QCOMPARE(w->Model().Addresses(), 1000);
    QVERIFY(!w->Model().TraceEnded());
    QCOMPARE(w.Text("lblAddresses"), QStringLiteral("1000"));
    QCOMPARE(RequestText(w), QStringLiteral("$00000F9C"));
  }

  // The runner and the comparison run the same engine on the same stream: with the seed fixed, a
  // batch in the window gives their figures, generated addresses and random choices alike. Under
  // write-through every access takes the batch's two half-steps of a pass.
  void aBatchGivesTheSweepsFigures() {
    const TSimSettings settings = StepSettings([](TSimSettings &s) {
      s.RunMode = rmBatch;
      s.AddressCount = 5000;
      s.AddressPattern = apRandom;
      s.MemorySize = 262144;
      s.Replacement = rpRandom;
      s.WritePercent = 30;
    });
    const std::uint32_t seed = 4711;
    TOpenSimulation w(settings, TSimulationSource{nullptr, {}, seed});
    QCOMPARE(w->Seed(), seed);
    QTest::mouseClick(w.Child<QPushButton>("btnPlayPause"), Qt::LeftButton);
    const TRunOutcome alone =
        RunConfiguration(settings, TRunStream{.Seed = seed, .Accesses = 5000});
    const TCacheModel &m = w->Model();
    QCOMPARE(m.Addresses(), alone.Figures.Addresses);
    QCOMPARE(m.WriteAccesses(), alone.Figures.Writes);
    QCOMPARE(m.Hits(), alone.Figures.Hits);
    QCOMPARE(m.MemAccesses(), alone.Figures.MemoryAccesses);
    QCOMPARE(m.Evictions(), alone.Figures.Evictions);
    QCOMPARE(m.CompulsoryMisses(), alone.Figures.CompulsoryMisses);
    QCOMPARE(m.CapacityMisses(), alone.Figures.CapacityMisses);
    QCOMPARE(m.ConflictMisses(), alone.Figures.ConflictMisses);
    QCOMPARE(w.Text("lblHitRatio"),
             QString::fromStdString(FormatHitRatio(alone.Figures.Hits, 5000, ".")));
    QCOMPARE(w.Text("lblAvAccess"),
             QStringLiteral("%1 ns").arg(*alone.Figures.AverageAccessTimeNs));
  }

  // The results box writes the table of figures of the run, the ratio with the locale's
  // separator; a memory access costs the four transfers of a 16-byte block on a 4-byte bus.
  void theResultsBoxWritesTheTableOfFigures() {
    struct TLocaleGuard {
      QLocale Before;
      ~TLocaleGuard() { QLocale::setDefault(Before); }
    } guard;
    QLocale::setDefault(QLocale(QLocale::Slovenian, QLocale::Slovenia));
    const TSimSettings settings = StepSettings([](TSimSettings &s) {
      s.RunMode = rmBatch;
      s.AddressCount = 3000;
      s.AddressPattern = apRandom;
      s.MemorySize = 262144;
      s.BlockSize = 16;
      s.LineWidth = 4;
      s.WriteHit = mpWriteBack;
      s.WritePercent = 40;
      s.CacheAccessTime = "3";
      s.MemAccessTime = "$40";
    });
    const std::uint32_t seed = 808;
    TOpenSimulation w(settings, TSimulationSource{nullptr, {}, seed});
    QTest::mouseClick(w.Child<QPushButton>("btnPlayPause"), Qt::LeftButton);
    const TRunOutcome alone =
        RunConfiguration(settings, TRunStream{.Seed = seed, .Accesses = 3000});
    const TFigureTable figures(alone.Figures, AccessTimesOf(settings), ",");
    const auto text = [&](TFigureId id) { return QString::fromStdString(figures[id].Text); };
    QCOMPARE(w.Text("lblAddresses"), text(TFigureId::Addresses));
    QCOMPARE(w.Text("lblWriteAccesses"), QStringLiteral("(%1)").arg(text(TFigureId::Writes)));
    QCOMPARE(w.Text("lblHits"), text(TFigureId::Hits));
    QCOMPARE(w.Text("lblMemAcc"), text(TFigureId::MemoryAccesses));
    QCOMPARE(w.Text("lblHitRatio"), text(TFigureId::HitRatio));
    QVERIFY(w.Text("lblHitRatio").startsWith(QStringLiteral("0,")));
    QCOMPARE(w.Text("lblAvAccess"), text(TFigureId::AverageAccessTime) + QStringLiteral(" ns"));
  }

  // A trace has no segments: the segment box stays hidden; the caption names the trace.
  void segmentBoxHidden() {
    TOpenSimulation w(StepSettings([](TSimSettings &s) { s.AddressPattern = apSegment; }),
                      TraceSource());
    QVERIFY(!w.Shown("grbSegment"));
    QVERIFY(w->windowTitle().endsWith(QStringLiteral("sled.txt")));
    w.PressF5();
    QCOMPARE(RequestText(w), QStringLiteral("$00001230"));
  }
};

QTEST_MAIN(TestSimulationTrace)
#include "tst_simulation_trace.moc"
