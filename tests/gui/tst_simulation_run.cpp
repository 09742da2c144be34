// Run control: the step guard, the timer, the animated loop and its stop press, the batch run,
// closing in each state, and an access time that is not a whole number.

#include "SimulationTestSupport.h"
#include "legend/Legenda.h"
#include "widgets/PictureList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {
// What the counters and the step state are at one moment.
struct TSnapshot {
  std::int64_t Addresses, WriteAccesses, Hits, MemAccesses;
  TPhase Phase;
  bool FetchPending;
  explicit TSnapshot(const TCacheModel &m)
      : Addresses(m.Addresses()), WriteAccesses(m.WriteAccesses()), Hits(m.Hits()),
        MemAccesses(m.MemAccesses()), Phase(m.Phase()), FetchPending(m.FetchPending()) {}
  bool operator==(const TSnapshot &) const = default;
};

// The engine alone, from the same start, after a number of half-steps.
TSnapshot EngineAfter(const TSimSettings &settings, std::int64_t halfSteps) {
  SetRandomState(0);
  TCacheModel model(settings);
  for (std::int64_t i = 0; i < halfSteps; ++i)
    model.HalfStep();
  return TSnapshot(model);
}

// The engine alone, from the same start: its state after each half-step of access number n (two,
// or three with a write-back).
std::vector<TSnapshot> StatesOfAccess(const TSimSettings &settings, std::int64_t n) {
  SetRandomState(0);
  TCacheModel model(settings);
  model.RunAccesses(n - 1);
  std::vector<TSnapshot> states;
  do {
    model.HalfStep();
    states.emplace_back(model);
  } while (model.Phase() != TPhase::Lookup);
  return states;
}

// Counts the rounds of event processing during a batch, each of which must find the model after
// a half-step of its last access: only those half-steps are drawn, and each drawn half-step
// processes events.
class TBatchWatch {
public:
  TBatchWatch(const TOpenSimulation &w, std::vector<TSnapshot> lastAccess)
      : Window(w), LastAccess(std::move(lastAccess)) {
    QObject::connect(&Ticker, &QTimer::timeout, [this] {
      ++Ticks;
      const TSnapshot now(Window->Model());
      if (std::find(LastAccess.begin(), LastAccess.end(), now) == LastAccess.end()) ++Outside;
    });
    Ticker.start(0);
  }
  int Ticks = 0;
  int Outside = 0; // rounds that found the model anywhere else

private:
  const TOpenSimulation &Window;
  const std::vector<TSnapshot> LastAccess;
  QTimer Ticker;
};

// Alt and a letter as the window system delivers it to the active window. The button it presses
// stays down for a moment and clicks after that; Alt waits for the click.
void PressAccelerator(const TOpenSimulation &w, Qt::Key letter) {
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w.get())) qFatal("the simulation window is not active");
  QTest::keyClick(w->windowHandle(), letter, Qt::AltModifier);
}
void Alt(const TOpenSimulation &w, Qt::Key letter) {
  PressAccelerator(w, letter);
  QTest::qWait(250);
}

TSimSettings BatchSettings(bool writeBack) {
  return StepSettings([&](TSimSettings &s) {
    s.RunMode = rmBatch;
    s.AddressCount = 1000;
    if (writeBack) {
      // A small direct-mapped cache, many writes: modified blocks are displaced often.
      s.Organization = orDirect;
      s.CacheSize = 1024;
      s.WordSize = 8;
      s.WritePercent = 60;
      s.WriteHit = mpWriteBack;
    }
  });
}
} // namespace

class TestSimulationRun : public QObject {
  Q_OBJECT

private slots:
  // A DoStep or an F5 requested while a half-step is being shown is dropped.
  void stepDuringAShownHalfStepIsDropped() {
    TOpenSimulation w(StepSettings());
    w.PressF5(3);
    bool ran = false;
    QTimer::singleShot(0, w.get(), [&] {
      ran = true;
      QVERIFY(w->IsBusy());
      const TSnapshot before(w->Model());
      const QString shown = w.Text("lblAddresses");
      w->DoStep();
      QTest::keyClick(w.get(), Qt::Key_F5);
      w.Child<QPushButton>("btnNaprej")->click();
      QVERIFY(TSnapshot(w->Model()) == before);
      QCOMPARE(w.Text("lblAddresses"), shown);
    });
    w->DoStep();
    QVERIFY(ran);
    QVERIFY(!w->IsBusy());
    QCOMPARE(w->Model().Addresses(), 2);
    QCOMPARE(w->Model().Phase(), TPhase::Lookup);
  }

