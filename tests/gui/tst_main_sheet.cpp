// The settings window's exercise sheets: the tools menu item with a letter of its own, the
// question and the file dialog it asks through, the sheet and its solution written side by side,
// and every refusal told in a message box with nothing written over.

#include "SettingsWindowTestSupport.h"
#include "settings/Main.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QByteArray Read(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The access table's rows: each begins with its number cell.
int TableRows(const QByteArray &html) {
  return static_cast<int>(html.count("<tr><td>"));
}

} // namespace

class TestSettingsSheet : public QObject {
  Q_OBJECT

  std::unique_ptr<TfrmMain> Window;
  std::unique_ptr<QTemporaryDir> Dir;

private slots:
  void init() {
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
    Window = std::make_unique<TfrmMain>();
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
  }
  void cleanup() {
    Window.reset();
    DeleteLeftovers();
    Dir.reset();
  }

  void menuItemHasALetterOfItsOwn() {
    auto *menu = Window->findChild<QMenu *>(QStringLiteral("mnuOrodja"));
    QVERIFY(menu);
    auto *item = Window->findChild<QAction *>(QStringLiteral("mnuIzvoziVajo"));
    QVERIFY(item);
    QVERIFY(menu->actions().contains(item));
    QCOMPARE(item->text(), QStringLiteral("Izvozi va&jo ..."));
    QSet<QChar> letters;
    for (const QAction *action : menu->actions()) {
      const qsizetype amp = action->text().indexOf(QLatin1Char('&'));
      if (amp < 0) continue;
      const QChar letter = action->text().at(amp + 1).toLower();
      QVERIFY2(!letters.contains(letter), qPrintable(action->text()));
      letters.insert(letter);
    }
  }

  // Through the menu: the count, then the file; both pages of that many rows, the sheet's empty.
  void menuAsksTheCountAndTheFileAndWritesBothPages() {
    int most = 0;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      QWidget *modal = QApplication::activeModalWidget();
      if (auto *ask = qobject_cast<QInputDialog *>(modal); ask && ask->isVisible()) {
        QCOMPARE(ask->objectName(), QStringLiteral("dlgIzvoziVajo"));
        most = ask->intMaximum();
        ask->setIntValue(5);
        ask->accept();
      } else if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && dialog->isVisible()) {
        QCOMPARE(dialog->objectName(), QStringLiteral("dlgShraniVajo"));
        if (auto *files = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView")))
          files->clearSelection();
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
            ->setText(Dir->filePath(QStringLiteral("vaja")));
        QMetaObject::invokeMethod(dialog, "accept");
      }
    });
    answer.start();
    Window->findChild<QAction *>(QStringLiteral("mnuIzvoziVajo"))->trigger();
    answer.stop();
    QCOMPARE(most, 256);
    const QByteArray sheet = Read(Dir->filePath(QStringLiteral("vaja.html")));
    const QByteArray solution = Read(Dir->filePath(QStringLiteral("vaja-resitev.html")));
    QCOMPARE(TableRows(sheet), 5);
    QCOMPARE(TableRows(solution), 5);
    QVERIFY(sheet.contains("<td></td>"));
    QVERIFY(!solution.contains("<td></td>"));
    QVERIFY(solution.contains("obvezna"));
  }

  void refusalsAreToldAndWriteNothing() {
    const QString sheet = Dir->filePath(QStringLiteral("vaja.html"));
    const QString solution = Dir->filePath(QStringLiteral("vaja-resitev.html"));
    struct {
      const char *Name;
      QString Path;
      std::size_t Count;
      QString Told; // the message box's name and a part of its explanation
    } const cases[] = {
        {"more rows than a sheet takes", sheet, 300,
         QStringLiteral("msgSheetProblem Vaja ima lahko največ 256 dostopov")},
        {"a folder that is not there", Dir->filePath(QStringLiteral("ni/vaja.html")), 5,
         QStringLiteral("msgSheetProblem ni mogoče zapisati")},
    };
    for (const auto &c : cases) {
      QString told;
      TWhenShown seen(std::function<void(QMessageBox *)>(
          [&](QMessageBox *box) { told = box->objectName() + ' ' + box->informativeText(); }));
      QVERIFY2(!Window->ExportSheet(c.Path, c.Count), c.Name);
      QVERIFY2(told.startsWith(c.Told.section(' ', 0, 0)) && told.contains(c.Told.section(' ', 1)),
               qPrintable(told));
      QVERIFY(!QFile::exists(c.Path));
      QVERIFY(!QFile::exists(solution));
    }

    // A solution that is there stays, and the sheet is not written, unless the user agrees.
    {
      QFile old(solution);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("staro");
    }
    QString asked;
    TWhenShown seen(std::function<void(QMessageBox *)>(
        [&](QMessageBox *box) { asked = box->objectName() + ' ' + box->text(); }));
    QVERIFY(!Window->ExportSheet(sheet, 5));
    QCOMPARE(asked, QStringLiteral("msgZamenjam Datoteka »vaja-resitev.html« že obstaja. Jo želite "
                                   "zamenjati?"));
    QCOMPARE(Read(solution), QByteArray("staro"));
    QVERIFY(!QFile::exists(sheet));
  }
};

QTEST_MAIN(TestSettingsSheet)
#include "tst_main_sheet.moc"
