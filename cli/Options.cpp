/*
 * Reads the runner's arguments into a TCliOptions, or stops at the first refusal. ParseOptions
 * looks each argument up in OptionRules, which settles whether it may repeat and whether it takes
 * a value, and hands name and value to Apply, which checks the form and stores the result.
 * Conditions between options wait until the loop is over, because options may come in any order.
 * The list of names seen serves both the check for repeats and the later check for a single source
 * of accesses.
 */
#include "Options.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {

// A whole decimal number from 0 to max, digits only; nothing for any other text.
std::optional<std::uint64_t> ParseCount(std::string_view text, std::uint64_t max) {
  // The largest 64-bit number has 20 digits, so longer texts are refused outright, even those
  // padded with zeros.
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests value * 10 + digit against max without computing it, so nothing overflows. With max
    // 4294967295 and 429496729 read so far, a final 5 gives the limit 429496729 and passes; a
    // final 6 gives 429496728 and is refused. max must be at least 9, or the subtraction would
    // wrap.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::string Quoted(std::string_view text) {
  return "»" + std::string(text) + "«";
}

TOptionError Refuse(std::string_view option, std::string message) {
  return {std::string(option), std::move(message)};
}

// "NAME=V1,V2,...": the setting and its values in order.
std::variant<TSweepAxis, TOptionError> ParseSweep(std::string_view text) {
  const std::size_t equals = text.find('=');
  // Refuses a missing name, a missing "=" and an empty list. Only the first "=" separates, so a
  // later one belongs to a value.
  if (equals == 0 || equals == std::string_view::npos || equals + 1 == text.size())
    return Refuse("--sweep", "Možnost --sweep pričakuje IME=V1,V2,..., na primer "
                             "CacheSize=1k,2k,4k; dobila je " +
                                 Quoted(text) + ".");
  TSweepAxis axis{std::string(text.substr(0, equals)), {}};
  std::string_view values = text.substr(equals + 1);
  // Takes one value per turn: "Ways=1,2,4" gives 1, 2 and 4. The test for an empty value comes
  // before the exit, so a trailing comma, which leaves an empty rest, is refused like a double
  // one.
  for (;;) {
    const std::size_t comma = values.find(',');
    const std::string_view value = values.substr(0, comma);
    if (value.empty())
      return Refuse("--sweep", "Možnost --sweep " + Quoted(text) + " ima prazno vrednost.");
    axis.Values.emplace_back(value);
    if (comma == std::string_view::npos) break;
    values.remove_prefix(comma + 1);
  }
  return axis;
}

// "K/N" with N from 1 and K from 0 to N - 1.
std::optional<TShard> ParseShard(std::string_view text) {
  // Only the first slash separates; in "1/2/3" the count would be "2/3", which ParseCount refuses
  // for its slash.
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto index = ParseCount(text.substr(0, slash), std::numeric_limits<std::uint32_t>::max());
  const auto count = ParseCount(text.substr(slash + 1), std::numeric_limits<std::uint32_t>::max());
  // The index counts from zero: "3/4" is the last of four parts and "4/4" is refused. The zero
  // count is tested by itself to keep the rule plain, though no index could be below it.
  if (!index || !count || *count == 0 || *index >= *count) return std::nullopt;
  return TShard{static_cast<std::uint32_t>(*index), static_cast<std::uint32_t>(*count)};
}

// What one option asks of another, once every option is read.
std::optional<TOptionError> CheckTogether(const TCliOptions &options) {
  // The first broken condition is the one reported, so the order here decides the message when
  // several are broken.
  if (options.ReuseLevel && !options.Reuse)
    return Refuse("--reuse-level", "Možnost --reuse-level velja le skupaj z --reuse.");
  if (options.ReuseOutputPath && !options.Reuse)
    return Refuse("--reuse-output", "Možnost --reuse-output velja le skupaj z --reuse.");
  // Output is Text unless given, so --reuse-output without any --output is refused here as well.
  if (options.ReuseOutputPath && options.Output != TOutputFormat::Csv)
    return Refuse("--reuse-output", "Možnost --reuse-output velja le z --output csv; v izpisih "
                                    "text in json so razdalje del vsakega zapisa.");
  if (options.Reuse && options.Output == TOutputFormat::Csv && !options.ReuseOutputPath)
    return Refuse("--reuse", "Z --output csv gredo razdalje ponovne uporabe v svojo datoteko: "
                             "podajte jo z --reuse-output DATOTEKA.");
  return std::nullopt;
}

// The values an option takes by name.
template <class T> using TNames = std::array<std::pair<std::string_view, T>, 3>;
constexpr TNames<TTraceFormat> TraceFormatNames{{{"auto", TTraceFormat::Detect},
                                                 {"access", TTraceFormat::AccessLines},
                                                 {"label", TTraceFormat::LabelLines}}};
