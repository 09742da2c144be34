// The simulation window's set-up and close: caption, controls by run mode and organisation, the
// set labels, the first pages, the random source, a second simulation, the legend closed with it.

#include "SimulationTestSupport.h"
#include "legend/Legenda.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QTimer>
#include <QtTest>

#include <malloc.h>

class TestSimulationSetup : public QObject {
  Q_OBJECT

private slots:
  void defaultSettings() {
    TOpenSimulation w(TSimSettings{});
    QCOMPARE(w->windowTitle(), QStringLiteral("Simulacija asociativnega predpomnilnika"));
    QVERIFY(!w.Shown("grbSegment"));
    QVERIFY(!w.Shown("lblSetAsociative"));
    for (int n = 0; n < 16; ++n)
      QVERIFY2(!w.Shown(QStringLiteral("sb%1").arg(n)), qPrintable(QString::number(n)));
    QVERIFY(w.Shown("btnPlayPause"));
    QCOMPARE(w.Child<QPushButton>("btnPlayPause")->text(), QStringLiteral("&Poženi"));
    QVERIFY(w.Shown("btnNaprej"));
    QCOMPARE(w.Child<QPushButton>("btnNaprej")->text(), QStringLiteral("&Korak"));
    QCOMPARE(w.Child<QPushButton>("btnKonec")->text(), QStringLiteral("&Zapri"));
    QVERIFY(!w.Shown("lblIndRead"));
    QVERIFY(!w.Shown("lblIndWrite"));
    QCOMPARE(w.Arrow("imgCPUCache"), -1);
    QCOMPARE(w.Arrow("imgCacheMem"), -1);
    QCOMPARE(w.Text("lblAddresses"), QStringLiteral("0"));
    QCOMPARE(w.Text("lblWriteAccesses"), QStringLiteral("(0)"));
    QCOMPARE(w.Text("lblStartAddr"), QStringLiteral("$00000000"));
    QCOMPARE(w.Child<TColourPanel>("pnlRequestedAddress")->Text(), QString());
    QCOMPARE(w.Fill("pnlRequestedAddress"), Colour::White);
  }

  // The window opens with the keyboard on the first of its buttons that is shown, as in the
  // design's tab order; the paging and legend buttons, reached after them, never take it first.
  void initialFocus_data() {
    QTest::addColumn<int>("runMode");
    QTest::addColumn<QString>("focused");
    QTest::newRow("step") << int(rmStep) << "btnNaprej";
    QTest::newRow("auto-step") << int(rmAutoStep) << "btnPlayPause";
    QTest::newRow("animated") << int(rmAnimated) << "btnPlayPause";
    QTest::newRow("batch") << int(rmBatch) << "btnPlayPause";
  }
  void initialFocus() {
    QFETCH(int, runMode);
    QFETCH(QString, focused);
    for (std::uint32_t cache : {2048u, 65536u}) {
      TSimSettings settings;
      settings.RunMode = TRunMode(runMode);
      settings.CacheSize = cache; // with 4096 slots the cache view shows its paging buttons
      TOpenSimulation w(settings);
      QApplication::setActiveWindow(w.get());
      QVERIFY(QTest::qWaitForWindowActive(w.get()));
      QVERIFY(w->focusWidget());
      QCOMPARE(w->focusWidget()->objectName(), focused);
    }
  }

  void captionByOrganisation_data() {
    QTest::addColumn<int>("organization");
    QTest::addColumn<QString>("caption");
    QTest::newRow("direct") << int(orDirect) << "Simulacija direktnega predpomnilnika";
    QTest::newRow("associative") << int(orAssociative) << "Simulacija asociativnega predpomnilnika";
    QTest::newRow("set") << int(orSetAssociative) << "Simulacija set asociativnega predpomnilnika";
  }
  void captionByOrganisation() {
    QFETCH(int, organization);
    QFETCH(QString, caption);
    TOpenSimulation w(StepSettings([&](TSimSettings &s) {
                        s.Organization = static_cast<TOrganization>(organization);
                      }),
                      false);
    QCOMPARE(w->windowTitle(), caption);
  }

