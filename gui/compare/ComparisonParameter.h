#pragma once
// The settings a comparison can vary, each with the values it may take, and the configurations
// that a choice of values gives. A value is one or more setting assignments (SettingAssignment.h):
// a point of the associativity axis sets the organisation and, for a set-associative cache, the
// number of ways (whose sets then follow the cache and block sizes) or of sets.
//
// A parameter of a lower level (L2, L3) makes every configuration a hierarchy: the first level
// the base settings' cache, L2 and L3 as LowerLevelDefaults gives them with the chosen values on
// top. An L3 parameter brings an L2 of its defaults, and a level left out ("brez L2") leaves out
// the levels below it; a configuration without its lower levels runs as a single cache would.

#include "hierarchy/HierarchySettings.h"
#include "settings/SettingAssignment.h"
#include "settings/SimSettings.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// In the order of ParameterInfo's table; the window offers them in ComparisonParameters' order.
enum class TComparisonParameter : std::uint8_t {
  CacheSize,
  BlockSize,
  Associativity, // direct, 2, 4, 8 ... ways, fully associative
  Replacement,   // every policy; OPT, the bound, is drawn as the reference curve
  LineWidth,
  WordSize,
  WriteHit,
  WriteMiss,
  AssociativityBySets, // direct, ... 8, 4, 2 sets, fully associative
  L2CacheSize,         // with "brez L2", the level left out
  L2BlockSize,
  L2Associativity,
  L2Replacement, // every policy but OPT, which bounds the first level only
  L3CacheSize,
  L3BlockSize,
  L3Associativity,
  L3Replacement,
};
inline constexpr int ComparisonParameterCount = 17;

// In the order the window offers them.
inline constexpr std::array<TComparisonParameter, ComparisonParameterCount> ComparisonParameters = {
    TComparisonParameter::CacheSize,     TComparisonParameter::BlockSize,
    TComparisonParameter::Associativity, TComparisonParameter::AssociativityBySets,
    TComparisonParameter::Replacement,   TComparisonParameter::LineWidth,
    TComparisonParameter::WordSize,      TComparisonParameter::WriteHit,
    TComparisonParameter::WriteMiss,     TComparisonParameter::L2CacheSize,
    TComparisonParameter::L2BlockSize,   TComparisonParameter::L2Associativity,
    TComparisonParameter::L2Replacement, TComparisonParameter::L3CacheSize,
    TComparisonParameter::L3BlockSize,   TComparisonParameter::L3Associativity,
    TComparisonParameter::L3Replacement,
};

// The value of the replacement parameter drawn as the reference curve: OPT, which no policy beats.
bool IsReferenceCurve(TComparisonParameter parameter, std::size_t value);

struct TParameterValue {
  QString Label; // as the settings window writes the value: "8 kb", "4 poti", "LRU"
  // Where the value stands on the chart's x axis: log2 of the bytes for a size, the value's
  // index otherwise.
  double Position = 0;
  std::vector<std::pair<std::string, std::string>> Assignments; // setting name, value
  // "brez L2": the parameter's level is left out, and the levels below it; no assignments.
  bool LeavesLevelOut = false;
};

struct TParameterInfo {
  QString Name; // as the settings window names the setting, in a sentence
  bool IsSize;  // a size in bytes: its values are powers of two, on a log-2 axis
  std::vector<TParameterValue> Values; // every value its setting's limits allow, in order
  bool InBits = false; // a size written in bits, as the settings window writes the word
  // The level whose settings the assignments make: 0 for the first level, 1 for L2, 2 for L3.
  std::size_t Level = 0;
};

const TParameterInfo &ParameterInfo(TComparisonParameter parameter);
// The name at the start of a sentence or as a heading: "Velikost predpomnilnika".
QString ParameterTitle(TComparisonParameter parameter);

// The indices of the values of parameter that some configuration can simulate: applied to base
// alone, or together with a value of other, the second parameter, when there is one. Values that
// no combination can simulate are not offered; a value offered may still be refused together with
// some value of the other parameter.
std::vector<std::size_t> OfferedValues(const TSimSettings &base, TComparisonParameter parameter,
                                       std::optional<TComparisonParameter> other);

// A parameter with the indices of the values chosen for it.
struct TComparisonAxis {
  TComparisonParameter Parameter;
  std::vector<std::size_t> Values;
  bool operator==(const TComparisonAxis &) const = default;
};

struct TComparisonRow {
  TSimSettings Settings; // the first level's, when the row is a hierarchy
  // With a parameter of a lower level: the hierarchy to run, whose First is Settings.
  std::optional<THierarchySettings> Hierarchy;
  std::size_t XValue = 0;                // index into the x parameter's values
  std::optional<std::size_t> CurveValue; // into the curve parameter's, when there is one
};

// Every combination of the chosen values applied to base, the x values varying slowest: one row
// per configuration. An assignment refused outright (which the values offered never are) makes
// the whole comparison an error; combinations whose settings do not fit together stay in, for
// the run to report as refused.
std::variant<std::vector<TComparisonRow>, TAssignmentError>
ComparisonRows(const TSimSettings &base, const TComparisonAxis &x,
               const std::optional<TComparisonAxis> &curves);
