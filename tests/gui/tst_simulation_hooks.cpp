// What the window offers the analysis of the accesses: its button and F2, the signals of the
// half-steps shown and of the runs, the pace of the animated run, and the seed.

#include "SimulationTestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {
// Half-steps made so far under write-through (two an access, no write-backs).
std::int64_t HalfStepsOf(const TCacheModel &m) {
  return 2 * m.Addresses() - (m.Phase() == TPhase::Transfer ? 1 : 0);
}
} // namespace

class TestSimulationHooks : public QObject {
  Q_OBJECT

private slots:
  // The button, F2 and Alt+A ask for the analysis; the button stands clear of the window's parts.
  void analysisButton() {
    TOpenSimulation w(InMode(rmAnimated));
    QSignalSpy toggles(w.get(), &TfrmSimulation::AnalysisToggleRequested);
    auto *button = w.Child<QPushButton>("btnAnaliza");
    QCOMPARE(button, w->btnAnaliza);
    QCOMPARE(button->text(), QStringLiteral("&Analiza"));
    QVERIFY(!button->accessibleName().isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(toggles.size(), 1);
    QTest::keyClick(w.get(), Qt::Key_F2);
    QCOMPARE(toggles.size(), 2);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w->windowHandle(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(toggles.size(), 3);
    QCOMPARE(w->Model().Addresses(), 0); // none of them stepped

    for (const char *part : {"pnlCPE", "pnlCache", "pnlMemory", "imgCPUCache", "grbSegment",
                             "grbRezultati", "btnPlayPause", "btnNaprej", "btnKonec", "btnLegend"})
      QVERIFY2(!button->geometry().intersects(w.Child<QWidget>(part)->geometry()), part);
    QVERIFY(button->parentWidget()->rect().contains(button->geometry()));
  }

  // HalfStepShown after every half-step shown and every step back, once for a whole batch;
  // RunningChanged when a run starts and when it stops.
  void signalsOfTheHalfStepsAndRuns_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("step") << int(rmStep);
    QTest::newRow("auto-step") << int(rmAutoStep);
    QTest::newRow("animated") << int(rmAnimated);
    QTest::newRow("batch") << int(rmBatch);
  }
  void signalsOfTheHalfStepsAndRuns() {
    QFETCH(int, mode);
    const auto runMode = static_cast<TRunMode>(mode);
    TOpenSimulation w(InMode(runMode));
    QSignalSpy shown(w.get(), &TfrmSimulation::HalfStepShown);
    QSignalSpy running(w.get(), &TfrmSimulation::RunningChanged);
    auto *play = w.Child<QPushButton>("btnPlayPause");
    bool runningInside = false;
    switch (runMode) {
    case rmStep:
      w.PressF5(3);
      QCOMPARE(shown.size(), 3);
      break;
    case rmAutoStep:
      QTest::mouseClick(play, Qt::LeftButton);
      QVERIFY(w->IsRunning());
      QTRY_VERIFY(w->Model().Addresses() >= 3);
      QTest::mouseClick(play, Qt::LeftButton);
      QCOMPARE(shown.size(), HalfStepsOf(w->Model()));
      break;
    case rmAnimated:
      QTimer::singleShot(30, w.get(), [&] {
        runningInside = w->IsRunning();
        play->click();
      });
      QTest::mouseClick(play, Qt::LeftButton);
      QVERIFY(runningInside);
      QCOMPARE(shown.size(), HalfStepsOf(w->Model()));
      break;
    case rmBatch:
      QTimer::singleShot(0, w.get(), [&] { runningInside = w->IsRunning(); });
      QTest::mouseClick(play, Qt::LeftButton);
      QVERIFY(runningInside);
      QCOMPARE(w->Model().Addresses(), 1000);
      QCOMPARE(shown.size(), 1);
      break;
    }
    QVERIFY(!w->IsRunning());
    if (runMode == rmStep) {
      QVERIFY(running.isEmpty());
    } else {
      QCOMPARE(running.size(), 2);
      QCOMPARE(running[0][0].toBool(), true);
      QCOMPARE(running[1][0].toBool(), false);
    }
    const qsizetype before = shown.size();
    QVERIFY(w->StepBack());
    QCOMPARE(shown.size(), before + 1);
    w->StepForward();
    QCOMPARE(shown.size(), before + 2);
  }

  // The animated run at a pace draws no more half-steps a second than it says; the stop press
  // acts at once, also during the wait for the next half-step.
  void pace() {
    TOpenSimulation w(InMode(rmAnimated));
    auto *play = w.Child<QPushButton>("btnPlayPause");
    w->SetPace(20);
    QElapsedTimer clock;
    QTimer::singleShot(500, w.get(), [&] { play->click(); });
    clock.start();
    QTest::mouseClick(play, Qt::LeftButton);
    const qint64 ran = clock.elapsed();
    const std::int64_t halfSteps = HalfStepsOf(w->Model());
    QVERIFY2(halfSteps >= 2 && halfSteps <= 20 * ran / 1000 + 1,
             qPrintable(QStringLiteral("%1 half-steps in %2 ms").arg(halfSteps).arg(ran)));

    w->SetPace(1); // a second between two half-steps: the stop press ends the wait
    QTimer::singleShot(100, w.get(), [&] { play->click(); });
    clock.start();
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY2(clock.elapsed() < 950, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(HalfStepsOf(w->Model()), halfSteps + 1);

    w->SetPace(0); // as fast as it draws
    QTimer::singleShot(200, w.get(), [&] { play->click(); });
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(HalfStepsOf(w->Model()) > halfSteps + 5); // at a second apart, 200 ms give one
  }

  // A seed fixed by the user is the random state from the start, whatever the pattern; without
  // one the window seeds as the pattern says. Seed() is the state the model started from.
  void seed() {
    TOpenSimulation fixed(StepSettings(), TSimulationSource{nullptr, {}, 123456u});
    QCOMPARE(fixed->Seed(), 123456u);
    QCOMPARE(RandomState(), 123456u);
    {
      TOpenSimulation unseeded(StepSettings()); // sequential: the state goes on from 0
      QCOMPARE(unseeded->Seed(), 0u);
    }
    const auto random = StepSettings([](TSimSettings &s) { s.AddressPattern = apRandom; });
    QString firstAddress;
    for (int run = 0; run < 2; ++run) {
      TOpenSimulation w(random, TSimulationSource{nullptr, {}, 777u});
      QCOMPARE(w->Seed(), 777u);
      w.PressF5();
      const QString address = w.Child<TColourPanel>("pnlRequestedAddress")->Text();
      if (run == 1) QCOMPARE(address, firstAddress);
      firstAddress = address;
    }
    TOpenSimulation clock(random);
    QCOMPARE(clock->Seed(), RandomState()); // seeded from the clock, nothing drawn yet
  }
};

QTEST_MAIN(TestSimulationHooks)
#include "tst_simulation_hooks.moc"
