#include "StopSignals.h"

#include <csignal>

namespace {

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

TStopRequest Request;

void AskToStop(int signal) {
  Request.Signal.store(signal, std::memory_order_relaxed);
  Request.Requested.store(true, std::memory_order_release);
}

} // namespace

TStopRequest &CatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = AskToStop;
  sigemptyset(&action.sa_mask);
  // The default action returns for a second signal; a read or write under way goes on.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM})
    sigaction(signal, &action, nullptr);
  return Request;
}
