#pragma once
// Loads the memory trace of a real program for simulation: the accesses in order, with the counts
// of what was read, left out, reduced or skipped (Trace.h). Bad input loads nothing and is told in
// a Slovenian message that names the file, the line and the fault; no exception leaves for it.
//
//   file --(blocks of BlockBytes)--> TTraceParser --(lines)--> ParseTraceLine --> TTrace
//
// The file is streamed, never held in memory: a file of any size takes the block, one line and
// the accesses kept, which MaxAccesses bounds (read into a feed, its window). Reading ends at the
// first fault or once the trace is full, so a long file behind the limit is not read to its end.

#include "trace/Trace.h"
#include "trace/TraceFeed.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

// path is also the file's name in the messages.
TTraceResult ReadTraceFile(const std::string &path, const TTraceOptions &options);

// The same, storing in bytesRead how many bytes of the file have been read so far, after each
// block, so that another thread can show the share read.
TTraceResult ReadTraceFile(const std::string &path, const TTraceOptions &options,
                           std::atomic<std::int64_t> &bytesRead);

// The same, with the accesses going into feed as they are read (TraceFeed.h), for models that run
// them meanwhile; the result's Accesses are empty. feed ends with the reading: complete with the
// trace, or failed with the error (or an exception). stop, when given, is read between blocks:
// once it is true the reading fails there, as one that the system broke off.
TTraceResult ReadTraceFile(const std::string &path, const TTraceOptions &options, TTraceFeed &feed,
                           const std::atomic<bool> *stop = nullptr);

// The same for a trace already in memory, under the given name.
TTraceResult ReadTraceText(std::string_view text, const std::string &name,
                           const TTraceOptions &options);
