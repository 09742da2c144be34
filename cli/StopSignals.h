#pragma once
// Ctrl+C (SIGINT) and SIGTERM ask the runner to stop rather than end it at once: the runs stop
// between stretches of accesses, and the records of the configurations finished by then are still
// written. The handler does no more than store into two lock-free atomics, all that a signal
// handler may safely do; a second signal ends the program at once, as the first one used to.

#include <atomic>

struct TStopRequest {
  std::atomic<bool> Requested{false};
  std::atomic<int> Signal{0}; // the signal that asked, stored before Requested
};

// Installs the handlers, once, before any thread starts; returns the request they fill in.
TStopRequest &CatchStopSignals();
