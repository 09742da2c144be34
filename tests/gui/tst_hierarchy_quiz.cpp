// The hierarchy window's "Vaja: napovej pred korakom": scripted answers over a trace of a
// two-level hierarchy with the verdicts and the score, the access held back undrawn while a
// question is open, a step back that asks again without counting twice, a batch that asks
// nothing, and the window's accelerators.

#include "hierarchy/Hierarchy.h"
#include "hierarchy/HierarchyQuiz.h"
#include "hierarchy/HierarchyWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

#include <memory>
#include <vector>

namespace {
// A direct L1 of 64 slots of 16 bytes above a direct L2 of 128, both write-back: 0x400 maps to
// L1's slot of 0x0 and to an L2 slot of its own.
TSimSettings SmallL1() {
  TSimSettings s;
  s.Organization = orDirect;
  s.WriteHit = mpWriteBack;
  s.WriteMiss = mpWriteAllocate;
  s.CacheSize = 1024;
  s.BlockSize = 16;
  s.LineWidth = 16;
  s.MemorySize = 262144;
  s.RunMode = rmStep;
  return s;
}

// A cold miss everywhere, an L1 hit, a write miss evicting the clean block 0x0, and 0x0 again: a
// conflict in L1 that writes 0x400 back and is served by L2.
TSimulationSource Script() {
  auto trace = std::make_shared<TTrace>();
  trace->Accesses = {{0x0000, false}, {0x0004, false}, {0x0400, true}, {0x0000, false}};
  trace->Counts.AccessesKept = static_cast<std::int64_t>(trace->Accesses.size());
  return {trace, QStringLiteral("sled.txt"), std::nullopt};
}

struct TQuizWindow {
  TQuizWindow() : W(new TfrmHierarhija(SmallL1(), Script())) {
    W->show();
    if (!QTest::qWaitForWindowActive(W.data())) qWarning("not active");
    Child<QCheckBox>("chkVaja")->setChecked(true);
  }
  ~TQuizWindow() { delete W.data(); }
  TQuizWindow(const TQuizWindow &) = delete;
  TQuizWindow &operator=(const TQuizWindow &) = delete;

  template <class T> T *Child(const char *name) const {
    T *child = W->findChild<T *>(QLatin1String(name));
    if (!child) qWarning("no %s", name);
    return child;
  }
  void Click(const char *name) const { Child<QPushButton>(name)->click(); }
  void Fields(const char *tag, const char *index, const char *offset) const {
    Child<QLineEdit>("edtOznaka")->setText(QLatin1String(tag));
    Child<QLineEdit>("edtIndeks")->setText(QLatin1String(index));
    Child<QLineEdit>("edtOdmik")->setText(QLatin1String(offset));
    Click("btnPreveriPolja");
  }
  const THierarchyQuiz &Quiz() const { return *Child<THierarchyQuiz>("pnlVaja"); }
  QString Verdicts() const { return Child<QTextBrowser>("txtOdgovori")->toPlainText(); }
  QString Path() const { return Child<QLabel>("lblPot")->text(); }
  int HistoryRows() const { return Child<QTableView>("tblZgodovina")->model()->rowCount(); }
  QPointer<TfrmHierarhija> W;
};

QString Right(const QString &sentence) {
  return QStringLiteral("postrežba: prav ") + sentence;
}
QString Wrong(const QString &sentence) {
  return QStringLiteral("postrežba: narobe ") + sentence;
}
} // namespace

