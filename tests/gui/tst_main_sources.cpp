// The settings window's address sources typed in place of a trace file: the address list dialog
// checks the whole list and applies nothing while it has a fault, the program dialog shows the
// loop it makes, and what either accepts becomes the source that a simulation runs and a settings
// file keeps.

#include "SettingsWindowTestSupport.h"
#include "SimulationTestSupport.h"
#include "analysis/Analysis.h"
#include "settings/AccessListDialog.h"
#include "settings/Main.h"
#include "settings/ProgramDialog.h"
#include "widgets/ColourPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

template <class T> T *ChildOf(QWidget *window, const char *name) {
  T *child = window->findChild<T *>(QLatin1String(name));
  if (!child) qFatal("no control named %s", name);
  return child;
}

// Types text into the list dialog's box as the user does, replacing what it held.
void TypeList(TfrmSeznam *dialog, const QString &text) {
  auto *box = ChildOf<QPlainTextEdit>(dialog, "edtSeznam");
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  for (const QString &line : text.split('\n')) {
    if (box->toPlainText().size() > 0) QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, line);
  }
}

} // namespace

class TestMainSources : public QObject {
  Q_OBJECT

  std::unique_ptr<TfrmMain> Window;

  QRadioButton *Choice() const { return ChildOf<QRadioButton>(Window.get(), "rbIzSledi"); }

  // Opens the list dialog through the tools menu, runs action on it and presses "V redu" if the
  // dialog lets it.
  void ThroughMenu(const std::function<void(TfrmSeznam *)> &action) {
    TWhenShown shown(std::function<void(TfrmSeznam *)>([&](TfrmSeznam *dialog) {
      action(dialog);
      auto *ok = ChildOf<QPushButton>(dialog, "btnOK");
      if (ok->isEnabled()) ok->click();
    }));
    Window->findChild<QAction *>(QStringLiteral("mnuVnesiNaslove"))->trigger();
    QVERIFY(shown.Ran);
  }

private slots:
  void init() {
    Window = std::make_unique<TfrmMain>();
    frmMain = Window.get();
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
  }
  void cleanup() {
    Window.reset();
    DeleteLeftovers();
  }

