/*
 * Turns SIGINT and SIGTERM into one process-wide request: the handler fills in Request, and
 * CatchStopSignals returns a reference to that same object, so it stays valid in whichever
 * function polls it. TStopSignalsBlocked masks the same two signals for a scope, with the thread's
 * earlier mask saved by the constructor and put back by the destructor.
 */
#include "StopSignals.h"

#include <pthread.h>

namespace {

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

TStopRequest Request;

void AskToStop(int signal) {
  Request.Signal.store(signal, std::memory_order_relaxed);
  // Release, and after the signal's number: whoever sees Requested true through an acquire load
  // also sees which signal it was.
  Request.Requested.store(true, std::memory_order_release);
}

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

} // namespace

TStopRequest &CatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = AskToStop;
  sigemptyset(&action.sa_mask);
  // The default action for a second signal; no SA_RESTART, so that a blocked read returns.
  action.sa_flags = SA_RESETHAND;
  for (const int signal : {SIGINT, SIGTERM})
    sigaction(signal, &action, nullptr);
  return Request;
}

TStopSignalsBlocked::TStopSignalsBlocked() {
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, &Before);
}

// Puts back the saved mask rather than unblocking the two signals, so that an inner block ending
// leaves an outer one in force. The mask belongs to a thread, so the object must end on the thread
// that made it.
TStopSignalsBlocked::~TStopSignalsBlocked() {
  pthread_sigmask(SIG_SETMASK, &Before, nullptr);
}
