#include "compare/ComparisonParameter.h"

#include "settings/Main.h"
#include "settings/Ways.h"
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

std::vector<TParameterInfo> BuildParameters() {
  namespace L = SettingsLimits;
  std::vector<TParameterInfo> all;
  all.push_back({QStringLiteral("velikost predpomnilnika"), true,
                 Sizes("CacheSize", L::MinCacheSize, L::MaxCacheSize, TfrmMain::MegaKiloText)});
  all.push_back({QStringLiteral("velikost bloka"), true,
                 Sizes("BlockSize", L::MinBlockSize, L::MaxBlockSize, TfrmMain::BlockSizeText)});
  all.push_back({QStringLiteral("asociativnost (število poti)"), false, Associativities(false)});
  // As the settings window labels the policies, in the enumeration's order.
  all.push_back({QStringLiteral("zamenjalna strategija"), false,
                 Choices("Replacement", {{"rpRandom", QStringLiteral("naključna")},
                                         {"rpFIFO", QStringLiteral("FIFO")},
                                         {"rpLFU", QStringLiteral("LFU (po režah)")},
                                         {"rpLRU", QStringLiteral("LRU")},
                                         {"rpPLRU", QStringLiteral("PLRU (drevo)")},
                                         {"rpSRRIP", QStringLiteral("SRRIP")},
                                         {"rpOPT", QStringLiteral("OPT (Bélády)")}})});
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
  return all;
}

// settings with the value's assignments made: ExpandSweep over axes of one value each.
std::variant<TSimSettings, TAssignmentError> Applied(const TSimSettings &settings,
                                                     const TParameterValue &value) {
  std::vector<TSweepAxis> axes;
  for (const auto &[name, text] : value.Assignments)
    axes.push_back({name, {text}});
  auto expanded = ExpandSweep(settings, axes);
  if (auto *error = std::get_if<TAssignmentError>(&expanded)) return std::move(*error);
  return std::get<std::vector<TSimSettings>>(std::move(expanded)).front();
}

bool Simulable(const std::variant<TSimSettings, TAssignmentError> &settings) {
  const auto *s = std::get_if<TSimSettings>(&settings);
  return s != nullptr && !CheckSettings(*s);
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
    const auto applied = Applied(base, values[i]);
    bool simulable = Simulable(applied);
    if (!simulable && other && std::holds_alternative<TSimSettings>(applied))
      for (const TParameterValue &second : ParameterInfo(*other).Values)
        if (Simulable(Applied(std::get<TSimSettings>(applied), second))) {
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
  const TParameterInfo &xInfo = ParameterInfo(x.Parameter);
  std::vector<TComparisonRow> rows;
  for (const std::size_t xValue : x.Values) {
    auto withX = Applied(base, xInfo.Values.at(xValue));
    if (auto *error = std::get_if<TAssignmentError>(&withX)) return std::move(*error);
    const TSimSettings &settings = std::get<TSimSettings>(withX);
    if (!curves) {
      rows.push_back({settings, xValue, std::nullopt});
      continue;
    }
    for (const std::size_t curveValue : curves->Values) {
      auto both = Applied(settings, ParameterInfo(curves->Parameter).Values.at(curveValue));
      if (auto *error = std::get_if<TAssignmentError>(&both)) return std::move(*error);
      rows.push_back({std::get<TSimSettings>(std::move(both)), xValue, curveValue});
    }
  }
  return rows;
}
