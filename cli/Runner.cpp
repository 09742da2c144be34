#include "Runner.h"

#include "LevelSettings.h"
#include "Options.h"
#include "Output.h"
#include "Usage.h"
#include "base/Random.h"
#include "base/SentenceCase.h"
#include "base/SystemReason.h"
#include "locality/LocalityRun.h"
#include "settings/SettingAssignment.h"
#include "settings/SettingNames.h"
#include "settings/SettingsFaultText.h"
#include "settings/SettingsFile.h"
#include "settings/Ways.h"
#include "sweep/HierarchySweep.h"
#include "trace/AccessList.h"
#include "trace/Kernels.h"
#include "trace/TraceFeed.h"
#include "trace/TraceReader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The accesses of a trace held at once, 8 MB: the reader may run this far ahead of the slowest
// configuration, far enough that neither waits for the other's hiccups.
constexpr std::size_t TraceWindowAccesses = std::size_t{1} << 20;
// Under OPT, 128 MB: its look-ahead reads the trace a quarter of the window ahead of the run.
constexpr std::size_t LookAheadWindowAccesses = std::size_t{1} << 24;

// The unfinished configurations a note names one by one; it counts the rest.
constexpr std::size_t MaxNamedUnfinished = 20;

// What the command line and the settings file together ask to run.
struct TRunRequest {
  TSimSettings Settings;
  bool SetsGiven = false; // by the command line, beside ways that it may give too
  // A run that names a level: the settings file's settings (or the defaults) under the command
  // line's assignments by level, and the hierarchy they build, whose first level is Settings.
  std::optional<TLevelAssignments> Levels;
  TSimSettings FileSettings;
  // The settings file's levels below its first, which its First is FileSettings of.
  THierarchySettings FileHierarchy;
  THierarchySettings Hierarchy;
  std::optional<std::string> TracePath;
  std::optional<std::uint32_t> Seed;
};

// A refusal on its way to the exit status.
struct TFailure {
  TExitStatus Status;
  std::string Message;
};

// --- the accesses of an exercise ---------------------------------------------------------------

// The most accesses an address list may have, as many as a program's loop: 64 MB of them.
constexpr std::size_t MaxListAccesses = MaxKernelAccesses;
// The largest address list file read: more than the accesses above in the shortest form take.
constexpr std::uintmax_t MaxListFileBytes = std::uintmax_t{1} << 28;

bool GivesExercise(const TCliOptions &options) {
  return options.AccessListPath || options.AccessListText || options.Program;
}

// An exercise's accesses, the same for every configuration, and how the report names them.
struct TExercise {
  std::shared_ptr<const TTrace> Trace;
  TTraceSummary Summary;
};

// The text of an address list file, or why it cannot be read.
std::variant<std::string, TFailure> ListFileText(const std::string &path) {
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open())
    return TFailure{esBadFile, path + ": datoteke ni mogoče odpreti (" + SystemReason(errno) + ")"};
  std::error_code error; // a folder opens, but has no size
  const std::uintmax_t bytes = std::filesystem::file_size(path, error);
  if (error)
    return TFailure{esBadFile,
                    path + ": datoteke ni mogoče prebrati (" + SystemReason(error.value()) + ")"};
  if (bytes > MaxListFileBytes)
    return TFailure{esBadFile, path + ": datoteka ima več kot " + std::to_string(MaxListFileBytes) +
                                   " bajtov"};
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad())
    return TFailure{esBadFile,
                    path + ": datoteke ni mogoče prebrati (" + SystemReason(errno) + ")"};
  return text;
}

