// Opens the simulation window on chosen settings, performs some half-steps and saves a picture of
// the window (and of the legend window), for looking at them by eye.
//
//   simulation_preview [org=assoc|set|direct] [sets=N] [pattern=seq|random|segment]
//                      [writehit=through|back] [writemiss=allocate|around] [cache=BYTES]
//                      [block=BYTES] [memory=BYTES] [mode=step|auto|animated|batch] [steps=N]
//                      [word=BYTES] [writes=PERCENT] [cachetime=TEXT] [out=FILE.png]
//                      [legend=FILE.png] [keys=FILE.png] [wait=MS] [trace=ACCESSES]
//
// trace=N runs a trace "sled.txt" of N reads of consecutive words in place of the generator.

#include "AppWindows.h"
#include "PreviewOptions.h"
#include "base/Random.h"
#include "legend/Legenda.h"
#include "simulation/Simulation.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdint>
#include <memory>
#include <string>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const TPreviewOptions option(argc, argv);
  auto size = [&](const char *key, const char *fallback) {
    return static_cast<std::uint32_t>(std::stoul(option(key, fallback)));
  };

  TSimSettings settings;
  settings.RunMode = rmStep;
  const std::string org = option("org", "assoc");
  settings.Organization = org == "set"      ? orSetAssociative
                          : org == "direct" ? orDirect
                                            : orAssociative;
  settings.Sets = size("sets", "2");
  const std::string pattern = option("pattern", "seq");
  settings.AddressPattern = pattern == "random"    ? apRandom
                            : pattern == "segment" ? apSegment
                                                   : apSequential;
  settings.WriteHit = option("writehit", "through") == "back" ? mpWriteBack : mpWriteThrough;
  settings.WriteMiss =
      option("writemiss", "allocate") == "around" ? mpWriteAround : mpWriteAllocate;
  settings.CacheSize = size("cache", "2048");
  settings.BlockSize = size("block", "16");
  settings.WordSize = size("word", "2");
  settings.MemorySize = size("memory", "16777216");
  settings.CacheAccessTime = option("cachetime", "10");
  const std::string mode = option("mode", "step");
  settings.RunMode = mode == "auto"       ? rmAutoStep
                     : mode == "animated" ? rmAnimated
                     : mode == "batch"    ? rmBatch
                                          : rmStep;
  settings.WritePercent = std::stoi(option("writes", "10"));

  TSimulationSource source;
  if (const std::uint32_t accesses = size("trace", "0"); accesses > 0) {
    auto trace = std::make_shared<TTrace>();
    for (std::uint32_t i = 0; i < accesses; ++i)
      trace->Accesses.push_back({i * settings.WordSize, false});
    source = {std::move(trace), QStringLiteral("sled.txt"), std::nullopt};
  }

  SetRandomState(0);
  frmSimulation = new TfrmSimulation(settings, nullptr, source);
  TfrmSimulation &window = *frmSimulation;
  // Seeding from the clock would make the pictures differ from run to run.
  if (settings.AddressPattern != apSequential) SetRandomState(12345);
  window.show();
  const int steps = std::stoi(option("steps", "0"));
  for (int i = 0; i < steps; ++i)
    window.DoStep();
  const std::string legend = option("legend", "");
  if (!legend.empty()) window.findChild<QToolButton *>("btnLegend")->click();
  const std::string keys = option("keys", "");
  if (!keys.empty()) QTest::keyClick(&window, Qt::Key_F1);

  QTimer::singleShot(std::stoi(option("wait", "300")), [&] {
    const std::string out = option("out", "");
    if (!out.empty()) window.grab().save(QString::fromStdString(out));
    if (!legend.empty() && frmLegenda) frmLegenda->grab().save(QString::fromStdString(legend));
    if (auto *help = window.findChild<QDialog *>(QStringLiteral("frmTipke")); help && !keys.empty())
      help->grab().save(QString::fromStdString(keys));
    if (option("stay", "0") == "0") app.quit();
  });
  return app.exec();
}
