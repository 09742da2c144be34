// Taking half-steps back: the whole window as it was, in every run mode that allows it, and
// going back to a given access; refused while a run goes on.

#include "SimulationTestSupport.h"

#include <QAbstractButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

namespace {
// Everything the window's controls show: for each named control its place, visibility, enabled
// state, texts, colours, hints and the names a screen reader reads.
QStringList WindowSnapshot(const TfrmSimulation &window) {
  QStringList lines;
  for (const QWidget *widget : window.findChildren<QWidget *>()) {
    if (widget->objectName().isEmpty()) continue;
    QString line = QStringLiteral("%1 %2 hidden=%3 enabled=%4 at=%5,%6,%7x%8 tip=%9 name=%10")
                       .arg(widget->objectName())
                       .arg(widget->metaObject()->className())
                       .arg(widget->isHidden())
                       .arg(widget->isEnabled())
                       .arg(widget->x())
                       .arg(widget->y())
                       .arg(widget->width())
                       .arg(widget->height())
                       .arg(widget->toolTip(), widget->accessibleName());
    if (auto *label = qobject_cast<const QLabel *>(widget))
      line +=
          QStringLiteral(" text=%1 points=%2").arg(label->text()).arg(label->font().pointSizeF());
    if (auto *label = qobject_cast<const TTextLabel *>(widget))
      line += QStringLiteral(" text=%1").arg(label->text());
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
      line += QStringLiteral(" text=%1").arg(button->text());
    if (auto *panel = qobject_cast<const TColourPanel *>(widget))
      line += QStringLiteral(" fill=%1 ink=%2 text=%3")
                  .arg(panel->Fill().name(), panel->TextColour().name(), panel->Text());
    if (auto *image = qobject_cast<const TPictureImage *>(widget))
      line += QStringLiteral(" picture=%1").arg(image->isHidden() ? -1 : image->PictureIndex());
    if (auto *set = qobject_cast<const TSetLabel *>(widget))
      line += QStringLiteral(" fill=%1 ink=%2").arg(set->Fill().name(), set->CaptionColor().name());
    lines.append(line);
  }
  return lines;
}

// The first line in which two snapshots differ, for the failure message.
QString FirstDifference(const QStringList &actual, const QStringList &expected) {
  for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
    if (actual[i] != expected[i])
      return QStringLiteral("\n  now:  %1\n  then: %2").arg(actual[i], expected[i]);
  return QStringLiteral("\n  %1 lines now, %2 then").arg(actual.size()).arg(expected.size());
}

#define COMPARE_SNAPSHOT(actual, expected)                                                         \
  do {                                                                                             \
    const QStringList &snapshotNow_ = (actual);                                                    \
    const QStringList &snapshotThen_ = (expected);                                                 \
    QVERIFY2(snapshotNow_ == snapshotThen_,                                                        \
             qPrintable(FirstDifference(snapshotNow_, snapshotThen_)));                            \
  } while (false)

// The model's counters and step state.
struct TModelState {
  std::int64_t Addresses, WriteAccesses, Hits, MemAccesses;
  TPhase Phase;
  std::int32_t CurBlock;
  bool FetchPending;
  explicit TModelState(const TCacheModel &m)
      : Addresses(m.Addresses()), WriteAccesses(m.WriteAccesses()), Hits(m.Hits()),
        MemAccesses(m.MemAccesses()), Phase(m.Phase()), CurBlock(m.CurBlock()),
        FetchPending(m.FetchPending()) {}
  bool operator==(const TModelState &) const = default;
};

// One half-step back in one of its two ways, chosen by n.
void StepBackBy(const TOpenSimulation &w, int n) {
  switch (n % 2) {
  case 0:
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    break;
  default:
    QVERIFY(w->StepBack());
    break;
  }
}

// Settings under which every kind of half-step comes soon: a small cache, many writes, the
// replacements and the organisations of each row.
TSimSettings Busy(TRunMode mode, const std::function<void(TSimSettings &)> &change) {
  return StepSettings([&](TSimSettings &s) {
    s.RunMode = mode;
    s.StepInterval = 10;
    s.CacheSize = 1024;
    s.BlockSize = 64;
    s.WordSize = 8;
    s.WritePercent = 40;
    s.AddressCount = 1000;
    change(s);
  });
}

using TChange = std::function<void(TSimSettings &)>;
} // namespace

Q_DECLARE_METATYPE(TChange)