// The list or the program's loop, for the smallest memory of the configurations so that every one
// holds every address as it is, cut at --addresses.
std::variant<TExercise, TFailure> Exercise(const TCliOptions &options,
                                           const std::vector<TSimSettings> &configurations) {
  const std::uint32_t memorySize =
      std::ranges::min(configurations, {}, &TSimSettings::MemorySize).MemorySize;
  const auto cut = static_cast<std::uint64_t>(options.Accesses.value_or(MaxRunAccesses));
  TTrace trace;
  TExercise exercise;
  if (options.Program) {
    auto made = MakeKernelTrace(*options.Program, memorySize, cut);
    if (auto *message = std::get_if<std::string>(&made))
      return TFailure{esBadOption, "--program: " + *message + "."};
    trace = std::get<TTrace>(std::move(made));
    exercise.Summary.File = KernelSourceText(*options.Program);
  } else {
    std::string text;
    if (options.AccessListPath) {
      auto read = ListFileText(*options.AccessListPath);
      if (auto *failure = std::get_if<TFailure>(&read)) return std::move(*failure);
      text = std::get<std::string>(std::move(read));
    }
    const std::string name = options.AccessListPath ? *options.AccessListPath : "--access";
    auto read = ReadAccessList(options.AccessListPath ? text : *options.AccessListText, name,
                               {.MemorySize = memorySize, .MaxAccesses = MaxListAccesses});
    if (auto *error = std::get_if<TAccessListError>(&read))
      return TFailure{options.AccessListPath ? esBadFile : esBadOption, error->Message};
    trace = std::get<TTrace>(std::move(read));
    if (trace.Accesses.size() > cut) {
      trace.Accesses.resize(cut);
      trace.Truncated = true;
      trace.Counts.AccessesKept = static_cast<std::int64_t>(cut);
    }
    exercise.Summary.File = options.AccessListPath ? *options.AccessListPath
                                                   : AccessListSourceText(trace.Accesses.size());
  }
  exercise.Summary.Format = trace.Format;
  exercise.Summary.Counts = trace.Counts;
  exercise.Summary.Truncated = trace.Truncated;
  exercise.Trace = std::make_shared<const TTrace>(std::move(trace));
  return exercise;
}

// Whether the command line names a level below the first, a split first level or the inclusion,
// in an assignment or a sweep: its records then show every level.
bool RunNamesHierarchy(const TCliOptions &options) {
  return std::ranges::any_of(options.Assignments,
                             [](const std::string &a) { return ::NamesHierarchy(a); }) ||
         std::ranges::any_of(options.Sweeps,
                             [](const TSweepAxis &axis) { return ::NamesHierarchy(axis.Name); });
}

// What --trace-format and --with-instructions ask of a run without a trace.
std::optional<TFailure> TraceOptionsWithoutTrace(const TCliOptions &options,
                                                 const TRunRequest &request) {
  if (request.TracePath || (!options.TraceFormat && !options.WithInstructions)) return std::nullopt;
  return TFailure{esBadOption,
                  std::string(options.TraceFormat ? "--trace-format" : "--with-instructions") +
                      " velja le za sled, a sledi ni (--trace ali \"trace\" v "
                      "datoteki z nastavitvami)."};
}

// The request of a run that names a level: the assignments sorted by level, then built on the
// settings file's settings.
std::variant<TRunRequest, TFailure> LevelsRequest(const TCliOptions &options, TRunRequest request) {
  TLevelAssignments levels;
  for (const std::string &assignment : options.Assignments)
    if (auto error = AddLevelAssignment(levels, assignment))
      return TFailure{esBadOption, "--set: " + AfterColon(error->Message)};
  request.FileSettings = request.FileHierarchy.First = request.Settings;
  // With a sweep, the hierarchy of its first combination: a swept level is one the command line
  // has (an L3 set below a swept L2).
  TLevelAssignments first = levels;
  for (const TSweepAxis &axis : options.Sweeps)
    if (auto error = AddLevelAssignment(first, axis.Name + "=" + axis.Values.front()))
      return TFailure{esBadOption, "--sweep: " + AfterColon(error->Message)};
  auto built = BuildHierarchy(request.FileHierarchy, false, first);
  if (auto *error = std::get_if<TAssignmentError>(&built))
    return TFailure{esBadOption, (options.Sweeps.empty() ? "--set: " : "--set, --sweep: ") +
                                     AfterColon(error->Message)};
  request.Hierarchy = std::get<THierarchySettings>(std::move(built));
  request.Settings = request.Hierarchy.First;
  request.Levels = std::move(levels);
  if (auto failure = TraceOptionsWithoutTrace(options, request)) return std::move(*failure);
  // The generator and the exercises make data accesses only: instructions come from a trace.
  const bool split =
      request.Hierarchy.Instructions ||
      !request.Levels->Levels[static_cast<std::size_t>(TLevelPrefix::Instructions)].empty() ||
      std::ranges::any_of(options.Sweeps,
                          [](const TSweepAxis &axis) { return axis.Name.starts_with("L1I."); });
  if (split && !request.TracePath)
    return TFailure{esBadOption,
                    "--set: nastavitve L1I. razdelijo L1 na ukaze in podatke, ukaze pa prinese le "
                    "sled (--trace ali \"trace\" v datoteki z nastavitvami); generator in vaje "
                    "dajejo le dostope do podatkov."};
  return request;
}