constexpr TNames<TOutputFormat> OutputNames{
    {{"text", TOutputFormat::Text}, {"json", TOutputFormat::Json}, {"csv", TOutputFormat::Csv}}};

// Compares the whole name, case included; a value not in the table gives nothing, and the caller
// words the refusal.
template <class T> std::optional<T> Named(std::string_view value, const TNames<T> &names) {
  const auto named = std::ranges::find(names, value, &std::pair<std::string_view, T>::first);
  return named != names.end() ? std::optional(named->second) : std::nullopt;
}

// What ParseOptions must know of an option before Apply sees it: whether to look for a value and
// whether a second occurrence is an error.
struct TOptionRule {
  std::string_view Name;
  bool TakesValue;
  bool Repeatable;
};

// Flags may repeat because setting them twice changes nothing, and --set and --sweep because they
// add to a list. A name added here also needs a branch in Apply, which otherwise accepts it
// without effect.
constexpr std::array<TOptionRule, 19> OptionRules{{
    {"--help", false, true},
    {"--version", false, true},
    {"--config", true, false},
    {"--set", true, true},
    {"--trace", true, false},
    {"--trace-format", true, false},
    {"--access-list", true, false},
    {"--access", true, false},
    {"--program", true, false},
    {"--with-instructions", false, true},
    {"--addresses", true, false},
    {"--seed", true, false},
    {"--sweep", true, true},
    {"--output", true, false},
    {"--reuse", false, true},
    {"--reuse-output", true, false},
    {"--reuse-level", true, false},
    {"--shard", true, false},
    {"-h", false, true},
}};

// --- the accesses of an exercise ---------------------------------------------------------------

// The options that give the accesses, of which one at most is given.
constexpr std::array<std::string_view, 4> SourceOptions{"--trace", "--access-list", "--access",
                                                        "--program"};

// Applies an option that gives the accesses of an exercise; nothing, or why it is refused.
std::optional<TOptionError> ApplySource(TCliOptions &options, std::string_view name,
                                        std::string_view value) {
  // --trace is one of the SourceOptions but is stored by Apply itself, so it has no branch here.
  if (name == "--access-list") {
    options.AccessListPath = std::string(value);
  } else if (name == "--access") {
    options.AccessListText = std::string(value);
  } else if (name == "--program") {
    // A failed parse returns its reason as a string, which is set into the sentence of the
    // refusal.
    auto request = ParseKernelRequest(value);
    if (auto *message = std::get_if<std::string>(&request))
      return Refuse(name, "Možnost --program: " + *message + ".");
    options.Program = std::get<TKernelRequest>(std::move(request));
  }
  return std::nullopt;
}

// Two options that give the accesses are refused, whichever comes first.
std::optional<TOptionError> CheckOneSource(const std::vector<std::string_view> &seen) {
  // Collected in the order of SourceOptions, not of the command line: "--access X --trace Y" is
  // reported as --trace and --access, with --access as the option at fault. With three given, the
  // first two are named.
  std::vector<std::string_view> given;
  for (const std::string_view option : SourceOptions)
    if (std::ranges::find(seen, option) != seen.end()) given.push_back(option);
  if (given.size() < 2) return std::nullopt;
  return Refuse(given[1], "Možnosti " + std::string(given[0]) + " in " + std::string(given[1]) +
                              " se izključujeta: dostope da le ena od --trace, --access-list, "
                              "--access in --program.");
}

