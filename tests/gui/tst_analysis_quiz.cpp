// Predict, then see, between the simulation window and its analysis window: the look-up waits
// undrawn for the answers typed and pressed on the page "Vaja", stepping is dropped meanwhile, the
// score counts an access asked again after a step back once, a batch asks nothing and holds the
// hit ratio typed against the one reached, and with the mode off stepping is as it always was.

#include "SimulationTestSupport.h"
#include "analysis/Analysis.h"
#include "widgets/PictureList.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

class TestAnalysisQuiz : public QObject {
  Q_OBJECT

  // The analysis window opened with F2, the mode turned on by its letter.
  static TfrmAnaliza *OpenWithQuiz(const TOpenSimulation &w, bool on = true) {
    QTest::keyClick(w.get(), Qt::Key_F2);
    auto *analysis = w->findChild<TfrmAnaliza *>(QStringLiteral("frmAnaliza"));
    if (!analysis) return nullptr;
    if (!QTest::qWaitForWindowExposed(analysis)) return nullptr;
    analysis->activateWindow();
    if (!QTest::qWaitForWindowActive(analysis)) return nullptr;
    auto *check = analysis->findChild<QCheckBox *>(QStringLiteral("chkVaja"));
    // A letter shows the press a moment before the check box acts.
    if (on) QTest::keySequence(analysis, QKeySequence::mnemonic(check->text()));
    if (on && !QTest::qWaitFor([check] { return check->isChecked(); })) return nullptr;
    return analysis;
  }
  template <class T> static T *In(TfrmAnaliza *analysis, const char *name) {
    T *child = analysis->findChild<T *>(QLatin1String(name));
    if (!child) qFatal("no control named %s", name);
    return child;
  }
  // The question on show: the page of stkVprasanje, by its question label.
  static QString QuestionShown(TfrmAnaliza *analysis) {
    QWidget *page = In<QStackedWidget>(analysis, "stkVprasanje")->currentWidget();
    for (const char *name : {"lblVprasanjePolja", "lblVprasanjeZadetek", "lblVprasanjeReza",
                             "lblVprasanjeNazaj", "lblVprasanjeVrsta"})
      if (page->findChild<QLabel *>(QLatin1String(name))) return QLatin1String(name);
    return QStringLiteral("none");
  }
  // Keys as the user types them: to the control that has the focus.
  static void Type(TfrmAnaliza *analysis, const QString &text) {
    QTest::keyClicks(analysis->focusWidget(), text);
  }
  static void Press(TfrmAnaliza *analysis, Qt::Key key) {
    QTest::keyClick(analysis->focusWidget(), key);
  }
  // The fields typed in order, Tab between them (the index is skipped when the address has none),
  // Enter to check them.
  static void AnswerFields(TfrmAnaliza *analysis, const QString &tag, const QString &offset) {
    Type(analysis, tag);
    Press(analysis, Qt::Key_Tab);
    Type(analysis, offset);
    Press(analysis, Qt::Key_Return);
  }

private slots:
  // The default scenario, fully associative: access 1 (address 2, a write) misses into an
  // empty slot, access 2 (address 4) hits.
  void scriptedAnswersThroughTheKeyboard() {
    TOpenSimulation w(StepSettings());
    TfrmAnaliza *analysis = OpenWithQuiz(w);
    QVERIFY(analysis);
    QVERIFY(In<QCheckBox>(analysis, "chkVaja")->isChecked());
    QCOMPARE(In<QTabWidget>(analysis, "tabAnaliza")->currentWidget()->objectName(),
             QStringLiteral("tabVaja"));

    // The look-up is made, but nothing of it is drawn, and F5 does nothing more.
    w.PressF5();
    QVERIFY(w->HoldsLookup());
    QCOMPARE(w->Model().Addresses(), 1);
    QCOMPARE(w.Child<TColourPanel>("pnlRequestedAddress")->Text(), QString());
    QCOMPARE(w.Arrow("imgCPUCache"), -1);
    w.PressF5(3);
    w.Child<QPushButton>("btnNaprej")->click();
    QCOMPARE(w->Model().Addresses(), 1);
    QCOMPARE(w->Model().Phase(), TPhase::Transfer);
    QCOMPARE(In<QLabel>(analysis, "lblVajaStanje")->text(),
             QStringLiteral("Dostop 1: pisanje naslova $00000002."));

    // The fields first; Z typed into a field is text, not an answer.
    QTRY_COMPARE(analysis->focusWidget(), In<QLineEdit>(analysis, "edtOznaka"));
    Type(analysis, QStringLiteral("z"));
    QCOMPARE(QuestionShown(analysis), QStringLiteral("lblVprasanjePolja"));
    In<QLineEdit>(analysis, "edtOznaka")->clear();
    AnswerFields(analysis, QStringLiteral("0"), QStringLiteral("0x2"));
    QCOMPARE(QuestionShown(analysis), QStringLiteral("lblVprasanjeZadetek"));
    Press(analysis, Qt::Key_Z); // wrong: a miss
    QCOMPARE(QuestionShown(analysis), QStringLiteral("lblVprasanjeVrsta"));
    QVERIFY(w->HoldsLookup());
    QTest::keySequence(analysis, QKeySequence(Qt::ALT | Qt::Key_B)); // "obvezna"

    // All answered: the look-up is drawn, and each verdict has its reason.
    QTRY_VERIFY(!w->HoldsLookup());
    QCOMPARE(w.Child<TColourPanel>("pnlRequestedAddress")->Text(), QStringLiteral("$00000002"));
    QCOMPARE(w.Arrow("imgCPUCache"), Picture::RedRight);
    const QString verdicts = In<QLabel>(analysis, "lblOdgovori")->text();
    QVERIFY2(verdicts.contains(QStringLiteral("polja naslova: <b><span style=\"color:#007000\">"
                                              "prav")),
             qPrintable(verdicts));
    QVERIFY(verdicts.contains(QStringLiteral("Zgrešitev: blok $00000000 ni v predpomnilniku.")));
    QVERIFY(verdicts.contains(QStringLiteral("narobe")));
    QVERIFY(verdicts.contains(QStringLiteral("Blok gre v prazno režo 0")));
    QCOMPARE(In<QLabel>(analysis, "lblRezultat")->accessibleName(),
             QStringLiteral("Rezultat: 2 od 3 pravilnih"));

    // The transfer is not asked about; access 2 is, a hit: G is wrong, Z is right.
    w.PressF5();
    QVERIFY(!w->HoldsLookup());
    w.PressF5();
    QVERIFY(w->HoldsLookup());
    QCOMPARE(w->Model().Addresses(), 2);
    analysis->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(analysis));
    QTRY_COMPARE(analysis->focusWidget(), In<QLineEdit>(analysis, "edtOznaka"));
    AnswerFields(analysis, QStringLiteral("0"), QStringLiteral("4"));
    Press(analysis, Qt::Key_G);
    QVERIFY(!w->HoldsLookup()); // a hit asks no slot and no class
    QCOMPARE(w.Child<TColourPanel>("pnlRequestedAddress")->Text(), QStringLiteral("$00000004"));
    QCOMPARE(In<QLabel>(analysis, "lblRezultat")->accessibleName(),
             QStringLiteral("Rezultat: 3 od 5 pravilnih"));