// The settings file's settings, trace and seed, under what the command line gives itself. A
// relative trace path in the file is taken from the file's folder. The file's list or program
// goes into options, unless the command line names a source of its own.
std::variant<TRunRequest, TFailure> Request(TCliOptions &options) {
  TRunRequest request;
  if (options.ConfigPath) {
    const std::filesystem::path path(*options.ConfigPath);
    TSettingsFileRead read = LoadSettingsFile(path);
    if (const auto *error = std::get_if<TSettingsFileError>(&read))
      return TFailure{esBadFile, *options.ConfigPath + ": " + AfterColon(error->Message)};
    auto &file = std::get<TSettingsFile>(read);
    request.Settings = file.Settings;
    if (file.TracePath) {
      const std::filesystem::path trace(*file.TracePath);
      request.TracePath = (trace.is_relative() ? path.parent_path() / trace : trace).string();
    }
    request.Seed = file.RandomSeed;
    request.FileHierarchy = {.First = file.Settings,
                             .Lower = file.Levels,
                             .Instructions = file.Instructions,
                             .Inclusion = file.Inclusion};
    if (!options.TracePath && !GivesExercise(options)) {
      options.AccessListText = file.AccessList;
      options.Program = file.Program;
    }
  }
  if (options.TracePath) request.TracePath = options.TracePath;
  if (GivesExercise(options)) request.TracePath.reset(); // the exercise replaces the file's trace
  if (options.Seed) request.Seed = options.Seed;
  // A file with levels runs them, as a command line that names a level does.
  const THierarchySettings &file = request.FileHierarchy;
  if (RunNamesHierarchy(options) || !file.Lower.empty() || file.Instructions ||
      file.Inclusion != TInclusion::NonInclusive)
    return LevelsRequest(options, std::move(request));
  for (const std::string &given : options.Assignments) {
    auto stripped = WithoutFirstPrefix(given);
    if (auto *error = std::get_if<TAssignmentError>(&stripped))
      return TFailure{esBadOption, "--set: " + AfterColon(error->Message)};
    const std::string &assignment = std::get<std::string>(stripped);
    auto applied = ApplySettingAssignment(request.Settings, assignment, TLimits::Exercises);
    if (auto *error = std::get_if<TAssignmentError>(&applied))
      return TFailure{esBadOption, "--set: " + AfterColon(error->Message)};
    request.Settings = std::get<TSimSettings>(std::move(applied));
    request.SetsGiven = request.SetsGiven || assignment.starts_with("Sets=");
  }
  ResolveWays(request.Settings, request.SetsGiven);
  if (auto failure = TraceOptionsWithoutTrace(options, request)) return std::move(*failure);
  return request;
}

// For each axis, the index of its value in the combination: the last axis varies fastest.
std::vector<std::size_t> PickedValues(const std::vector<TSweepAxis> &axes,
                                      std::size_t combination) {
  std::vector<std::size_t> picked(axes.size());
  for (std::size_t axis = axes.size(); axis-- > 0;) {
    picked[axis] = combination % axes[axis].Values.size();
    combination /= axes[axis].Values.size();
  }
  return picked;
}

// The configurations to run, each a single cache's settings; with a run that names a level, each
// also its hierarchy, whose first level those settings are.
struct TConfigurations {
  std::vector<TSimSettings> Caches;
  std::vector<THierarchySettings> Hierarchies; // empty, or one for each of Caches
};

