#include "Runner.h"

#include "Options.h"
#include "Output.h"
#include "Random.h"
#include "SettingAssignment.h"
#include "SettingNames.h"
#include "SettingsFaultText.h"
#include "SettingsFile.h"
#include "SystemReason.h"
#include "TraceFeed.h"
#include "TraceReader.h"
#include "Usage.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace {

constexpr std::string_view ProgramName = "predpomnilnik-cli";

// More combinations than a class would read, and a bound on the settings held before any runs.
constexpr std::size_t MaxSweepCombinations = 100000;

// What the command line and the settings file together ask to run.
struct TRunRequest {
  TSimSettings Settings;
  std::optional<std::string> TracePath;
  std::optional<std::uint32_t> Seed;
};

// A refusal on its way to the exit status.
struct TFailure {
  TExitStatus Status;
  std::string Message;
};

// The settings file's settings, trace and seed, under what the command line gives itself. A
// relative trace path in the file is taken from the file's folder.
std::variant<TRunRequest, TFailure> Request(const TCliOptions &options) {
  TRunRequest request;
  if (options.ConfigPath) {
    const std::filesystem::path path(*options.ConfigPath);
    TSettingsFileRead read = LoadSettingsFile(path);
    if (const auto *error = std::get_if<TSettingsFileError>(&read))
      return TFailure{esBadFile, *options.ConfigPath + ": " + error->Message};
    auto &file = std::get<TSettingsFile>(read);
    request.Settings = file.Settings;
    if (file.TracePath) {
      const std::filesystem::path trace(*file.TracePath);
      request.TracePath = (trace.is_relative() ? path.parent_path() / trace : trace).string();
    }
    request.Seed = file.RandomSeed;
  }
  if (options.TracePath) request.TracePath = options.TracePath;
  if (options.Seed) request.Seed = options.Seed;
  for (const std::string &assignment : options.Assignments) {
    auto applied = ApplySettingAssignment(request.Settings, assignment);
    if (auto *error = std::get_if<TAssignmentError>(&applied))
      return TFailure{esBadOption, "--set: " + error->Message};
    request.Settings = std::get<TSimSettings>(std::move(applied));
  }
  if (!request.TracePath && (options.TraceFormat || options.WithInstructions))
    return TFailure{esBadOption,
                    std::string(options.TraceFormat ? "--trace-format" : "--with-instructions") +
                        " velja le za sled, a sledi ni (--trace ali \"trace\" v "
                        "datoteki z nastavitvami)."};
  return request;
}

// The configurations to run: the settings alone, which must be fit to simulate, or every
// combination of the sweep, whose unfit ones are reported, not refused.
std::variant<std::vector<TSimSettings>, TFailure> Configurations(const TCliOptions &options,
                                                                 const TSimSettings &settings) {
  if (options.Sweeps.empty()) {
    if (const auto error = CheckSettings(settings)) {
      const auto setting =
          std::ranges::find(SettingNames, std::optional(error->Field), &TSettingName::Field);
      return TFailure{esBadOption, "nastavitev »" + std::string(setting->Name) +
                                       "«: " + SettingsFaultText(settings, *error)};
    }
    return std::vector<TSimSettings>{settings};
  }
  std::size_t combinations = 1;
  for (const TSweepAxis &axis : options.Sweeps) {
    // At most the bound times the length of an argument: no overflow.
    combinations *= axis.Values.size();
    if (combinations > MaxSweepCombinations)
      return TFailure{esBadOption, "--sweep: kombinacij je več kot " +
                                       std::to_string(MaxSweepCombinations) + "."};
  }
  auto expanded = ExpandSweep(settings, options.Sweeps);
  if (auto *error = std::get_if<TAssignmentError>(&expanded))
    return TFailure{esBadOption, "--sweep: " + error->Message};
  return std::get<std::vector<TSimSettings>>(std::move(expanded));
}

// For each configuration, the trace's accesses that its memory size reduces. The trace was read
// for the largest memory size, readFor, which reduced some already and left none at or beyond it;
// a smaller one reduces those at or beyond it too (the model takes every address modulo its own
// memory size).
std::vector<std::int64_t> AddressesReduced(const TTraceFeed &accesses, const TTraceCounts &counts,
                                           std::uint32_t readFor,
                                           const std::vector<TSimSettings> &configurations) {
  std::map<std::uint32_t, std::int64_t> bySize;
  std::vector<std::int64_t> reduced;
  reduced.reserve(configurations.size());
  for (const TSimSettings &settings : configurations) {
    auto [at, added] = bySize.try_emplace(settings.MemorySize, counts.AddressesReduced);
    if (added && settings.MemorySize < readFor)
      for (std::int64_t i = 0; i < counts.AccessesKept; ++i)
        at->second += accesses[static_cast<std::size_t>(i)].Address >= settings.MemorySize;
    reduced.push_back(at->second);
  }
  return reduced;
}

