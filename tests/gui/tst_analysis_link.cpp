// The analysis window beside a simulation window: F2 and "&Analiza" open and close it, it follows
// the half-steps, its buttons step the simulation, and it goes with the simulation window.

#include "SimulationTestSupport.h"
#include "analysis/Analysis.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

class TestAnalysisLink : public QObject {
  Q_OBJECT

  static TfrmAnaliza *AnalysisOf(const TOpenSimulation &w) {
    return w->findChild<TfrmAnaliza *>(QStringLiteral("frmAnaliza"));
  }
  static QString LabelText(TfrmAnaliza &analysis, const char *name) {
    auto *label = analysis.findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("(no label %1)").arg(QLatin1String(name));
  }

private slots:
  void f2OpensAndClosesIt() {
    TOpenSimulation w(StepSettings());
    QVERIFY(AnalysisOf(w) == nullptr); // built when first asked for
    QTest::keyClick(w.get(), Qt::Key_F2);
    TfrmAnaliza *analysis = AnalysisOf(w);
    QVERIFY(analysis != nullptr);
    QTRY_VERIFY(analysis->isVisible());
    QTest::keyClick(w.get(), Qt::Key_F2);
    QTRY_VERIFY(!analysis->isVisible());
    w.Child<QPushButton>("btnAnaliza")->click();
    QTRY_VERIFY(analysis->isVisible());
    QCOMPARE(AnalysisOf(w), analysis); // the same window again
    // Esc and F2 in the analysis window close it alone.
    QTest::keyClick(analysis, Qt::Key_Escape);
    QTRY_VERIFY(!analysis->isVisible());
    QVERIFY(w->isVisible());
    QTest::keyClick(w.get(), Qt::Key_F2);
    QTRY_VERIFY(analysis->isVisible());
    QTest::keyClick(analysis, Qt::Key_F2);
    QTRY_VERIFY(!analysis->isVisible());
  }

  void followsAndStepsTheSimulation() {
    TOpenSimulation w(StepSettings());
    QTest::keyClick(w.get(), Qt::Key_F2);
    TfrmAnaliza *analysis = AnalysisOf(w);
    QVERIFY(analysis != nullptr);
    w.PressF5(2);
    QTRY_VERIFY(LabelText(*analysis, "lblNaslov").contains(QStringLiteral("$00000002")));
    analysis->findChild<QPushButton *>(QStringLiteral("btnKorakNaprej"))->click();
    QCOMPARE(w->Model().Addresses(), 2);
    QTRY_VERIFY(LabelText(*analysis, "lblNaslov").contains(QStringLiteral("$00000004")));
    analysis->findChild<QPushButton *>(QStringLiteral("btnKorakNazaj"))->click();
    QCOMPARE(w->Model().Addresses(), 1);
    QTRY_VERIFY(LabelText(*analysis, "lblNaslov").contains(QStringLiteral("$00000002")));
    // "Nazaj do tu" asks for the end of an access; the simulation window answers.
    w.PressF5(6);
    emit analysis->StepBackToRequested(2);
    QCOMPARE(w->Model().Addresses(), 2);
    QCOMPARE(w->Model().Phase(), TPhase::Lookup);
  }

  // Opened, the analysis window leaves the simulation window whole in sight where the screen
  // holds both side by side, and else its run buttons and results box; both stay on the screen
  // as far as the screen holds them.
  void leavesTheSimulationInSight() {
    TOpenSimulation w(StepSettings([](TSimSettings &s) { s.RunMode = rmAnimated; }));
    const QSize inSightBefore =
        (QRect(w->mapToGlobal(QPoint(0, 0)), w->size()) & w->screen()->availableGeometry()).size();
    QTest::keyClick(w.get(), Qt::Key_F2);
    TfrmAnaliza *analysis = AnalysisOf(w);
    QVERIFY(analysis != nullptr);
    QTRY_VERIFY(analysis->isVisible());
    const QRect free = w->screen()->availableGeometry();
    const QRect frame = analysis->frameGeometry();
    const QRect simulation = w->frameGeometry();
    QVERIFY(free.contains(frame));
    if (simulation.width() + 660 <= free.width()) QVERIFY(!frame.intersects(simulation));
    const QRect client(w->mapToGlobal(QPoint(0, 0)), w->size());
    QCOMPARE((client & free).size(), inSightBefore); // moved, if at all, no further off the screen
    for (const char *name : {"btnPlayPause", "btnNaprej", "btnKonec", "grbRezultati"}) {
      const auto *control = w.Child<QWidget>(QLatin1String(name));
      QVERIFY2(!control->isHidden(), name);
      const QRect shown = QRect(control->mapToGlobal(QPoint(0, 0)), control->size()) & client;
      QVERIFY2(!frame.intersects(shown), name);
    }
  }

  void goesWithTheSimulationWindow() {
    QPointer<TfrmAnaliza> analysis;
    {
      TOpenSimulation w(StepSettings());
      QTest::keyClick(w.get(), Qt::Key_F2);
      analysis = AnalysisOf(w);
      QVERIFY(analysis);
    }
    QVERIFY(analysis.isNull());
  }
};

QTEST_MAIN(TestAnalysisLink)
#include "tst_analysis_link.moc"
