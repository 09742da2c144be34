/*
 * Runs a comparison's configurations on a worker thread started by the constructor, and posts each
 * result as a queued call to the thread this object lives in, where the signals are emitted.
 * Hierarchies, when given, take the place of the other two ways; otherwise the configurations are
 * split between a pass over the miss-ratio curve and a sweep. CancelRequested tells the worker to
 * stop, while Cancelled is looked at when a queued result is delivered.
 */
#include "compare/ComparisonRun.h"

#include "sweep/MissCurveSweep.h"

#include <QMetaObject>

#include <utility>

TComparisonRun::TComparisonRun(std::vector<TSimSettings> configurations, TRunStream stream,
                               unsigned threads, bool fromMissCurve,
                               std::vector<THierarchySettings> hierarchies)
    : Worker([this, configurations = std::move(configurations), stream = std::move(stream), threads,
              fromMissCurve, hierarchies = std::move(hierarchies)] {
        const auto report = [this](std::size_t index, const TRunOutcome &outcome) {
          // A queued call to this object: dropped with it should it be destroyed first.
          QMetaObject::invokeMethod(
              this,
              [this, index, outcome] {
                // Tested on delivery rather than on posting, so that a result already queued when
                // Cancel is called is dropped too.
                if (!Cancelled && (outcome.Completed || outcome.Refused))
                  emit Finished(index, outcome);
              },
              Qt::QueuedConnection);
        };
        // Posted after the runs return; calls queued to one object keep their order, so Ended
        // follows the results.
        const auto ended = [this] {
          QMetaObject::invokeMethod(
              this,
              [this] {
                Running = false;
                emit Ended(Cancelled);
              },
              Qt::QueuedConnection);
        };
        if (!hierarchies.empty()) {
          RunHierarchies(hierarchies,
                         THierarchyStream{.Trace = stream.Trace,
                                          .Seed = stream.Seed,
                                          .Accesses = stream.Accesses,
                                          .LocalityLevel = std::nullopt},
                         &CancelRequested, [this](std::size_t index, const THierarchyRun &run) {
                           QMetaObject::invokeMethod(
                               this,
                               [this, index, run] {
                                 if (Cancelled || !(run.Outcome.Completed || run.Outcome.Refused))
                                   return;
                                 // Both signals leave from one queued call, so no other result
                                 // comes between them.
                                 emit LevelsFinished(index, run.Hierarchy);
                                 emit Finished(index, run.Outcome);
                               },
                               Qt::QueuedConnection);
                         });
          ended();
          return;
        }
        // The configurations of each way, as indices into configurations.
        std::vector<std::size_t> curveIndices, runIndices;
        // If configurations 1 and 3 of four follow from the curve, curveIndices is {1, 3} and the
        // curve's result 1 is reported as 3.
        std::vector<TSimSettings> curveConfigurations, runConfigurations;
        for (std::size_t i = 0; i < configurations.size(); ++i) {
          const bool fromCurve =
              fromMissCurve && HitsFollowFromMissCurve(configurations[i], stream);
          (fromCurve ? curveIndices : runIndices).push_back(i);
          (fromCurve ? curveConfigurations : runConfigurations).push_back(configurations[i]);
        }
        if (!curveConfigurations.empty())
          RunFromMissCurve(curveConfigurations, stream, &CancelRequested,
                           [&](std::size_t index, const TRunOutcome &outcome) {
                             report(curveIndices[index], outcome);
                           });
        if (!runConfigurations.empty())
          RunSweep(runConfigurations, stream, threads, &CancelRequested,
                   [&](std::size_t index, const TRunOutcome &outcome) {
                     report(runIndices[index], outcome);
                   });
        ended();
      }) {}

TComparisonRun::~TComparisonRun() {
  // Set before the join, which would otherwise wait for the whole sweep: the worker does not read
  // the jthread's own stop token.
  CancelRequested = true;
  Worker.join();
}

void TComparisonRun::Cancel() {
  // Does not wait for the worker: Running stays true until the queued end arrives.
  Cancelled = true;
  CancelRequested = true;
}
