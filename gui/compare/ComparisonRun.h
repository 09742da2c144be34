#pragma once
// One run of a comparison: RunSweep (and RunFromMissCurve, where asked) on a thread of its own,
// each result handed to the window's thread as it comes.
//
//   worker thread:  RunSweep ── onFinished(i, outcome) ──┐ (queued)
//   window thread:                                       └─> Finished(i, outcome) ... Ended
//
// Once Cancel is called no Finished arrives any more, not even for a configuration that had
// finished while its result was on its way; Ended still comes. Destroying the run cancels it and
// waits for the worker, a few thousand accesses of each configuration running at most.

#include "sweep/HierarchySweep.h"
#include "sweep/Sweep.h"

#include <QObject>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

class TComparisonRun : public QObject {
  Q_OBJECT

public:
  // Starts at once; threads as RunSweep takes them (0: one per core). With fromMissCurve the
  // configurations whose hits follow from the stream's miss-ratio curve (HitsFollowFromMissCurve)
  // come from one pass over it first (RunFromMissCurve), the others from runs. With hierarchies,
  // one for each configuration (whose first level it is), every configuration runs as its
  // hierarchy (RunHierarchies), and its levels come just before its outcome.
  TComparisonRun(std::vector<TSimSettings> configurations, TRunStream stream, unsigned threads = 0,
                 bool fromMissCurve = false, std::vector<THierarchySettings> hierarchies = {});
  ~TComparisonRun() override;
  TComparisonRun(const TComparisonRun &) = delete;
  TComparisonRun &operator=(const TComparisonRun &) = delete;

  void Cancel();
  bool IsCancelled() const { return Cancelled; }
  bool IsRunning() const { return Running; }

signals:
  // A configuration has ended: run to its count of accesses, or refused. One whose run was cut
  // short by Cancel is never reported.
  void Finished(std::size_t index, const TRunOutcome &outcome);
  // The levels of a configuration run as a hierarchy, just before its Finished.
  void LevelsFinished(std::size_t index, const THierarchyOutcome &levels);
  // Every configuration has ended or been left out; cancelled tells which.
  void Ended(bool cancelled);

private:
  // Read by the worker threads; set by Cancel and the destructor.
  std::atomic<bool> CancelRequested{false};
  // The window thread's own view: a result that arrives after Cancel is dropped.
  bool Cancelled = false;
  bool Running = true;
  std::jthread Worker; // last: started once everything it reads exists
};
