#pragma once
// Ctrl+C (SIGINT) and SIGTERM ask the runner to stop rather than end it at once: the runs stop
// between stretches of accesses, and the records of the configurations finished by then are still
// written. The handler does no more than store into two lock-free atomics, all that a signal
// handler may safely do; a second signal ends the program at once, as the first one used to.
//
// A system call that the signal interrupts is not restarted, so that the trace's reader, waiting
// on a pipe that the tracing program fills, wakes to see the request. The threads that run the
// configurations beside the reader start with the signals blocked, so that the signal reaches the
// reader.

#include <atomic>
#include <csignal>
#include <thread>
#include <utility>

struct TStopRequest {
  std::atomic<bool> Requested{false};
  std::atomic<int> Signal{0}; // the signal that asked, stored before Requested
};

// Installs the handlers, once, before any thread starts; returns the request they fill in.
TStopRequest &CatchStopSignals();

// Blocks the stop signals on the calling thread while it lives, so that threads started meanwhile
// inherit the block.
class TStopSignalsBlocked {
public:
  TStopSignalsBlocked();
  ~TStopSignalsBlocked();
  TStopSignalsBlocked(const TStopSignalsBlocked &) = delete;
  TStopSignalsBlocked &operator=(const TStopSignalsBlocked &) = delete;

private:
  sigset_t Before; // the thread's mask
};

// Starts work on a thread of its own, and the threads it starts, out of the stop signals' way.
template <class Work> std::jthread ThreadWithoutStopSignals(Work &&work) {
  const TStopSignalsBlocked blocked;
  return std::jthread(std::forward<Work>(work));
}
