/*
 * Sorts the command line's assignments by cache level and turns them into a hierarchy's settings,
 * in two steps. AddLevelAssignment strips each prefix and gathers the rest in its level's list;
 * BuildHierarchy then applies the lists from the processor down, since a lower level's defaults
 * need the block size settled above it. The lists carry no prefixes, so a refusal gets its prefix
 * back before it is returned. HierarchySettingNames goes the other way, from finished settings to
 * prefixed names.
 */
#include "LevelSettings.h"

#include "base/SentenceCase.h"
#include "settings/Ways.h"

#include <algorithm>

namespace {

// The settings of a level's own, as settings files name them (Ways beside them).
constexpr std::array<std::string_view, 9> LevelSettingNames{
    "Organization", "Replacement", "WriteHit", "WriteMiss",      "CacheSize",
    "BlockSize",    "Sets",        "Ways",     "CacheAccessTime"};

constexpr std::string_view InclusionSetting = "Inclusion";

struct TPrefixName {
  std::string_view Text; // with its dot
  TLevelPrefix Level;
};
// Each text ends in its dot, so "L1." cannot match "L1D.Ways" and the order of the entries does
// not matter.
constexpr std::array<TPrefixName, 5> Prefixes{{{"L1.", TLevelPrefix::First},
                                               {"L1D.", TLevelPrefix::First},
                                               {"L1I.", TLevelPrefix::Instructions},
                                               {"L2.", TLevelPrefix::L2},
                                               {"L3.", TLevelPrefix::L3}}};

// The enumerators' values are the indices into TLevelAssignments::Levels, so a new level needs
// LevelPrefixCount raised with it.
std::size_t Index(TLevelPrefix level) {
  return static_cast<std::size_t>(level);
}

// The name before the first "=", or the whole text.
std::string_view NameOf(std::string_view nameOrAssignment) {
  return nameOrAssignment.substr(0, nameOrAssignment.find('='));
}

// Expects the prefix to be gone already: "L2.Sets=64" would not match.
bool GivesSets(const std::string &assignment) {
  return assignment.starts_with("Sets=");
}

// The error of a level's assignment, naming the setting with its prefix as it was given.
TAssignmentError WithPrefix(TAssignmentError error, TLevelPrefix level) {
  // A refusal names the bare setting, as the lists do. For L2, »Ways« in the message becomes
  // »L2.Ways« and Name changes alike; the first level has no prefix and keeps its error unchanged.
  const std::string prefix(LevelPrefixText(level));
  if (prefix.empty() || error.Name.empty()) return error;
  // The quotes are part of the search, so a longer name that merely contains this one is not hit.
  const std::string quoted = "»" + error.Name + "«";
  if (const std::size_t at = error.Message.find(quoted); at != std::string::npos)
    error.Message.replace(at, quoted.size(), "»" + prefix + error.Name + "«");
  error.Name = prefix + error.Name;
  return error;
}

// The assignments applied to settings in order, then its sets from its ways. present turns false
// at CacheSize=0 and true again at a later size.
std::optional<TAssignmentError> ApplyAll(TSimSettings &settings, TLevelPrefix level,
                                         const std::vector<std::string> &assignments,
                                         bool setsGiven, bool *present) {
  for (const std::string &assignment : assignments) {
    // present is null for both halves of the first level, where CacheSize=0 goes to the setting's
    // own check. For L2 and L3 it is skipped here and only marks the level absent: CacheSize=0
    // followed by CacheSize=64k leaves the level present.
    if (present != nullptr && assignment.starts_with("CacheSize=")) {
      *present = assignment != "CacheSize=0";
      if (!*present) continue;
    }
    auto applied = ApplySettingAssignment(settings, assignment, TLimits::Exercises);
    if (auto *error = std::get_if<TAssignmentError>(&applied))
      return WithPrefix(std::move(*error), level);
    settings = std::get<TSimSettings>(std::move(applied));
    setsGiven = setsGiven || GivesSets(assignment);
  }
  // Waits for the whole list, because any later assignment can still change the values the sets
  // follow from.
  ResolveWays(settings, setsGiven);
  return std::nullopt;
}

} // namespace

bool IsLevelSetting(std::string_view name) {
  return std::ranges::find(LevelSettingNames, name) != LevelSettingNames.end();
}