  void stepButtonStepsOnce() {
    TOpenSimulation w(StepSettings());
    QTest::mouseClick(w.Child<QPushButton>("btnNaprej"), Qt::LeftButton);
    QCOMPARE(w->Model().Addresses(), 1);
    QCOMPARE(w->Model().Phase(), TPhase::Transfer);
  }

  void autoStep() {
    TOpenSimulation w(StepSettings([](TSimSettings &s) {
      s.RunMode = rmAutoStep;
      s.StepInterval = 10;
    }));
    auto *play = w.Child<QPushButton>("btnPlayPause");
    auto *step = w.Child<QPushButton>("btnNaprej");
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(play->text(), QStringLiteral("&Ustavi"));
    QVERIFY(!step->isEnabled());
    QVERIFY(w.Child<QTimer>("tmrStep")->isActive());
    QCOMPARE(w->Model().Addresses(), 0); // the first tick comes one interval later
    QTRY_VERIFY(w->Model().Addresses() >= 3);
    // F5 still steps between the ticks.
    const TSnapshot beforeKey(w->Model());
    w.PressF5();
    QVERIFY(!(TSnapshot(w->Model()) == beforeKey));
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(play->text(), QStringLiteral("&Poženi"));
    QVERIFY(step->isEnabled());
    QVERIFY(!w.Child<QTimer>("tmrStep")->isActive());
    const TSnapshot stopped(w->Model());
    QTest::qWait(50);
    QVERIFY(TSnapshot(w->Model()) == stopped);
  }

  // The stop press, handled inside a running half-step, ends the loop when that half-step
  // returns; a close request before it is dropped; a further start press goes on from there.
  void animatedRun() {
    TOpenSimulation w(StepSettings([](TSimSettings &s) { s.RunMode = rmAnimated; }));
    auto *play = w.Child<QPushButton>("btnPlayPause");
    std::optional<TSnapshot> atStop;
    QTimer::singleShot(30, w.get(), [&] {
      QCOMPARE(play->text(), QStringLiteral("&Ustavi"));
      QVERIFY(w->close() == false); // dropped while the loop runs
      QVERIFY(!frmSimulation.isNull());
      QTest::keyClick(w.get(), Qt::Key_Escape);
      QVERIFY(!frmSimulation.isNull());
      play->click();
      QCOMPARE(play->text(), QStringLiteral("&Poženi"));
      atStop = TSnapshot(w->Model());
    });
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(atStop.has_value());
    QVERIFY(atStop->Addresses > 0);
    QVERIFY(TSnapshot(w->Model()) == *atStop); // no half-step after the one running
    QVERIFY(w->isVisible());

    const std::int64_t addresses = w->Model().Addresses();
    QTimer::singleShot(30, w.get(), [&] { play->click(); });
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(w->Model().Addresses() > addresses);
    QCOMPARE(play->text(), QStringLiteral("&Poženi"));
    // Stopped: the close request is carried out.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(frmSimulation.isNull());
  }

  // A start press that arrives while a half-step begun by F5 is shown starts no loop.
  void startPressDuringAStepIsIgnored() {
    TOpenSimulation w(StepSettings([](TSimSettings &s) { s.RunMode = rmAnimated; }));
    auto *play = w.Child<QPushButton>("btnPlayPause");
    QTimer::singleShot(0, w.get(), [&] { play->click(); });
    w.PressF5();
    QCOMPARE(play->text(), QStringLiteral("&Poženi"));
    QCOMPARE(w->Model().Addresses(), 1);
    QCOMPARE(w->Model().Phase(), TPhase::Transfer);
  }

  // A close request made while a half-step is shown takes effect once it has returned.
  void closeDuringAHalfStep() {
    TOpenSimulation w(StepSettings());
    QTimer::singleShot(0, w.get(), [&] {
      QTest::mouseClick(w.Child<QPushButton>("btnKonec"), Qt::LeftButton);
      QVERIFY(!frmSimulation.isNull());
    });
    w.PressF5();
    QVERIFY(frmSimulation.isNull());
    ProcessDeferredDeletes();
    QVERIFY(!w.Alive());
  }