  void controlsByRunMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("play");
    QTest::addColumn<bool>("step");
    QTest::newRow("step") << int(rmStep) << false << true;
    QTest::newRow("auto") << int(rmAutoStep) << true << true;
    QTest::newRow("animated") << int(rmAnimated) << true << true;
    QTest::newRow("batch") << int(rmBatch) << true << false;
  }
  void controlsByRunMode() {
    QFETCH(int, mode);
    QFETCH(bool, play);
    QFETCH(bool, step);
    TOpenSimulation w(StepSettings([&](TSimSettings &s) {
      s.RunMode = static_cast<TRunMode>(mode);
      s.StepInterval = 10;
    }));
    QCOMPARE(w.Shown("btnPlayPause"), play);
    QCOMPARE(w.Shown("btnNaprej"), step);
    auto *timer = w.Child<QTimer>("tmrStep");
    QVERIFY(!timer->isActive());
    if (mode == rmAutoStep) QCOMPARE(timer->interval(), 10);
    // Nothing runs by itself before the play button is pressed.
    QTest::qWait(50);
    QCOMPARE(w->Model().Addresses(), 0);
  }

  void setLabels_data() {
    QTest::addColumn<int>("sets");
    QTest::newRow("2 sets") << 2;
    QTest::newRow("16 sets") << 16;
  }
  void setLabels() {
    QFETCH(int, sets);
    TOpenSimulation w(StepSettings([&](TSimSettings &s) {
      s.Organization = orSetAssociative;
      s.Sets = static_cast<std::uint32_t>(sets);
    }));
    QVERIFY(w.Shown("lblSetAsociative"));
    QCOMPARE(w.Text("lblSetAsociative"), QStringLiteral("Trenutni set:"));
    for (int n = 0; n < 16; ++n)
      QVERIFY2(w.Shown(QStringLiteral("sb%1").arg(n)) == (n < sets),
               qPrintable(QString::number(n)));
    if (sets == 16) {
      // Two rows of eight.
      auto *first = w.Child<TSetLabel>("sb0");
      auto *ninth = w.Child<TSetLabel>("sb8");
      QCOMPARE(ninth->x(), first->x());
      QVERIFY(ninth->y() >= first->geometry().bottom());
      QCOMPARE(w.Child<TSetLabel>("sb7")->y(), first->y());
    }
  }

  void segmentBoxOnlyForSegments() {
    TOpenSimulation w(StepSettings([](TSimSettings &s) { s.AddressPattern = apSegment; }));
    QVERIFY(w.Shown("grbSegment"));
    QCOMPARE(w.Child<QGroupBox>("grbSegment")->title(), QStringLiteral("Segment pomnilnika"));
  }

  void firstPagesAreEmpty() {
    TOpenSimulation w(StepSettings());
    for (int i = 0; i < 16; ++i) {
      const QString panel = QStringLiteral("pnlCacheBlock%1").arg(i);
      QCOMPARE(w.Fill(panel), Colour::White);
      QCOMPARE(w.Child<TColourPanel>(panel)->Text(), QString());
      QCOMPARE(w.Text(QStringLiteral("lblCacheAddr%1").arg(i)),
               QStringLiteral("$%1").arg(16 * i, 6, 16, QLatin1Char('0')).toUpper());
    }
    QVERIFY(!w->findChild<QWidget *>("pnlCacheBlock16"));
    QCOMPARE(w.Text("pnlCacheTitle"), QStringLiteral("1 od 8"));
    QVERIFY(w.BlueMemoryCells().isEmpty());
    QCOMPARE(w.Text("pnlMemoryTitle"), QStringLiteral("1 od 4096"));
    QCOMPARE(w->Model().CurBlock(), 0);
  }

  // The random source is seeded from the clock only for random and segment addresses.
  void randomSourceSeeding_data() {
    QTest::addColumn<int>("pattern");
    QTest::addColumn<bool>("seeded");
    QTest::newRow("random") << int(apRandom) << true;
    QTest::newRow("sequential") << int(apSequential) << false;
    QTest::newRow("segment") << int(apSegment) << true;
  }
  void randomSourceSeeding() {
    QFETCH(int, pattern);
    QFETCH(bool, seeded);
    // Above any time of day in milliseconds, so a seeded state always differs.
    constexpr std::uint32_t Sentinel = 0xDEADBEEF;
    SetRandomState(Sentinel);
    TfrmSimulation window(StepSettings(
        [&](TSimSettings &s) { s.AddressPattern = static_cast<TAddressPattern>(pattern); }));
    QCOMPARE(RandomState() != Sentinel, seeded);
  }

  void secondSimulationStartsEmpty() {
    {
      TOpenSimulation first(StepSettings());
      first.PressF5(6);
      QCOMPARE(first->Model().Addresses(), 3);
      QTest::mouseClick(first.Child<QPushButton>("btnKonec"), Qt::LeftButton);
      QVERIFY(frmSimulation.isNull());
      ProcessDeferredDeletes();
      QVERIFY(!first.Alive());
    }
    TOpenSimulation second(StepSettings());
    QCOMPARE(second->Model().Addresses(), 0);
    QCOMPARE(second->Model().MemAccesses(), 0);
    for (const TCacheBlock &slot : second->Model().Blocks())
      QVERIFY(!slot.Valid);
    QVERIFY(second.BlueCacheRows().isEmpty());
    QCOMPARE(second.Text("lblAddresses"), QStringLiteral("0"));
  }

  void closingClosesTheLegend() {
    TOpenSimulation w(StepSettings());
    w.Child<QToolButton>("btnLegend")->click();
    QVERIFY(!frmLegenda.isNull());
    QVERIFY(frmLegenda->isVisible());
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(frmSimulation.isNull());
    QVERIFY(frmLegenda.isNull());
    ProcessDeferredDeletes();
    QVERIFY(!w.Alive());
    // The next simulation opens with no legend, and its button makes a new one.
    TOpenSimulation next(StepSettings());
    QVERIFY(frmLegenda.isNull());
    next.Child<QToolButton>("btnLegend")->click();
    QVERIFY(!frmLegenda.isNull());
  }

  void closeBoxCloses() {
    TOpenSimulation w(StepSettings());
    QVERIFY(w->close());
    QVERIFY(frmSimulation.isNull());
  }

  // Settings that the engine refuses (more sets than slots) give a window that says so and can
  // only be closed; nothing crashes.
  // Opening and closing the window again and again leaves no memory behind: every picture is
  // drawn once for the process, and so are the copies Qt keeps of the button pictures.
  void reopeningLeavesNothingBehind() {
    const auto openAndClose = [] {
      TOpenSimulation w(StepSettings([](TSimSettings &s) {
        s.RunMode = rmAutoStep;
        s.StepInterval = 100000;
      }));
      auto *play = w.Child<QPushButton>("btnPlayPause");
      play->click(); // both glyphs of the play button, painted with every other button
      (void)w->grab();
      play->click();
      (void)w->grab();
      w->close();
      ProcessDeferredDeletes();
    };
    {
      // One icon for every window, not a copy each.
      TOpenSimulation first(StepSettings());
      TOpenSimulation second(StepSettings());
      for (const char *button : {"btnPlayPause", "btnNaprej", "btnKonec"})
        QCOMPARE(first.Child<QAbstractButton>(button)->icon().cacheKey(),
                 second.Child<QAbstractButton>(button)->icon().cacheKey());
    }
    for (int i = 0; i < 30; ++i) // warm-up: fonts, the style's own caches
      openAndClose();
    const std::size_t before = mallinfo2().uordblks;
    if (before == 0) QSKIP("no heap statistics here (the sanitizers keep their own heap)");
    constexpr int Openings = 300;
    for (int i = 0; i < Openings; ++i)
      openAndClose();
    const std::size_t after = mallinfo2().uordblks;
    qInfo("heap growth over %d openings: %lld bytes", Openings,
          (long long)after - (long long)before);
    // Before, each opening left some 8 kB behind.
    QVERIFY2(after <= before + std::size_t{400} * 1024,
             qPrintable(QString::number(after - before)));
  }

  void refusedSettings() {
    TOpenSimulation w(StepSettings([](TSimSettings &s) {
      s.Organization = orSetAssociative;
      s.CacheSize = 1024;
      s.BlockSize = 128;
      s.Sets = 16;
    }));
    QVERIFY(!w->HasModel());
    QVERIFY(w->SettingsProblem().contains(QStringLiteral("setov")));
    QVERIFY(w.Shown("lblSettingsProblem"));
    QVERIFY(!w.Child<QPushButton>("btnNaprej")->isEnabled());
    w.PressF5();
    w->DoStep();
    w.Child<QPushButton>("btnPlayPause")->click();
    QTest::mouseClick(w.Child<QPushButton>("btnKonec"), Qt::LeftButton);
    QVERIFY(frmSimulation.isNull());
  }
};

QTEST_MAIN(TestSimulationSetup)
#include "tst_simulation_setup.moc"
