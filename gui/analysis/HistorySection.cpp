#include "HistorySection.h"

#include "AnalysisTexts.h"
#include "CacheModel.h"
#include "GroupedNumber.h"
#include "HistoryCsv.h"
#include "HistoryModel.h"
#include "SectionParts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr AnalysisTexts::TNounForms Accesses{"dostop", "dostopa", "dostopi", "dostopov"};

// The wait cursor while a long write runs.
class TWaitCursor {
public:
  TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;
};
} // namespace

THistorySection::THistorySection(const TCacheModel &model, QWidget *parent)
    : TAnalysisSection(parent), Model(model) {
  setObjectName(QStringLiteral("tabZgodovina"));
  setAccessibleName(QStringLiteral("Zgodovina dostopov"));
  HistoryRows = new THistoryModel(model, this);

  lblZgodovina = new QLabel(this);
  lblZgodovina->setObjectName(QStringLiteral("lblZgodovina"));

  tblZgodovina = new QTableView(this);
  tblZgodovina->setObjectName(QStringLiteral("tblZgodovina"));
  tblZgodovina->setAccessibleName(QStringLiteral("Tabela dostopov"));
  tblZgodovina->setModel(HistoryRows);
  tblZgodovina->setSelectionBehavior(QAbstractItemView::SelectRows);
  tblZgodovina->setSelectionMode(QAbstractItemView::SingleSelection);
  SectionParts::SetUpRowTable(tblZgodovina);
  for (int column = 0; column < THistoryModel::ColumnCount; ++column) {
    const int title = fontMetrics().horizontalAdvance(THistoryModel::ColumnTitle(column));
    const int content = fontMetrics().horizontalAdvance(
        column == THistoryModel::colAddress || column == THistoryModel::colDisplaced
            ? QStringLiteral("$00000000")
            : QStringLiteral("kapacitetna"));
    tblZgodovina->setColumnWidth(column, std::max(title, content) + 16);
  }

  chkSamoZgresitve = new QCheckBox(QStringLiteral("Samo zgrešitve"), this);
  chkSamoZgresitve->setObjectName(QStringLiteral("chkSamoZgresitve"));
  btnIzvozi = new QPushButton(QStringLiteral("Izvozi CSV ..."), this);
  btnIzvozi->setObjectName(QStringLiteral("btnIzvozi"));
  btnNazajDoTu = new QPushButton(QStringLiteral("Nazaj do tu"), this);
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
  connect(tblZgodovina->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &THistorySection::UpdateButtons);
  connect(HistoryRows, &QAbstractItemModel::modelReset, this, &THistorySection::UpdateButtons);
  Refresh();
}

void THistorySection::Refresh() {
  QScrollBar *bar = tblZgodovina->verticalScrollBar();
  const bool atEnd = bar->value() == bar->maximum();
  HistoryRows->Sync();
  if (atEnd && HistoryRows->rowCount() > 0) tblZgodovina->scrollToBottom();

  const auto count = static_cast<std::int64_t>(Model.AccessRecordCount());
  QString text = count == 0 ? QStringLiteral("Še ni opravljenega dostopa.")
                 : Model.FirstAccessNumber() > 1
                     ? QStringLiteral("Shranjeni dostopi: %1 (zadnji; starejši niso shranjeni)")
                           .arg(GroupedNumber(count))
                     : AnalysisTexts::WithNoun(count, Accesses);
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

void THistorySection::UpdateButtons() {
  const bool selected = tblZgodovina->selectionModel()->hasSelection();
  btnNazajDoTu->setEnabled(selected && !Running);
  btnIzvozi->setEnabled(!Running && HistoryRows->rowCount() > 0);
}

void THistorySection::chkSamoZgresitveToggled(bool missesOnly) {
  HistoryRows->SetMissesOnly(missesOnly);
  Refresh();
}

void THistorySection::btnNazajDoTuClick() {
  Refresh(); // the rows as the model is now
  const QModelIndexList rows = tblZgodovina->selectionModel()->selectedRows();
  if (rows.isEmpty() || Running) return;
  emit StepBackToRequested(HistoryRows->RecordAt(rows.front().row()).Number);
}

void THistorySection::btnIzvoziClick() {
  Refresh();
  QFileDialog dialog(this, QStringLiteral("Izvozi zgodovino dostopov"));
  dialog.setObjectName(QStringLiteral("dlgIzvozi"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("Datoteke CSV (*.csv)"));
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.selectFile(QStringLiteral("zgodovina.csv"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().front();
  QString problem;
  {
    const TWaitCursor wait;
    problem = ExportHistoryCsv(*HistoryRows, path);
  }
  if (!problem.isEmpty()) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Izvoz ni uspel"), problem,
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("msgIzvozNiUspel"));
    box.exec();
  }
}