    // Back over access 2's look-up, and asked again: answered right, it still counts once.
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w->Model().Addresses(), 1);
    w.PressF5();
    QVERIFY(w->HoldsLookup());
    analysis->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(analysis));
    QTRY_COMPARE(analysis->focusWidget(), In<QLineEdit>(analysis, "edtOznaka"));
    AnswerFields(analysis, QStringLiteral("0"), QStringLiteral("4"));
    Press(analysis, Qt::Key_Z);
    QVERIFY(!w->HoldsLookup());
    QCOMPARE(In<QLabel>(analysis, "lblRezultat")->accessibleName(),
             QStringLiteral("Rezultat: 3 od 5 pravilnih"));
    In<QPushButton>(analysis, "btnPonastavi")->click();
    QCOMPARE(In<QLabel>(analysis, "lblRezultat")->accessibleName(),
             QStringLiteral("Rezultat: 0 od 0 pravilnih"));
  }

  // A step back while a question is open takes the look-up back with its question; turning the
  // mode off draws a look-up that waits.
  void stepBackAndTurningOffReleaseTheQuestion() {
    TOpenSimulation w(StepSettings());
    TfrmAnaliza *analysis = OpenWithQuiz(w);
    QVERIFY(analysis);
    w.PressF5();
    QVERIFY(w->HoldsLookup());
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!w->HoldsLookup());
    QCOMPARE(w->Model().Addresses(), 0);
    QCOMPARE(QuestionShown(analysis), QStringLiteral("none"));
    w.PressF5();
    QVERIFY(w->HoldsLookup());
    In<QCheckBox>(analysis, "chkVaja")->setChecked(false);
    QVERIFY(!w->HoldsLookup());
    QCOMPARE(w.Child<TColourPanel>("pnlRequestedAddress")->Text(), QStringLiteral("$00000002"));
  }

  // With the mode off (never on, turned on and off again, or on with the analysis closed) the
  // default scenario's figures after 20 and 32 presses are the ones it always had.
  void modeOffStepsAsEver_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("never on") << 0;
    QTest::newRow("on, then off") << 1;
    QTest::newRow("on, the analysis closed") << 2;
  }
  void modeOffStepsAsEver() {
    QFETCH(int, how);
    TOpenSimulation w(StepSettings());
    TfrmAnaliza *analysis = OpenWithQuiz(w, how != 0);
    QVERIFY(analysis);
    if (how == 1) In<QCheckBox>(analysis, "chkVaja")->setChecked(false);
    if (how == 2) QTest::keyClick(analysis, Qt::Key_Escape);
    const auto figures = [&] {
      QStringList shown;
      for (const char *label :
           {"lblAddresses", "lblWriteAccesses", "lblHits", "lblMemAcc", "lblAvAccess"})
        shown << w.Text(QLatin1String(label));
      return shown;
    };
    w.PressF5(20);
    QVERIFY(!w->HoldsLookup());
    QCOMPARE(figures(), (QStringList{"10", "(2)", "8", "4", "273 ns"}));
    w.PressF5(12);
    QCOMPARE(figures(), (QStringList{"16", "(5)", "13", "8", "311 ns"}));
  }

  // A batch asks nothing; the hit ratio typed before it is held against the one it reached.
  void aBatchAsksNothingAndComparesThePrediction() {
    TOpenSimulation w(InMode(rmBatch));
    TfrmAnaliza *analysis = OpenWithQuiz(w);
    QVERIFY(analysis);
    In<QLineEdit>(analysis, "edtNapoved")->setText(QStringLiteral("90 %"));
    w.Child<QPushButton>("btnPlayPause")->click();
    QVERIFY(!w->HoldsLookup());
    QCOMPARE(w->Model().Addresses(), 1000);
    const QLocale locale;
    const double reached = w->Model().HitRatio();
    const QString expected =
        QStringLiteral("napoved %1, dosežena %2, razlika %3")
            .arg(locale.toString(0.9, 'f', 3), locale.toString(reached, 'f', 3),
                 locale.toString(reached - 0.9, 'f', 3));
    QCOMPARE(In<QLabel>(analysis, "lblNapovedIzid")->text(), expected);
  }
};

QTEST_MAIN(TestAnalysisQuiz)
#include "tst_analysis_quiz.moc"