// A run that names a level: its hierarchy alone, which must be fit to simulate, or every
// combination of the sweep, each axis's value an assignment after the command line's own.
std::variant<TConfigurations, TFailure> HierarchyConfigurations(const TCliOptions &options,
                                                                const TRunRequest &request,
                                                                std::size_t combinations) {
  TConfigurations configurations;
  if (options.Sweeps.empty()) {
    if (const auto refusal = HierarchyRefusal(request.Hierarchy))
      return TFailure{esBadOption, refusal->Setting.empty() ? refusal->Reason
                                                            : "nastavitev »" + refusal->Setting +
                                                                  "«: " + refusal->Reason};
    configurations.Hierarchies.push_back(request.Hierarchy);
  }
  for (std::size_t c = 0; c < combinations && !options.Sweeps.empty(); ++c) {
    TLevelAssignments levels = *request.Levels;
    const std::vector<std::size_t> picked = PickedValues(options.Sweeps, c);
    for (std::size_t axis = 0; axis < options.Sweeps.size(); ++axis) {
      const TSweepAxis &a = options.Sweeps[axis];
      if (auto error = AddLevelAssignment(levels, a.Name + "=" + a.Values[picked[axis]]))
        return TFailure{esBadOption, "--sweep: " + AfterColon(error->Message)};
    }
    auto built = BuildHierarchy(request.FileHierarchy, false, levels);
    if (auto *error = std::get_if<TAssignmentError>(&built))
      return TFailure{esBadOption, "--sweep: " + AfterColon(error->Message)};
    configurations.Hierarchies.push_back(std::get<THierarchySettings>(std::move(built)));
  }
  for (const THierarchySettings &hierarchy : configurations.Hierarchies)
    configurations.Caches.push_back(hierarchy.First);
  return configurations;
}

// The configurations to run: the settings alone, which must be fit to simulate, or every
// combination of the sweep, whose unfit ones are reported, not refused.
std::variant<TConfigurations, TFailure> Configurations(const TCliOptions &options,
                                                       const TRunRequest &request) {
  const TSimSettings &settings = request.Settings;
  if (request.Levels && options.Sweeps.empty()) return HierarchyConfigurations(options, request, 0);
  if (options.Sweeps.empty()) {
    if (const auto error = CheckSettings(settings, TLimits::Exercises)) {
      const TSettingName *setting = SettingOfField(error->Field);
      return TFailure{esBadOption,
                      "nastavitev »" + std::string(setting->Name) + "«: " +
                          AfterColon(SettingsFaultText(settings, *error, TLimits::Exercises))};
    }
    return TConfigurations{{settings}, {}};
  }
  std::size_t combinations = 1;
  for (const TSweepAxis &axis : options.Sweeps) {
    // At most the bound times the length of an argument: no overflow.
    combinations *= axis.Values.size();
    if (combinations > MaxSweepCombinations)
      return TFailure{esBadOption, "--sweep: kombinacij je več kot " +
                                       std::to_string(MaxSweepCombinations) + "."};
  }
  if (request.Levels) return HierarchyConfigurations(options, request, combinations);
  // The first level's settings by their own names (L1.CacheSize is CacheSize).
  std::vector<TSweepAxis> axes = options.Sweeps;
  for (TSweepAxis &axis : axes) {
    auto stripped = WithoutFirstPrefix(axis.Name);
    if (auto *error = std::get_if<TAssignmentError>(&stripped))
      return TFailure{esBadOption, "--sweep: " + AfterColon(error->Message)};
    axis.Name = std::get<std::string>(std::move(stripped));
  }
  auto expanded = ExpandSweep(settings, axes, request.SetsGiven, TLimits::Exercises);
  if (auto *error = std::get_if<TAssignmentError>(&expanded))
    return TFailure{esBadOption, "--sweep: " + AfterColon(error->Message)};
  return TConfigurations{std::get<std::vector<TSimSettings>>(std::move(expanded)), {}};
}

