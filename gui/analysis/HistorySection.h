#pragma once
// "Zgodovina": every completed access in a table over the model's records, the misses alone on
// request, the table written to a CSV file, and a step back to the selected access.

#include "analysis/AnalysisSection.h"

#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class TCacheModel;
class THistoryModel;
class TReuseTrack;

class THistorySection : public TAnalysisSection {
  Q_OBJECT

public:
  // track: the reuse distances of the accesses, which the window shares with "Ponovna uporaba".
  THistorySection(const TCacheModel &model, TReuseTrack &track, QWidget *parent = nullptr);

  // Rows by the counts; a table scrolled to its end stays at its end.
  void Refresh() override;
  // Wide enough for every column side by side: a window too narrow for them scrolls the page.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;
  void SetRunning(bool running);
  const THistoryModel &Rows() const { return *HistoryRows; }

  // Handlers of the controls.
  void chkSamoZgresitveToggled(bool missesOnly);
  void btnIzvoziClick();
  void btnNazajDoTuClick();

signals:
  void StepBackToRequested(std::int64_t accessNumber);

private:
  void UpdateButtons();

  const TCacheModel &Model;
  TReuseTrack &Reuse;
  THistoryModel *HistoryRows = nullptr;
  bool Running = false;
  int ColumnsWidth = 0; // of the table's columns at their set widths

  QLabel *lblZgodovina = nullptr;
  QTableView *tblZgodovina = nullptr;
  QCheckBox *chkSamoZgresitve = nullptr;
  QPushButton *btnIzvozi = nullptr;
  QPushButton *btnNazajDoTu = nullptr;
};
