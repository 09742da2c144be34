#pragma once
// Reads a trace file on a thread of its own, so that a large file does not freeze the windows. The
// caller waits as for a modal window: a read that takes longer than a moment shows a progress
// window that can cancel it, and until then input waits.

#include "trace/Trace.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

// The reader's result, or nothing when the user cancelled. A cancelled read runs on to its end
// (which MaxAccesses bounds) on its thread, or to the program's, and its result is dropped.
std::optional<TTraceResult> ReadTraceWithProgress(QWidget *parent, const QString &path,
                                                  const TTraceOptions &options);

// A reader of one file: it counts in its argument the bytes it has read so far.
using TTraceRead = std::function<TTraceResult(std::atomic<std::int64_t> &bytesRead)>;

// The same for any reader of the file called name, of fileBytes bytes: the progress window shows
// the share of them read (or only that it is busy, for a file of no known size, such as a pipe).
std::optional<TTraceResult> ReadWithProgress(QWidget *parent, const QString &name,
                                             std::int64_t fileBytes, TTraceRead read);