class TestSimulationStepBack : public QObject {
  Q_OBJECT

private slots:
  // After n half-steps, k more and k back show the window exactly as after the n, over rounds
  // of random n and k that reach past the checkpoints of the picture; then back to the start.
  void stepBackShowsTheWindowAsItWas_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<TChange>("change");
    QTest::newRow("step, defaults") << int(rmStep) << TChange([](TSimSettings &s) {
      s.CacheSize = 2048;
      s.BlockSize = 16;
      s.WordSize = 2;
      s.WritePercent = 10;
    });
    QTest::newRow("step, 4 sets, write-back, segments")
        << int(rmStep) << TChange([](TSimSettings &s) {
             s.Organization = orSetAssociative;
             s.Sets = 4;
             s.Replacement = rpLFU;
             s.WriteHit = mpWriteBack;
             s.AddressPattern = apSegment;
           });
    QTest::newRow("auto-step, direct, random, write-around")
        << int(rmAutoStep) << TChange([](TSimSettings &s) {
             s.Organization = orDirect;
             s.AddressPattern = apRandom;
             s.WriteMiss = mpWriteAround;
             s.WriteHit = mpWriteBack;
           });
    QTest::newRow("animated, random replacement")
        << int(rmAnimated) << TChange([](TSimSettings &s) {
             s.Replacement = rpRandom;
             s.AddressPattern = apRandom;
             s.MemorySize = 262144;
           });
    QTest::newRow("batch, 2 sets, write-back, write-around")
        << int(rmBatch) << TChange([](TSimSettings &s) {
             s.Organization = orSetAssociative;
             s.Sets = 2;
             s.WriteHit = mpWriteBack;
             s.WriteMiss = mpWriteAround;
             s.AddressPattern = apSegment;
           });
  }
  void stepBackShowsTheWindowAsItWas() {
    QFETCH(int, mode);
    QFETCH(TChange, change);
    const auto runMode = static_cast<TRunMode>(mode);
    TOpenSimulation w(Busy(runMode, change), TSimulationSource{nullptr, {}, 4711});
    QVERIFY2(w->HasModel(), qPrintable(w->SettingsProblem()));
    const QStringList opened = WindowSnapshot(*w);
    auto *play = w.Child<QPushButton>("btnPlayPause");

    // Each run mode runs first as it does; a step back works once the run has stopped.
    switch (runMode) {
    case rmAutoStep:
      QTest::mouseClick(play, Qt::LeftButton);
      QTRY_VERIFY(w->Model().Addresses() >= 10);
      QTest::mouseClick(play, Qt::LeftButton);
      break;
    case rmAnimated:
      QTimer::singleShot(20, w.get(), [&] { play->click(); });
      QTest::mouseClick(play, Qt::LeftButton);
      break;
    case rmBatch:
      QTest::mouseClick(play, Qt::LeftButton);
      break;
    case rmStep:
      break;
    }
    QVERIFY(!w->IsRunning());

    QRandomGenerator random(static_cast<quint32>(mode) + 17);
    for (int round = 0; round < 5; ++round) {
      w.PressF5(static_cast<int>(random.bounded(0, 120)));
      const QStringList then = WindowSnapshot(*w);
      const TModelState thenModel(w->Model());
      const int k = static_cast<int>(random.bounded(1, 150));
      w.PressF5(k);
      for (int i = 0; i < k; ++i)
        StepBackBy(w, i + round);
      QVERIFY(TModelState(w->Model()) == thenModel);
      COMPARE_SNAPSHOT(WindowSnapshot(*w), then);
    }
    if (runMode == rmBatch) return; // its play button stays disabled

    while (w->StepBack()) {
    }
    QCOMPARE(w->Model().Addresses(), 0);
    COMPARE_SNAPSHOT(WindowSnapshot(*w), opened);
  }

  // Before the first half-step there is nothing to take back; three half-steps and three back
  // show the window as it opened, the results box with its opening texts.
  void backToTheStart() {
    TOpenSimulation w(StepSettings());
    const QStringList opened = WindowSnapshot(*w);
    QVERIFY(!w->StepBack());
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w->Model().Addresses(), 0);
    w.PressF5(3);
    for (int i = 0; i < 3; ++i)
      QVERIFY(w->StepBack());
    QVERIFY(!w->StepBack());
    COMPARE_SNAPSHOT(WindowSnapshot(*w), opened);
    QCOMPARE(w.Text("lblHitRatio"), QStringLiteral("0"));
    QCOMPARE(w.Text("lblAvAccess"), QStringLiteral("0"));
    // Forward again: the same accesses with the same draws.
    w.PressF5(2);
    QCOMPARE(w.Text("lblAddresses"), QStringLiteral("1"));
    QCOMPARE(w.Child<TColourPanel>("pnlRequestedAddress")->Text(), QStringLiteral("$00000002"));
  }

  // The default scenario back to the end of access 9, by two Ctrl+Z from its twentieth half-step
  // or in one go: the results box shows the counts of nine accesses again.
  void defaultScenarioBackToAccess9() {
    for (const bool byKeys : {true, false}) {
      TOpenSimulation w(StepSettings());
      w.PressF5(20);
      if (byKeys) {
        for (int i = 0; i < 2; ++i)
          QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
      } else {
        QVERIFY(w->StepBackToAccess(9));
      }
      QCOMPARE(w.Text("lblAddresses"), QStringLiteral("9"));
      QCOMPARE(w.Text("lblWriteAccesses"), QStringLiteral("(2)"));
      QCOMPARE(w.Text("lblHits"), QStringLiteral("7"));
      QCOMPARE(w.Text("lblMemAcc"), QStringLiteral("4"));
      QCOMPARE(w.Text("lblHitRatio"), QStringLiteral("0.778"));
      QCOMPARE(w.Text("lblAvAccess"), QStringLiteral("297 ns")); // 3270 / 11
    }
  }

  // Refused while the timer runs, while the animated loop runs and during a batch; a batch is
  // taken back from its end once it is over.
  void refusedWhileARunGoesOn() {
    {
      TOpenSimulation w(Busy(rmAutoStep, [](TSimSettings &) {}));
      QTest::mouseClick(w.Child<QPushButton>("btnPlayPause"), Qt::LeftButton);
      QTRY_VERIFY(w->Model().Addresses() >= 2);
      QVERIFY(w->IsRunning());
      QVERIFY(!w->StepBack());
      QVERIFY(!w->StepBackToAccess(0));
    }
    {
      TOpenSimulation w(Busy(rmAnimated, [](TSimSettings &) {}));
      auto *play = w.Child<QPushButton>("btnPlayPause");
      bool refused = false;
      QTimer::singleShot(20, w.get(), [&] {
        const TModelState before(w->Model());
        refused = !w->StepBack();
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(TModelState(w->Model()) == before);
        play->click();
      });
      QTest::mouseClick(play, Qt::LeftButton);
      QVERIFY(refused);
      QVERIFY(w->StepBack());
    }
    TOpenSimulation w(Busy(rmBatch, [](TSimSettings &) {}));
    bool refused = false;
    QTimer::singleShot(0, w.get(), [&] { refused = !w->StepBack() && w->IsRunning(); });
    w.Child<QPushButton>("btnPlayPause")->click();
    QVERIFY(refused);
    const std::int64_t addresses = w->Model().Addresses();
    QVERIFY(w->StepBack());
    QVERIFY(w->StepBack());
    QCOMPARE(w->Model().Addresses(), addresses - 1);
    QCOMPARE(w.Text("lblAddresses"), QString::number(addresses - 1));
  }

  // Back to the end of a given access: the window as it was when that access was complete,
  // accesses with a write-back counted with their three half-steps.
  void stepBackToAccess() {
    TOpenSimulation w(Busy(rmStep,
                           [](TSimSettings &s) {
                             s.Organization = orDirect;
                             s.WriteHit = mpWriteBack;
                             s.WritePercent = 60;
                           }),
                      TSimulationSource{nullptr, {}, 99});
    QList<QStringList> afterAccess{WindowSnapshot(*w)};
    // Sequential words: past the 128th access the blocks written come back out of the cache.
    while (w->Model().Addresses() < 200 || w->Model().Phase() != TPhase::Lookup) {
      w.PressF5();
      if (w->Model().Phase() == TPhase::Lookup) afterAccess.append(WindowSnapshot(*w));
    }
    QVERIFY(w->Model().WriteBacks() > 3);
    w.PressF5();                        // the look-up of access 201
    QVERIFY(!w->StepBackToAccess(201)); // not complete
    QVERIFY(!w->StepBackToAccess(-1));
    for (int access : {200, 181, 180, 150, 129, 77, 7, 7, 0}) {
      QVERIFY2(w->StepBackToAccess(access), qPrintable(QString::number(access)));
      QCOMPARE(w->Model().Addresses(), access);
      QCOMPARE(w->Model().Phase(), TPhase::Lookup);
      COMPARE_SNAPSHOT(WindowSnapshot(*w), afterAccess[access]);
    }
    QVERIFY(!w->StepBackToAccess(1)); // ahead of the simulation
  }

  // A batch draws only its last access; a step back to a half-step it did not draw shows the
  // window as the same simulation stepped by hand shows it there: the request, the segment, the
  // filled slots of the pages shown, the marks and the arrows. By Ctrl+Z or back to an access.
  void stepBackIntoABatch_data() {
    QTest::addColumn<TChange>("change");
    QTest::addColumn<int>("ctrlZ");  // Ctrl+Z presses after the batch
    QTest::addColumn<int>("access"); // then back to this access; -1 for none
    QTest::newRow("direct, two Ctrl+Z")
        << TChange([](TSimSettings &s) { s.Organization = orDirect; }) << 2 << -1;
    QTest::newRow("direct, three Ctrl+Z")
        << TChange([](TSimSettings &s) { s.Organization = orDirect; }) << 3 << -1;
    QTest::newRow("back to access 1") << TChange([](TSimSettings &) {}) << 0 << 1;
    QTest::newRow("65536 slots, back to access 14") << TChange([](TSimSettings &s) {
      s.CacheSize = 1048576;
      s.BlockSize = 16;
      s.AddressPattern = apRandom;
    }) << 0 << 14;
    QTest::newRow("segments, back to access 1")
        << TChange([](TSimSettings &s) { s.AddressPattern = apSegment; }) << 0 << 1;
    QTest::newRow("4 sets, write-back, segments, back to access 700")
        << TChange([](TSimSettings &s) {
             s.Organization = orSetAssociative;
             s.Sets = 4;
             s.WriteHit = mpWriteBack;
             s.WritePercent = 40;
             s.AddressPattern = apSegment;
           })
        << 1 << 700;
  }
  void stepBackIntoABatch() {
    QFETCH(TChange, change);
    QFETCH(int, ctrlZ);
    QFETCH(int, access);
    const TSimulationSource seeded{nullptr, {}, 4711};
    auto settings = [&](TRunMode mode) {
      return StepSettings([&](TSimSettings &s) {
        change(s);
        s.RunMode = mode;
        s.AddressCount = 1000;
      });
    };
    TOpenSimulation batch(settings(rmBatch), seeded);
    QTest::mouseClick(batch.Child<QPushButton>("btnPlayPause"), Qt::LeftButton);
    QCOMPARE(batch->Model().Addresses(), 1000);
    for (int i = 0; i < ctrlZ; ++i)
      QTest::keyClick(batch.get(), Qt::Key_Z, Qt::ControlModifier);
    if (access >= 0) QVERIFY(batch->StepBackToAccess(access));

    TOpenSimulation stepped(settings(rmStep), seeded);
    const TModelState reached(batch->Model());
    QVERIFY(stepped.StepUntil([&](const TCacheModel &m) { return TModelState(m) == reached; }));
    // The run buttons differ between the run modes, as they should.
    auto picture = [](const TfrmSimulation &window) {
      QStringList lines = WindowSnapshot(window);
      lines.removeIf([](const QString &line) {
        return line.startsWith(QStringLiteral("btnPlayPause ")) ||
               line.startsWith(QStringLiteral("btnNaprej "));
      });
      return lines;
    };
    COMPARE_SNAPSHOT(picture(*batch), picture(*stepped));
  }

  // The checkpoints: the newest at or before a half-step; forgetting the old ones keeps the one
  // from which the oldest half-step still reachable is drawn; forgetting the newer ones after a
  // step back.
  void pictureJournal() {
    TPictureJournal journal;
    for (std::int64_t halfStep : {0, 64, 128, 192})
      journal.Add({halfStep, {}, halfStep > 0, true});
    QCOMPARE(journal.AtOrBefore(63)->HalfStep, 0);
    QCOMPARE(journal.AtOrBefore(64)->HalfStep, 64);
    QCOMPARE(journal.AtOrBefore(1000)->HalfStep, 192);
    journal.DropBefore(150);
    QCOMPARE(journal.AtOrBefore(150)->HalfStep, 128);
    QVERIFY(journal.AtOrBefore(127) == nullptr);
    journal.DropAfter(130);
    QCOMPARE(journal.Newest().HalfStep, 128);
    QVERIFY(!journal.Due(191));
    QVERIFY(journal.Due(192));
    journal.Add({128, {}, false, false}); // replaces the one at the same half-step
    QCOMPARE(journal.Size(), std::size_t{1});
    QVERIFY(!journal.Newest().ShownAfter);
  }
};

QTEST_MAIN(TestSimulationStepBack)
#include "tst_simulation_stepback.moc"
