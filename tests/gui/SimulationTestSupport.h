#pragma once
// Opening a simulation window for a test and reading what it shows: label texts, panel colours,
// which arrow picture is shown, and the model through Model().

#include "AppWindows.h"
#include "base/Random.h"
#include "simulation/Simulation.h"
#include "widgets/ColourPanel.h"
#include "widgets/PictureImage.h"
#include "widgets/SetLabel.h"
#include "widgets/TextLabel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

// Settings of a test: the defaults with stepping by hand, changed by the caller.
inline TSimSettings StepSettings(const std::function<void(TSimSettings &)> &change = {}) {
  TSimSettings settings;
  settings.RunMode = rmStep;
  if (change) change(settings);
  return settings;
}

// Settings of a test of the runs: mode, a quick timer and a thousand addresses, changed further by
// the caller.
inline TSimSettings InMode(TRunMode mode, const std::function<void(TSimSettings &)> &change = {}) {
  return StepSettings([&](TSimSettings &s) {
    s.RunMode = mode;
    s.StepInterval = 10;
    s.AddressCount = 1000;
    if (change) change(s);
  });
}

// A simulation window opened as the settings window opens one, from the program's start state of
// the random source, and shown. Deleted at the end of the test unless it closed itself.
class TOpenSimulation {
public:
  explicit TOpenSimulation(const TSimSettings &settings, bool show = true)
      : TOpenSimulation(settings, TSimulationSource{}, show) {}
  // With a trace or a fixed seed.
  TOpenSimulation(const TSimSettings &settings, TSimulationSource source, bool show = true) {
    SetRandomState(0);
    Window = new TfrmSimulation(settings, nullptr, std::move(source));
    frmSimulation = Window;
    if (show) {
      Window->show();
      (void)QTest::qWaitForWindowExposed(Window);
    }
  }
  ~TOpenSimulation() { delete Window.data(); }
  TOpenSimulation(const TOpenSimulation &) = delete;
  TOpenSimulation &operator=(const TOpenSimulation &) = delete;

  TfrmSimulation &operator*() const { return *Window; }
  TfrmSimulation *operator->() const { return Window.data(); }
  TfrmSimulation *get() const { return Window.data(); }
  bool Alive() const { return !Window.isNull(); }

  template <class T> T *Child(const QString &name) const {
    T *child = Window->findChild<T *>(name);
    if (!child) qFatal("no control named %s", qPrintable(name));
    return child;
  }
  // The text of a label, plain or one of the often changing ones.
  QString Text(const QString &label) const {
    if (auto *often = Window->findChild<TTextLabel *>(label)) return often->text();
    return Child<QLabel>(label)->text();
  }
  QColor Fill(const QString &panel) const { return Child<TColourPanel>(panel)->Fill(); }
  // The picture index an arrow shows, or -1 while it is hidden.
  int Arrow(const QString &image) const {
    auto *picture = Child<TPictureImage>(image);
    return picture->isHidden() ? -1 : picture->PictureIndex();
  }
  bool Shown(const QString &name) const { return !Child<QWidget>(name)->isHidden(); }

  // Half-steps as the user makes them, with F5.
  void PressF5(int times = 1) const {
    for (int i = 0; i < times; ++i)
      QTest::keyClick(Window.data(), Qt::Key_F5);
  }
  // Half-steps until the model satisfies done; false if it did not within maxSteps.
  bool StepUntil(const std::function<bool(const TCacheModel &)> &done, int maxSteps = 100000) {
    for (int i = 0; i < maxSteps; ++i) {
      Window->DoStep();
      if (done(Window->Model())) return true;
    }
    return false;
  }

  // Rows of the cache view drawn in the current colour, and memory cells marked.
  QList<int> BlueCacheRows() const { return BlueOf(QStringLiteral("pnlCacheBlock"), 16); }
  QList<int> BlueMemoryCells() const { return BlueOf(QStringLiteral("shpMemoryBlock"), 256); }

private:
  QList<int> BlueOf(const QString &prefix, int count) const {
    QList<int> rows;
    for (int i = 0; i < count; ++i)
      if (auto *panel = Window->findChild<TColourPanel *>(prefix + QString::number(i)))
        if (panel->Fill() == QColor(0, 0, 255)) rows.append(i);
    return rows;
  }

  QPointer<TfrmSimulation> Window;
};

// Deletes windows closed with deleteLater.
inline void ProcessDeferredDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace Colour {
inline const QColor White(255, 255, 255);
inline const QColor LightCyan(128, 255, 255);
inline const QColor Teal(0, 213, 213);
inline const QColor Blue(0, 0, 255);
inline const QColor Aqua(0, 255, 255);
inline const QColor LightRed(255, 128, 128);
} // namespace Colour
