#pragma once
// The command-line runner from arguments to exit status: the settings from their defaults, a
// settings file and the assignments in order; the stream from a trace or the generator with its
// seed; every combination of the sweep run side by side (RunSweep); the report written.
//
//   args ──ParseOptions──> TCliOptions ──settings file, --set, --sweep──> configurations
//        ──trace or seed──> TRunStream ──RunSweep──> outcomes ──FormatReport──> out
//
// Nothing here exits or touches the process's own streams: main passes them in.

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

enum TExitStatus : std::uint8_t {
  esDone = 0,
  esOutputFailed = 1, // the results could not be written
  esBadOption = 2,    // an option or a setting is refused
  esBadFile = 3,      // a trace or settings file cannot be read
};

// args without the program's name. Results go to out, messages (in Slovenian, each naming the
// option, setting or file at fault) and notes to err.
TExitStatus RunCommandLine(std::span<const std::string> args, std::ostream &out, std::ostream &err);