// For each configuration, the trace's accesses that its memory size reduces. The trace was read
// for the largest memory size, readFor, which reduced some already and left none at or beyond it;
// a smaller one reduces those at or beyond it too (the model takes every address modulo its own
// memory size).
std::vector<std::int64_t> AddressesReduced(const TTraceFeed &accesses, const TTraceCounts &counts,
                                           std::uint32_t readFor,
                                           const std::vector<TSimSettings> &configurations) {
  std::vector<std::int64_t> reduced;
  reduced.reserve(configurations.size());
  for (const TSimSettings &settings : configurations)
    reduced.push_back(counts.AddressesReduced + (settings.MemorySize < readFor
                                                     ? accesses.AccessesFrom(settings.MemorySize)
                                                     : 0));
  return reduced;
}

// Combinations [First, First + Count) of total: shard's contiguous part, in the sweep's order, the
// parts' sizes differing by at most one (the first total % count parts take one more).
struct TShardRange {
  std::size_t First = 0;
  std::size_t Count = 0;
};
TShardRange ShardRange(std::size_t total, const TShard &shard) {
  const std::size_t parts = shard.Count, k = shard.Index;
  const std::size_t base = total / parts, longer = total % parts;
  return {k * base + std::min(k, longer), base + (k < longer ? 1 : 0)};
}

// The trace's accesses at or beyond size, which a model of that memory size reduces.
std::int64_t AccessesFrom(const TTrace &trace, std::uint32_t size) {
  return std::ranges::count_if(trace.Accesses,
                               [&](const TTraceAccess &a) { return a.Address >= size; });
}

// The configurations of a run that names a level, on the run's stream: a trace is read whole
// first, as the hierarchies run on it in memory.
std::variant<TRunReport, TFailure> RunLevels(const TCliOptions &options, const TRunRequest &r,
                                             const std::vector<THierarchySettings> &hierarchies,
                                             TRunReport report, const std::atomic<bool> *stop) {
  std::vector<TSimSettings> firsts;
  firsts.reserve(hierarchies.size());
  for (const THierarchySettings &h : hierarchies)
    firsts.push_back(h.First);
  THierarchyStream stream{
      .Trace = nullptr,
      .Seed = report.Seed,
      .Accesses = options.Accesses.value_or(r.TracePath ? MaxRunAccesses : r.Settings.AddressCount),
      .LocalityLevel = options.Reuse ? std::optional(report.ReuseLevel) : std::nullopt};
  if (GivesExercise(options)) {
    auto exercise = Exercise(options, firsts);
    if (auto *failure = std::get_if<TFailure>(&exercise)) return std::move(*failure);
    auto &e = std::get<TExercise>(exercise);
    stream.Trace = e.Trace;
    stream.Accesses = static_cast<std::int64_t>(e.Trace->Accesses.size());
    report.Trace = std::move(e.Summary);
    report.AddressesReduced.assign(firsts.size(), 0);
  } else if (r.TracePath) {
    const TTraceOptions traceOptions{
        .Format = options.TraceFormat.value_or(TTraceFormat::Detect),
        // A split first level's L1I takes the trace's instruction fetches.
        .KeepInstructions =
            options.WithInstructions || std::ranges::any_of(hierarchies,
                                                            [](const THierarchySettings &h) {
                                                              return h.Instructions.has_value();
                                                            }),
        .MemorySize = std::ranges::max(firsts, {}, &TSimSettings::MemorySize).MemorySize,
        .MaxAccesses = static_cast<std::size_t>(std::min<std::int64_t>(
            stream.Accesses, static_cast<std::int64_t>(std::vector<TTraceAccess>().max_size())))};
    TTraceResult read = ReadTraceFile(*r.TracePath, traceOptions);
    if (auto *error = std::get_if<TTraceError>(&read))
      return TFailure{esBadFile, std::move(error->Message)};
    auto trace = std::make_shared<const TTrace>(std::get<TTrace>(std::move(read)));
    report.Trace = TTraceSummary{*r.TracePath, trace->Format, trace->Counts, trace->Truncated};
    for (const TSimSettings &settings : firsts)
      report.AddressesReduced.push_back(trace->Counts.AddressesReduced +
                                        (settings.MemorySize < traceOptions.MemorySize
                                             ? AccessesFrom(*trace, settings.MemorySize)
                                             : 0));
    stream.Trace = std::move(trace);
  }
  for (THierarchyRun &run : RunHierarchies(hierarchies, stream, stop)) {
    report.Outcomes.push_back(std::move(run.Outcome));
    report.Hierarchies.push_back(std::move(run.Hierarchy));
  }
  return report;
}

