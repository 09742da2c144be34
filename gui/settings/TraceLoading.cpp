#include "TraceLoading.h"

#include "TraceReader.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {
// A read shorter than this shows no progress window, which would only flicker.
constexpr int QuietReadMs = 300;
// How often the window looks whether the read has ended.
constexpr int PollMs = 15;
} // namespace

std::optional<TTraceResult> ReadTraceWithProgress(QWidget *parent, const QString &path,
                                                  const TTraceOptions &options) {
  // The worker shares nothing with the window but the task's result. A cancelled read is left
  // to itself, detached: it may wait for ever (a pipe that nobody writes to), and must keep
  // neither the window nor the program's end waiting.
  std::packaged_task<TTraceResult()> task([file = QFile::encodeName(path).toStdString(), options] {
    return ReadTraceFile(file, options);
  });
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
    progress.setLabelText(QStringLiteral("Berem sled »%1« ...").arg(QFileInfo(path).fileName()));
    auto *cancel = new QPushButton(QStringLiteral("Prekliči"), &progress);
    cancel->setObjectName(QStringLiteral("btnPrekliciBranje"));
    progress.setCancelButton(cancel); // owned by the window from here on
    auto *bar = new QProgressBar(&progress);
    bar->setObjectName(QStringLiteral("pbBranjeSledi"));
    bar->setAccessibleName(QStringLiteral("Branje sledi"));
    progress.setBar(bar);    // owned by the window from here on
    progress.setRange(0, 0); // a busy indicator: the reader tells no progress
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    progress.setWindowModality(Qt::ApplicationModal);
    QObject::connect(&poll, &QTimer::timeout, &progress, [&] {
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
