#include "compare/ComparisonParameter.h"

#include "settings/Main.h"
#include "settings/Ways.h"
#include "sweep/HierarchySweep.h"
#include "sweep/Sweep.h"

#include <bit>

namespace {

using P = TComparisonParameter;

// The powers of two from min to max, each labelled by text.
std::vector<TParameterValue> Sizes(const char *name, std::uint32_t min, std::uint32_t max,
                                   QString (*text)(std::uint32_t)) {
  std::vector<TParameterValue> values;
  for (std::uint32_t bytes = min; bytes <= max && bytes != 0; bytes *= 2)
    values.push_back({text(bytes),
                      static_cast<double>(std::countr_zero(bytes)),
                      {{name, std::to_string(bytes)}}});
  return values;
}

// One value per choice name of an enumeration, labelled in order.
std::vector<TParameterValue> Choices(const char *name,
                                     std::initializer_list<std::pair<const char *, QString>> all) {
  std::vector<TParameterValue> values;
  for (const auto &[choice, label] : all)
    values.push_back({label, static_cast<double>(values.size()), {{name, choice}}});
  return values;
}

// "set asociativni, 8 setov": the number of sets with the noun as the numeral wants it (the dual
// for 2, the plural for 3 and 4, the genitive beyond), so that it is not read as ways.
QString SetsLabel(std::uint32_t sets) {
  const char *noun = sets % 100 == 2                      ? " seta"
                     : sets % 100 == 3 || sets % 100 == 4 ? " seti"
                                                          : " setov";
  return QStringLiteral("set asociativni, ") + QString::number(sets) + QLatin1String(noun);
}

// From the direct organisation to the fully associative one, as the associativity grows: by ways,
// 2 up to half the largest cache's blocks (the sets then follow each configuration's block
// count), or by sets, from one slot a set to two sets.
std::vector<TParameterValue> Associativities(bool bySets) {
  namespace L = SettingsLimits;
  std::vector<TParameterValue> values;
  values.push_back({QStringLiteral("direktni"), 0, {{"Organization", "orDirect"}}});
  const auto add = [&](const QString &label, const char *name, std::uint32_t count) {
    values.push_back({label,
                      static_cast<double>(values.size()),
                      {{"Organization", "orSetAssociative"}, {name, std::to_string(count)}}});
  };
  if (bySets) {
    for (std::uint32_t sets = L::MaxModelSets / 2; sets >= L::MinSets; sets /= 2)
      add(SetsLabel(sets), "Sets", sets);
  } else {
    for (std::uint32_t ways = 2; ways <= L::MaxWays / 2; ways *= 2)
      add(QStringLiteral("set asociativni, ") + QString::fromStdString(WaysText(ways)), "Ways",
          ways);
  }
  values.push_back({QStringLiteral("asociativni"),
                    static_cast<double>(values.size()),
                    {{"Organization", "orAssociative"}}});
  return values;
}

// The policies as the settings window labels them, in the enumeration's order; OPT last, offered
// for the first level alone.
std::vector<TParameterValue> Policies(bool withOpt) {
  std::vector<TParameterValue> values =
      Choices("Replacement", {{"rpRandom", QStringLiteral("naključna")},
                              {"rpFIFO", QStringLiteral("FIFO")},
                              {"rpLFU", QStringLiteral("LFU (po režah)")},
                              {"rpLRU", QStringLiteral("LRU")},
                              {"rpPLRU", QStringLiteral("PLRU (drevo)")},
                              {"rpSRRIP", QStringLiteral("SRRIP")},
                              {"rpOPT", QStringLiteral("OPT (Bélády)")}});
  if (!withOpt) values.pop_back();
  return values;
}

// Sizes of a lower level, up to the largest the engine runs, after "brez L2" (the level left out),
// which stands one step left of the smallest.
std::vector<TParameterValue> LevelSizes(std::size_t level, std::uint32_t min) {
  const QString name = QString::fromLatin1(LevelName(static_cast<TLevel>(level)));
  std::vector<TParameterValue> values{
      {QStringLiteral("brez ") + name, static_cast<double>(std::countr_zero(min) - 1), {}, true}};
  for (TParameterValue &value :
       Sizes("CacheSize", min, SettingsLimits::MaxCacheSize, TfrmMain::MegaKiloText))
    values.push_back(std::move(value));
  return values;
}

// The settings of a lower level that a comparison can vary: "velikost L2" ...
void AddLevelParameters(std::vector<TParameterInfo> &all, std::size_t level, std::uint32_t min) {
  namespace L = SettingsLimits;
  const QString name = QString::fromLatin1(LevelName(static_cast<TLevel>(level)));
  all.push_back({QStringLiteral("velikost ") + name, true, LevelSizes(level, min), false, level});
  all.push_back({QStringLiteral("velikost bloka ") + name, true,
                 Sizes("BlockSize", L::MinBlockSize, L::MaxBlockSize, TfrmMain::BlockSizeText),
                 false, level});
  all.push_back({QStringLiteral("asociativnost ") + name + QStringLiteral(" (število poti)"), false,
                 Associativities(false), false, level});
  all.push_back(
      {QStringLiteral("zamenjalna strategija ") + name, false, Policies(false), false, level});
}

std::vector<TParameterInfo> BuildParameters() {
  namespace L = SettingsLimits;
  std::vector<TParameterInfo> all;
  all.push_back({QStringLiteral("velikost predpomnilnika"), true,
                 Sizes("CacheSize", L::MinCacheSize, L::MaxCacheSize, TfrmMain::MegaKiloText)});
  all.push_back({QStringLiteral("velikost bloka"), true,
                 Sizes("BlockSize", L::MinBlockSize, L::MaxBlockSize, TfrmMain::BlockSizeText)});
  all.push_back({QStringLiteral("asociativnost (število poti)"), false, Associativities(false)});
  // As the settings window labels the policies, in the enumeration's order.
  all.push_back({QStringLiteral("zamenjalna strategija"), false, Policies(true)});
  all.push_back({QStringLiteral("širina vodila"), true,
                 Sizes("LineWidth", L::MinLineWidth, L::MaxLineWidth, TfrmMain::WordSizeText),
                 true});
  all.push_back({QStringLiteral("dolžina besede"), true,
                 Sizes("WordSize", L::MinWordSize, L::MaxWordSize, TfrmMain::WordSizeText), true});
  all.push_back({QStringLiteral("pisalna strategija ob zadetkih"), false,
                 Choices("WriteHit", {{"mpWriteThrough", QStringLiteral("pisanje skozi")},
                                      {"mpWriteBack", QStringLiteral("pisanje nazaj")}})});
  all.push_back({QStringLiteral("pisalna strategija ob zgrešitvah"), false,
                 Choices("WriteMiss", {{"mpWriteAllocate", QStringLiteral("pisalna zamenjava")},
                                       {"mpWriteAround", QStringLiteral("pisanje naokrog")}})});
  all.push_back({QStringLiteral("asociativnost (število setov)"), false, Associativities(true)});
  AddLevelParameters(all, 1, L::MinCacheSize * 4);
  AddLevelParameters(all, 2, L::MinCacheSize * 16);
  return all;
}

// settings with the value's assignments made: ExpandSweep over axes of one value each.
std::variant<TSimSettings, TAssignmentError> Applied(const TSimSettings &settings,
                                                     const TParameterValue &value,
                                                     TLimits limits = TLimits::Windows) {
  std::vector<TSweepAxis> axes;
  for (const auto &[name, text] : value.Assignments)
    axes.push_back({name, {text}});
  auto expanded = ExpandSweep(settings, axes, false, limits);
  if (auto *error = std::get_if<TAssignmentError>(&expanded)) return std::move(*error);
  return std::get<std::vector<TSimSettings>>(std::move(expanded)).front();
}

// A parameter and the index of one of its values.
using TChoice = std::pair<TComparisonParameter, std::size_t>;

bool NamesLevel(TComparisonParameter parameter) {
  return ParameterInfo(parameter).Level > 0;
}

// The row that the choices make of base: a single cache while none of them is of a lower level,
// else a hierarchy whose levels take the choices of their own, in the order given.
std::variant<TComparisonRow, TAssignmentError> Combined(const TSimSettings &base,
                                                        std::initializer_list<TChoice> choices) {
  TComparisonRow row{base, std::nullopt, 0, std::nullopt};
  bool hierarchy = false;
  std::size_t levels = 0; // lower levels the choices name or need
  for (const auto &[parameter, value] : choices) {
    const TParameterInfo &info = ParameterInfo(parameter);
    if (info.Level == 0) {
      auto applied = Applied(row.Settings, info.Values.at(value));
      if (auto *error = std::get_if<TAssignmentError>(&applied)) return std::move(*error);
      row.Settings = std::get<TSimSettings>(std::move(applied));
    }
    hierarchy = hierarchy || info.Level > 0;
    levels = std::max(levels, info.Level);
  }
  if (!hierarchy) return row;
  THierarchySettings settings;
  settings.First = row.Settings;
  std::uint32_t blockAbove = row.Settings.BlockSize;
  for (std::size_t level = 1; level <= levels; ++level) {
    TSimSettings own = LowerLevelDefaults(settings.First, level, blockAbove);
    ResolveWays(own, false); // its sets follow its default ways
    bool present = true;
    for (const auto &[parameter, value] : choices) {
      const TParameterInfo &info = ParameterInfo(parameter);
      if (info.Level != level) continue;
      const TParameterValue &v = info.Values.at(value);
      present = present && !v.LeavesLevelOut;
      if (!present) break;
      auto applied = Applied(own, v, TLimits::Exercises);
      if (auto *error = std::get_if<TAssignmentError>(&applied)) return std::move(*error);
      own = std::get<TSimSettings>(std::move(applied));
    }
    if (!present) break; // and none below it
    blockAbove = own.BlockSize;
    settings.Lower.push_back(std::move(own));
  }
  row.Hierarchy = std::move(settings);
  return row;
}

bool Simulable(const std::variant<TComparisonRow, TAssignmentError> &combined) {
  const auto *row = std::get_if<TComparisonRow>(&combined);
  if (row == nullptr) return false;
  return row->Hierarchy ? !HierarchyRefusal(*row->Hierarchy) : !CheckSettings(row->Settings);
}

} // namespace