  // Every fault is told with its line and column, and "V redu" stays disabled until the whole
  // list is valid; an address at the memory size is a fault, one below it is not.
  void listDialogTellsTheFault_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("valid");
    QTest::newRow("bad kind") << "0x10\n0x20 X"
                              << "vrstica 2, stolpec 6" << false;
    QTest::newRow("bad address") << "0x10, zz"
                                 << "vrstica 1, stolpec 7" << false;
    QTest::newRow("beyond memory") << "0x10\n# opomba\n$40000 W"
                                   << "vrstica 3, stolpec 1" << false;
    QTest::newRow("empty entry") << "0x10,,0x20"
                                 << "vrstica 1, stolpec 6" << false;
    QTest::newRow("only a comment") << "# samo opomba"
                                    << "seznam" << false;
    QTest::newRow("valid") << "0x10, $3FFFF W\n1A4h p, 20 # konec"
                           << "Seznam je veljaven: 4 dostopi." << true;
  }
  void listDialogTellsTheFault() {
    QFETCH(QString, list);
    QFETCH(QString, told);
    QFETCH(bool, valid);
    TfrmSeznam dialog({}, 262144);
    dialog.show();
    TypeList(&dialog, list);
    QVERIFY2(ChildOf<QLabel>(&dialog, "lblStanje")->text().contains(told),
             qPrintable(ChildOf<QLabel>(&dialog, "lblStanje")->text()));
    QCOMPARE(ChildOf<QPushButton>(&dialog, "btnOK")->isEnabled(), valid);
    QCOMPARE(dialog.List().has_value(), valid);
    QCOMPARE(ChildOf<QPlainTextEdit>(&dialog, "edtSeznam")->toPlainText(), list);
  }

  // A faulty list applies nothing; a valid one becomes the source with its caption, runs in the
  // simulation window, and is shown again when the dialog reopens.
  void aTypedListBecomesTheSource() {
    Window->Settings.MemorySize = 262144;
    ThroughMenu([](TfrmSeznam *dialog) { TypeList(dialog, "0x10\n0x40000"); });
    QVERIFY(!Window->Trace());
    QVERIFY(Choice()->isHidden());

    const QString list = "0x10, 0x2B0 W\n0x10";
    ThroughMenu([&](TfrmSeznam *dialog) { TypeList(dialog, list); });
    QVERIFY(Window->TraceChosen());
    QCOMPARE(Choice()->text(), QStringLiteral("iz seznama: 3 dostopi"));
    QCOMPARE(Choice()->accessibleName(), QStringLiteral("iz seznama: 3 dostopi"));

    TOpenSimulation simulation(StepSettings([](TSimSettings &s) { s.MemorySize = 262144; }),
                               Window->SimulationSource());
    QStringList shown;
    for (int access = 0; access < 3; ++access) {
      simulation.PressF5();
      shown << simulation.Child<TColourPanel>("pnlRequestedAddress")->Text();
      QCOMPARE(simulation.Shown("lblIndWrite"), access == 1);
      simulation.PressF5();
    }
    QCOMPARE(shown, (QStringList{"$00000010", "$000002B0", "$00000010"}));
    QCOMPARE(simulation.Text("lblHits"), QStringLiteral("1"));

    ThroughMenu([&](TfrmSeznam *dialog) {
      QCOMPARE(ChildOf<QPlainTextEdit>(dialog, "edtSeznam")->toPlainText(), list);
      dialog->reject();
    });
    QCOMPARE(Choice()->text(), QStringLiteral("iz seznama: 3 dostopi"));
  }

  // The program dialog follows the choice with its parameters, the arrays and the C code; a loop
  // beyond the memory is refused with the reason and the dialog stays open.
  void theProgramDialogShowsTheLoop() {
    TfrmProgram dialog(std::nullopt, 262144);
    dialog.show();
    auto *kernels = ChildOf<QComboBox>(&dialog, "cmbProgram");
    kernels->setCurrentIndex(static_cast<int>(TKernel::Transpose));
    QCOMPARE(ChildOf<QSpinBox>(&dialog, "spn_n")->value(), 64);
    QCOMPARE(ChildOf<QSpinBox>(&dialog, "spn_block")->minimum(), 0);
    ChildOf<QSpinBox>(&dialog, "spn_n")->setValue(4);
    ChildOf<QSpinBox>(&dialog, "spn_block")->setValue(2);
    const TKernelRequest request{TKernel::Transpose, {4, 2, 4, 0}};
    QCOMPARE(dialog.Request(), request);
    QCOMPARE(ChildOf<QPlainTextEdit>(&dialog, "txtKoda")->toPlainText(),
             QString::fromStdString(KernelCode(request)));
    QVERIFY(
        ChildOf<QPlainTextEdit>(&dialog, "txtKoda")->toPlainText().contains("B[j][i] = A[i][j]"));
    QCOMPARE(ChildOf<QLabel>(&dialog, "lblPolja")->text(),
             QStringLiteral("Polja: A: od 0x0, 64 bajtov; B: od 0x40, 64 bajtov"));
    QCOMPARE(ChildOf<QLabel>(&dialog, "lblDostopi")->text(),
             QStringLiteral("Dostopov: 32 (branj 16, pisanj 16)"));

    ChildOf<QSpinBox>(&dialog, "spn_n")->setValue(1024);
    ChildOf<QPushButton>(&dialog, "btnOK")->click();
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.Program());
    QVERIFY2(ChildOf<QLabel>(&dialog, "lblNapaka")->text().contains("ne gre v pomnilnik"),
             qPrintable(ChildOf<QLabel>(&dialog, "lblNapaka")->text()));

    ChildOf<QSpinBox>(&dialog, "spn_n")->setValue(4);
    ChildOf<QPushButton>(&dialog, "btnOK")->click();
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.Program());
    QCOMPARE(dialog.Program()->Trace->Accesses.size(), 32U);
    QCOMPARE(dialog.Program()->Caption(),
             QStringLiteral("iz programa: transpose:n=4,block=2,elem=4,base=0"));
  }

  // The analysis window shows the program's code and arrays when the simulation runs one, and no
  // such box for the generator.
  void theAnalysisShowsTheProgram() {
    const TKernelRequest request{TKernel::Sum, {8, 2, 4, 1, 0}};
    TLoadedTrace program = std::get<TLoadedTrace>(ProgramTrace(request, 262144));
    const TSimSettings settings = StepSettings([](TSimSettings &s) { s.MemorySize = 262144; });
    for (const bool fromProgram : {true, false}) {
      TOpenSimulation w(settings, fromProgram ? TSimulationSource{program.Trace, program.Name(),
                                                                  std::nullopt, request}
                                              : TSimulationSource{});
      QTest::keyClick(w.get(), Qt::Key_F2);
      auto *analysis = w->findChild<TfrmAnaliza *>();
      QVERIFY(analysis);
      QCOMPARE(analysis->findChild<QWidget *>("grbProgram") != nullptr, fromProgram);
      if (!fromProgram) continue;
      QCOMPARE(ChildOf<QPlainTextEdit>(analysis, "txtProgramKoda")->toPlainText(),
               QString::fromStdString(KernelCode(request)));
      QCOMPARE(ChildOf<QLabel>(analysis, "lblProgram")->text(),
               QStringLiteral("iz programa: sum:n=8,stride=2,elem=4,reps=1,base=0"));
      QCOMPARE(ChildOf<QLabel>(analysis, "lblProgramPolja")->text(),
               QStringLiteral("Polja: a: od 0x0, 32 bajtov"));
    }
  }

  // A list or a program is saved with the settings and opened again as the source.
  void aSettingsFileKeepsTheSource() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList messages; // none expected: each would be closed and told
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        messages << box->text() + ' ' + box->informativeText();
        box->close();
      }
    });
    poll.start();
    Window->Settings.MemorySize = 262144;
    Window->FormCreate();
    std::variant<TLoadedTrace, QString> list = ListTrace("0x3FFF0 W, 0x10", 262144);
    Window->UseSource(std::get<TLoadedTrace>(std::move(list)));
    const QString listed = dir.filePath("seznam.json");
    QVERIFY(Window->SaveSettings(listed));
    std::variant<TLoadedTrace, QString> program =
        ProgramTrace({TKernel::Sum, {8, 2, 4, 1, 0}}, 262144);
    Window->UseSource(std::get<TLoadedTrace>(std::move(program)));
    const QString programmed = dir.filePath("program.json");
    QVERIFY(Window->SaveSettings(programmed));

    for (const auto &[path, caption] :
         {std::pair{listed, QStringLiteral("iz seznama: 2 dostopa")},
          std::pair{programmed,
                    QStringLiteral("iz programa: sum:n=8,stride=2,elem=4,reps=1,base=0")}}) {
      TfrmMain opened;
      opened.show();
      QVERIFY(opened.OpenSettings(path));
      QVERIFY(opened.TraceChosen());
      QCOMPARE(ChildOf<QRadioButton>(&opened, "rbIzSledi")->accessibleName(), caption);
    }
    QCOMPARE(messages, QStringList());
  }
};

QTEST_MAIN(TestMainSources)
#include "tst_main_sources.moc"