// The name returned is a view into the argument and lives no longer than its text. "L1D.Ways"
// gives First and "Ways".
std::optional<std::pair<TLevelPrefix, std::string_view>> SplitLevelName(std::string_view name) {
  for (const TPrefixName &prefix : Prefixes)
    if (name.starts_with(prefix.Text))
      return std::pair(prefix.Level, name.substr(prefix.Text.size()));
  // A dot in a name is a prefix's: no setting has one.
  if (name.find('.') != std::string_view::npos) return std::nullopt;
  return std::pair(TLevelPrefix::First, name);
}

bool NamesHierarchy(std::string_view nameOrAssignment) {
  const std::string_view name = NameOf(nameOrAssignment);
  if (name == InclusionSetting) return true;
  // "L1.Ways=4" leads to First and so does not ask for a hierarchy. An unknown prefix gives false
  // here too; SplitAssignment is what refuses it.
  const auto split = SplitLevelName(name);
  return split && split->first != TLevelPrefix::First;
}

std::string_view LevelPrefixText(TLevelPrefix level) {
  switch (level) {
  case TLevelPrefix::First:
    break;
  case TLevelPrefix::Instructions:
    return "L1I.";
  case TLevelPrefix::L2:
    return "L2.";
  case TLevelPrefix::L3:
    return "L3.";
  }
  return "";
}

namespace {

// The level and the assignment without its prefix, or why the prefix is refused.
std::variant<std::pair<TLevelPrefix, std::string_view>, TAssignmentError>
SplitAssignment(std::string_view assignment) {
  const std::string fullName(NameOf(assignment));
  const auto split = SplitLevelName(fullName);
  if (!split)
    return TAssignmentError{fullName, "»" + fullName +
                                          "« ne nosi predpone nivoja: nivoji so L1 (ali L1D), "
                                          "L1I, L2 in L3, na primer L2.CacheSize=256k."};
  const std::string_view name = split->second;
  // The lengths tell a prefix apart even for L1. and L1D., whose level is the same as that of a
  // bare name.
  const bool prefixed = name.size() != fullName.size();
  // An unknown name passes even with a prefix, and is left for ApplySettingAssignment to judge.
  if (prefixed && !IsLevelSetting(name) && (FindSetting(name) || name == InclusionSetting))
    return TAssignmentError{
        fullName, "Nastavitev »" + std::string(name) +
                      "« ni nastavitev nivoja predpomnilnika, ampak velja za vso hierarhijo "
                      "(pomnilnik, beseda, vodilo, tok naslovov, vključevanje); podajte jo brez "
                      "predpone, ne kot »" +
                      fullName + "«."};
  // Cut from assignment and not taken from name, which points into the local fullName. For
  // "L2.Ways=4" the lengths are 7 and 4, so 3 characters go and "Ways=4" stays.
  return std::pair(split->first, assignment.substr(fullName.size() - name.size()));
}

} // namespace

std::variant<std::string, TAssignmentError> WithoutFirstPrefix(std::string_view assignment) {
  auto split = SplitAssignment(assignment);
  if (auto *error = std::get_if<TAssignmentError>(&split)) return std::move(*error);
  const auto [level, own] = std::get<std::pair<TLevelPrefix, std::string_view>>(split);
  return std::string(level == TLevelPrefix::First ? own : assignment);
}

std::optional<TAssignmentError> AddLevelAssignment(TLevelAssignments &assignments,
                                                   std::string_view assignment) {
  auto split = SplitAssignment(assignment);
  if (auto *error = std::get_if<TAssignmentError>(&split)) return std::move(*error);
  const auto [level, own] = std::get<std::pair<TLevelPrefix, std::string_view>>(split);
  if (NameOf(own) == InclusionSetting && level == TLevelPrefix::First) {
    // The min keeps substr within the text: a bare "Inclusion" has 9 characters, and starting at
    // 10 would throw. It yields an empty value instead.
    const std::string_view value = own.substr(std::min(own.size(), InclusionSetting.size() + 1));
    if (!ParseInclusion(value))
      return TAssignmentError{
          std::string(InclusionSetting),
          "Nastavitev »Inclusion« sprejme non-inclusive, inclusive ali exclusive, ne »" +
              std::string(value) + "«."};
    assignments.Inclusion = std::string(value);
    return std::nullopt;
  }
  assignments.Levels[Index(level)].emplace_back(own);
  return std::nullopt;
}

std::variant<THierarchySettings, TAssignmentError>
BuildHierarchy(const TSimSettings &first, bool firstSetsGiven,
               const TLevelAssignments &assignments) {
  THierarchySettings file;
  file.First = first;
  return BuildHierarchy(file, firstSetsGiven, assignments);
}

