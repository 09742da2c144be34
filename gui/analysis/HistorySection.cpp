/*
 * Shows the model's accesses in a table and offers a filter for the misses, a CSV export and a
 * step back to the selected access. Data comes in through Refresh, which brings the reuse
 * distances up to the model first, then the rows, then the label and the buttons. The click
 * handlers call Refresh before they use a row, since the table may lag behind the model. The page
 * holds the model const and does not step back itself: it emits the number of the chosen access
 * and leaves the rest to whoever listens.
 */
#include "analysis/HistorySection.h"

#include "analysis/AnalysisTexts.h"
#include "analysis/HistoryCsv.h"
#include "analysis/HistoryModel.h"
#include "analysis/ReuseTrack.h"
#include "analysis/SectionParts.h"
#include "model/CacheModel.h"
#include "widgets/FileDialogs.h"
#include "widgets/GroupedNumber.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Slovene needs four forms after a number: 1 dostop, 2 dostopa, 3 or 4 dostopi, 5 dostopov.
constexpr AnalysisTexts::TNounForms Accesses{"dostop", "dostopa", "dostopi", "dostopov"};

// The wait cursor while a long write runs.
class TWaitCursor {
public:
  // Qt keeps override cursors on a stack, so this push needs exactly one pop; the destructor makes
  // it on every way out of the scope.
  TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  // A copy would pop the stack a second time and take away a cursor it had not set.
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;
};
} // namespace

THistorySection::THistorySection(const TCacheModel &model, TReuseTrack &track, QWidget *parent)
    : TAnalysisSection(parent), Model(model), Reuse(track) {
  setObjectName(QStringLiteral("tabZgodovina"));
  setAccessibleName(QStringLiteral("Zgodovina dostopov"));
  HistoryRows = new THistoryModel(model, track, this);

  lblZgodovina = new QLabel(this);
  lblZgodovina->setObjectName(QStringLiteral("lblZgodovina"));

  tblZgodovina = new QTableView(this);
  tblZgodovina->setObjectName(QStringLiteral("tblZgodovina"));
  tblZgodovina->setAccessibleName(QStringLiteral("Tabela dostopov"));
  tblZgodovina->setToolTip(
      QStringLiteral("Izberite vrstico in pritisnite »Nazaj do tu«, da se simulacija vrne tja."));
  // Creates the view's selection model, so the connection to selectionModel() further down has to
  // come after this.
  tblZgodovina->setModel(HistoryRows);
  tblZgodovina->setSelectionBehavior(QAbstractItemView::SelectRows);
  tblZgodovina->setSelectionMode(QAbstractItemView::SingleSelection);
  SectionParts::SetUpRowTable(tblZgodovina);
  // Each column as wide as its widest value or its heading, whichever is wider.
  const QString widest[THistoryModel::ColumnCount] = {
      QStringLiteral("00000000"),  QStringLiteral("$00000000"),   QStringLiteral("pisanje"),
      QStringLiteral("zgrešitev"), QStringLiteral("kapacitetna"), QStringLiteral("00000"),
      QStringLiteral("00000"),     QStringLiteral("$00000000"),   QStringLiteral("ne"),
      QStringLiteral("00 000")};
  // The sum of the widths set below; minimumSizeHint builds on it.
  ColumnsWidth = 0;
  for (int column = 0; column < THistoryModel::ColumnCount; ++column) {
    // The samples in widest follow the order of TColumn, so a new column needs its sample at the
    // same place. The 16 pixels leave room around the text within the cell.
    const int width = std::max(tblZgodovina->horizontalHeader()->sectionSizeHint(column),
                               tblZgodovina->fontMetrics().horizontalAdvance(widest[column]) + 16);
    tblZgodovina->setColumnWidth(column, width);
    ColumnsWidth += width;
  }
  // The two-line heading's height from the start, so that a table scrolled to its end stays there
  // when the header is first laid out.
  QHeaderView *header = tblZgodovina->horizontalHeader();
  header->setFixedHeight(header->sizeHint().height());

  chkSamoZgresitve = new QCheckBox(QStringLiteral("&Samo zgrešitve"), this);
  chkSamoZgresitve->setObjectName(QStringLiteral("chkSamoZgresitve"));
  chkSamoZgresitve->setToolTip(QStringLiteral("V tabeli pokaže le dostope, ki so zgrešili."));
  btnIzvozi = new QPushButton(QStringLiteral("&Izvozi CSV ..."), this);
  btnIzvozi->setObjectName(QStringLiteral("btnIzvozi"));
  btnIzvozi->setToolTip(QStringLiteral("Shrani vrstice tabele, kot so prikazane, v datoteko CSV."));
  btnNazajDoTu = new QPushButton(QStringLiteral("Nazaj do &tu"), this);
  btnNazajDoTu->setObjectName(QStringLiteral("btnNazajDoTu"));
  btnNazajDoTu->setToolTip(
      QStringLiteral("Simulacijo vrne do izbranega dostopa: ta je zadnji opravljeni."));

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(chkSamoZgresitve);
  buttons->addStretch();
  buttons->addWidget(btnNazajDoTu);
  buttons->addWidget(btnIzvozi);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lblZgodovina);
  layout->addWidget(tblZgodovina, 1);
  layout->addLayout(buttons);

  connect(chkSamoZgresitve, &QCheckBox::toggled, this, &THistorySection::chkSamoZgresitveToggled);
  connect(btnIzvozi, &QPushButton::clicked, this, &THistorySection::btnIzvoziClick);
  connect(btnNazajDoTu, &QPushButton::clicked, this, &THistorySection::btnNazajDoTuClick);
  // Selecting a row is what enables the step back.
  connect(tblZgodovina->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &THistorySection::UpdateButtons);
  // On a model reset Qt clears the selection without emitting selectionChanged, so without this
  // the step back could stay enabled with no row selected.
  connect(HistoryRows, &QAbstractItemModel::modelReset, this, &THistorySection::UpdateButtons);
  // Comes last because it uses the table, the label and both buttons.
  Refresh();
}

