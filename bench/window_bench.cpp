// Speed of the simulation window: one memory page drawn, one shown half-step, the animated run,
// and a batch run of a million addresses against the engine's own loop over the same half-steps;
// after them, the analysis window beside the simulation window. Speed of the comparison window:
// its sweep on 1 to 8 threads and through the window, and its chart. Speed of the hierarchy
// window: one access stepped and drawn at three levels of 64K slots.
// Run on a real display or Xvfb (scripts/with-display.sh), or offscreen.

#include "AppWindows.h"
#include "analysis/Analysis.h"
#include "analysis/AnalysisSection.h"
#include "base/Random.h"
#include "compare/Comparison.h"
#include "compare/ComparisonChart.h"
#include "compare/ComparisonRun.h"
#include "compare/ComparisonTable.h"
#include "hierarchy/HierarchyWindow.h"
#include "model/CacheModel.h"
#include "simulation/Simulation.h"
#include "sweep/Sweep.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {
TSimSettings Defaults(TRunMode mode) {
  TSimSettings settings;
  settings.RunMode = mode;
  return settings;
}

// A shown window on the given settings, from the program's start state of the random source.
std::unique_ptr<TfrmSimulation> OpenWindow(const TSimSettings &settings) {
  SetRandomState(0);
  auto window = std::make_unique<TfrmSimulation>(settings);
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->show();
  (void)QTest::qWaitForWindowExposed(window.get());
  QCoreApplication::processEvents();
  return window;
}

// ShowMemoryPage of a new page each time: labels, 256 fills and 256 hints rewritten.
void BM_ShowMemoryPage_NewPage(benchmark::State &state) {
  auto window = OpenWindow(Defaults(rmStep));
  std::uint32_t address = 0;
  for (auto _ : state) {
    address ^= 0x1000; // the next page and back
    window->ShowMemoryPage(address);
    QCoreApplication::processEvents(); // and painted
  }
}
BENCHMARK(BM_ShowMemoryPage_NewPage)->Unit(benchmark::kMicrosecond);

// The same without painting: the cost of the labels, fills and hints alone.
void BM_ShowMemoryPage_NewPageUnpainted(benchmark::State &state) {
  auto window = OpenWindow(Defaults(rmStep));
  std::uint32_t address = 0;
  for (auto _ : state) {
    address ^= 0x1000;
    window->ShowMemoryPage(address);
  }
  QCoreApplication::processEvents();
}
BENCHMARK(BM_ShowMemoryPage_NewPageUnpainted)->Unit(benchmark::kMicrosecond);

