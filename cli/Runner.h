#pragma once
// The command-line runner from arguments to exit status: the settings from their defaults, a
// settings file and the assignments in order; the stream from a trace or the generator with its
// seed; every combination of the sweep run side by side (RunSweep); the report written.
//
//   args ──ParseOptions──> TCliOptions ──settings file, --set, --sweep──> configurations
//        ──trace or seed──> TRunStream ──RunSweep──> outcomes ──FormatReport──> out
//
// A trace is read while the configurations run on it, through a window of it (TraceFeed.h), so
// that memory stays the same however long the trace is.
//
// Nothing here exits or touches the process's own streams: main passes them in.

#include "StopSignals.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

enum TExitStatus : std::uint8_t {
  esDone = 0,
  esOutputFailed = 1, // the results could not be written
  esBadOption = 2,    // an option or a setting is refused
  esBadFile = 3,      // a trace or settings file cannot be read
  // Stopped by a signal (StopSignals.h), the records of the finished configurations written:
  // 128 plus the signal's number, as a shell reports a program the signal ended.
  esInterrupted = 130, // SIGINT, Ctrl+C
  esTerminated = 143,  // SIGTERM
};

// args without the program's name. Results go to out, messages (in Slovenian, each naming the
// option, setting or file at fault) and notes to err. Once stop, when given, is requested, the
// runs and the reading of a trace stop, only the finished configurations' records are written,
// with a note that names the others, and the status tells the signal.
TExitStatus RunCommandLine(std::span<const std::string> args, std::ostream &out, std::ostream &err,
                           const TStopRequest *stop = nullptr);
