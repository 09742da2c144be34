// The results box: the counters, the hit ratio and the average access time.

#include "Simulation.h"

#include "Results.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>

#include <optional>

namespace {
QString CounterText(std::int32_t value) {
  return QString::number(value);
}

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
  const TCacheModel &model = *FModel;
  lblAddresses->setText(CounterText(model.Addresses));
  lblWriteAccesses->setText(QLatin1Char('(') + CounterText(model.WriteAccesses) + QLatin1Char(')'));
  lblHits->setText(CounterText(model.Hits));
  lblMemAcc->setText(CounterText(model.MemAccesses));
  lblHitRatio->setText(QString::fromStdString(
      FormatHitRatio(model.HitRatio(), QLocale().decimalPoint().toStdString())));
  ShowAverageAccess();
  // The one place where a running loop lets the window react: paint, clicks, ticks, keys.
  QCoreApplication::processEvents();
}

void TfrmSimulation::ShowAverageAccess() {
  const TCacheModel &model = *FModel;
  if (static_cast<std::int64_t>(model.CacheAccesses) + model.MemAccesses == 0) {
    SetAvAccessProblem(false);
    lblAvAccess->setText(QStringLiteral("0 ns"));
    return;
  }
  const std::optional<std::int32_t> cacheTime = ParseTimeText(model.Settings.CacheAccessTime);
  const std::optional<std::int32_t> memTime = ParseTimeText(model.Settings.MemAccessTime);
  if (const auto problem = TimeProblem(model.Settings, !cacheTime, !memTime)) {
    SetAvAccessProblem(true);
    lblAvAccess->setText(problem->Short);
    lblAvAccess->setToolTip(problem->Full);
    return;
  }
  SetAvAccessProblem(false);
  lblAvAccess->setText(QString::number(model.AverageAccessTime(*cacheTime, *memTime)) +
                       QStringLiteral(" ns"));
}

// A message takes the room right of its caption down to the box's bottom, in the window's small
// text, wrapped; the figure stands in the column of the other values.
void TfrmSimulation::SetAvAccessProblem(bool problem) {
  if (problem == AvAccessProblem) return;
  AvAccessProblem = problem;
  if (problem) {
    AvAccessFigureGeometry = lblAvAccess->geometry();
    AvAccessFigureFont = lblAvAccess->font();
    const int left = lblAvAccessCaption->geometry().right() + 6;
    lblAvAccess->setFont(font());
    lblAvAccess->setWordWrap(true);
    lblAvAccess->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblAvAccess->setGeometry(left, lblAvAccessCaption->y(), grbRezultati->width() - 8 - left,
                             grbRezultati->height() - 4 - lblAvAccessCaption->y());
  } else {
    lblAvAccess->setFont(AvAccessFigureFont);
    lblAvAccess->setWordWrap(false);
    lblAvAccess->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblAvAccess->setGeometry(AvAccessFigureGeometry);
    lblAvAccess->setToolTip(QString());
  }
}