// Applies one option with its value; nothing, or why it is refused.
std::optional<TOptionError> Apply(TCliOptions &options, std::string_view name,
                                  std::string_view value) {
  if (name == "--help" || name == "-h") {
    options.Help = true;
  } else if (name == "--version") {
    options.Version = true;
  } else if (name == "--config") {
    options.ConfigPath = std::string(value);
  } else if (name == "--set") {
    options.Assignments.emplace_back(value);
  } else if (name == "--trace") {
    options.TracePath = std::string(value);
  } else if (name == "--trace-format") {
    // Stored before it is tested; that does no harm, since a refusal discards the whole record. An
    // explicit "auto" is kept as Detect, distinct from the empty optional of an option not given.
    options.TraceFormat = Named(value, TraceFormatNames);
    if (!options.TraceFormat)
      return Refuse(name, "Možnost --trace-format sprejme auto, access ali label, ne " +
                              Quoted(value) + ".");
  } else if (name == "--with-instructions") {
    options.WithInstructions = true;
  } else if (name == "--addresses") {
    const auto count = ParseCount(value, static_cast<std::uint64_t>(MaxRunAccesses));
    // ParseCount allows zero, so the lower bound of 1 is checked here; the upper bound makes the
    // cast to a signed number fit.
    if (!count || *count == 0)
      return Refuse(name, "Možnost --addresses pričakuje celo število od 1 do " +
                              std::to_string(MaxRunAccesses) + ", ne " + Quoted(value) + ".");
    options.Accesses = static_cast<std::int64_t>(*count);
  } else if (name == "--seed") {
    const auto seed = ParseCount(value, std::numeric_limits<std::uint32_t>::max());
    if (!seed)
      return Refuse(name, "Možnost --seed pričakuje celo število od 0 do 4294967295, ne " +
                              Quoted(value) + ".");
    options.Seed = static_cast<std::uint32_t>(*seed);
  } else if (name == "--sweep") {
    auto axis = ParseSweep(value);
    if (auto *error = std::get_if<TOptionError>(&axis)) return std::move(*error);
    auto &added = std::get<TSweepAxis>(axis);
    // A setting may have one axis only; its values all belong in a single --sweep, while different
    // settings each take their own.
    if (std::ranges::any_of(options.Sweeps,
                            [&](const TSweepAxis &a) { return a.Name == added.Name; }))
      return Refuse(name,
                    "Nastavitev " + Quoted(added.Name) + " se v možnostih --sweep pojavi dvakrat.");
    options.Sweeps.push_back(std::move(added));
  } else if (name == "--access-list" || name == "--access" || name == "--program") {
    return ApplySource(options, name, value);
  } else if (name == "--output") {
    const std::optional<TOutputFormat> output = Named(value, OutputNames);
    if (!output)
      return Refuse(name, "Možnost --output sprejme text, json ali csv, ne " + Quoted(value) + ".");
    options.Output = *output;
  } else if (name == "--reuse") {
    options.Reuse = true;
  } else if (name == "--reuse-output") {
    // An empty name can come from "--reuse-output=" or from an empty argument.
    if (value.empty()) return Refuse(name, "Možnost --reuse-output pričakuje ime datoteke.");
    options.ReuseOutputPath = std::string(value);
  } else if (name == "--reuse-level") {
    constexpr std::array<std::string_view, 3> Levels{"L1", "L2", "L3"};
    const auto level = std::ranges::find(Levels, value);
    if (level == Levels.end())
      return Refuse(name, "Možnost --reuse-level sprejme L1, L2 ali L3, ne " + Quoted(value) + ".");
    // The position in the list is the level's index, so L2 is stored as 1.
    options.ReuseLevel = static_cast<std::size_t>(level - Levels.begin());
  } else if (name == "--shard") {
    options.Shard = ParseShard(value);
    if (!options.Shard)
      return Refuse(name, "Možnost --shard pričakuje K/N, del K od N delov (K od 0 do N - 1, "
                          "na primer 0/4), ne " +
                              Quoted(value) + ".");
  }
  return std::nullopt;
}

} // namespace

std::variant<TCliOptions, TOptionError> ParseOptions(std::span<const std::string> args) {
  TCliOptions options;
  // Holds the names from OptionRules, which are constants, and not pieces of the arguments.
  std::vector<std::string_view> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Only an argument with two dashes is split at "=". "-h=1" is therefore looked up whole and is
    // not known.
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    const auto rule = std::ranges::find(OptionRules, name, &TOptionRule::Name);
    if (rule == OptionRules.end())
      return Refuse(arg, arg.starts_with('-') ? "Možnost " + Quoted(name) + " ni znana."
                                              : "Argument " + Quoted(arg) +
                                                    " ni možnost; vse možnosti se začnejo z --.");
    if (!rule->Repeatable && std::ranges::find(seen, name) != seen.end())
      return Refuse(name, "Možnost " + std::string(name) + " je podana dvakrat.");
    seen.push_back(rule->Name);
    std::string_view value;
    if (rule->TakesValue) {
      if (equals != std::string_view::npos) {
        // Everything after the first "=" is the value, so "--set=CacheSize=1k" gives
        // "CacheSize=1k". It may be empty; whether that is accepted is up to Apply.
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
        // Moves i past the value, so the loop does not read it as an option. A single dash does
        // not stop it: "-5" or "-h" here is taken as the value.
        value = args[++i];
      } else {
        return Refuse(name, "Možnost " + std::string(name) + " pričakuje vrednost.");
      }
    } else if (equals != std::string_view::npos) {
      // A flag with "=" is refused rather than having its value ignored, so "--reuse=no" cannot
      // switch it on.
      return Refuse(name, "Možnost " + std::string(name) + " ne sprejme vrednosti.");
    }
    if (auto error = Apply(options, name, value)) return std::move(*error);
  }
  // Both checks need the complete command line. When both would refuse, the conditions on --reuse
  // are reported before two sources of accesses.
  if (auto error = CheckTogether(options)) return std::move(*error);
  if (auto error = CheckOneSource(seen)) return std::move(*error);
  return options;
}
