// Opens the analysis window over a model at the default settings (or a few changed), performs
// some accesses and saves a picture of each page, for looking at them by eye.
//
//   analysis_preview [org=assoc|set|direct] [replacement=fifo|lfu|lru|plru|srrip|opt|random]
//                    [writehit=through|back] [accesses=N] [out=PREFIX] [width=PIXELS]
//                    [height=PIXELS] [cache=BYTES] [block=BYTES] [pattern=seq|random|segment]
//                    [memory=BYTES] [quiz=1]
//
// Writes PREFIX-naslov.png, PREFIX-zamenjava.png, ... one per page.

#include "PreviewOptions.h"
#include "analysis/Analysis.h"
#include "base/Random.h"
#include "explain/AddressFields.h"
#include "model/CacheModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <string>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const TPreviewOptions option(argc, argv);

  TSimSettings settings;
  settings.RunMode = rmStep;
  const std::string org = option("org", "assoc");
  settings.Organization = org == "set"      ? orSetAssociative
                          : org == "direct" ? orDirect
                                            : orAssociative;
  settings.Sets = 4;
  const std::string replacement = option("replacement", "fifo");
  const std::map<std::string, TReplacement> policies{
      {"random", rpRandom}, {"fifo", rpFIFO},   {"lfu", rpLFU}, {"lru", rpLRU},
      {"plru", rpPLRU},     {"srrip", rpSRRIP}, {"opt", rpOPT},
  };
  settings.Replacement = policies.contains(replacement) ? policies.at(replacement) : rpFIFO;
  settings.CacheSize = static_cast<std::uint32_t>(std::stoul(option("cache", "2048")));
  settings.BlockSize = static_cast<std::uint32_t>(std::stoul(option("block", "16")));
  settings.MemorySize = static_cast<std::uint32_t>(std::stoul(option("memory", "16777216")));
  settings.WriteHit = option("writehit", "through") == "back" ? mpWriteBack : mpWriteThrough;
  const std::string pattern = option("pattern", "seq");
  settings.AddressPattern = pattern == "random"    ? apRandom
                            : pattern == "segment" ? apSegment
                                                   : apSequential;
  SetRandomState(0);
  TCacheModel model(settings);
  TfrmAnaliza window(model, 0);
  const int width = std::stoi(option("width", "0")), height = std::stoi(option("height", "0"));
  if (width > 0 && height > 0) window.resize(width, height);
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);
  const long accesses = std::stol(option("accesses", "3000"));
  while (model.Addresses() < accesses || model.Phase() != TPhase::Lookup)
    model.HalfStep();
  // End inside an access, so that the pages show one under way.
  const TLevelStatistics before = model.Statistics();
  model.HalfStep();
  window.Follow();
  // quiz=1: "Vaja" asking about that access, its fields and hit or miss answered right.
  if (option("quiz", "0") == "1") {
    window.findChild<QCheckBox *>(QStringLiteral("chkVaja"))->setChecked(true);
    window.AskAbout(before);
    const auto address = static_cast<std::uint32_t>(model.CurAddress());
    const TAddressSplit split = Split(AddressFieldsOf(settings), address);
    const auto set = [&](const char *name, std::uint32_t value) {
      window.findChild<QLineEdit *>(QLatin1String(name))->setText(QString::number(value));
    };
    set("edtOznaka", split.Tag);
    set("edtIndeks", split.Index);
    set("edtOdmik", address & (settings.BlockSize - 1));
    window.findChild<QPushButton *>(QStringLiteral("btnPreveriPolja"))->click();
    window
        .findChild<QPushButton *>(model.IsHit() ? QStringLiteral("btnZadetek")
                                                : QStringLiteral("btnZgresitev"))
        ->click();
  }

  const std::string prefix = option("out", "analiza");
  auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabAnaliza"));
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    QTest::qWait(250); // the pages drawn after their interval
    const QString name = QString::fromStdString(prefix) + QLatin1Char('-') +
                         tabs->tabText(i).remove(QLatin1Char('&')).toLower() +
                         QStringLiteral(".png");
    window.grab().save(name);
  }
  return 0;
}
