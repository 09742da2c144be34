// Speed of the simulation window: one memory page drawn, one shown half-step, the animated run,
// and a batch run of a million addresses against the engine's own loop over the same half-steps.
// Run on a real display or Xvfb (scripts/with-display.sh), or offscreen.

#include "AppWindows.h"
#include "CacheModel.h"
#include "Random.h"
#include "Simulation.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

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
      atStop = window->Model().Addresses;
    });
    const auto start = std::chrono::steady_clock::now();
    play->click();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    halfSteps += 2.0 * static_cast<double>(window->Model().Addresses);
    if (window->Model().Addresses != atStop) state.SkipWithError("a half-step ran after the stop");
  }
  state.counters["half-steps/s"] = halfSteps / seconds;
}
BENCHMARK(BM_AnimatedRun)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr std::int32_t MillionAddresses = 1000000;

// The engine alone: the batch run's loop of two half-steps per address.
void BM_EngineMillionAddresses(benchmark::State &state) {
  TSimSettings settings = Defaults(rmBatch);
  settings.AddressCount = MillionAddresses;
  for (auto _ : state) {
    SetRandomState(0);
    TCacheModel model(settings);
    for (std::int32_t i = 1; i <= settings.AddressCount; ++i) {
      model.HalfStep();
      model.HalfStep();
    }
    benchmark::DoNotOptimize(model.Addresses);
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
    if (window->Model().Addresses != MillionAddresses) state.SkipWithError("wrong count");
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowBatchMillionAddresses)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