  // Exactly AddressCount whole accesses, as the engine's own run of that many: under write-through
  // 2 x AddressCount half-steps; under write-back the accesses that write back take three, the
  // last one among them, and all of its three half-steps are drawn.
  void batchRun_data() {
    QTest::addColumn<bool>("writeBack");
    QTest::newRow("write-through") << false;
    QTest::newRow("write-back") << true;
  }
  void batchRun() {
    QFETCH(bool, writeBack);
    const TSimSettings settings = BatchSettings(writeBack);
    const std::vector<TSnapshot> last = StatesOfAccess(settings, settings.AddressCount);
    const TSnapshot expected = last.back();
    if (writeBack) {
      QCOMPARE(last.size(), std::size_t{3}); // the last access writes back
      QVERIFY(EngineAfter(settings, 2 * std::int64_t{settings.AddressCount}).Addresses < 1000);
    } else {
      QVERIFY(EngineAfter(settings, 2 * std::int64_t{settings.AddressCount}) == expected);
    }
    TOpenSimulation w(settings);
    auto *play = w.Child<QPushButton>("btnPlayPause");
    {
      const TBatchWatch watch(w, last);
      QTest::mouseClick(play, Qt::LeftButton);
      QVERIFY(watch.Ticks > 0);
      QCOMPARE(watch.Outside, 0);
    }
    QVERIFY(TSnapshot(w->Model()) == expected);
    QCOMPARE(w->Model().Addresses(), 1000);
    QCOMPARE(w->Model().Phase(), TPhase::Lookup);
    QCOMPARE(w.Text("lblAddresses"), QStringLiteral("1000"));
    QCOMPARE(w.Child<TColourPanel>("pnlRequestedAddress")->Text(),
             QStringLiteral("$%1").arg(w->Model().CurAddress(), 8, 16, QLatin1Char('0')).toUpper());
    QCOMPARE(w.Text("lblMemAcc"), QString::number(expected.MemAccesses));
    QVERIFY(!play->isEnabled());
    QVERIFY(!w.Shown("btnNaprej"));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // A second press does nothing: the button stays disabled for good.
    play->click();
    QVERIFY(TSnapshot(w->Model()) == expected);

    // F5 after the batch: one more half-step, drawn.
    const std::uint32_t randomState = RandomState(); // the engine runs share the one source
    const TSnapshot lookUpAfter = StatesOfAccess(settings, settings.AddressCount + 1).front();
    SetRandomState(randomState);
    w.PressF5();
    QVERIFY(TSnapshot(w->Model()) == lookUpAfter);
    QCOMPARE(w.Text("lblMemAcc"), QString::number(w->Model().MemAccesses()));
    QCOMPARE(w.Text("lblAddresses"), QString::number(w->Model().Addresses()));
  }

  // Before the batch, F5 changes only the model; the batch finishes the access it began, goes on
  // to AddressCount addresses and draws the half-steps of the last access alone.
  void f5BeforeABatchDrawsNothing_data() {
    QTest::addColumn<bool>("writeBack");
    QTest::newRow("write-through") << false;
    QTest::newRow("write-back") << true;
  }
  void f5BeforeABatchDrawsNothing() {
    QFETCH(bool, writeBack);
    const TSimSettings settings = BatchSettings(writeBack);
    TOpenSimulation w(settings);
    w.PressF5(3);
    QCOMPARE(w->Model().Addresses(), 2);
    QCOMPARE(w->Model().Phase(), TPhase::Transfer);
    QCOMPARE(w.Text("lblAddresses"), QStringLiteral("0"));
    QCOMPARE(w.Child<TColourPanel>("pnlRequestedAddress")->Text(), QString());
    QCOMPARE(w.Arrow("imgCPUCache"), -1);
    const std::uint32_t randomState = RandomState(); // the engine runs share the one source
    const std::vector<TSnapshot> last = StatesOfAccess(settings, settings.AddressCount);
    SetRandomState(randomState);
    {
      const TBatchWatch watch(w, last);
      w.Child<QPushButton>("btnPlayPause")->click();
      QVERIFY(watch.Ticks > 0);
      QCOMPARE(watch.Outside, 0);
    }
    QVERIFY(TSnapshot(w->Model()) == last.back());
    QCOMPARE(w->Model().Addresses(), 1000);
    QCOMPARE(w.Text("lblAddresses"), QStringLiteral("1000"));
    QCOMPARE(w.Child<TColourPanel>("pnlRequestedAddress")->Text(),
             QStringLiteral("$%1").arg(w->Model().CurAddress(), 8, 16, QLatin1Char('0')).toUpper());
  }

