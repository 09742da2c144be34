/*
 * Seeds the calling thread's pseudo-random state from the wall clock; the states of other threads
 * stay as they are.
 */
#include "base/Random.h"

#include <chrono>
#include <ctime>

void SeedRandom() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::int64_t secondOfDay = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  // 23:59:59.999 gives 86399999, well within 32 bits.
  random_source::State = static_cast<std::uint32_t>(secondOfDay * 1000 + ms);
}
