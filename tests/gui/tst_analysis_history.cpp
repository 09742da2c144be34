// The analysis window's history and charts: the table over the model's records (rows by the
// counts, the misses alone, a step back to a row, a million rows), the CSV file read back, the
// figures of the charts held against a plain count over random steps and steps back, and the
// charts' series bounded after 200,000 accesses.

#include "AnalysisTestSupport.h"
#include "CsvReader.h"
#include "analysis/AccessSeries.h"
#include "analysis/AnalysisColours.h"
#include "analysis/ChartSection.h"
#include "analysis/HistoryCsv.h"
#include "analysis/HistoryModel.h"
#include "widgets/GroupedNumber.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
QString Cell(const QAbstractItemModel *rows, int row, int column, int role = Qt::DisplayRole) {
  return rows->index(row, column).data(role).toString();
}

// What the file dialog of an export was answered with, and the text of a message box that
// followed it.
struct TExportAnswer {
  QString Chosen;
  QString Message;
};

// Answers the file dialog that the next export opens as a user does, by typing path into its
// name field, and notes the text of a message box that follows, closing it. The dialog's own
// selectFile would not do: it leaves the name field alone while the field has the focus, which
// it gets once the dialog's window is activated, some time after it is shown, and it selects
// nothing for a name the dialog's folder listing does not hold (a dangling link); the dialog then
// answers with the name it was opened with. A file the listing shows selected would be the answer
// in place of the typed one (the dialog opens in the folder it visited last, where its default
// name may be listed), so the selection is cleared first. The dialog is accepted only when
// it answers with path; otherwise it is cancelled, and Chosen says what it would have answered.
// Polls the modal windows until none has been left for a second after the dialog, for ten seconds
// at most (a loaded machine can take seconds to open a dialog), then closes what is still open.
void AnswerExport(QWidget *window, const QString &path, TExportAnswer *answer) {
  auto *poll = new QTimer(window); // gone with the test's window
  auto tries = std::make_shared<int>(500);
  auto quietTries = std::make_shared<int>(0);
  auto answered = std::make_shared<bool>(false);
  QObject::connect(poll, &QTimer::timeout, poll, [=] {
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
      auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      auto *files = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
      if (name && files) {
        files->clearSelection();
        name->setText(path);
      }
      answer->Chosen = dialog->selectedFiles().value(0);
      if (answer->Chosen == path) {
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      } else {
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
      }
      *answered = true;
    } else if (auto *box = qobject_cast<QMessageBox *>(modal);
               box && box->objectName() == QStringLiteral("msgZamenjam")) {
      for (QAbstractButton *button : box->buttons()) // the user agrees to replace the file
        if (button->text() == QStringLiteral("Zamenjaj")) button->click();
    } else if (box) {
      answer->Message = box->text();
      box->done(QMessageBox::Ok);
    } else if (*answered && !modal && ++*quietTries >= 50) { // a box may still follow: a second
      poll->stop();
      poll->deleteLater();
      return;
    }
    if (--*tries == 0) {
      if (modal) modal->close(); // so that the export returns and the test can fail
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(20);
}

// The figures of the records, counted plainly.
TAccessTally PlainTally(const TCacheModel &m, std::int64_t fromNumber) {
  TAccessTally tally;
  for (std::size_t i = 0; i < m.AccessRecordCount(); ++i) {
    const TAccessRecord r = m.AccessRecord(i);
    if (r.Number >= fromNumber) tally.Add(r);
  }
  return tally;
}
} // namespace

class TestAnalysisHistory : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::Slovenian, QLocale::Slovenia)); }

  // The default settings' first sixteen accesses: misses at 1 (block 0), 8 (block $10) and 16
  // (block $20); the first a write.
  void rows() {
    TOpenAnalysis w(AnalysisSettings());
    w.ShowPage(QStringLiteral("Zgodovina"));
    auto *table = w.Child<QTableView>("tblZgodovina");
    const QAbstractItemModel *rows = table->model();
    QCOMPARE(rows->rowCount(), 0);
    w.HalfSteps(1);
    QCOMPARE(rows->rowCount(), 0); // the access is not complete
    w.Accesses(15);
    QCOMPARE(rows->rowCount(), 16);
    const QStringList first = {"1", "$00000002", "pisanje", "zgrešitev", "obvezna",
                               "0", "—",         "—",       "ne",        "∞"};
    for (int c = 0; c < THistoryModel::ColumnCount; ++c)
      QCOMPARE(Cell(rows, 0, c), first[c]);
    QCOMPARE(Cell(rows, 1, THistoryModel::colOutcome), QStringLiteral("zadetek"));
    QCOMPARE(Cell(rows, 1, THistoryModel::colClass), QStringLiteral("—"));
    QCOMPARE(Cell(rows, 7, THistoryModel::colAddress), QStringLiteral("$00000010"));
    QCOMPARE(Cell(rows, 7, THistoryModel::colSlot), QStringLiteral("1"));
    // Hits and misses in the colours of the simulation window's arrows, reads and writes in
    // those of the requested address.
    auto colour = [&](int row, int column, int role) {
      return rows->index(row, column).data(role).value<QBrush>().color();
    };
    QCOMPARE(colour(0, THistoryModel::colOutcome, Qt::ForegroundRole), AnalysisColours::Miss);
    QCOMPARE(colour(1, THistoryModel::colOutcome, Qt::ForegroundRole), AnalysisColours::Hit);
    QCOMPARE(colour(0, THistoryModel::colKind, Qt::BackgroundRole), ViewColours::WriteRequest);

    // The misses alone.
    w.Child<QCheckBox>("chkSamoZgresitve")->setChecked(true);
    QCOMPARE(rows->rowCount(), 3);
    QStringList numbers;
    for (int r = 0; r < 3; ++r)
      numbers << Cell(rows, r, THistoryModel::colNumber);
    QCOMPARE(numbers, QStringList({"1", "8", "16"}));
    // Taken back: the last access (a miss, three half-steps... two under write-through) leaves.
    w.Back(2);
    QCOMPARE(rows->rowCount(), 2);
    w.Accesses(1);
    QCOMPARE(rows->rowCount(), 3);
    w.Child<QCheckBox>("chkSamoZgresitve")->setChecked(false);
    QCOMPARE(rows->rowCount(), 16);
    w.Back(4);
    QCOMPARE(rows->rowCount(), 14);
  }

  // Between a step back and the drawing that follows it, the rows of the accesses taken back
  // read nothing (and read no record that is gone).
  void rowsTakenBackBeforeDrawn() {
    TOpenAnalysis w(AnalysisSettings());
    w.ShowPage(QStringLiteral("Zgodovina"));
    w.Accesses(10);
    const QAbstractItemModel *rows = w.Child<QTableView>("tblZgodovina")->model();
    w.Sim().UndoHalfStep();
    w.Sim().UndoHalfStep();
    QCOMPARE(rows->rowCount(), 10);
    QVERIFY(!rows->index(9, THistoryModel::colNumber).data().isValid());
    QCOMPARE(Cell(rows, 8, THistoryModel::colNumber), QStringLiteral("9"));
    w->Follow();
    w.Settle();
    QCOMPARE(rows->rowCount(), 9);
  }

  // A table at its end stays at its end as rows come; one scrolled up stays where it is.
  void followsAtTheEnd() {
    TOpenAnalysis w(AnalysisSettings());
    w.ShowPage(QStringLiteral("Zgodovina"));
    auto *table = w.Child<QTableView>("tblZgodovina");
    w.Accesses(200);
    QScrollBar *bar = table->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    bar->setValue(0);
    w.Accesses(10);
    QCOMPARE(bar->value(), 0);
  }

  void stepBackTo() {
    TOpenAnalysis w(AnalysisSettings());
    w.ShowPage(QStringLiteral("Zgodovina"));
    w.Accesses(20);
    auto *table = w.Child<QTableView>("tblZgodovina");
    auto *button = w.Child<QPushButton>("btnNazajDoTu");
    QSignalSpy spy(w.operator->(), &TfrmAnaliza::StepBackToRequested);
    QVERIFY(!button->isEnabled());
    w.Child<QCheckBox>("chkSamoZgresitve")->setChecked(true);
    table->selectRow(1); // the miss of access 8
    QVERIFY(button->isEnabled());
    button->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<std::int64_t>(), std::int64_t{8});
    w->SetRunning(true);
    QVERIFY(!button->isEnabled());
    w->SetRunning(false);
    QVERIFY(button->isEnabled());
    QCOMPARE(w.Sim().Addresses(), 20); // asked, not done
  }

  // The table read back from its CSV file, under a comma locale: a header, then every row as
  // the table shows it, empty fields where the table shows "—", no decimal separator anywhere,
  // and the numbers that the table groups ("1 000") as digits alone.
  void exportCsv() {
    TOpenAnalysis w(AnalysisSettings([](TSimSettings &s) {
      s.CacheSize = 1024;
      s.WriteHit = mpWriteBack;
      s.AddressPattern = apRandom;
    }));
    w.ShowPage(QStringLiteral("Zgodovina"));
    w.Accesses(3000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zgodovina.csv"));
    { // an older, longer file there is replaced whole
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write(QByteArray(1 << 20, 'x'));
    }
    TExportAnswer answer;
    AnswerExport(w.operator->(), path, &answer);
    w.Child<QPushButton>("btnIzvozi")->click();
    QTest::qWait(100); // the answer's poll ends
    QCOMPARE(answer.Chosen, path);
    QVERIFY2(answer.Message.isEmpty(), qPrintable(answer.Message));
    const QList<QStringList> lines = ReadCsvFile(path);
    const QAbstractItemModel *rows = w.Child<QTableView>("tblZgodovina")->model();
    QCOMPARE(lines.size(), rows->rowCount() + 1);
    QStringList header;
    for (int c = 0; c < THistoryModel::ColumnCount; ++c)
      header << THistoryModel::ColumnTitle(c);
    QCOMPARE(lines[0], header);
    bool displaced = false, grouped = false;
    const QChar group(0x202F);
    for (int r = 0; r < rows->rowCount(); ++r) {
      QCOMPARE(lines[r + 1].size(), int(THistoryModel::ColumnCount));
      for (int c = 0; c < THistoryModel::ColumnCount; ++c) {
        const QString shown = Cell(rows, r, c);
        QCOMPARE(lines[r + 1][c],
                 shown == QStringLiteral("—") ? QString() : QString(shown).remove(group));
        QVERIFY(!lines[r + 1][c].contains(u',') && !lines[r + 1][c].contains(u'.') &&
                !lines[r + 1][c].contains(group));
      }
      displaced |= !lines[r + 1][THistoryModel::colDisplaced].isEmpty();
      const QString number = lines[r + 1][THistoryModel::colNumber];
      if (number.size() > 3) {
        QCOMPARE(Cell(rows, r, THistoryModel::colNumber),
                 number.left(number.size() - 3) + group + number.right(3));
        grouped = true;
      }
    }
    QVERIFY(displaced);
    QVERIFY(grouped);

    // The misses alone, as the table shows them.
    w.Child<QCheckBox>("chkSamoZgresitve")->setChecked(true);
    answer = {};
    AnswerExport(w.operator->(), path, &answer);
    w.Child<QPushButton>("btnIzvozi")->click();
    QTest::qWait(100);
    QCOMPARE(answer.Chosen, path);
    QCOMPARE(ReadCsvFile(path).size(), rows->rowCount() + 1);
  }

  // A file that cannot be written: a message that names it; nothing written, nothing lost.
  void exportRefused() {
    TOpenAnalysis w(AnalysisSettings());
    w.ShowPage(QStringLiteral("Zgodovina"));
    w.Accesses(5);
    // A link to a file in a folder that does not exist: the dialog takes it, writing fails.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mape.csv"));
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("ni/take/mape.csv")), path));
    TExportAnswer answer;
    AnswerExport(w.operator->(), path, &answer);
    w.Child<QPushButton>("btnIzvozi")->click();
    QTest::qWait(100);
    QCOMPARE(answer.Chosen, path);
    QVERIFY2(answer.Message.contains(QStringLiteral("mape.csv")), qPrintable(answer.Message));
    QVERIFY(!QFile::exists(path));
    QVERIFY(QFileInfo(path).isSymLink()); // left as it was
    // Into a folder that does not exist, or in place of a folder.
    const auto &rows =
        *qobject_cast<const THistoryModel *>(w.Child<QTableView>("tblZgodovina")->model());
    QTemporaryDir dir;
    QVERIFY(ExportHistoryCsv(rows, dir.filePath(QStringLiteral("ni/je.csv")))
                .contains(QStringLiteral("je.csv")));
    QVERIFY(!ExportHistoryCsv(rows, dir.path()).isEmpty());
  }

  // A history that drops its oldest accesses: the rows start at the oldest kept.
  void droppedAccesses() {
    TModelOptions options;
    options.HistoryChunks = 1;
    TOpenAnalysis w(AnalysisSettings(), options);
    w.ShowPage(QStringLiteral("Zgodovina"));
    w.Accesses(HistoryChunkAccesses + 100, false);
    const QAbstractItemModel *rows = w.Child<QTableView>("tblZgodovina")->model();
    QCOMPARE(rows->rowCount(), int(w.Sim().AccessRecordCount()));
    QCOMPARE(Cell(rows, 0, THistoryModel::colNumber), GroupedNumber(w.Sim().FirstAccessNumber()));
    QVERIFY(w.Sim().FirstAccessNumber() > 1);
    QVERIFY(w.Text("lblZgodovina").contains(QStringLiteral("starejši niso shranjeni")));
  }

  // A million rows: all there after one Follow, the last one read, scrolled to either end.
  void millionRows() {
    TOpenAnalysis w(AnalysisSettings([](TSimSettings &s) { s.AddressPattern = apRandom; }));
    w.ShowPage(QStringLiteral("Zgodovina"));
    w.Accesses(1000000, false);
    auto *table = w.Child<QTableView>("tblZgodovina");
    QCOMPARE(table->model()->rowCount(), 1000000);
    QCOMPARE(Cell(table->model(), 999999, THistoryModel::colNumber),
             QStringLiteral("1\u202F000\u202F000"));
    table->scrollToTop();
    QCOMPARE(table->rowAt(0), 0);
    table->scrollToBottom();
    QCoreApplication::processEvents();
    QVERIFY(table->rowAt(table->viewport()->height() - 2) >= 999990);
    w.Child<QCheckBox>("chkSamoZgresitve")->setChecked(true);
    QCOMPARE(table->model()->rowCount(),
             int(w.Sim().CompulsoryMisses() + w.Sim().CapacityMisses() + w.Sim().ConflictMisses()));
  }

  // The figures of the charts after random runs of half-steps forward and back, held against a
  // plain count of the records; a small limit of points, so that thinning happens often.
  void seriesAgainstPlainCount() {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      SetRandomState(seed);
      TCacheModel model(AnalysisSettings([&](TSimSettings &s) {
        s.AddressPattern = apRandom;
        s.CacheSize = 1024;
        s.MemorySize = 262144;
        s.Replacement = seed % 2 ? rpLFU : rpFIFO;
      }));
      TAccessSeries series(16);
      QRandomGenerator moves(seed);
      for (int round = 0; round < 200; ++round) {
        const int steps = moves.bounded(1, 120);
        const bool back = moves.bounded(3) == 0;
        for (int i = 0; i < steps; ++i)
          if (back ? !model.UndoHalfStep() : (model.HalfStep(), false)) break;
        if (moves.bounded(2) == 0) series.Sync(model); // now and then: steps gather
        if (round % 10 != 9) continue;
        series.Sync(model);
        const TSeriesPoint current = series.Current();
        QCOMPARE(current.Number,
                 model.FirstAccessNumber() + std::int64_t(model.AccessRecordCount()) - 1);
        QVERIFY(current.Tally == PlainTally(model, 1));
        // The recent window, and every point against the records up to it.
        std::int32_t recentHits = 0;
        const auto count = static_cast<std::int64_t>(model.AccessRecordCount());
        for (std::int64_t i = std::max<std::int64_t>(0, count - 100); i < count; ++i)
          recentHits += model.AccessRecord(std::size_t(i)).IsHit;
        QCOMPARE(current.RecentHits, recentHits);
        QCOMPARE(current.RecentCount, std::int32_t(std::min<std::int64_t>(100, count)));
        QVERIFY(series.Points().size() <= 16);
        TAccessTally running;
        std::size_t next = 0;
        for (const TSeriesPoint &p : series.Points()) {
          QCOMPARE(p.Number % series.Stride(), std::int64_t{0});
          while (static_cast<std::int64_t>(next) < p.Number)
            running.Add(model.AccessRecord(next++));
          QVERIFY(p.Tally == running);
        }
      }
    }
  }

  // 200,000 accesses: the charts' series stay within their few thousand points, end at the last
  // access, and the stacked misses add up to all misses.
  void chartBounded() {
    TOpenAnalysis w(AnalysisSettings([](TSimSettings &s) { s.AddressPattern = apRandom; }));
    w.ShowPage(QStringLiteral("Potek"));
    auto *charts = w.Child<TChartSection>("tabPotek");
    w.Accesses(16);
    QTRY_COMPARE(charts->TotalRatio().count(), 16);
    QCOMPARE(charts->TotalRatio().at(15), QPointF(16, double(w.Sim().Hits()) / 16));
    w.Accesses(200000 - 16, false);
    QTRY_COMPARE(charts->TotalRatio().at(charts->TotalRatio().count() - 1).x(), 200000.0);
    const qsizetype bound = TAccessSeries::DefaultMaxPoints + 1;
    QVERIFY(charts->TotalRatio().count() <= bound);
    QVERIFY(charts->RecentRatio().count() <= bound);
    QVERIFY(charts->TotalRatio().count() >= qsizetype(TAccessSeries::DefaultMaxPoints / 2));
    for (int i = 0; i < 4; ++i)
      QVERIFY(charts->ClassEdge(i).count() <= bound);
    const TCacheModel &m = w.Sim();
    QCOMPARE(charts->ClassEdge(3).at(charts->ClassEdge(3).count() - 1).y(),
             double(m.CompulsoryMisses() + m.CapacityMisses() + m.ConflictMisses()));
    QCOMPARE(charts->TotalRatio().at(charts->TotalRatio().count() - 1).y(),
             double(m.Hits()) / double(m.Addresses()));
  }
};

QTEST_MAIN(TestAnalysisHistory)
#include "tst_analysis_history.moc"