std::variant<TRunReport, TFailure> Run(const TCliOptions &given, const std::atomic<bool> *stop) {
  TCliOptions options = given;
  auto request = Request(options);
  if (auto *failure = std::get_if<TFailure>(&request)) return std::move(*failure);
  const TRunRequest &r = std::get<TRunRequest>(request);
  // Without a seed each shard would draw from its own clock, and the parts would not make up the
  // whole sweep.
  auto configurations = Configurations(options, r);
  if (auto *failure = std::get_if<TFailure>(&configurations)) return std::move(*failure);
  auto &settingsList = std::get<TConfigurations>(configurations).Caches;
  auto &hierarchies = std::get<TConfigurations>(configurations).Hierarchies;
  // A trace, a list or a program's loop draws nothing, unless random replacement draws its
  // victims.
  const bool fixedStream = r.TracePath || GivesExercise(options);
  const bool draws = !fixedStream || std::ranges::any_of(settingsList, [](const TSimSettings &s) {
    return !StreamIsFixed(s, false);
  }) || std::ranges::any_of(hierarchies, [](const THierarchySettings &h) {
    return std::ranges::any_of(h.Lower,
                               [](const TSimSettings &s) { return s.Replacement == rpRandom; });
  });
  if (options.Shard && !r.Seed && draws)
    return TFailure{esBadOption,
                    std::string("--shard potrebuje --seed") +
                        (fixedStream ? ", ker naključna zamenjava žreba," : " (ali sled),") +
                        " da vsak del žreba kot celoten tek."};

  TRunReport report;
  report.Reuse = options.Reuse;
  if (options.Shard) {
    const TShardRange part = ShardRange(settingsList.size(), *options.Shard);
    report.FirstCombination = part.First;
    report.Combinations = settingsList.size();
    report.CsvHeader = options.Shard->Index == 0;
    const auto slice = [&](auto &list) {
      if (list.empty()) return;
      list = std::remove_reference_t<decltype(list)>(
          list.begin() + static_cast<std::ptrdiff_t>(part.First),
          list.begin() + static_cast<std::ptrdiff_t>(part.First + part.Count));
    };
    slice(settingsList);
    slice(hierarchies);
  }
  for (const TSweepAxis &axis : options.Sweeps)
    report.SweptNames.push_back(axis.Name);
  if (r.Seed) {
    report.Seed = *r.Seed;
  } else if (options.Shard) {
    // Nothing draws (see above), and the shards' records agree on the seed they tell.
    report.Seed = 0;
  } else {
    SeedRandom();
    report.Seed = RandomState();
  }
  if (options.ReuseLevel) {
    const std::size_t level = *options.ReuseLevel;
    const auto lacks = [&](const THierarchySettings &h) { return h.Lower.size() < level; };
    if (level > 0 && (hierarchies.empty() || std::ranges::any_of(hierarchies, lacks)))
      return TFailure{
          esBadOption,
          "--reuse-level L" + std::to_string(level + 1) + ": " +
              (hierarchies.empty()
                   ? "nivoja L" + std::to_string(level + 1) + " ni; podajte ga z --set L" +
                         std::to_string(level + 1) + ".CacheSize=..."
                   : "nivoja L" + std::to_string(level + 1) + " nima vsaka konfiguracija") +
              "."};
    report.ReuseLevel = level;
  }
  // A shard with no combinations (more shards than combinations) has no records to write.
  if (settingsList.empty()) return report;
  if (!hierarchies.empty()) return RunLevels(options, r, hierarchies, std::move(report), stop);
  // A trace runs whole unless --addresses cuts it, as a trace is meant to be; the generator has
  // no end of its own and runs the settings' count.
  TRunStream stream{
      .Seed = report.Seed,
      .Accesses = options.Accesses.value_or(r.TracePath ? MaxRunAccesses : r.Settings.AddressCount),
      .Locality = options.Reuse,
      .Limits = TLimits::Exercises};
  if (GivesExercise(options)) {
    auto exercise = Exercise(options, settingsList);
    if (auto *failure = std::get_if<TFailure>(&exercise)) return std::move(*failure);
    auto &e = std::get<TExercise>(exercise);
    stream.Trace = e.Trace;
    stream.Accesses = static_cast<std::int64_t>(e.Trace->Accesses.size());
    report.Outcomes = RunSweep(settingsList, stream, 0, stop);
    report.Trace = std::move(e.Summary);
    report.AddressesReduced.assign(settingsList.size(), 0);
    return report;
  }
  if (!r.TracePath) {
    report.Outcomes = RunSweep(settingsList, stream, 0, stop);
    return report;
  }
  const TTraceOptions traceOptions{
      .Format = options.TraceFormat.value_or(TTraceFormat::Detect),
      .KeepInstructions = options.WithInstructions,
      .MemorySize = std::ranges::max(settingsList, {}, &TSimSettings::MemorySize).MemorySize,
      .MaxAccesses = static_cast<std::size_t>(stream.Accesses)};
  // The configurations run while the trace is read, on the accesses read so far, each worker
  // thread one of the feed's readers.
  const bool looksAhead = std::ranges::any_of(
      settingsList, [](const TSimSettings &s) { return s.Replacement == rpOPT; });
  const auto feed =
      std::make_shared<TTraceFeed>(looksAhead ? LookAheadWindowAccesses : TraceWindowAccesses,
                                   SweepWorkers(settingsList.size()));
  stream.Feed = feed;
  TTraceResult read;
  {
    const std::jthread runs = ThreadWithoutStopSignals(
        [&] { report.Outcomes = RunSweep(settingsList, stream, 0, stop); });
    read = ReadTraceFile(*r.TracePath, traceOptions, *feed, stop);
  } // the runs end here: with the trace, or at once where the reading failed
  // Runs on part of a trace are never shown; stopped, only those that had ended are, without the
  // trace read only in part.
  if (auto *error = std::get_if<TTraceError>(&read)) {
    if (stop != nullptr && stop->load()) return report;
    return TFailure{esBadFile, std::move(error->Message)};
  }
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

// The combination's values of the swept settings, as given ("CacheSize=4k, Sets=2"): the last
// axis varies fastest (ExpandSweep).
std::string SweptValues(const std::vector<TSweepAxis> &axes, std::size_t combination) {
  const std::vector<std::size_t> picked = PickedValues(axes, combination);
  std::string values;
  for (std::size_t axis = 0; axis < axes.size(); ++axis) {
    if (axis > 0) values += ", ";
    values += axes[axis].Name;
    values += '=';
    values += axes[axis].Values[picked[axis]];
  }
  return values;
}

// The note's words for a source that --addresses cut short.
std::string_view CutNote(const TCliOptions &options) {
  if (options.Program)
    return "program naredi več dostopov, kot pravi --addresses; izvedeni dostopi (prvi v "
           "programu):";
  if (GivesExercise(options))
    return "seznam ima več dostopov, kot pravi --addresses; izvedeni dostopi (prvi v seznamu):";
  return "sled ima več dostopov, kot pravi --addresses; izvedeni dostopi (prvi v sledi):";
}

// After a stop: keeps the records of the configurations that ended (run to their end or refused)
// and tells on err which did not.
void KeepFinished(TRunReport &report, const std::vector<TSweepAxis> &axes, int signal,
                  std::ostream &err) {
  const std::size_t first = report.FirstCombination;
  std::vector<TRunOutcome> finished;
  std::vector<std::int64_t> reduced;
  std::vector<THierarchyOutcome> hierarchies;
  std::vector<std::string> unfinished;
  std::size_t unfinishedCount = 0;
  for (std::size_t i = 0; i < report.Outcomes.size(); ++i) {
    TRunOutcome &outcome = report.Outcomes[i];
    if (outcome.Completed || outcome.Refused) {
      finished.push_back(std::move(outcome));
      if (i < report.AddressesReduced.size()) reduced.push_back(report.AddressesReduced[i]);
      if (i < report.Hierarchies.size()) hierarchies.push_back(std::move(report.Hierarchies[i]));
    } else if (++unfinishedCount <= MaxNamedUnfinished) {
      unfinished.push_back(axes.empty() ? std::to_string(first + i + 1)
                                        : std::to_string(first + i + 1) + " (" +
                                              SweptValues(axes, first + i) + ")");
    }
  }
  err << ProgramName << ": tek je prekinjen (" << (signal == SIGTERM ? "SIGTERM" : "SIGINT")
      << "); ";
  if (unfinishedCount == 0) {
    err << "vse konfiguracije so se končale.\n";
  } else {
    err << "izpisane so le končane konfiguracije, " << finished.size() << " od "
        << report.Outcomes.size() << ". Niso se končale: ";
    for (std::size_t i = 0; i < unfinished.size(); ++i)
      err << (i == 0 ? "" : "; ") << unfinished[i];
    if (unfinishedCount > unfinished.size())
      err << " in še " << unfinishedCount - unfinished.size();
    err << ".\n";
  }
  report.Outcomes = std::move(finished);
  report.AddressesReduced = std::move(reduced);
  report.Hierarchies = std::move(hierarchies);
}

} // namespace

