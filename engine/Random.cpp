#include "Random.h"

#include <chrono>
#include <ctime>

namespace {
// The one random source of the program; 0 at start so that runs that never seed it repeat.
std::uint32_t State = 0;
} // namespace

std::uint32_t NextRandom(std::uint32_t n) {
  State = State * 134775813u + 1u;
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(State) * n) >> 32);
}

void SeedRandom() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::int64_t secondOfDay = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  State = static_cast<std::uint32_t>(secondOfDay * 1000 + ms);
}

std::uint32_t RandomState() {
  return State;
}

void SetRandomState(std::uint32_t state) {
  State = state;
}
