// predpomnilnik-cli: the cache simulation without windows (Runner.h).

#include "Runner.h"
#include "StopSignals.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv) {
  const TStopRequest &stop = CatchStopSignals();
  // argc may be 0, and argv + 1 would then lie past argv + argc; the range is empty instead.
  // Otherwise the program's name is skipped.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return RunCommandLine(args, std::cout, std::cerr, &stop);
}