// Adds to the columns both sides of the frame, the vertical scroll bar and the layout's margins.
// With columns of 700, a frame of 1, a bar of 16 and margins of 9 a side, the width is 700 + 2 +
// 16 + 18 = 736. The bar counts even while it is hidden, so its appearance does not cover a
// column.
QSize THistorySection::minimumSizeHint() const {
  const QMargins margins = layout()->contentsMargins();
  const int table = ColumnsWidth + 2 * tblZgodovina->frameWidth() +
                    tblZgodovina->verticalScrollBar()->sizeHint().width();
  return {std::max(TAnalysisSection::minimumSizeHint().width(),
                   table + margins.left() + margins.right()),
          TAnalysisSection::minimumSizeHint().height()};
}

// Keeps the preferred size from falling below the minimum in either direction.
QSize THistorySection::sizeHint() const {
  return TAnalysisSection::sizeHint().expandedTo(minimumSizeHint());
}

void THistorySection::Refresh() {
  QScrollBar *bar = tblZgodovina->verticalScrollBar();
  // Read before the rows change, since new rows raise the maximum and the old value would no
  // longer equal it. An empty table has both at 0 and so counts as at its end: the first rows are
  // followed from the start.
  const bool atEnd = bar->value() == bar->maximum();
  // The distances go before the rows, because HistoryRows reads them for its reuse column.
  Reuse.Sync(Model);
  HistoryRows->Sync();
  if (atEnd && HistoryRows->rowCount() > 0) tblZgodovina->scrollToBottom();

  const auto count = static_cast<std::int64_t>(Model.AccessRecordCount());
  // A first number above 1 means that the oldest accesses were dropped: with 1000 records starting
  // at number 501, accesses 1 to 500 are gone and the text says so.
  QString text = count == 0 ? QStringLiteral("Še ni opravljenega dostopa.")
                 : Model.FirstAccessNumber() > 1
                     ? QStringLiteral("Shranjeni dostopi: %1 (zadnji; starejši niso shranjeni)")
                           .arg(GroupedNumber(count))
                     : AnalysisTexts::WithNoun(count, Accesses);
  // With the filter on, the row count is the number of misses, while count above still covers all
  // the records.
  if (HistoryRows->MissesOnly())
    text +=
        QStringLiteral("; prikazane so zgrešitve: %1").arg(GroupedNumber(HistoryRows->rowCount()));
  SectionParts::SetText(lblZgodovina, text);
  UpdateButtons();
}

void THistorySection::SetRunning(bool running) {
  Running = running;
  UpdateButtons();
}

// A run disables both buttons. Otherwise the step back needs a selected row and the export at
// least one row, so an empty table, or a filter that leaves no miss, disables the export.
void THistorySection::UpdateButtons() {
  const bool selected = tblZgodovina->selectionModel()->hasSelection();
  btnNazajDoTu->setEnabled(selected && !Running);
  btnIzvozi->setEnabled(!Running && HistoryRows->rowCount() > 0);
}

// The filter changes the rows alone; Refresh then writes the count of misses into the label and
// sets the buttons.
void THistorySection::chkSamoZgresitveToggled(bool missesOnly) {
  HistoryRows->SetMissesOnly(missesOnly);
  Refresh();
}

void THistorySection::btnNazajDoTuClick() {
  Refresh(); // the rows as the model is now
  // Read after Refresh, which may have removed the selected row or reset the table; the selection
  // then comes back empty and nothing is emitted.
  const QModelIndexList rows = tblZgodovina->selectionModel()->selectedRows();
  if (rows.isEmpty() || Running) return;
  // The table allows a single selected row, so the front one is the selection. The access's own
  // number is sent because under the filter a row's position says nothing about it.
  emit StepBackToRequested(HistoryRows->RecordAt(rows.front().row()).Number);
}

void THistorySection::btnIzvoziClick() {
  Refresh();
  const QString path = AskFilePath(this, "dlgIzvozi", QStringLiteral("Izvozi zgodovino dostopov"),
                                   QStringLiteral("Datoteke CSV (*.csv)"), TFileDialogMode::Save,
                                   QStringLiteral("csv"), QStringLiteral("zgodovina.csv"));
  // No path, no export: nothing has been written at this point.
  if (path.isEmpty()) return;
  QString problem;
  {
    // The inner block ends the wait cursor before a message box can open, so the user answers the
    // box with the normal cursor.
    const TWaitCursor wait;
    problem = ExportHistoryCsv(*HistoryRows, path);
  }
  // An empty text means success, which is not announced.
  if (!problem.isEmpty()) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Izvoz ni uspel"), problem,
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("msgIzvozNiUspel"));
    AddOkButton(box);
    box.exec();
  }
}
