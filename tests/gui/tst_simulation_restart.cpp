// "Znova" (Alt+N) starts the same simulation again, F1 shows the keys of the simulation and of the
// analysis window, and the analysis window shows the access the simulation window shows while a
// run goes on.

#include "SimulationTestSupport.h"
#include "analysis/Analysis.h"

#include <QDialog>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {
// Random addresses, so that a restart that did not reset the seed would draw others.
TSimSettings RandomInMode(TRunMode mode) {
  return InMode(mode, [](TSimSettings &s) { s.AddressPattern = apRandom; });
}

TfrmAnaliza *AnalysisOf(const TOpenSimulation &w) {
  return w->findChild<TfrmAnaliza *>(QStringLiteral("frmAnaliza"));
}

QString LabelText(const QWidget &window, const char *name) {
  auto *label = window.findChild<QLabel *>(QLatin1String(name));
  return label ? label->text() : QStringLiteral("(no label %1)").arg(QLatin1String(name));
}

// The requested addresses that the simulation window draws, half-step by half-step.
QStringList RequestsOf(TOpenSimulation &w, int halfSteps) {
  QStringList requests;
  for (int i = 0; i < halfSteps; ++i) {
    w.PressF5();
    requests.append(w.Child<TColourPanel>("pnlRequestedAddress")->Text());
  }
  return requests;
}

// Calls back at every paint of the widgets it watches.
class TPaintWatch : public QObject {
public:
  explicit TPaintWatch(std::function<void()> painted) : Painted(std::move(painted)) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint) Painted();
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> Painted;
};

// The keys help of a window, once F1 has opened it; null when none is open.
QDialog *KeysHelpOf(const QWidget &window) {
  return window.findChild<QDialog *>(QStringLiteral("frmTipke"), Qt::FindDirectChildrenOnly);
}
} // namespace