TExitStatus RunCommandLine(std::span<const std::string> args, std::ostream &out, std::ostream &err,
                           const TStopRequest *stop) {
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
  // The file of the reuse distances must take them before anything runs, so that a long run is
  // not lost to a path that cannot be written; it is emptied only once they are written.
  if (options.ReuseOutputPath) {
    errno = 0;
    if (!std::ofstream(*options.ReuseOutputPath, std::ios::app)) {
      err << ProgramName << ": --reuse-output: v datoteko »" << *options.ReuseOutputPath << "«"
          << " ni mogoče pisati";
      if (errno != 0) err << " (" << SystemReason(errno) << ")";
      err << ".\n";
      return esOutputFailed;
    }
  }
  auto run = Run(options, stop != nullptr ? &stop->Requested : nullptr);
  if (const auto *failure = std::get_if<TFailure>(&run)) {
    err << ProgramName << ": " << failure->Message << "\n";
    return failure->Status;
  }
  auto &report = std::get<TRunReport>(run);
  const bool stopped = stop != nullptr && stop->Requested.load(std::memory_order_acquire);
  const int signal = stopped ? stop->Signal.load(std::memory_order_relaxed) : 0;
  if (stopped) KeepFinished(report, options.Sweeps, signal, err);
  if (report.Trace && report.Trace->Truncated)
    err << ProgramName << ": opomba: " << CutNote(options) << " "
        << report.Trace->Counts.AccessesKept << ".\n";
  if (options.Output == TOutputFormat::Text)
    for (const std::string &warning : MeaninglessTimeWarnings(report))
      err << ProgramName << ": opozorilo: " << warning << "\n";
  if (options.Output != TOutputFormat::Text && ReuseAssumesWriteAllocate(report))
    err << ProgramName
        << ": opomba: razdalje ponovne uporabe in krivulja zgrešitev veljajo, kot da "
        << "vsak dostop prinese svoj blok (mpWriteAllocate); pri mpWriteAround ga zgrešeno pisanje "
        << "ne prinese.\n";
  if (options.ReuseOutputPath) {
    std::ofstream reuseFile(*options.ReuseOutputPath, std::ios::binary | std::ios::trunc);
    if (const TExitStatus written = WriteOut(reuseFile, err, FormatReuseCsv(report),
                                             "razdalj ponovne uporabe (--reuse-output)");
        written != esDone)
      return written;
  }
  if (const TExitStatus written =
          WriteOut(out, err, FormatReport(report, options.Output), "rezultatov");
      written != esDone)
    return written;
  if (!stopped) return esDone;
  return signal == SIGTERM ? esTerminated : esInterrupted;
}