// ShowMemoryPage of the page shown, with a mark, as most half-steps do it.
void BM_ShowMemoryPage_SamePage(benchmark::State &state) {
  auto window = OpenWindow(Defaults(rmStep));
  std::uint32_t cell = 0;
  for (auto _ : state) {
    window->ShowMemoryPage(0x230);
    window->MarkMemoryBlock((cell++ % 256) * 16);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_ShowMemoryPage_SamePage)->Unit(benchmark::kMicrosecond);

// One half-step as the animated run shows it: the step, its drawing, the results box and the
// processing of pending events (which paints).
void BM_ShownHalfStep(benchmark::State &state) {
  auto window = OpenWindow(Defaults(rmStep));
  for (auto _ : state)
    window->DoStep();
  state.counters["half-steps/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShownHalfStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same with random addresses: nearly every miss turns the memory view to a new page.
void BM_ShownHalfStepRandomAddresses(benchmark::State &state) {
  TSimSettings settings = Defaults(rmStep);
  settings.AddressPattern = apRandom;
  auto window = OpenWindow(settings);
  for (auto _ : state)
    window->DoStep();
  state.counters["half-steps/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShownHalfStepRandomAddresses)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The animated run itself, at the defaults: started by the play button and stopped by a second
// press 500 ms later, which takes effect after the half-step that was running.
void BM_AnimatedRun(benchmark::State &state) {
  double halfSteps = 0, seconds = 0;
  for (auto _ : state) {
    auto window = OpenWindow(Defaults(rmAnimated));
    auto *play = window->findChild<QPushButton *>(QStringLiteral("btnPlayPause"));
    std::int64_t atStop = -1;
    QTimer::singleShot(500, window.get(), [&] {
      play->click();
      atStop = window->Model().Addresses();
    });
    const auto start = std::chrono::steady_clock::now();
    play->click();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    halfSteps += 2.0 * static_cast<double>(window->Model().Addresses());
    if (window->Model().Addresses() != atStop)
      state.SkipWithError("a half-step ran after the stop");
  }
  state.counters["half-steps/s"] = halfSteps / seconds;
}
BENCHMARK(BM_AnimatedRun)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr std::int32_t MillionAddresses = 1000000;

// The engine alone: the batch run's loop of half-steps up to the end of the last address.
void BM_EngineMillionAddresses(benchmark::State &state) {
  TSimSettings settings = Defaults(rmBatch);
  settings.AddressCount = MillionAddresses;
  for (auto _ : state) {
    SetRandomState(0);
    TCacheModel model(settings);
    while (model.Addresses() < settings.AddressCount || model.Phase() != TPhase::Lookup)
      model.HalfStep();
    benchmark::DoNotOptimize(model.Addresses());
  }
}
BENCHMARK(BM_EngineMillionAddresses)->Unit(benchmark::kMillisecond);

// The batch run through the window, from the play press to the end of the final drawing.
void BM_WindowBatchMillionAddresses(benchmark::State &state) {
  TSimSettings settings = Defaults(rmBatch);
  settings.AddressCount = MillionAddresses;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = OpenWindow(settings);
    auto *play = window->findChild<QPushButton *>(QStringLiteral("btnPlayPause"));
    state.ResumeTiming();
    play->click();
    if (window->Model().Addresses() != MillionAddresses) state.SkipWithError("wrong count");
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowBatchMillionAddresses)->Unit(benchmark::kMillisecond);
// The comparison window's sweep: 11 cache sizes by 5 block sizes, a million random accesses each,
// run by RunSweep on the given number of worker threads. One thread gives 55 times the time of
// one configuration (on average); the target on N threads is that time / N x 1.3.
std::vector<TSimSettings> CacheByBlockSweep() {
  TSimSettings base;
  base.AddressPattern = apRandom;
  std::vector<TSimSettings> configurations;
  for (std::uint32_t cache = 1024; cache <= 1048576; cache *= 2)
    for (std::uint32_t block = 16; block <= 256; block *= 2) {
      TSimSettings s = base;
      s.CacheSize = cache;
      s.BlockSize = block;
      configurations.push_back(s);
    }
  return configurations;
}

void BM_CompareSweep55(benchmark::State &state) {
  const std::vector<TSimSettings> configurations = CacheByBlockSweep();
  const TRunStream stream{nullptr, 1, MillionAddresses};
  for (auto _ : state) {
    const auto outcomes = RunSweep(configurations, stream, static_cast<unsigned>(state.range(0)));
    if (outcomes.size() != 55 || !outcomes.back().Completed) state.SkipWithError("not all ran");
  }
  state.counters["threads"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_CompareSweep55)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The same sweep through the window, from the press on "Zaženi" to the end of the run with the
// chart drawn, on a thread per core.
TfrmPrimerjava *CompareWindowOnSweep() {
  auto *window = new TfrmPrimerjava(CacheByBlockSweep().front(), {});
  auto *x = window->findChild<QComboBox *>(QStringLiteral("cbOsX"));
  x->setCurrentIndex(x->findData(static_cast<int>(TComparisonParameter::CacheSize)));
  auto *curves = window->findChild<QComboBox *>(QStringLiteral("cbKrivulje"));
  curves->setCurrentIndex(curves->findData(static_cast<int>(TComparisonParameter::BlockSize)));
  auto *blocks = window->findChild<QListWidget *>(QStringLiteral("lstVrednostiKrivulj"));
  for (int i = 0; i < blocks->count(); ++i)
    blocks->item(i)->setCheckState(i < 5 ? Qt::Checked : Qt::Unchecked);
  window->findChild<QLineEdit *>(QStringLiteral("edtSeme"))->setText(QStringLiteral("1"));
  window->findChild<QSpinBox *>(QStringLiteral("spnDostopov"))->setValue(MillionAddresses);
  window->show();
  (void)QTest::qWaitForWindowExposed(window);
  return window;
}

void BM_CompareWindowSweep55(benchmark::State &state) {
  const QPointer<TfrmPrimerjava> window = CompareWindowOnSweep();
  auto *start = window->findChild<QPushButton *>(QStringLiteral("btnZazeni"));
  std::chrono::duration<double> lastResultToChart{0};
  for (auto _ : state) {
    QSignalSpy ended(window.data(), &TfrmPrimerjava::RunEnded);
    start->click();
    // The time of the last result is when the last row is filled in.
    std::chrono::steady_clock::time_point lastResult;
    const auto connection =
        QObject::connect(&window->Table(), &QAbstractItemModel::dataChanged,
                         [&] { lastResult = std::chrono::steady_clock::now(); });
    (void)ended.wait(600000);
    QCoreApplication::processEvents(); // and painted
    lastResultToChart = std::max<std::chrono::duration<double>>(
        lastResultToChart, std::chrono::steady_clock::now() - lastResult);
    QObject::disconnect(connection);
    if (window->Table().FinishedCount() != 55) state.SkipWithError("not all ran");
  }
  state.counters["ms from last result to chart"] = lastResultToChart.count() * 1000;
  delete window.data();
}
BENCHMARK(BM_CompareWindowSweep55)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Drawing the chart of the 55 rows, as the end of a run does it, with its painting.
void BM_CompareChart55(benchmark::State &state) {
  const QPointer<TfrmPrimerjava> window = CompareWindowOnSweep();
  window->findChild<QSpinBox *>(QStringLiteral("spnDostopov"))->setValue(1000);
  QSignalSpy ended(window.data(), &TfrmPrimerjava::RunEnded);
  window->findChild<QPushButton *>(QStringLiteral("btnZazeni"))->click();
  (void)ended.wait(60000);
  for (auto _ : state) {
    window->Chart().Show(window->Table(), TComparisonMeasure::HitRatio);
    QCoreApplication::processEvents();
  }
  delete window.data();
}
BENCHMARK(BM_CompareChart55)->Unit(benchmark::kMillisecond)->UseRealTime();
// From "Prekini" to the end of every worker: the sweep at a hundred million accesses each,
// cancelled 50 ms after its start, then waited for as closing the window waits.
void BM_CompareCancel(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run =
        std::make_unique<TComparisonRun>(CacheByBlockSweep(), TRunStream{nullptr, 1, 100000000});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    state.ResumeTiming();
    run->Cancel();
    run.reset();
  }
}
BENCHMARK(BM_CompareCancel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The hierarchy window at three levels of 65,536 slots each (1 MiB of 16-byte blocks, 8- and
// 16-way), stepped as its run steps: one access taken per iteration, then the events, which draw
// every level, the path, the results and the history once a frame. At least 1,000 a second is the
// target. With at_once, every access is drawn before the next (a single step's cost).
void BM_HierarchyStepDrawn64KSlots(benchmark::State &state) {
  SetRandomState(0);
  TSimSettings base;
  base.Organization = orSetAssociative;
  base.CacheSize = 1048576;
  base.Sets = 8192;
  base.AddressPattern = apRandom;
  TfrmHierarhija window(base, {});
  window.setAttribute(Qt::WA_DeleteOnClose, false);
  window.findChild<QPushButton *>(QStringLiteral("btnDodaj"))->click();
  for (const char *level : {"L2", "L3"}) {
    const QString name = QLatin1String(level);
    // 1 MiB of 16-byte blocks in 4,096 sets: 65,536 slots, as L1 has.
    for (const auto &[control, value] :
         {std::pair{"_cbVelikost", 1048576U}, {"_cbBlok", 16U}, {"_cbMnozice", 4096U}}) {
      auto *combo = window.findChild<QComboBox *>(name + QLatin1String(control));
      combo->setCurrentIndex(combo->findData(QVariant::fromValue(value)));
    }
  }
  if (!window.Apply()) {
    state.SkipWithError("hierarchy refused");
    return;
  }
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);
  const bool atOnce = state.range(0) != 0;
  state.SetLabel(atOnce ? "at_once" : "run");
  for (auto _ : state) {
    if (atOnce)
      window.StepAccess();
    else
      window.RunStep();
    QCoreApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HierarchyStepDrawn64KSlots)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The analysis window beside the simulation window.
namespace {
constexpr const char *AnalysisPages[] = {"Naslov", "Zamenjava", "Zgodovina",
                                         "Potek",  "Hitrost",   "Povzetek"};

// The analysis window over a model, shown on the given page.
std::unique_ptr<TfrmAnaliza> OpenAnalysis(const TCacheModel &model, std::int64_t page) {
  auto analysis = std::make_unique<TfrmAnaliza>(model, 0);
  analysis->show();
  (void)QTest::qWaitForWindowExposed(analysis.get());
  analysis->findChild<QTabWidget *>(QStringLiteral("tabAnaliza"))
      ->setCurrentIndex(static_cast<int>(page));
  QCoreApplication::processEvents();
  return analysis;
}

// A shown half-step of the simulation window at the defaults with the analysis window open on
// one page, followed as the run would: the half-step, its drawing and events, then Follow. The
// counters: drawn half-steps a second, and the share of the time that Follow itself took.
void BM_ShownHalfStepWithAnalysis(benchmark::State &state) {
  auto window = OpenWindow(Defaults(rmStep));
  auto analysis = OpenAnalysis(window->Model(), state.range(0));
  state.SetLabel(AnalysisPages[state.range(0)]);
  std::chrono::steady_clock::duration following{};
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    window->DoStep();
    const auto before = std::chrono::steady_clock::now();
    analysis->Follow();
    following += std::chrono::steady_clock::now() - before;
  }
  const double total =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["half-steps/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["Follow %"] = 100.0 * std::chrono::duration<double>(following).count() / total;
}
BENCHMARK(BM_ShownHalfStepWithAnalysis)
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The engine's batch of a million addresses at the defaults, then one Follow with the page drawn
// at once (its gathering timer not waited for); against BM_EngineMillionAddresses.
void BM_EngineMillionAddressesThenFollow(benchmark::State &state) {
  TSimSettings settings = Defaults(rmBatch);
  settings.AddressCount = MillionAddresses;
  state.SetLabel(AnalysisPages[state.range(0)]);
  for (auto _ : state) {
    state.PauseTiming();
    SetRandomState(0);
    TCacheModel model(settings);
    auto analysis = OpenAnalysis(model, state.range(0));
    state.ResumeTiming();
    for (std::int32_t i = 1; i <= settings.AddressCount; ++i) {
      model.HalfStep();
      model.HalfStep();
    }
    analysis->Follow();
    analysis->findChild<QTabWidget *>(QStringLiteral("tabAnaliza"))->currentWidget()->update();
    if (auto *section = qobject_cast<TAnalysisSection *>(
            analysis->findChild<QTabWidget *>(QStringLiteral("tabAnaliza"))->currentWidget()))
      section->Refresh();
    QCoreApplication::processEvents(); // and painted
    state.PauseTiming();
    analysis.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EngineMillionAddressesThenFollow)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// A model of a million completed accesses at the defaults.
std::unique_ptr<TCacheModel> MillionAccessModel() {
  SetRandomState(0);
  auto model = std::make_unique<TCacheModel>(Defaults(rmStep));
  for (std::int32_t i = 0; i < MillionAddresses; ++i) {
    model->HalfStep();
    model->HalfStep();
  }
  return model;
}

// The history table of a million rows scrolled from its top to its end in 40 moves and back,
// each move painted; the counter is the slowest move ("frame").
void BM_HistoryScrollMillionRows(benchmark::State &state) {
  const auto model = MillionAccessModel();
  auto analysis = OpenAnalysis(*model, 2);
  auto *table = analysis->findChild<QTableView *>(QStringLiteral("tblZgodovina"));
  QScrollBar *bar = table->verticalScrollBar();
  double slowest = 0;
  for (auto _ : state) {
    for (int move = 0; move <= 80; ++move) {
      const int along = move <= 40 ? move : 80 - move;
      const auto before = std::chrono::steady_clock::now();
      bar->setValue(static_cast<int>(static_cast<qint64>(bar->maximum()) * along / 40));
      table->viewport()->repaint();
      slowest = std::max(slowest, std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - before)
                                      .count());
    }
  }
  state.counters["slowest frame ms"] = slowest;
}
BENCHMARK(BM_HistoryScrollMillionRows)->Unit(benchmark::kMillisecond);

// Half-steps with the history on show at a million rows, each followed: a row added at its end
// and the table kept there.
void BM_FollowHistoryAtMillionRows(benchmark::State &state) {
  const auto model = MillionAccessModel();
  auto analysis = OpenAnalysis(*model, 2);
  for (auto _ : state) {
    model->HalfStep();
    analysis->Follow();
    QCoreApplication::processEvents();
  }
  state.counters["half-steps/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FollowHistoryAtMillionRows)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
