#include "Output.h"

#include "LevelFigures.h"
#include "LevelSettings.h"
#include "base/Json.h"
#include "base/SentenceCase.h"
#include "explain/Figures.h"
#include "model/Results.h"
#include "settings/SettingNames.h"
#include "settings/SettingsFaultText.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string_view>

namespace {

// A setting's value as written on a command line, and whether JSON writes it as a string.
struct TSettingValue {
  std::string Text;
  bool IsString = false;
};

TSettingValue SettingValue(const TSettingName &setting, const TSimSettings &settings) {
  switch (setting.Kind) {
  case TSettingKind::Choice:
    if (const auto name = ChoiceName(setting, settings)) return {std::string(*name), true};
    return {std::to_string(setting.Get(settings)), false}; // outside the enumeration
  case TSettingKind::Bytes:
  case TSettingKind::Number:
    return {std::to_string(setting.Get(settings)), false};
  case TSettingKind::Text:
    break;
  }
  return {settings.*(setting.TextValue), true};
}

// The name of the setting that a refusal is about.
std::string_view RefusedSettingName(const TSettingsError &error) {
  const auto setting =
      std::ranges::find(SettingNames, std::optional(error.Field), &TSettingName::Field);
  return setting != SettingNames.end() ? setting->Name : "";
}

// A setting of a record by the name the command line gives it, with its value.
struct TShownSetting {
  std::string Name;
  TSettingValue Value;
};

// Every setting of outcome i: a single cache's by their own names, a hierarchy's with the levels'
// prefixes (HierarchySettingNames).
std::vector<TShownSetting> RecordSettings(const TRunReport &report, std::size_t i) {
  std::vector<TShownSetting> shown;
  if (i >= report.Hierarchies.size()) {
    for (const TSettingName &setting : SettingNames)
      shown.push_back({setting.Name, SettingValue(setting, report.Outcomes[i].Settings)});
    return shown;
  }
  const THierarchySettings &settings = report.Hierarchies[i].Settings;
  for (const TNamedSetting &named : HierarchySettingNames(settings))
    shown.push_back(
        {named.Name, named.Setting != nullptr
                         ? SettingValue(*named.Setting, *named.Of)
                         : TSettingValue{std::string(InclusionName(settings.Inclusion)), true}});
  return shown;
}

// Why outcome i was refused: the setting at fault by name and the sentence for the user.
struct TRefusalText {
  std::string Setting;
  std::string Reason;
  // A hierarchy's reason begins with its level's name ("L2: ..."), which keeps its capital after
  // a colon.
  bool BeginsWithName = false;
};
TRefusalText RefusalOf(const TRunReport &report, std::size_t i) {
  const TRunOutcome &outcome = report.Outcomes[i];
  if (i < report.Hierarchies.size() && report.Hierarchies[i].Refusal)
    return {report.Hierarchies[i].Refusal->Setting, report.Hierarchies[i].Refusal->Reason, true};
  return {std::string(RefusedSettingName(*outcome.Refused)),
          SettingsFaultText(outcome.Settings, *outcome.Refused)};
}

std::string_view FormatName(TTraceFormat format) {
  return format == TTraceFormat::LabelLines ? "label" : "access";
}

// The figures the runner reports, in the order of the JSON's keys and the CSV's columns.
constexpr TFigureId Reported[] = {
    TFigureId::Addresses,      TFigureId::Writes,           TFigureId::Hits,
    TFigureId::MemoryAccesses, TFigureId::HitRatio,         TFigureId::AverageAccessTime,
    TFigureId::TrafficBytes,   TFigureId::CompulsoryMisses, TFigureId::CapacityMisses,
    TFigureId::ConflictMisses, TFigureId::Evictions,        TFigureId::WriteBacks,
};

// An outcome's figures, with "." as the decimal separator in all three forms. The average access
// time is the run's own: a hierarchy's is formed over all its levels, which the table of the
// first level's counters cannot do; a single cache's is the table's.
class TRecordFigures {
public:
  explicit TRecordFigures(const TRunOutcome &outcome, bool hierarchy)
      : Table(outcome.Figures, AccessTimesOf(outcome.Settings), "."),
        Average(Table[TFigureId::AverageAccessTime]) {
    if (!hierarchy) return;
    const std::optional<std::int64_t> &ns = outcome.Figures.AverageAccessTimeNs;
    Average.Part = ns.value_or(0);
    Average.Whole = ns ? 1 : 0;
    Average.Text = ns ? std::to_string(*ns) : "";
  }
  const TLevelFigure &operator[](TFigureId id) const {
    return id == TFigureId::AverageAccessTime ? Average : Table[id];
  }

private:
  TFigureTable Table;
  TLevelFigure Average;
};

TRecordFigures FiguresOf(const TRunReport &report, std::size_t i) {
  return TRecordFigures(report.Outcomes[i], i < report.Hierarchies.size());
}

// A value the user gave (a setting's text, a file's name), as the text output shows it: a control
// character as "\n", "\t" or "\xHH", so that a value cannot begin a line of its own that reads
// like one of the report's.
std::string Shown(std::string_view value) {
  std::string shown;
  shown.reserve(value.size());
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      constexpr std::string_view Digits = "0123456789ABCDEF";
      shown += "\\x";
      shown += Digits[byte >> 4];
      shown += Digits[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

// A swept setting's name as the records name it: L1. and L1D. name the first level, whose
// settings have no prefix.
bool IsSwept(const TRunReport &report, std::string_view name) {
  return std::ranges::any_of(report.SweptNames, [&](const std::string &swept) {
    const auto split = SplitLevelName(swept);
    const bool first = split && split->first == TLevelPrefix::First;
    return (first ? split->second : std::string_view(swept)) == name;
  });
}

// "A=x, B=y" for the settings that pass the filter, as the text output shows them.
template <class Filter>
std::string SettingsList(const std::vector<TShownSetting> &settings, const Filter &filter) {
  std::string list;
  for (const TShownSetting &setting : settings) {
    if (!filter(setting.Name)) continue;
    if (!list.empty()) list += ", ";
    list += setting.Name + "=" + Shown(setting.Value.Text);
  }
  return list;
}

// The swept settings of outcome i as the text output shows them; a level that the combination
// left out ("L2.CacheSize=0") as "brez L2", once.
std::string SweptList(const TRunReport &report, std::size_t i) {
  const std::vector<TShownSetting> settings = RecordSettings(report, i);
  std::string list =
      SettingsList(settings, [&](std::string_view name) { return IsSwept(report, name); });
  std::vector<std::string_view> absent;
  for (const std::string &swept : report.SweptNames) {
    const auto split = SplitLevelName(swept);
    if (!split || split->first == TLevelPrefix::First ||
        std::ranges::find(settings, swept, &TShownSetting::Name) != settings.end())
      continue;
    const std::string_view prefix = LevelPrefixText(split->first);
    const std::string_view level = prefix.substr(0, prefix.size() - 1);
    if (std::ranges::find(absent, level) != absent.end()) continue;
    absent.push_back(level);
    list += (list.empty() ? "brez " : ", brez ") + std::string(level);
  }
  return list;
}

// --- locality -------------------------------------------------------------------------------

// "3", "1024-2047"; nothing for the first references.
std::string RangeText(const TDistanceRange &range) {
  if (!range.From) return "prva uporaba";
  if (*range.From == *range.To) return std::to_string(*range.From);
  return std::to_string(*range.From) + "–" + std::to_string(*range.To);
}

// A real figure (a mean) as the hit ratio is written: three decimals, a half up, a ".".
std::string MeanText(double value) {
  return FormatHitRatio(value, ".");
}

// Characters, not bytes: the tables pad texts that hold "–" and "τ".
std::size_t Width(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(
      text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A row of a table: the first cell to the left, the others to the right of their columns.
std::string TableRow(const std::vector<std::string> &cells,
                     const std::vector<std::size_t> &widths) {
  std::string row = " ";
  for (std::size_t c = 0; c < cells.size(); ++c) {
    const std::string pad(widths[c] > Width(cells[c]) ? widths[c] - Width(cells[c]) : 0, ' ');
    row += " ";
    row += c == 0 ? cells[c] + pad : pad + cells[c];
  }
  return row + "\n";
}

// The histogram of the text output, short: distance 0, then one bucket per power of two
// (1, 2-3, 4-7, ...), then the first references.
std::vector<TReuseBucket> ShortHistogram(const std::vector<TReuseBucket> &buckets) {
  std::vector<TReuseBucket> merged;
  for (const TReuseBucket &bucket : buckets) {
    TDistanceRange range = bucket.Distances;
    if (range.From && *range.From > 0) {
      const std::uint64_t low = std::bit_floor(*range.From);
      range = {low, 2 * low - 1};
    }
    if (!merged.empty() && merged.back().Distances == range)
      merged.back().Count += bucket.Count;
    else
      merged.push_back({range, bucket.Count});
  }
  return merged;
}

std::string LocalityText(const TSimSettings &settings, const TLocalitySummary &locality) {
  std::string out = "Ponovna uporaba (bloki po " + std::to_string(settings.BlockSize) +
                    " B; sklicev " + std::to_string(locality.References) + ", različnih blokov " +
                    std::to_string(locality.DistinctBlocks) + "):\n";
  const std::vector<std::size_t> histogramWidths{16, 12, 8};
  out += TableRow({"razdalja", "sklicev", "delež"}, histogramWidths);
  for (const TReuseBucket &bucket : ShortHistogram(locality.Histogram))
    out += TableRow({RangeText(bucket.Distances), std::to_string(bucket.Count),
                     FormatHitRatio(bucket.Count, locality.References, ".")},
                    histogramWidths);
  if (locality.MedianDistance)
    out += "  povprečna razdalja " + MeanText(locality.MeanDistance) + ", mediana " +
           RangeText(*locality.MedianDistance) + "\n";
  if (settings.WriteMiss == mpWriteAround)
    out += "  Opomba: velja, kot da vsak dostop prinese svoj blok (mpWriteAllocate); pri "
           "mpWriteAround ga zgrešeno pisanje ne prinese.\n";
  out += "Zgrešitve polno asociativnega LRU po številu blokov:\n";
  const std::vector<std::size_t> curveWidths{16, 12, 8};
  out += TableRow({"blokov", "zgrešitev", "delež"}, curveWidths);
  for (const TMissCurvePoint &point : locality.MissRatioCurve)
    out += TableRow({std::to_string(point.Blocks), std::to_string(point.Misses),
                     FormatHitRatio(point.Misses, locality.References, ".")},
                    curveWidths);
  out += "Delovna množica (različni bloki v zadnjih τ dostopih):\n";
  const std::vector<std::size_t> windowWidths{16, 12, 8};
  out += TableRow({"τ", "povprečje", "največ"}, windowWidths);
  for (const TWorkingSetFigure &figure : locality.WorkingSet)
    out += TableRow({std::to_string(figure.Tau), MeanText(figure.Mean), std::to_string(figure.Max)},
                    windowWidths);
  return out;
}

// --- levels ---------------------------------------------------------------------------------

// The settings whose block size the locality of outcome i counts in: those of the level asked.
TSimSettings LocalitySettings(const TRunReport &report, std::size_t i) {
  if (i >= report.Hierarchies.size()) return report.Outcomes[i].Settings;
  return report.Hierarchies[i].Settings.LevelSettings(report.ReuseLevel);
}

// Every level's figure texts of a hierarchy that ran (LevelFigureTexts), with its name.
struct TLevelTexts {
  std::string Name;
  std::vector<std::string> Texts;
};
std::vector<TLevelTexts> LevelsOf(const THierarchyOutcome &hierarchy) {
  std::vector<TLevelTexts> levels;
  const std::vector<std::string> names = LevelNames(hierarchy.Settings, hierarchy.Levels.size());
  // The processor's accesses: those of every cache of the first level.
  std::int64_t processor = 0;
  for (std::size_t cache = 0; cache < hierarchy.Settings.FirstCaches(); ++cache)
    processor += hierarchy.Levels[cache].Addresses;
  for (std::size_t level = 0; level < hierarchy.Levels.size(); ++level)
    levels.push_back(
        {names[level], LevelFigureTexts(hierarchy.Levels[level],
                                        hierarchy.Settings.CacheSettings(level), processor)});
  return levels;
}

// The textbook AMAT written out with its numbers, t1 + m1 × (t2 + m2 × tmem × transfers), and its
// value; nothing when it has none. A split first level weights its halves by their shares of the
// accesses: aI × (tI + mI × (...)) + aD × (tD + mD × (...)).
std::optional<std::string> AmatText(const THierarchyOutcome &hierarchy) {
  if (!hierarchy.AmatNs) return std::nullopt;
  // What a block costs from memory, by the transfers of the cache that fetches it.
  const auto fromMemory = [&](std::size_t cache) {
    return hierarchy.Settings.First.MemAccessTime + " × " +
           std::to_string(hierarchy.Levels[cache].TransfersPerBlock);
  };
  std::string below = fromMemory(hierarchy.Levels.size() - 1);
  const std::size_t firstCaches = hierarchy.Settings.FirstCaches();
  // t + m × below, of cache level.
  const auto term = [&](std::size_t level) {
    const TLevelStatistics &s = hierarchy.Levels[level];
    const bool sum = level + 1 < hierarchy.Levels.size();
    if (hierarchy.Levels.size() == firstCaches) below = fromMemory(level);
    return hierarchy.Settings.CacheSettings(level).CacheAccessTime + " + " +
           FormatHitRatio(s.Addresses - s.Hits, s.Addresses, ".") + " × " +
           (sum ? "(" + below + ")" : below);
  };
  for (std::size_t level = hierarchy.Levels.size(); level-- > firstCaches;)
    below = term(level);
  std::string amat;
  if (firstCaches == 1) {
    amat = term(0);
  } else {
    std::int64_t processor = 0;
    for (std::size_t cache = 0; cache < firstCaches; ++cache)
      processor += hierarchy.Levels[cache].Addresses;
    for (std::size_t cache = 0; cache < firstCaches; ++cache) {
      if (hierarchy.Levels[cache].Addresses == 0) continue;
      if (!amat.empty()) amat += " + ";
      amat += FormatHitRatio(hierarchy.Levels[cache].Addresses, processor, ".") + " × (" +
              term(cache) + ")";
    }
  }
  return amat + " = " + MeanText(*hierarchy.AmatNs) + " ns";
}

std::string LevelsText(const THierarchyOutcome &hierarchy) {
  const std::vector<TLevelTexts> levels = LevelsOf(hierarchy);
  std::vector<std::size_t> widths{26};
  std::vector<std::string> header{"Nivoji"};
  for (const TLevelTexts &level : levels) {
    widths.push_back(12);
    header.push_back(level.Name);
  }
  std::string out = TableRow(header, widths);
  for (std::size_t f = 0; f < LevelFigureNames.size(); ++f) {
    std::vector<std::string> row{std::string(LevelFigureNames[f].Label)};
    for (const TLevelTexts &level : levels)
      row.push_back(level.Texts[f]);
    out += TableRow(row, widths);
  }
  const std::optional<std::string> amat = AmatText(hierarchy);
  out += "AMAT iz lokalnih deležev zgrešitev: " +
         amat.value_or("ni določen (čas dostopa ni celo število ali nivo ni imel dostopa)") + "\n";
  return out;
}

// --- text -----------------------------------------------------------------------------------

std::string TextReport(const TRunReport &report) {
  std::string out = "Seme: " + std::to_string(report.Seed) + "\n";
  if (report.Trace) {
    const TTraceCounts &c = report.Trace->Counts;
    out += "Sled: " + Shown(report.Trace->File) + " (oblika " +
           std::string(FormatName(report.Trace->Format)) + "; vrstic " +
           std::to_string(c.LinesRead) + ", dostopov " + std::to_string(c.AccessesKept) +
           ", izpuščenih ukazov " + std::to_string(c.InstructionsLeftOut) +
           ", preskočenih vrstic " + std::to_string(c.LinesSkipped) + ")\n";
  }
  if (!report.Outcomes.empty())
    out += "Nastavitve: " +
           SettingsList(RecordSettings(report, 0),
                        [&](std::string_view name) { return !IsSwept(report, name); }) +
           "\n";
  for (std::size_t i = 0; i < report.Outcomes.size(); ++i) {
    const TRunOutcome &outcome = report.Outcomes[i];
    out += "\n";
    if (!report.SweptNames.empty())
      out +=
          "Konfiguracija " + std::to_string(report.FirstCombination + i + 1) + " od " +
          std::to_string(report.Combinations != 0 ? report.Combinations : report.Outcomes.size()) +
          ": " + SweptList(report, i) + "\n";
    if (outcome.Refused) {
      const TRefusalText refusal = RefusalOf(report, i);
      out += "Zavrnjena: " +
             Shown(refusal.BeginsWithName ? refusal.Reason : AfterColon(refusal.Reason)) + "\n";
      continue;
    }
    const TRecordFigures figures = FiguresOf(report, i);
    const auto text = [&](TFigureId id) -> const std::string & { return figures[id].Text; };
    const auto line = [&](std::string_view label, const std::string &value) {
      out += std::string(label) + ": " + value + "\n";
    };
    line("Število naslovov", text(TFigureId::Addresses));
    line("Število pisanj", text(TFigureId::Writes));
    line("Število zadetkov v predpomnilniku", text(TFigureId::Hits));
    line("Število dostopov do pomnilnika", text(TFigureId::MemoryAccesses));
    line("Verjetnost zadetka", text(TFigureId::HitRatio));
    const TLevelFigure &average = figures[TFigureId::AverageAccessTime];
    line("Povprečen čas dostopa", average.HasValue()
                                      ? average.Text + " " + std::string(average.Unit)
                                      : "ni določen (čas dostopa ni celo število)");
    const TLevelFigure &traffic = figures[TFigureId::TrafficBytes];
    line("Promet s pomnilnikom", traffic.Text + " " + std::string(traffic.Unit));
    line("Zgrešitve", "obvezne " + text(TFigureId::CompulsoryMisses) + ", kapacitetne " +
                          text(TFigureId::CapacityMisses) + ", konfliktne " +
                          text(TFigureId::ConflictMisses));
    line("Izrinjeni bloki", text(TFigureId::Evictions));
    line("Pisanja nazaj", text(TFigureId::WriteBacks));
    if (i < report.AddressesReduced.size())
      line("Naslovi sledi, vzeti po modulu velikosti pomnilnika",
           std::to_string(report.AddressesReduced[i]));
    if (i < report.Hierarchies.size()) out += LevelsText(report.Hierarchies[i]);
    if (report.Reuse && outcome.Locality)
      out += LocalityText(LocalitySettings(report, i), *outcome.Locality);
  }
  return out;
}

// --- json -----------------------------------------------------------------------------------

// JSON written on one line, value by value: a comma goes before every value but the first of an
// object and the one after a key.
class TJsonLine {
public:
  TJsonLine &Key(std::string_view key) {
    Separate();
    Text += Quote(key) + ":";
    AfterKey = true;
    return *this;
  }
  TJsonLine &Raw(std::string_view value) {
    Separate();
    Text += value;
    return *this;
  }
  TJsonLine &Number(std::int64_t value) { return Raw(std::to_string(value)); }
  TJsonLine &String(std::string_view value) { return Raw(Quote(value)); }
  TJsonLine &Null() { return Raw("null"); }
  TJsonLine &Begin() {
    Raw("{");
    First = true;
    return *this;
  }
  TJsonLine &End() {
    Text += "}";
    First = false;
    return *this;
  }
  const std::string &Written() const { return Text; }

private:
  // As the program's JSON writer writes a string, without its line end.
  static std::string Quote(std::string_view text) {
    std::string quoted = WriteJson(TJsonValue{std::string(text)});
    quoted.pop_back();
    return quoted;
  }
  void Separate() {
    if (!AfterKey && !First && !Text.empty()) Text += ",";
    AfterKey = false;
    First = false;
  }
  std::string Text;
  bool First = false;    // an object has just begun
  bool AfterKey = false; // a key has just been written
};

// The three lists of a record's locality, each null where the configuration has none (refused).
void LocalityJson(TJsonLine &json, const std::optional<TLocalitySummary> &locality) {
  // Each item an object of its own line, joined into the list.
  const auto list = [&](std::string_view key, const auto &items, const auto &write) {
    json.Key(key);
    if (!locality) {
      json.Null();
      return;
    }
    std::string joined = "[";
    for (const auto &item : items) {
      TJsonLine object;
      object.Begin();
      write(object, item);
      object.End();
      if (joined.size() > 1) joined += ",";
      joined += object.Written();
    }
    json.Raw(joined + "]");
  };
  const auto orNull = [](TJsonLine &object, const std::optional<std::uint64_t> &value) {
    value ? object.Raw(std::to_string(*value)) : object.Null();
  };
  const TLocalitySummary none;
  const TLocalitySummary &l = locality ? *locality : none;
  list("reuse_histogram", l.Histogram, [&](TJsonLine &object, const TReuseBucket &bucket) {
    orNull(object.Key("distance"), bucket.Distances.From);
    orNull(object.Key("distance_to"), bucket.Distances.To);
    object.Key("count").Number(bucket.Count);
  });
  list("miss_ratio_curve", l.MissRatioCurve, [](TJsonLine &object, const TMissCurvePoint &point) {
    object.Key("blocks").Raw(std::to_string(point.Blocks));
    object.Key("misses").Number(point.Misses);
  });
  list("working_set", l.WorkingSet, [](TJsonLine &object, const TWorkingSetFigure &figure) {
    object.Key("tau").Number(figure.Tau);
    object.Key("mean").Raw(MeanText(figure.Mean));
    object.Key("max").Raw(std::to_string(figure.Max));
  });
}

// A hierarchy's amat_ns and levels, each null for a refused configuration.
void LevelsJson(TJsonLine &json, const THierarchyOutcome &hierarchy, bool ran) {
  json.Key("amat_ns");
  ran &&hierarchy.AmatNs ? json.Raw(MeanText(*hierarchy.AmatNs)) : json.Null();
  json.Key("levels");
  if (!ran) {
    json.Null();
    return;
  }
  std::string joined = "[";
  for (const TLevelTexts &level : LevelsOf(hierarchy)) {
    TJsonLine object;
    object.Begin();
    object.Key("name").String(level.Name);
    std::string_view group;
    for (std::size_t f = 0; f < LevelFigureNames.size(); ++f) {
      const TLevelFigureName &name = LevelFigureNames[f];
      if (name.Group != group) {
        if (!group.empty()) object.End();
        group = name.Group;
        if (!group.empty()) object.Key(group).Begin();
      }
      object.Key(name.Key).Raw(level.Texts[f]);
    }
    if (!group.empty()) object.End();
    object.End();
    if (joined.size() > 1) joined += ",";
    joined += object.Written();
  }
  json.Raw(joined + "]");
}

std::string JsonRecord(const TRunReport &report, std::size_t i) {
  const TRunOutcome &outcome = report.Outcomes[i];
  const TRecordFigures figures = FiguresOf(report, i);
  const bool ran = !outcome.Refused;
  TJsonLine json;
  json.Begin();
  // A figure is its text, as every output writes it, or null where it has none; a group of
  // figures is an object of its own, or null as a whole for a refused configuration.
  std::string_view group;
  for (const TFigureId id : Reported) {
    const TLevelFigure &figure = figures[id];
    if (figure.Group != group) {
      if (!group.empty() && ran) json.End();
      group = figure.Group;
      if (!group.empty()) {
        json.Key(group);
        if (ran)
          json.Begin();
        else
          json.Null();
      }
    }
    if (!group.empty() && !ran) continue;
    json.Key(group.empty() ? figure.Key : figure.KeyInGroup);
    ran && !figure.Text.empty() ? json.Raw(figure.Text) : json.Null();
  }
  if (!group.empty() && ran) json.End();
  if (i < report.Hierarchies.size()) LevelsJson(json, report.Hierarchies[i], ran);
  json.Key("seed").Number(report.Seed);
  json.Key("trace");
  if (report.Trace) {
    const TTraceCounts &c = report.Trace->Counts;
    json.Begin();
    json.Key("file").String(report.Trace->File);
    json.Key("format").String(FormatName(report.Trace->Format));
    json.Key("lines_read").Number(c.LinesRead);
    json.Key("accesses").Number(c.AccessesKept);
    json.Key("instructions_left_out").Number(c.InstructionsLeftOut);
    json.Key("lines_skipped").Number(c.LinesSkipped);
    json.Key("addresses_reduced").Number(report.AddressesReduced.at(i));
    json.Key("truncated").Raw(report.Trace->Truncated ? "true" : "false");
    json.End();
  } else {
    json.Null();
  }
  json.Key("refused");
  if (outcome.Refused) {
    json.Begin();
    const TRefusalText refusal = RefusalOf(report, i);
    json.Key("setting").String(refusal.Setting);
    json.Key("reason").String(refusal.Reason);
    json.End();
  } else {
    json.Null();
  }
  json.Key("settings").Begin();
  for (const TShownSetting &setting : RecordSettings(report, i)) {
    json.Key(setting.Name);
    setting.Value.IsString ? json.String(setting.Value.Text) : json.Raw(setting.Value.Text);
  }
  json.End();
  if (report.Reuse) LocalityJson(json, outcome.Locality);
  json.End();
  return json.Written() + "\n";
}

// --- csv ------------------------------------------------------------------------------------

// A field as RFC 4180 writes it: in double quotes, with each inner quote doubled, when it holds a
// comma, a quote or a line break.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CsvRow(const std::vector<std::string> &fields) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += ",";
    row += CsvField(fields[i]);
  }
  return row + "\r\n";
}

// The columns of the levels and of the settings that some record of a hierarchy's run has, in
// the order of AllLevelNames and of HierarchySettingNames; empty for a run of single caches.
struct TCsvLevelColumns {
  std::vector<std::string> Levels;
  std::vector<std::string> Settings;
};
TCsvLevelColumns LevelColumns(const TRunReport &report) {
  TCsvLevelColumns columns;
  if (report.Hierarchies.empty()) return columns;
  std::vector<std::string> levels, settings;
  for (const THierarchyOutcome &hierarchy : report.Hierarchies) {
    for (const std::string &name : LevelNames(hierarchy.Settings, hierarchy.Levels.size()))
      levels.push_back(name);
    for (const TNamedSetting &named : HierarchySettingNames(hierarchy.Settings))
      settings.push_back(named.Name);
  }
  const auto has = [](const std::vector<std::string> &names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
  };
  for (const std::string_view name : AllLevelNames)
    if (has(levels, name)) columns.Levels.emplace_back(name);
  // Every setting a hierarchy can have, in order.
  THierarchySettings every;
  every.Instructions = every.First;
  every.Lower.assign(THierarchySettings::MaxLowerLevels, every.First);
  for (const TNamedSetting &named : HierarchySettingNames(every))
    if (has(settings, named.Name)) columns.Settings.push_back(named.Name);
  return columns;
}

std::string CsvReport(const TRunReport &report) {
  const TCsvLevelColumns levelColumns = LevelColumns(report);
  const bool hierarchy = !report.Hierarchies.empty();
  std::vector<std::string> header;
  for (const TFigureId id : Reported)
    header.emplace_back(FigureKey(id));
  if (hierarchy) header.emplace_back("amat_ns");
  for (const std::string &level : levelColumns.Levels)
    for (const TLevelFigureName &name : LevelFigureNames)
      header.push_back(level + "." + std::string(name.CsvKey));
  header.insert(header.end(), {"seed", "trace", "addresses_reduced"});
  if (hierarchy) {
    header.insert(header.end(), levelColumns.Settings.begin(), levelColumns.Settings.end());
  } else {
    for (const TSettingName &setting : SettingNames)
      header.emplace_back(setting.Name);
  }
  header.emplace_back("refused");
  std::string out = report.CsvHeader ? CsvRow(header) : "";
  for (std::size_t i = 0; i < report.Outcomes.size(); ++i) {
    const TRunOutcome &outcome = report.Outcomes[i];
    std::vector<std::string> row;
    if (outcome.Refused) {
      row.assign(std::size(Reported), "");
    } else {
      const TRecordFigures figures = FiguresOf(report, i);
      for (const TFigureId id : Reported)
        row.push_back(figures[id].Text);
    }
    if (hierarchy) {
      const THierarchyOutcome &h = report.Hierarchies[i];
      row.push_back(!outcome.Refused && h.AmatNs ? MeanText(*h.AmatNs) : "");
      const std::vector<TLevelTexts> levels =
          outcome.Refused ? std::vector<TLevelTexts>{} : LevelsOf(h);
      for (const std::string &level : levelColumns.Levels) {
        const auto found = std::ranges::find(levels, level, &TLevelTexts::Name);
        for (std::size_t f = 0; f < LevelFigureNames.size(); ++f)
          row.push_back(found != levels.end() ? found->Texts[f] : "");
      }
    }
    row.push_back(std::to_string(report.Seed));
    row.push_back(report.Trace ? report.Trace->File : "");
    row.push_back(report.Trace ? std::to_string(report.AddressesReduced.at(i)) : "");
    const std::vector<TShownSetting> settings = RecordSettings(report, i);
    if (hierarchy) {
      for (const std::string &name : levelColumns.Settings) {
        const auto found = std::ranges::find(settings, name, &TShownSetting::Name);
        row.push_back(found != settings.end() ? found->Value.Text : "");
      }
    } else {
      for (const TShownSetting &setting : settings)
        row.push_back(setting.Value.Text);
    }
    row.push_back(outcome.Refused ? RefusalOf(report, i).Reason : "");
    out += CsvRow(row);
  }
  return out;
}

} // namespace

std::vector<std::string> MeaninglessTimeWarnings(const TRunReport &report) {
  struct TTime {
    std::string TSimSettings::*Text;
    const char *Name;
    const char *Of; // what the time is the access time of
  };
  const TTime times[] = {
      {&TSimSettings::CacheAccessTime, "CacheAccessTime", "predpomnilnika"},
      {&TSimSettings::MemAccessTime, "MemAccessTime", "pomnilnika"},
  };
  std::vector<std::string> warnings;
  for (const TTime &time : times) {
    // Each text once, in the order of the configurations.
    std::vector<std::string> texts;
    for (const TRunOutcome &outcome : report.Outcomes) {
      const std::string &text = outcome.Settings.*time.Text;
      const std::optional<std::int32_t> ns = ParseTimeText(text);
      if (!outcome.Refused && ns && *ns <= 0 && std::ranges::find(texts, text) == texts.end())
        texts.push_back(text);
    }
    if (texts.empty()) continue;
    std::string values;
    for (const std::string &text : texts)
      values += (values.empty() ? "" : ", ") + Shown(text);
    warnings.push_back("čas dostopa do " + std::string(time.Of) + " (" + time.Name + "=" + values +
                       ") ni pozitiven, zato povprečen čas dostopa nima pomena.");
  }
  return warnings;
}

std::string FormatReuseCsv(const TRunReport &report) {
  std::string out = report.CsvHeader ? CsvRow({"configuration", "table", "distance", "distance_to",
                                               "count", "blocks", "misses", "tau", "mean", "max"})
                                     : "";
  const auto text = [](const std::optional<std::uint64_t> &value) {
    return value ? std::to_string(*value) : std::string();
  };
  for (std::size_t i = 0; i < report.Outcomes.size(); ++i) {
    const std::optional<TLocalitySummary> &locality = report.Outcomes[i].Locality;
    if (!locality) continue;
    const std::string configuration = std::to_string(report.FirstCombination + i + 1);
    for (const TReuseBucket &bucket : locality->Histogram)
      out += CsvRow({configuration, "reuse_histogram", text(bucket.Distances.From),
                     text(bucket.Distances.To), std::to_string(bucket.Count), "", "", "", "", ""});
    for (const TMissCurvePoint &point : locality->MissRatioCurve)
      out += CsvRow({configuration, "miss_ratio_curve", "", "", "", std::to_string(point.Blocks),
                     std::to_string(point.Misses), "", "", ""});
    for (const TWorkingSetFigure &figure : locality->WorkingSet)
      out += CsvRow({configuration, "working_set", "", "", "", "", "", std::to_string(figure.Tau),
                     MeanText(figure.Mean), std::to_string(figure.Max)});
  }
  return out;
}

bool ReuseAssumesWriteAllocate(const TRunReport &report) {
  return report.Reuse && std::ranges::any_of(report.Outcomes, [](const TRunOutcome &outcome) {
           return outcome.Locality && outcome.Settings.WriteMiss == mpWriteAround;
         });
}

std::string FormatReport(const TRunReport &report, TOutputFormat format) {
  switch (format) {
  case TOutputFormat::Json: {
    std::string out;
    for (std::size_t i = 0; i < report.Outcomes.size(); ++i)
      out += JsonRecord(report, i);
    return out;
  }
  case TOutputFormat::Csv:
    return CsvReport(report);
  case TOutputFormat::Text:
    break;
  }
  return TextReport(report);
}