std::variant<THierarchySettings, TAssignmentError>
BuildHierarchy(const THierarchySettings &file, bool firstSetsGiven,
               const TLevelAssignments &assignments) {
  const auto &levels = assignments.Levels;
  THierarchySettings hierarchy;
  hierarchy.First = file.First;
  hierarchy.Instructions = file.Instructions;
  if (auto error = ApplyAll(hierarchy.First, TLevelPrefix::First,
                            levels[Index(TLevelPrefix::First)], firstSetsGiven, nullptr))
    return std::move(*error);
  // The largest block of the first level's halves, passed on so that L2's default block is not
  // smaller than either.
  std::uint32_t blockAbove = hierarchy.First.BlockSize;
  if (hierarchy.Instructions) blockAbove = std::max(blockAbove, hierarchy.Instructions->BlockSize);
  if (const auto &own = levels[Index(TLevelPrefix::Instructions)]; !own.empty()) {
    // Without an L1I from the file, the start is the first level after its own assignments, so
    // L1I.Ways=4 alone keeps the size given for L1.
    TSimSettings instructions = file.Instructions.value_or(hierarchy.First);
    if (auto error = ApplyAll(instructions, TLevelPrefix::Instructions, own, false, nullptr))
      return std::move(*error);
    blockAbove = std::max(blockAbove, instructions.BlockSize);
    hierarchy.Instructions = std::move(instructions);
  }
  // Must come before the loop, which stops at a missing L2 and would drop the L3 assignments
  // without a word.
  if (levels[Index(TLevelPrefix::L2)].empty() && file.Lower.empty() &&
      !levels[Index(TLevelPrefix::L3)].empty())
    return TAssignmentError{"L3.", "Nivo L3 je pod nivojem L2: podajte tudi kako nastavitev L2 "
                                   "(na primer L2.CacheSize=256k)."};
  for (const TLevelPrefix level : {TLevelPrefix::L2, TLevelPrefix::L3}) {
    const auto &own = levels[Index(level)];
    const std::size_t lower = level == TLevelPrefix::L2 ? 0 : 1;
    const bool inFile = lower < file.Lower.size();
    if (own.empty() && !inFile) break;
    // A file's level is the base as it stands; defaults are made only for a level the file does
    // not have.
    TSimSettings settings =
        inFile ? file.Lower[lower] : LowerLevelDefaults(hierarchy.First, lower + 1, blockAbove);
    // Sets given decide the organisation's sets: the default ways would contradict them.
    if (std::ranges::any_of(own, GivesSets)) settings.Ways = 0;
    bool present = true;
    if (auto error = ApplyAll(settings, level, own, false, &present)) return std::move(*error);
    // Leaving the loop also drops an L3 that the file or the assignments describe.
    if (!present) break; // no level here, and none below it
    blockAbove = settings.BlockSize;
    hierarchy.Lower.push_back(std::move(settings));
  }
  // The dereference relies on AddLevelAssignment, which stores only values that ParseInclusion
  // accepts; assignments filled in another way must keep to that.
  hierarchy.Inclusion =
      assignments.Inclusion ? *ParseInclusion(*assignments.Inclusion) : file.Inclusion;
  return hierarchy;
}

std::vector<TNamedSetting> HierarchySettingNames(const THierarchySettings &settings) {
  std::vector<TNamedSetting> names;
  names.reserve(SettingNames.size() * (2 + settings.Lower.size()));
  for (const TSettingName &setting : SettingNames)
    names.push_back({setting.Name, &setting, &settings.First});
  names.push_back({std::string(InclusionSetting), nullptr, nullptr});
  // own is a reference because its address is stored in the entries; a copy would leave them
  // pointing at a dead object.
  const auto level = [&](TLevelPrefix prefix, const TSimSettings &own) {
    for (const TSettingName &setting : SettingNames)
      if (IsLevelSetting(setting.Name))
        names.push_back({std::string(LevelPrefixText(prefix)) + setting.Name, &setting, &own});
  };
  if (settings.Instructions) level(TLevelPrefix::Instructions, *settings.Instructions);
  // Index 0 is L2 and any other is named L3, which fits the two lower levels at most that
  // BuildHierarchy makes.
  for (std::size_t i = 0; i < settings.Lower.size(); ++i)
    level(i == 0 ? TLevelPrefix::L2 : TLevelPrefix::L3, settings.Lower[i]);
  return names;
}