bool IsReferenceCurve(TComparisonParameter parameter, std::size_t value) {
  return parameter == P::Replacement && value == rpOPT;
}

const TParameterInfo &ParameterInfo(TComparisonParameter parameter) {
  static const std::vector<TParameterInfo> parameters = BuildParameters();
  return parameters.at(static_cast<std::size_t>(parameter));
}

QString ParameterTitle(TComparisonParameter parameter) {
  QString title = ParameterInfo(parameter).Name;
  title[0] = title[0].toUpper();
  return title;
}

std::vector<std::size_t> OfferedValues(const TSimSettings &base, TComparisonParameter parameter,
                                       std::optional<TComparisonParameter> other) {
  const std::vector<TParameterValue> &values = ParameterInfo(parameter).Values;
  std::vector<std::size_t> offered;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto applied = Combined(base, {{parameter, i}});
    bool simulable = Simulable(applied);
    // A value of a lower level is offered where it runs on its own: with every value of a
    // level above, none of the lists would be short.
    const bool levels = NamesLevel(parameter) || (other && NamesLevel(*other));
    if (!simulable && other && !levels && std::holds_alternative<TComparisonRow>(applied))
      for (std::size_t second = 0; second < ParameterInfo(*other).Values.size(); ++second)
        if (Simulable(Combined(base, {{parameter, i}, {*other, second}}))) {
          simulable = true;
          break;
        }
    if (simulable) offered.push_back(i);
  }
  return offered;
}

std::variant<std::vector<TComparisonRow>, TAssignmentError>
ComparisonRows(const TSimSettings &base, const TComparisonAxis &x,
               const std::optional<TComparisonAxis> &curves) {
  std::vector<TComparisonRow> rows;
  const auto add = [&](std::variant<TComparisonRow, TAssignmentError> combined, std::size_t xValue,
                       std::optional<std::size_t> curveValue) -> std::optional<TAssignmentError> {
    if (auto *error = std::get_if<TAssignmentError>(&combined)) return std::move(*error);
    TComparisonRow &row = rows.emplace_back(std::get<TComparisonRow>(std::move(combined)));
    row.XValue = xValue;
    row.CurveValue = curveValue;
    return std::nullopt;
  };
  for (const std::size_t xValue : x.Values) {
    if (!curves) {
      if (auto error = add(Combined(base, {{x.Parameter, xValue}}), xValue, std::nullopt))
        return std::move(*error);
      continue;
    }
    for (const std::size_t curveValue : curves->Values)
      if (auto error = add(Combined(base, {{x.Parameter, xValue}, {curves->Parameter, curveValue}}),
                           xValue, curveValue))
        return std::move(*error);
  }
  return rows;
}
