#pragma once
// An analysis window over a model that the test owns and steps itself, as the simulation window
// would: a half-step, then Follow.

#include "analysis/Analysis.h"
#include "base/Random.h"
#include "model/CacheModel.h"

#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

inline TSimSettings AnalysisSettings(const std::function<void(TSimSettings &)> &change = {}) {
  TSimSettings settings;
  settings.RunMode = rmStep;
  if (change) change(settings);
  return settings;
}

class TOpenAnalysis {
public:
  explicit TOpenAnalysis(const TSimSettings &settings, TModelOptions options = {},
                         std::uint32_t seed = 0) {
    SetRandomState(seed);
    Model = std::make_unique<TCacheModel>(settings, std::move(options));
    Window = std::make_unique<TfrmAnaliza>(*Model, seed);
    Window->show();
    (void)QTest::qWaitForWindowExposed(Window.get());
  }

  TfrmAnaliza &operator*() const { return *Window; }
  TfrmAnaliza *operator->() const { return Window.get(); }
  TCacheModel &Sim() const { return *Model; }

  template <class T> T *Child(const QString &name) const {
    T *child = Window->findChild<T *>(name);
    if (!child) qFatal("no control named %s", qPrintable(name));
    return child;
  }
  QString Text(const QString &label) const { return Child<QLabel>(label)->text(); }
  // Shows the page of the tab with that title, its accelerator's "&" left out.
  void ShowPage(const QString &title) const {
    auto *tabs = Child<QTabWidget>(QStringLiteral("tabAnaliza"));
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i).remove(QLatin1Char('&')) == title) tabs->setCurrentIndex(i);
  }

  // Until the window has drawn the last change it was told of.
  void Settle() const {
    auto *timer = Window->findChild<QTimer *>(QStringLiteral("tmrOsvezi"));
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 2000);
  }
  // Half-steps, each followed by the window.
  void HalfSteps(int count) const {
    for (int i = 0; i < count; ++i) {
      Model->HalfStep();
      Window->Follow();
    }
    Settle();
  }
  // Whole accesses: half-steps until count more accesses are complete.
  void Accesses(std::int64_t count, bool follow = true) const {
    const std::int64_t target = Model->Addresses() + count;
    while (Model->Addresses() < target || Model->Phase() != TPhase::Lookup) {
      Model->HalfStep();
      if (follow) Window->Follow();
    }
    if (!follow) Window->Follow();
    Settle();
  }
  void Back(int halfSteps) const {
    for (int i = 0; i < halfSteps; ++i) {
      Model->UndoHalfStep();
      Window->Follow();
    }
    Settle();
  }

private:
  std::unique_ptr<TCacheModel> Model;
  std::unique_ptr<TfrmAnaliza> Window;
};