class TestSimulationRestart : public QObject {
  Q_OBJECT

private slots:
  // After some accesses, a step back and a batch, "Znova" shows the window as it opened, and the
  // same accesses follow: the same seed, and for a batch the play button usable again.
  void restartRunsTheSameAccessesAgain_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("fixedSeed");
    QTest::newRow("step, clock seed") << int(rmStep) << false;
    QTest::newRow("batch, fixed seed") << int(rmBatch) << true;
  }
  void restartRunsTheSameAccessesAgain() {
    QFETCH(int, mode);
    QFETCH(bool, fixedSeed);
    const auto runMode = static_cast<TRunMode>(mode);
    TSimulationSource source;
    if (fixedSeed) source.Seed = 321;
    TOpenSimulation w(RandomInMode(runMode), source);
    auto *restart = w.Child<QPushButton>("btnZnova");
    QCOMPARE(restart->text(), QStringLiteral("Z&nova"));
    const std::uint32_t seed = w->Seed();
    auto *play = w.Child<QPushButton>("btnPlayPause");
    const QString opened = w.Text("lblAddresses");
    const QStringList first = RequestsOf(w, 40);
    if (runMode == rmBatch) {
      QTest::mouseClick(play, Qt::LeftButton);
      QCOMPARE(w->Model().Addresses(), 1000);
      QVERIFY(!play->isEnabled());
    }
    QVERIFY(w->StepBack());

    QTest::keyClick(w.get(), Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(w->Model().Addresses(), 0);
    QCOMPARE(w->Seed(), seed);
    QCOMPARE(w.Text("lblAddresses"), opened);
    QCOMPARE(w.Child<TColourPanel>("pnlRequestedAddress")->Text(), QString());
    QCOMPARE(w.Arrow("imgCPUCache"), -1);
    QVERIFY(!w->StepBack()); // nothing to take back
    QCOMPARE(RequestsOf(w, 40), first);
    if (runMode == rmBatch) {
      QVERIFY(play->isEnabled());
      QTest::mouseClick(play, Qt::LeftButton);
      QCOMPARE(w->Model().Addresses(), 1000);
    }
  }

  // Refused while a run goes on: the button is disabled, and the call changes nothing.
  void refusedWhileARunGoesOn() {
    TOpenSimulation w(RandomInMode(rmAnimated));
    auto *play = w.Child<QPushButton>("btnPlayPause");
    auto *restart = w.Child<QPushButton>("btnZnova");
    bool refused = false;
    bool disabled = false;
    QTimer::singleShot(30, w.get(), [&] {
      const std::int64_t addresses = w->Model().Addresses();
      disabled = !restart->isEnabled();
      refused = !w->Restart() && w->Model().Addresses() == addresses;
      play->click();
    });
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(refused);
    QVERIFY(disabled);
    QVERIFY(restart->isEnabled());
    QVERIFY(w->Restart());
  }

  // The button stands clear of the window's parts and leaves the tab order as it was.
  void buttonMovesNothing() {
    TOpenSimulation w(RandomInMode(rmAnimated));
    auto *button = w.Child<QPushButton>("btnZnova");
    for (const char *part :
         {"pnlCPE", "pnlCache", "pnlMemory", "imgCPUCache", "grbSegment", "grbRezultati",
          "btnPlayPause", "btnNaprej", "btnKonec", "btnLegend", "btnAnaliza"})
      QVERIFY2(!button->geometry().intersects(w.Child<QWidget>(part)->geometry()), part);
    QVERIFY(button->parentWidget()->rect().contains(button->geometry()));
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
  }

  // An open analysis window stays open where it was, on its page and pace, and follows the
  // simulation that started again.
  void openAnalysisFollows() {
    TOpenSimulation w(RandomInMode(rmStep));
    QTest::keyClick(w.get(), Qt::Key_F2);
    QTRY_VERIFY(AnalysisOf(w) && AnalysisOf(w)->isVisible());
    TfrmAnaliza *before = AnalysisOf(w);
    auto *pace = before->findChild<QSlider *>(QStringLiteral("sldHitrost"));
    pace->setValue(2);
    before->findChild<QTabWidget *>(QStringLiteral("tabAnaliza"))->setCurrentIndex(0);
    before->move(before->pos() + QPoint(7, 5));
    const QRect place = before->geometry();
    w.PressF5(20);
    QVERIFY(w->Restart());
    TfrmAnaliza *analysis = AnalysisOf(w);
    QVERIFY(analysis != nullptr);
    QTRY_VERIFY(analysis->isVisible());
    QCOMPARE(w->findChildren<TfrmAnaliza *>().size(), 1);
    QCOMPARE(analysis->geometry(), place);
    QCOMPARE(analysis->findChild<QSlider *>(QStringLiteral("sldHitrost"))->value(), 2);
    QVERIFY(LabelText(*analysis, "lblNaslov").contains(QStringLiteral("Še ni bilo dostopa")));
    w.PressF5(2);
    const QString request = w.Child<TColourPanel>("pnlRequestedAddress")->Text();
    QTRY_VERIFY(LabelText(*analysis, "lblNaslov").contains(request));
  }

  // F1 opens the keys of the window it is pressed in, in Slovenian, once however often it is
  // pressed; it steps nothing, and Esc closes the help alone.
  void f1ShowsTheKeys() {
    TOpenSimulation w(RandomInMode(rmStep));
    QTest::keyClick(w.get(), Qt::Key_F1);
    QTest::keyClick(w.get(), Qt::Key_F1);
    QDialog *help = KeysHelpOf(*w);
    QVERIFY(help != nullptr);
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(w->findChildren<QDialog *>(QStringLiteral("frmTipke")).size(), 1);
    const QString keys = LabelText(*help, "lblTipke");
    for (const char *key : {"F5", "Ctrl+Z", "Alt+N", "F2, Alt+A", "Alt+Z, Esc", "F1"})
      QVERIFY2(keys.contains(QLatin1String(key)), key);
    QVERIFY(keys.contains(QStringLiteral("polkorak")));
    QCOMPARE(w->Model().Addresses(), 0);
    QTest::keyClick(help, Qt::Key_Escape);
    QTRY_VERIFY(KeysHelpOf(*w) == nullptr);
    QVERIFY(w->isVisible());

    QTest::keyClick(w.get(), Qt::Key_F2);
    TfrmAnaliza *analysis = AnalysisOf(w);
    QTRY_VERIFY(analysis && analysis->isVisible());
    QTest::keyClick(analysis, Qt::Key_F1);
    QDialog *analysisHelp = KeysHelpOf(*analysis);
    QVERIFY(analysisHelp != nullptr);
    QVERIFY(LabelText(*analysisHelp, "lblTipke").contains(QStringLiteral("zapre analizo")));
    QVERIFY(analysis->isVisible()); // handled there, not taken as a close
    QVERIFY(KeysHelpOf(*w) == nullptr);
  }

  // During an animated run at full pace the analysis window's address page, each time it is
  // painted drawn anew, shows the address the processor box shows; and the last one once the
  // run has stopped.
  void analysisShowsTheAccessOfTheSimulation() {
    TOpenSimulation w(RandomInMode(rmAnimated));
    QTest::keyClick(w.get(), Qt::Key_F2);
    TfrmAnaliza *analysis = AnalysisOf(w);
    QTRY_VERIFY(analysis && analysis->isVisible());
    auto *address = analysis->findChild<QLabel *>(QStringLiteral("lblNaslov"));
    auto *request = w.Child<TColourPanel>("pnlRequestedAddress");
    QStringList behind;
    int paints = 0;
    QString painted = address->text();
    TPaintWatch watch([&] {
      // A page drawn anew: painted for the first time with its new text.
      if (address->text() == painted) return;
      painted = address->text();
      ++paints;
      if (!address->text().contains(request->Text()))
        behind.append(request->Text() + QStringLiteral(" / ") + address->text());
    });
    address->installEventFilter(&watch);
    auto *play = w.Child<QPushButton>("btnPlayPause");
    QTimer::singleShot(400, w.get(), [&] { play->click(); });
    QTest::mouseClick(play, Qt::LeftButton);
    address->removeEventFilter(&watch);
    QVERIFY2(paints >= 5, qPrintable(QString::number(paints)));
    QVERIFY2(behind.isEmpty(), qPrintable(behind.join(QLatin1Char('\n'))));
    QTRY_VERIFY(address->text().contains(request->Text()));
  }
};

QTEST_MAIN(TestSimulationRestart)
#include "tst_simulation_restart.moc"
