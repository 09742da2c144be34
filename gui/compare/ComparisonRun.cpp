#include "compare/ComparisonRun.h"

#include <QMetaObject>

#include <utility>

TComparisonRun::TComparisonRun(std::vector<TSimSettings> configurations, TRunStream stream,
                               unsigned threads)
    : Worker(
          [this, configurations = std::move(configurations), stream = std::move(stream), threads] {
            RunSweep(configurations, stream, threads, &CancelRequested,
                     [this](std::size_t index, const TRunOutcome &outcome) {
                       // A queued call to this object: dropped with it should it be destroyed
                       // first.
                       QMetaObject::invokeMethod(
                           this,
                           [this, index, outcome] {
                             if (!Cancelled && (outcome.Completed || outcome.Refused))
                               emit Finished(index, outcome);
                           },
                           Qt::QueuedConnection);
                     });
            QMetaObject::invokeMethod(
                this,
                [this] {
                  Running = false;
                  emit Ended(Cancelled);
                },
                Qt::QueuedConnection);
          }) {}

TComparisonRun::~TComparisonRun() {
  CancelRequested = true;
  Worker.join();
}

void TComparisonRun::Cancel() {
  Cancelled = true;
  CancelRequested = true;
}