class TestHierarchyQuiz : public QObject {
  Q_OBJECT

private slots:
  // Each access of the script answered, some answers wrong: the verdict on where it was served,
  // and the score of every kind after the whole script.
  void scriptedAnswers() {
    TQuizWindow w;
    const struct {
      const char *Tag, *Offset;
      std::vector<const char *> Buttons; // hit or miss, write-back, class, where served
      QString Served;                    // the served verdict, empty where not asked
    } accesses[] = {
        {"0",
         "0",
         {"btnZgresitev", "btnObvezna", "btnPostrezePomnilnik"},
         Right(QStringLiteral("Bloka $00000000 ni v L2: postreže ga pomnilnik."))},
        {"0", "0", {"btnZadetek"}, {}}, // the offset is 4
        {"1",
         "0",
         {"btnZadetek", "btnNeZapise", "btnKonfliktna", "btnPostrezeL2"},
         Wrong(QStringLiteral("Bloka $00000400 ni v L2: postreže ga pomnilnik."))},
        {"0",
         "0",
         {"btnZgresitev", "btnZapiseNazaj", "btnKonfliktna", "btnPostrezeL2"},
         Right(QStringLiteral("Blok $00000000 je v L2 (reža 0)."))},
    };
    int number = 0;
    for (const auto &a : accesses) {
      ++number;
      QVERIFY(w.W->StepAccess());
      QVERIFY(w.Quiz().QuestionOpen());
      w.Fields(a.Tag, "0", a.Offset);
      for (const char *button : a.Buttons) {
        QVERIFY2(w.Quiz().QuestionOpen(), button);
        w.Click(button);
      }
      QVERIFY(!w.Quiz().QuestionOpen());
      QCOMPARE(w.HistoryRows(), number);
      QVERIFY2(w.Path().startsWith(QStringLiteral("Dostop %1 ").arg(number)), qPrintable(w.Path()));
      if (!a.Served.isEmpty())
        QVERIFY2(w.Verdicts().contains(a.Served), qPrintable(w.Verdicts()));
      else
        QVERIFY(!w.Verdicts().contains(QStringLiteral("postrežba")));
    }
    const TQuizScore &score = w.Quiz().Score();
    QCOMPARE(score.Of(TQuestionKind::Fields), (TTally{3, 4}));
    QCOMPARE(score.Of(TQuestionKind::HitOrMiss), (TTally{3, 4}));
    QCOMPARE(score.Of(TQuestionKind::Slot), (TTally{0, 0})); // direct mapping: no choice
    QCOMPARE(score.Of(TQuestionKind::WriteBack), (TTally{2, 2}));
    QCOMPARE(score.Of(TQuestionKind::MissClass), (TTally{2, 3}));
    QCOMPARE(w.Quiz().ServedScore(), (TTally{2, 3}));
    // The access drawn is the access taken, whose block was found in the slot the verdict names
    // (not in the one the block written back before it hit).
    QVERIFY2(w.Path().contains(QStringLiteral("pisanje besede $00000400: zadetek v reži 128; "
                                              "prenos bloka $00000000: zadetek v reži 0")),
             qPrintable(w.Path()));
    w.Click("btnPonastavi");
    QCOMPARE(w.Quiz().Score().Total(), TTally{});
    QCOMPARE(w.Quiz().ServedScore(), TTally{});
  }

  // While a question is open the access is made but not drawn, and F5 and "Korak" do nothing;
  // the answers in, it is drawn. Off, F5 takes a whole access at once.
  void heldBackWhileAsked() {
    TQuizWindow w;
    QTest::keyClick(w.W.data(), Qt::Key_F5);
    QVERIFY(w.Quiz().QuestionOpen());
    QTest::keyClick(w.W.data(), Qt::Key_F5);
    w.Click("btnKorak");
    QCOMPARE(w.W->Hierarchy()->First().Addresses(), 1);
    QCOMPARE(w.W->Hierarchy()->First().CompletedAccesses(), 0);
    QCOMPARE(w.Path(), QStringLiteral("Še noben dostop."));
    QCOMPARE(w.HistoryRows(), 0);
    w.Fields("0", "0", "0");
    // G answers "zgrešitev" while no text field has the keys.
    w.Child<QPushButton>("btnZadetek")->setFocus();
    QTest::keyClick(w.W.data(), Qt::Key_G);
    QCOMPARE(w.Quiz().Score().Of(TQuestionKind::HitOrMiss), (TTally{1, 1}));
    w.Click("btnObvezna");
    w.Click("btnPostrezePomnilnik");
    QCOMPARE(w.HistoryRows(), 1);
    QVERIFY(w.Path().startsWith(QStringLiteral("Dostop 1 ")));

    w.Child<QCheckBox>("chkVaja")->setChecked(false);
    QVERIFY(!w.Child<THierarchyQuiz>("pnlVaja")->isVisible());
    QTest::keyClick(w.W.data(), Qt::Key_F5);
    QCOMPARE(w.W->Hierarchy()->First().CompletedAccesses(), 2);
    QVERIFY(!w.Quiz().QuestionOpen());
  }

