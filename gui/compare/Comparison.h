#pragma once
// The comparison window "Primerjava konfiguracij": configurations that differ in one or two
// settings, run side by side on one stream of accesses, their figures in a table and a chart.
//
//   settings + the x parameter's values (+ the curve parameter's) ──ComparisonRows──> rows
//   rows ──TComparisonRun (RunSweep on a worker thread)──> an outcome per row, as each ends
//          (the fully associative LRU rows of a hit or miss ratio over the cache size from one
//          pass over the stream, RunFromMissCurve)
//          └─> TComparisonTable (the table, CSV) ──> TComparisonChart (one curve per curve value)
//
// The window stays responsive while a comparison runs; "Prekini" stops it and keeps the rows
// that had finished; closing the window during a run asks first, then cancels the run and waits
// for its worker. A window opened from another (the settings window) leaves its choices, seed and
// last results there when it closes, and the next one opened from it starts with them
// (TComparisonSession). A row opens in a simulation window of its own.

#include "compare/ComparisonMeasure.h"
#include "compare/ComparisonParameter.h"
#include "settings/SimSettings.h"
#include "simulation/SimulationSource.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class QCloseEvent;
class QShowEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTableView;
class QTimer;
class TComparisonChart;
class TComparisonRun;
class TComparisonTable;
class TfrmSimulation;

class TfrmPrimerjava : public QWidget {
  Q_OBJECT

public:
  // A top-level window that deletes itself when it closes. base gives every setting that the
  // comparison does not vary; source the trace to run in place of the generator, when there is
  // one, and the seed shown at first.
  TfrmPrimerjava(const TSimSettings &base, TSimulationSource source, QWidget *parent = nullptr);
  ~TfrmPrimerjava() override;

  const TComparisonTable &Table() const { return *Results; }
  TComparisonChart &Chart() const { return *chrGraf; }
  bool IsRunning() const;
  // The row of the table (in the run's order) under the table's current index; nothing when
  // there is none.
  std::optional<std::size_t> CurrentRow() const;

  // The exports, to the given files; false, with the reason in the status line, when a file
  // cannot be written.
  bool ExportCsv(const QString &path);
  bool ExportPng(const QString &path);
  bool ExportSvg(const QString &path);

  // Handlers of the controls.
  void cbOsXChange();
  void cbKrivuljeChange();
  void cbOsYChange();
  void btnZazeniClick();
  void btnPrekiniClick();
  void btnIzvoziCsvClick();
  void btnIzvoziPngClick();
  void btnIzvoziSvgClick();
  // Opens the current row's configuration in a simulation window, on this comparison's stream and
  // with its count of accesses as far as the window runs one; a window that runs fewer says so in
  // its title. Returns that window (null when the row cannot be simulated).
  TfrmSimulation *btnOdpriVSimulacijiClick();

signals:
  // A run has ended: every row finished, or the run was cancelled.
  void RunEnded();

protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  // At the first showing: the size and place the screen allows.
  void PlaceOnScreen();
  void CreateControls();
  QWidget *CreateParameterBox();
  QWidget *CreateStreamBox();
  QWidget *CreateResultsPart();
  // The values offered for the two parameters, keeping the ticks of values still offered.
  void FillValues();
  std::optional<TComparisonParameter> CurveParameter() const;
  // The run's outcomes as they come, and its end.
  void RowFinished(std::size_t index, const TRunOutcome &outcome);
  void RunFinished(bool cancelled);
  void SetRunning(bool running);
  // After a run whose fully associative LRU rows came from one pass over the stream: that they did,
  // and that they have hit and miss ratios alone.
  QString MissCurveNote() const;
  // After a run with OPT among its configurations: how far it sees ahead, so how far it is exact.
  QString OptNote() const;
  void ShowProgress();
  void ShowChart();
  void ShowStatus(const QString &text);
  void CurrentRowChanged();
  // The rows in the order the table shows them, as indices in the run's order.
  std::vector<std::size_t> ShownOrder() const;
  // Whether a row of the table opens in a simulation window.
  bool Simulable(std::size_t row) const;
  // Asks whether a running comparison may be cut short for the window to close.
  bool MayCloseDuringRun();
  // The session's state: written when the window closes, read when it opens.
  void SaveState();
  void RestoreState();
  // What the runs read: the trace when it is chosen, the seed, the number of accesses; nothing
  // (with the reason shown) when the seed is not a number.
  std::optional<TRunStream> Stream();
  // An export's outcome in the status line: done with the path in it, or why path was not
  // written.
  bool Exported(bool written, const QString &path, const QString &done, const QString &reason);
  // The file to export to, chosen by the user; empty when none is.
  QString SavePath(const QString &name, const QString &filter);

  const TSimSettings Base;
  const TSimulationSource Source;
  // The stream of the rows shown, and its trace's name, for opening one in a simulation.
  TRunStream ShownStream;
  QString ShownTraceName;
  std::unique_ptr<TComparisonRun> Run; // the current or last run; none before the first

  QComboBox *cbOsX = nullptr;
  QListWidget *lstVrednostiX = nullptr;
  QComboBox *cbKrivulje = nullptr;
  QListWidget *lstVrednostiKrivulj = nullptr;
  QRadioButton *rbGenerator = nullptr;
  QRadioButton *rbSled = nullptr;
  QLineEdit *edtSeme = nullptr;
  QSpinBox *spnDostopov = nullptr;
  QPushButton *btnZazeni = nullptr;
  QPushButton *btnPrekini = nullptr;
  QProgressBar *pbNapredek = nullptr;
  QLabel *lblStanje = nullptr;
  QComboBox *cbOsY = nullptr;
  TComparisonChart *chrGraf = nullptr;
  QTableView *tblRezultati = nullptr;
  QPushButton *btnIzvoziCsv = nullptr;
  QPushButton *btnIzvoziPng = nullptr;
  QPushButton *btnIzvoziSvg = nullptr;
  QPushButton *btnOdpriVSimulaciji = nullptr;
  // Redraws the chart at most every few tens of milliseconds while results come.
  QTimer *tmrGraf = nullptr;
  TComparisonTable *Results = nullptr; // owned by the window
  QSortFilterProxyModel *SortedResults = nullptr;
  bool Placed = false; // by PlaceOnScreen, once
};
