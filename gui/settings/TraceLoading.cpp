#include "TraceLoading.h"

#include "TraceReader.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <string>

namespace {
// A read shorter than this shows no progress window, which would only flicker.
constexpr int QuietReadMs = 300;
} // namespace

std::optional<TTraceResult> ReadTraceWithProgress(QWidget *parent, const QString &path,
                                                  const TTraceOptions &options) {
  const std::string file = QFile::encodeName(path).toStdString();
  QFutureWatcher<TTraceResult> watcher;
  QEventLoop quiet;
  QObject::connect(&watcher, &QFutureWatcherBase::finished, &quiet, &QEventLoop::quit);
  watcher.setFuture(QtConcurrent::run([file, options] { return ReadTraceFile(file, options); }));
  if (!watcher.isFinished()) {
    QTimer::singleShot(QuietReadMs, &quiet, &QEventLoop::quit);
    quiet.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (!watcher.isFinished()) {
    QProgressDialog progress(parent);
    progress.setObjectName(QStringLiteral("dlgBranjeSledi"));
    progress.setWindowTitle(parent ? parent->windowTitle() : QString());
    progress.setLabelText(QStringLiteral("Berem sled »%1« ...").arg(QFileInfo(path).fileName()));
    auto *cancel = new QPushButton(QStringLiteral("Prekliči"), &progress);
    cancel->setObjectName(QStringLiteral("btnPrekliciBranje"));
    progress.setCancelButton(cancel); // owned by the window from here on
    progress.setRange(0, 0);          // a busy indicator: the reader tells no progress
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    progress.setWindowModality(Qt::ApplicationModal);
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &progress, &QProgressDialog::accept);
    if (!watcher.isFinished()) progress.exec();
    if (!watcher.isFinished()) return std::nullopt;
  }
  return watcher.result();
}