  // F5 that arrives during the batch is dropped, also when it comes so late in the last pass that
  // it waits one round behind the event processing there; a timer and a close request that come
  // with it are still carried out.
  void inputDuringABatchIsDropped_data() {
    QTest::addColumn<bool>("closeToo");
    QTest::newRow("F5") << false;
    QTest::newRow("F5 and a close request") << true;
  }
  void inputDuringABatchIsDropped() {
    QFETCH(bool, closeToo);
    const TSimSettings settings = BatchSettings(false);
    TOpenSimulation w(settings);
    int ticks = 0;
    bool timerRan = false;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] {
      ++ticks;
      // Posted from a timer in the last half-step's event processing, the presses wait for the
      // next round.
      QCoreApplication::postEvent(w.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_F5, {}));
      QCoreApplication::postEvent(w.get(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_F5, {}));
      if (w->Model().Addresses() < settings.AddressCount || w->Model().Phase() != TPhase::Lookup)
        return;
      ticker.stop();
      QTimer::singleShot(0, w.get(), [&] { timerRan = true; });
      if (closeToo) QCoreApplication::postEvent(w.get(), new QCloseEvent);
    });
    ticker.start(0);
    w.Child<QPushButton>("btnPlayPause")->click();
    QVERIFY(ticks > 0);
    QVERIFY(timerRan);
    if (closeToo) {
      QVERIFY(frmSimulation.isNull());
      return;
    }
    QTest::qWait(10); // anything still waiting
    QVERIFY(TSnapshot(w->Model()) ==
            EngineAfter(settings, 2 * std::int64_t{settings.AddressCount}));
    QCOMPARE(w.Text("lblAddresses"), QString::number(settings.AddressCount));
  }

  // A close request made during the batch's last pass is carried out after the run.
  void closeDuringABatch() {
    TOpenSimulation w(BatchSettings(false));
    QTimer::singleShot(0, w.get(), [&] { w->close(); });
    w.Child<QPushButton>("btnPlayPause")->click();
    QVERIFY(frmSimulation.isNull());
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  // Alt with the underlined letter presses a shown, enabled button; a hidden or disabled one
  // does not answer, while F5 steps whatever the state of the step button.
  void accelerators() {
    {
      TOpenSimulation w(StepSettings());
      Alt(w, Qt::Key_K);
      QCOMPARE(w->Model().Addresses(), 1);
      Alt(w, Qt::Key_P); // the play button is hidden
      QCOMPARE(w->Model().Phase(), TPhase::Transfer);
      Alt(w, Qt::Key_Z);
      QVERIFY(frmSimulation.isNull());
    }
    TOpenSimulation w(StepSettings([](TSimSettings &s) {
      s.RunMode = rmAutoStep;
      s.StepInterval = 10000;
    }));
    Alt(w, Qt::Key_P);
    QCOMPARE(w.Child<QPushButton>("btnPlayPause")->text(), QStringLiteral("&Ustavi"));
    Alt(w, Qt::Key_K); // disabled while the timer runs
    QCOMPARE(w->Model().Addresses(), 0);
    w.PressF5();
    QCOMPARE(w->Model().Addresses(), 1);
    Alt(w, Qt::Key_U);
    QCOMPARE(w.Child<QPushButton>("btnPlayPause")->text(), QStringLiteral("&Poženi"));
    QVERIFY(w.Child<QPushButton>("btnNaprej")->isEnabled());
  }

  // Esc right behind an accelerator, while its button is still down, is a close request like any
  // other: it closes the window, except while the animated run goes on.
  void escWhileAButtonIsDown_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("letter");
    QTest::addColumn<bool>("duringTheRun");
    QTest::newRow("Alt+K") << int(rmStep) << int(Qt::Key_K) << false;
    QTest::newRow("Alt+P, auto-step") << int(rmAutoStep) << int(Qt::Key_P) << false;
    QTest::newRow("Alt+P, animated") << int(rmAnimated) << int(Qt::Key_P) << false;
    QTest::newRow("Alt+U, animated run") << int(rmAnimated) << int(Qt::Key_U) << true;
  }
  void escWhileAButtonIsDown() {
    QFETCH(int, mode);
    QFETCH(int, letter);
    QFETCH(bool, duringTheRun);
    TOpenSimulation w(StepSettings([&](TSimSettings &s) {
      s.RunMode = static_cast<TRunMode>(mode);
      s.StepInterval = 10000;
    }));
    auto *play = w.Child<QPushButton>("btnPlayPause");
    const auto accelWithEsc = [&] {
      PressAccelerator(w, Qt::Key(letter));
      auto *pressed = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
      QVERIFY(pressed && pressed->isDown()); // the press is still under way
      QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    };
    if (!duringTheRun) {
      accelWithEsc();
      QVERIFY(frmSimulation.isNull());
      return;
    }
    QTimer::singleShot(30, w.get(), [&] {
      accelWithEsc();
      QVERIFY(!frmSimulation.isNull()); // refused while the loop runs
    });
    QTest::mouseClick(play, Qt::LeftButton); // the loop, until the stop press clicks
    QVERIFY(!frmSimulation.isNull());
    QCOMPARE(play->text(), QStringLiteral("&Poženi"));
  }

  void legendButtonOpensOneLegend() {
    TOpenSimulation w(StepSettings());
    auto *legend = w.Child<QToolButton>("btnLegend");
    legend->click();
    QPointer<TfrmLegenda> first = frmLegenda.data();
    QVERIFY(first);
    legend->click();
    QCOMPARE(frmLegenda.data(), first.data());
    QCOMPARE(w->findChildren<TfrmLegenda *>().size(), 1);
  }

  // An access time that is not a whole number: the results box says which one, the other
  // figures go on, the guard is released and later half-steps run.
  void invalidAccessTime_data() {
    QTest::addColumn<QString>("cacheTime");
    QTest::addColumn<QString>("memoryTime");
    QTest::addColumn<QString>("shown");
    QTest::newRow("cache, letters") << "abc"
                                    << "100"
                                    << "napačen čas dostopa do predpomnilnika";
    QTest::newRow("memory, empty") << "10"
                                   << ""
                                   << "napačen čas dostopa do pomnilnika";
    QTest::newRow("memory, fraction") << "10"
                                      << "1.5"
                                      << "napačen čas dostopa do pomnilnika";
    QTest::newRow("cache, too large") << "2147483648"
                                      << "100"
                                      << "napačen čas dostopa do predpomnilnika";
    QTest::newRow("both") << "x"
                          << "y"
                          << "napačna časa dostopa do predpomnilnika in pomnilnika";
    QTest::newRow("hexadecimal is fine") << " $A"
                                         << "100"
                                         << "800 ns";
  }
  void invalidAccessTime() {
    QFETCH(QString, cacheTime);
    QFETCH(QString, memoryTime);
    QFETCH(QString, shown);
    TOpenSimulation w(StepSettings([&](TSimSettings &s) {
      s.CacheAccessTime = cacheTime.toStdString();
      s.MemAccessTime = memoryTime.toStdString();
    }));
    w.PressF5(); // nothing counted in either counter yet: no text is converted
    QCOMPARE(w.Text("lblAvAccess"), QStringLiteral("0 ns"));
    w.PressF5(); // a write miss: the fetch and the word written through, two memory accesses
    QCOMPARE(w.Text("lblAvAccess"), shown);
    QVERIFY(!w->IsBusy());
    QCOMPARE(w.Text("lblHits"), QStringLiteral("0"));
    QCOMPARE(w.Text("lblMemAcc"), QStringLiteral("2"));
    w.PressF5(2);
    QCOMPARE(w->Model().Addresses(), 2);
    QCOMPARE(w.Text("lblHits"), QStringLiteral("1"));
    if (shown.startsWith(QStringLiteral("napač"))) {
      QCOMPARE(w.Text("lblAvAccess"), shown);
      auto *label = w.Child<QLabel>("lblAvAccess");
      QVERIFY(label->toolTip().contains(QStringLiteral("»%1«").arg(cacheTime)) ||
              label->toolTip().contains(QStringLiteral("»%1«").arg(memoryTime)));
      // The message fits the results box.
      QVERIFY(label->heightForWidth(label->width()) <= label->height());
      QVERIFY(label->parentWidget()->rect().contains(label->geometry()));
    }
  }
};

QTEST_MAIN(TestSimulationRun)
#include "tst_simulation_run.moc"