std::variant<TRunReport, TFailure> Run(const TCliOptions &options) {
  auto request = Request(options);
  if (auto *failure = std::get_if<TFailure>(&request)) return std::move(*failure);
  const TRunRequest &r = std::get<TRunRequest>(request);
  auto configurations = Configurations(options, r.Settings);
  if (auto *failure = std::get_if<TFailure>(&configurations)) return std::move(*failure);
  const auto &settingsList = std::get<std::vector<TSimSettings>>(configurations);

  TRunReport report;
  for (const TSweepAxis &axis : options.Sweeps)
    report.SweptNames.push_back(axis.Name);
  if (r.Seed) {
    report.Seed = *r.Seed;
  } else {
    SeedRandom();
    report.Seed = RandomState();
  }
  TRunStream stream{.Seed = report.Seed,
                    .Accesses = options.Accesses.value_or(r.Settings.AddressCount)};
  if (!r.TracePath) {
    report.Outcomes = RunSweep(settingsList, stream);
    return report;
  }
  const TTraceOptions traceOptions{
      .Format = options.TraceFormat.value_or(TTraceFormat::Detect),
      .KeepInstructions = options.WithInstructions,
      .MemorySize = std::ranges::max(settingsList, {}, &TSimSettings::MemorySize).MemorySize,
      .MaxAccesses = static_cast<std::size_t>(stream.Accesses)};
  // The configurations run while the trace is read, on the accesses read so far.
  const auto feed = std::make_shared<TTraceFeed>(traceOptions.MaxAccesses);
  stream.Feed = feed;
  TTraceResult read;
  {
    const std::jthread runs([&] { report.Outcomes = RunSweep(settingsList, stream); });
    read = ReadTraceFile(*r.TracePath, traceOptions, *feed);
  } // the runs end here: with the trace, or at once where the reading failed
  // Runs on part of a trace are never shown.
  if (auto *error = std::get_if<TTraceError>(&read))
    return TFailure{esBadFile, std::move(error->Message)};
  const TTrace &trace = std::get<TTrace>(read);
  report.Trace = TTraceSummary{*r.TracePath, trace.Format, trace.Counts, trace.Truncated};
  report.AddressesReduced =
      AddressesReduced(*feed, trace.Counts, traceOptions.MemorySize, settingsList);
  return report;
}

// Writes text to out; when it cannot, says what could not be written, and why where the system
// told, on err.
TExitStatus WriteOut(std::ostream &out, std::ostream &err, std::string_view text,
                     std::string_view what) {
  errno = 0;
  out << text;
  out.flush();
  if (out) return esDone;
  err << ProgramName << ": " << what << " ni mogoče izpisati";
  if (errno != 0) err << " (" << SystemReason(errno) << ")";
  err << ".\n";
  return esOutputFailed;
}

} // namespace

TExitStatus RunCommandLine(std::span<const std::string> args, std::ostream &out,
                           std::ostream &err) {
  const auto parsed = ParseOptions(args);
  if (const auto *error = std::get_if<TOptionError>(&parsed)) {
    err << ProgramName << ": " << error->Message << "\n"
        << "Vse možnosti opiše " << ProgramName << " --help.\n";
    return esBadOption;
  }
  const auto &options = std::get<TCliOptions>(parsed);
  if (options.Help || options.Version)
    return options.Help ? WriteOut(out, err, UsageText(), "pomoči")
                        : WriteOut(out, err, VersionText(), "različice");
  auto run = Run(options);
  if (const auto *failure = std::get_if<TFailure>(&run)) {
    err << ProgramName << ": " << failure->Message << "\n";
    return failure->Status;
  }
  const TRunReport &report = std::get<TRunReport>(run);
  if (report.Trace && report.Trace->Truncated)
    err << ProgramName << ": opomba: sled ima več dostopov, izvedenih je prvih "
        << report.Trace->Counts.AccessesKept << " (več jih izvede --addresses).\n";
  if (options.Output == TOutputFormat::Text)
    for (const std::string &warning : MeaninglessTimeWarnings(report))
      err << ProgramName << ": opozorilo: " << warning << "\n";
  return WriteOut(out, err, FormatReport(report, options.Output), "rezultatov");
}
