// The results box filled from the model's table of figures: the counters, the hit ratio and the
// average access time, or the message that says which access time is not a whole number.

#include "simulation/Simulation.h"

#include "explain/Figures.h"
#include "simulation/ResultsBox.h"

#include <QCoreApplication>
#include <QLocale>

#include <cassert>
#include <optional>

namespace {
struct TTimeProblem {
  QString Short; // fits the results box
  QString Full;  // the tooltip
};

QString Quoted(const std::string &text) {
  return QStringLiteral("»") + QString::fromStdString(text) + QStringLiteral("«");
}

std::optional<TTimeProblem> TimeProblem(const TSimSettings &settings, bool cacheWrong,
                                        bool memoryWrong) {
  const QString consequence =
      QStringLiteral(", zato povprečnega časa dostopa ni mogoče izračunati. Popravite ga v "
                     "nastavitvah pred naslednjo simulacijo.");
  const QString cache =
      QStringLiteral("čas dostopa do predpomnilnika (%1)").arg(Quoted(settings.CacheAccessTime));
  const QString memory =
      QStringLiteral("čas dostopa do pomnilnika (%1)").arg(Quoted(settings.MemAccessTime));
  if (cacheWrong && memoryWrong)
    return TTimeProblem{QStringLiteral("napačna časa dostopa do predpomnilnika in pomnilnika"),
                        QStringLiteral("Niti ") + cache + QStringLiteral(" niti ") + memory +
                            QStringLiteral(" ni celo število nanosekund") + consequence};
  if (cacheWrong)
    return TTimeProblem{QStringLiteral("napačen čas dostopa do predpomnilnika"),
                        QStringLiteral("Č") + cache.mid(1) +
                            QStringLiteral(" ni celo število nanosekund") + consequence};
  if (memoryWrong)
    return TTimeProblem{QStringLiteral("napačen čas dostopa do pomnilnika"),
                        QStringLiteral("Č") + memory.mid(1) +
                            QStringLiteral(" ni celo število nanosekund") + consequence};
  return std::nullopt;
}
} // namespace

void TfrmSimulation::ShowResults() {
  WriteResults();
  // The one place where a running loop lets the window react: paint, clicks, ticks, keys.
  QCoreApplication::processEvents();
}

void TfrmSimulation::WriteResults() {
  const TCacheModel &model = Model();
  const TAccessTimes times = AccessTimesOf(model.Settings());
  if (ResultsBox->ShowFigures(
          TFigureTable(model.Statistics(), times, QLocale().decimalPoint().toStdString())))
    return;
  const std::optional<TTimeProblem> problem =
      TimeProblem(model.Settings(), !times.CacheNs, !times.MemoryNs);
  assert(problem && "an average without a value has an access time that is no whole number");
  if (problem) ResultsBox->ShowAverageAccessProblem(problem->Short, problem->Full);
}
