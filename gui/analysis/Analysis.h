#pragma once
// The analysis window "Analiza": a tool window beside the simulation window that explains the
// simulation's state. Start here.
//
//   TCacheModel (const, owned by the simulation window)
//     └─ Follow(): the model changed ──> the page on show draws it
//          tabNaslov     TAddressSection      the current address, its fields, where it may go
//          tabZamenjava  TReplacementSection  the slots of its range and the policy's choice
//          tabZgodovina  THistorySection      every access, over the model's records
//          tabPotek      TChartSection        hit ratio and miss classes over the accesses
//          tabPonovnaUporaba TReuseSection    reuse distances and the LRU miss-ratio curve
//          tabHitrost    TPaceSection         the pace of a run
//          tabPovzetek   TSummarySection      counts, ratios by reads and writes, the seed
//          tabVaja       TQuizSection         predict, then see: questions before each access
//
// The window never changes the model: its step buttons, "Nazaj do tu" and the pace slider only
// ask, by signals, and whoever owns the model answers and calls Follow. A page that is not on
// show draws nothing; it catches up when it is shown. The page on show is drawn at once when it
// was last drawn long enough ago, else once its interval is over, all changes of the interval
// gathered by one timer: at most about thirty times a second, and the charts and large ranges
// at most ten. During a run it is drawn only when the simulation window tells of a half-step,
// which it does before painting it, so that both windows paint the same access.

#include "analysis/AccessSeries.h"
#include "analysis/ReuseTrack.h"

#include <QElapsedTimer>
#include <QWidget>

#include <cstdint>

class QCheckBox;
class QCloseEvent;
class QKeyEvent;
class QPushButton;
class QScrollArea;
class QShowEvent;
class QTabWidget;
class QTimer;
class TAnalysisSection;
class TCacheModel;
class THistorySection;
class TQuizSection;
struct TLevelStatistics;

class TfrmAnaliza : public QWidget {
  Q_OBJECT

public:
  // model outlives the window.
  explicit TfrmAnaliza(const TCacheModel &model, std::uint32_t seed, QWidget *parent = nullptr);
  ~TfrmAnaliza() override;

  // The model changed (a half-step, a step back, the end of a batch): show its state now.
  void Follow();
  // A run is going: the step buttons are disabled.
  void SetRunning(bool running);
  // Shows what other showed (its page, its pace and its place) in place of it, for a model that
  // starts again.
  void TakeViewOf(const TfrmAnaliza &other);
  // Predict, then see: the look-up just made waits for the answers ("Vaja"); before: the
  // model's counters before it.
  void AskAbout(const TLevelStatistics &before);

  // Handlers of the controls.
  void btnKorakNazajClick();
  void btnKorakNaprejClick();
  void tabAnalizaChanged(int index);

signals:
  void StepBackRequested();
  void StepForwardRequested();
  void StepBackToRequested(std::int64_t accessNumber);
  void PaceChanged(int halfStepsPerSecond);
  void Closed();
  // The look-ups stepped by hand are to wait for answers (the check box on and the window open).
  void PredictModeChanged(bool on);
  // The look-up asked about may be drawn.
  void AnswersIn();

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  TAnalysisSection *CurrentSection() const;
  // Draws the page on show now, and stops a gathering that waits for it.
  void RefreshNow();
  // The end of a gathering: the page drawn now, or during a run at the next half-step.
  void tmrOsveziTimer();
  void UpdateButtons();
  // Beside the parent window where the screen has room, else off its run buttons and results.
  void PlaceBesideParent();
  // The window's keys, in a short help (F1).
  void ShowKeys();
  // The least size that shows the pages without scrolling.
  QSize ContentMinimum() const;

  const TCacheModel &Model;
  // The figures of the accesses, shared by "Potek" and "Povzetek".
  TAccessSeries Series;
  // The reuse distances, shared by "Zgodovina" and "Ponovna uporaba".
  TReuseTrack Reuse;
  bool Running = false;
  bool Placed = false;
  QScrollArea *scrAnaliza = nullptr; // holds tabAnaliza
  QTabWidget *tabAnaliza = nullptr;
  THistorySection *History = nullptr;
  TQuizSection *Quiz = nullptr;
  QCheckBox *chkVaja = nullptr; // "Vaja: napovej pred korakom", off by default
  QPushButton *btnKorakNazaj = nullptr;
  QPushButton *btnKorakNaprej = nullptr;
  // Gathers the changes of a page's interval into one drawing.
  QTimer *tmrOsvezi = nullptr;
  QElapsedTimer SinceRefresh; // since the page on show was last drawn; invalid before
  // A gathering ended during a run: the next half-step, or the run's end, draws the page.
  bool ChangePending = false;
};