  // A step back returns to before an access and asks it again, counting the first answers only;
  // a step back while a question is open takes its access back to be asked again.
  void stepBackAsksAgain() {
    TQuizWindow w;
    QVERIFY(w.W->StepAccess());
    w.Fields("0", "0", "0");
    w.Click("btnZadetek"); // wrong
    w.Click("btnObvezna");
    w.Click("btnPostrezeL2"); // wrong
    QVERIFY(w.W->StepBack());
    QCOMPARE(w.HistoryRows(), 0);
    QVERIFY(w.W->StepAccess());
    QCOMPARE(w.W->Hierarchy()->First().Addresses(), 1);
    w.Fields("0", "0", "0");
    w.Click("btnZgresitev");
    w.Click("btnObvezna");
    w.Click("btnPostrezePomnilnik");
    QCOMPARE(w.Quiz().Score().Of(TQuestionKind::HitOrMiss), (TTally{0, 1}));
    QCOMPARE(w.Quiz().ServedScore(), (TTally{0, 1}));
    QVERIFY(w.Verdicts().contains(Right(QStringLiteral("Bloka $00000000 ni v L2"))));

    QVERIFY(w.W->StepAccess());
    QVERIFY(w.Quiz().QuestionOpen());
    QTest::keyClick(w.W.data(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!w.Quiz().QuestionOpen());
    QCOMPARE(w.W->Hierarchy()->First().Addresses(), 1);
    QCOMPARE(w.HistoryRows(), 1);
    QVERIFY(w.W->StepAccess());
    QVERIFY(w.Quiz().QuestionOpen());
    QCOMPARE(w.Child<QLabel>("lblVajaStanje")->text(),
             QStringLiteral("Dostop 2: branje naslova $00000004."));
  }

  // A batch asks nothing, and finishes an access asked about first.
  void batchAsksNothing() {
    TQuizWindow w;
    QVERIFY(w.W->StepAccess());
    w.Child<QSpinBox>("spnPaket")->setValue(10);
    w.Click("btnPaket");
    QVERIFY(!w.Quiz().QuestionOpen());
    QCOMPARE(w.W->Hierarchy()->First().CompletedAccesses(), 4); // the whole script
    QCOMPARE(w.HistoryRows(), 4);
    QCOMPARE(w.Quiz().Score().Total(), TTally{});
  }

  // Every button, check box and labelled field of the window, the quiz's included, answers to a
  // letter of its own; the mode starts off.
  void accelerators() {
    TfrmHierarhija window(SmallL1(), Script());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(!window.findChild<QCheckBox *>(QStringLiteral("chkVaja"))->isChecked());
    QStringList texts;
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
      if (qobject_cast<const QPushButton *>(button) || qobject_cast<const QCheckBox *>(button))
        texts << button->text();
    for (const QLabel *label : window.findChildren<QLabel *>())
      if (label->buddy()) texts << label->text();
    texts << QStringLiteral("U&stavi"); // "Zaženi" while running
    QSet<QKeySequence> seen;
    for (const QString &text : texts) {
      const QKeySequence keys = QKeySequence::mnemonic(text);
      if (keys.isEmpty()) continue;
      QVERIFY2(!seen.contains(keys), qPrintable(text));
      seen.insert(keys);
    }
    QVERIFY(seen.contains(QKeySequence::mnemonic(QStringLiteral("Vaja: napov&ej pred korakom"))));
  }
};

QTEST_MAIN(TestHierarchyQuiz)
#include "tst_hierarchy_quiz.moc"
