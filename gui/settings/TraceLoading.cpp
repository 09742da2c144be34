#include "settings/TraceLoading.h"

#include "trace/TraceReader.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace {
// A read shorter than this shows no progress window, which would only flicker.
constexpr int QuietReadMs = 300;
// How often the window looks whether the read has ended.
constexpr int PollMs = 15;
// The progress bar's resolution.
constexpr int ProgressSteps = 1000;

// The widest a file's name may be in the window's label: half the screen's free width, which
// leaves room for the rest of the text and the window's margins on any screen.
int LabelRoom(const QWidget &window) {
  const QScreen *screen = window.screen();
  return screen ? screen->availableGeometry().width() / 2 : 400;
}
} // namespace

std::optional<TTraceResult> ReadTraceWithProgress(QWidget *parent, const QString &path,
                                                  const TTraceOptions &options) {
  const QFileInfo file(path);
  return ReadWithProgress(parent, file.fileName(), file.isFile() ? file.size() : 0,
                          [name = QFile::encodeName(path).toStdString(),
                           options](std::atomic<std::int64_t> &bytesRead) {
                            return ReadTraceFile(name, options, bytesRead);
                          });
}

std::optional<TTraceResult> ReadWithProgress(QWidget *parent, const QString &name,
                                             std::int64_t fileBytes, TTraceRead read) {
  // The worker shares nothing with the window but the task's result and the count of bytes,
  // which it owns with the window. A cancelled read is left to itself, detached: it may wait for
  // ever (a pipe that nobody writes to), and must keep neither the window nor the program's end
  // waiting.
  auto bytesRead = std::make_shared<std::atomic<std::int64_t>>(0);
  std::packaged_task<TTraceResult()> task(
      [read = std::move(read), bytesRead] { return read(*bytesRead); });
  std::future<TTraceResult> result = task.get_future();
  std::thread worker(std::move(task));
  const auto finished = [&result] {
    return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  };

  QTimer poll;
  poll.setInterval(PollMs);
  poll.start();
  {
    QEventLoop quiet;
    QObject::connect(&poll, &QTimer::timeout, &quiet, [&] {
      if (finished()) quiet.quit();
    });
    QTimer::singleShot(QuietReadMs, &quiet, &QEventLoop::quit);
    if (!finished()) quiet.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (!finished()) {
    QProgressDialog progress(parent);
    progress.setObjectName(QStringLiteral("dlgBranjeSledi"));
    progress.setWindowTitle(parent ? parent->windowTitle() : QString());
    // Its title is the parent's: a screen reader is told what the window is by its name.
    progress.setAccessibleName(QStringLiteral("Branje sledi"));
    auto *label = new QLabel(&progress);
    label->setObjectName(QStringLiteral("lblBranjeSledi"));
    progress.setLabel(label); // owned by the window from here on
    // A long name is shortened in its middle to what the screen holds; the bar's description
    // keeps it whole.
    const QString shownName =
        label->fontMetrics().elidedText(name, Qt::ElideMiddle, LabelRoom(progress));
    progress.setLabelText(QStringLiteral("Berem sled »%1« ...").arg(shownName));
    auto *cancel = new QPushButton(QStringLiteral("Prekliči"), &progress);
    cancel->setObjectName(QStringLiteral("btnPrekliciBranje"));
    cancel->setAccessibleDescription(QStringLiteral("Prekine branje; sled se ne naloži."));
    progress.setCancelButton(cancel); // owned by the window from here on
    auto *bar = new QProgressBar(&progress);
    bar->setObjectName(QStringLiteral("pbBranjeSledi"));
    bar->setAccessibleName(QStringLiteral("Prebrani delež sledi"));
    bar->setAccessibleDescription(
        QStringLiteral("Delež datoteke »%1«, ki je že prebran.").arg(name));
    progress.setBar(bar); // owned by the window from here on
    // Per mille of the file, so that files beyond the bar's int range show too; a busy indicator
    // for a file of no known size.
    const int steps = fileBytes > 0 ? ProgressSteps : 0;
    progress.setRange(0, steps);
    const auto showShare = [&] {
      if (steps == 0) return;
      const std::int64_t bytes = std::min(bytesRead->load(std::memory_order_relaxed), fileBytes);
      progress.setValue(static_cast<int>(bytes * steps / fileBytes));
    };
    showShare();
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    progress.setWindowModality(Qt::ApplicationModal);
    QObject::connect(&poll, &QTimer::timeout, &progress, [&] {
      showShare();
      if (finished()) progress.accept();
    });
    progress.exec();
  }
  if (!finished()) {
    worker.detach();
    return std::nullopt;
  }
  worker.join();
  return result.get();
}
