// Memory of the command-line runner on a long trace: the built program runs a trace of a hundred
// million access lines (about 1.6 GB of text) that a pipe feeds it as it reads, with one
// configuration and with a sweep of eight cache sizes, and its peak resident memory is read from
// the system when it ends (target: at most 64 MB for both, as the trace is never held whole). The
// trace is written as the program reads it, so that no file of that size is made.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifndef PREDPOMNILNIK_CLI
#error "the build names the built runner"
#endif

extern char **environ;

namespace {

constexpr std::int64_t TraceLines = 100000000;
constexpr double TargetMegabytes = 64;

// Appends " L 7ff0a3b8,4\n" and its like, in lower-case hexadecimal, without the C library's
// formatting, so that the writer keeps ahead of the reader.
void AppendLine(std::string &text, char kind, std::uint64_t address) {
  char digits[16];
  int count = 0;
  do {
    digits[count++] = "0123456789abcdef"[address & 15];
    address >>= 4;
  } while (address != 0);
  text += ' ';
  text += kind;
  text += ' ';
  while (count > 0)
    text += digits[--count];
  text += ",4\n";
}

// Writes the trace into descriptor: loads and stores with runs of neighbouring words over a
// program's code, heap and stack, the stack beyond the default memory, as the speed benchmark's.
// Stops early when the reader has gone.
void WriteTrace(int descriptor) {
  std::mt19937 random(11);
  const std::uint64_t bases[] = {0x0400d000ull, 0x04a1b000ull, 0x1fff000000ull};
  std::uint64_t address = bases[0];
  std::string text;
  constexpr std::size_t ChunkBytes = 1 << 20;
  text.reserve(ChunkBytes + 64);
  for (std::int64_t i = 0; i < TraceLines; ++i) {
    const auto draw = static_cast<std::uint32_t>(random());
    if (draw % 16 == 0) address = bases[draw % 3] + (draw >> 8) % 262144;
    address += 4;
    AppendLine(text, draw % 8 < 2 ? 'S' : 'L', address);
    if (text.size() >= ChunkBytes || i + 1 == TraceLines) {
      for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
      }
      text.clear();
    }
  }
}

struct TChildRun {
  bool Done = false; // ran and exited 0
  double PeakMegabytes = 0;
  double Seconds = 0;
};

// The runner with args and the trace on its standard input; its output goes nowhere.
TChildRun RunOnPipedTrace(std::vector<std::string> args) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  args.insert(args.begin(), PREDPOMNILNIK_CLI);
  std::vector<char *> argv;
  argv.reserve(args.size() + 1);
  for (std::string &arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, PREDPOMNILNIK_CLI, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[0]);
  if (spawned != 0) {
    ::close(pipeEnds[1]);
    return {};
  }
  WriteTrace(pipeEnds[1]);
  ::close(pipeEnds[1]);
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  TChildRun run;
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.Done = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.PeakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024; // ru_maxrss is in KiB
  return run;
}

void PeakMemory(benchmark::State &state, bool sweep) {
  std::signal(SIGPIPE, SIG_IGN); // a runner that fails leaves the writer an error, not a signal
  std::vector<std::string> args{"--trace", "/dev/stdin", "--seed", "1"};
  if (sweep) args.insert(args.end(), {"--sweep", "CacheSize=1k,2k,4k,8k,16k,32k,64k,128k"});
  TChildRun run;
  for (auto _ : state) {
    run = RunOnPipedTrace(args);
    if (!run.Done) {
      state.SkipWithError("the runner failed on the piped trace");
      return;
    }
    state.SetIterationTime(run.Seconds);
  }
  state.counters["peak_MB"] = run.PeakMegabytes;
  state.counters["target_MB"] = TargetMegabytes;
  state.counters["accesses_per_s"] = static_cast<double>(TraceLines) / run.Seconds;
}

const bool Registered = [] {
  benchmark::RegisterBenchmark("cli/peak_memory_trace_100M_one_configuration", PeakMemory, false)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("cli/peak_memory_trace_100M_sweep_of_8", PeakMemory, true)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  return true;
}();

} // namespace

BENCHMARK_MAIN();
