/*
 * Holds the rows of a comparison with the outcomes of their runs and turns them, cell by cell,
 * into display text, sort numbers and CSV. Reset sizes the per-row vectors alike and fixes the
 * level columns; SetLevels and SetOutcome then fill rows by index, and MarkCancelled closes those
 * still waiting. data splits the column number into settings, figures and levels and hands each
 * range to its own cell method, which answers by role. Csv asks the same headerData and data with
 * ExportRole, so the file keeps the columns of the view.
 */
#include "compare/ComparisonTable.h"

#include "base/SentenceCase.h"
#include "compare/ComparisonMeasure.h"
#include "settings/SettingsFaultText.h"
#include "widgets/GroupedNumber.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

using TFigure = TComparisonTable::TFigure;

// Sorted below every figure: rows without one.
constexpr double NoFigure = std::numeric_limits<double>::lowest();

// The switch names each enumerator instead of having a default, so that a compiler which checks
// switches over enums can report a figure added without a header. FigureCount is no column and
// gives an empty text.
QString FigureHeader(TFigure figure) {
  switch (figure) {
  case TComparisonTable::fgHitRatio:
    return QStringLiteral("Verjetnost zadetka");
  case TComparisonTable::fgAverageAccessTime:
    return QStringLiteral("Povprečen čas dostopa");
  case TComparisonTable::fgCompulsoryMisses:
    return QStringLiteral("Obvezne zgrešitve");
  case TComparisonTable::fgCapacityMisses:
    return QStringLiteral("Kapacitetne zgrešitve");
  case TComparisonTable::fgConflictMisses:
    return QStringLiteral("Konfliktne zgrešitve");
  case TComparisonTable::fgEvictions:
    return QStringLiteral("Izrinjeni bloki");
  case TComparisonTable::fgWriteBacks:
    return QStringLiteral("Pisanja nazaj");
  case TComparisonTable::fgTraffic:
    return QStringLiteral("Promet s pomnilnikom (b)");
  case TComparisonTable::FigureCount:
    break;
  }
  return {};
}

QString FigureHeaderTip(TFigure figure) {
  switch (figure) {
  case TComparisonTable::fgHitRatio:
    return QStringLiteral("Število zadetkov, deljeno s številom naslovov.");
  case TComparisonTable::fgAverageAccessTime:
    return QStringLiteral("Kot ga kaže simulacija: dostopi do predpomnilnika in pomnilnika, "
                          "uteženi s časoma dostopa iz nastavitev.");
  case TComparisonTable::fgCompulsoryMisses:
    return QStringLiteral("Zgrešitve ob prvem dostopu do bloka.");
  case TComparisonTable::fgCapacityMisses:
    return QStringLiteral("Zgrešitve, ki bi jih imel tudi polno asociativni predpomnilnik enake "
                          "velikosti, ki zamenja najdlje neuporabljeni blok.");
  case TComparisonTable::fgConflictMisses:
    return QStringLiteral("Druge zgrešitve: blok je izrinila preslikava v isto režo ali set "
                          "ali zamenjalna strategija.");
  case TComparisonTable::fgEvictions:
    return QStringLiteral("Veljavni bloki, ki jih je zamenjal drug blok.");
  case TComparisonTable::fgWriteBacks:
    return QStringLiteral("Spremenjeni bloki, zapisani nazaj v pomnilnik.");
  case TComparisonTable::fgTraffic:
    return TrafficDefinition();
  case TComparisonTable::FigureCount:
    break;
  }
  return {};
}

// Both callers ask MeasureOf first, so the 0 of the default, which stands for the figures that are
// measures, does not reach a cell.
std::int64_t Count(const TRunFigures &f, TFigure figure) {
  switch (figure) {
  case TComparisonTable::fgCompulsoryMisses:
    return f.CompulsoryMisses;
  case TComparisonTable::fgCapacityMisses:
    return f.CapacityMisses;
  case TComparisonTable::fgConflictMisses:
    return f.ConflictMisses;
  case TComparisonTable::fgEvictions:
    return f.Evictions;
  case TComparisonTable::fgWriteBacks:
    return f.WriteBacks;
  default:
    return 0;
  }
}

// The measure a figure column shows, for the three that are measures.
std::optional<TComparisonMeasure> MeasureOf(TFigure figure) {
  switch (figure) {
  case TComparisonTable::fgHitRatio:
    return TComparisonMeasure::HitRatio;
  case TComparisonTable::fgAverageAccessTime:
    return TComparisonMeasure::AverageAccessTime;
  case TComparisonTable::fgTraffic:
    return TComparisonMeasure::Traffic;
  // The plain counts, which the callers read through Count instead.
  default:
    return std::nullopt;
  }
}

// What a cell of a figure not counted says: the figures of a row from the miss-ratio curve are
// its hits alone, and a figure that is not known is never written as a number.
QString NotCountedText() {
  return QStringLiteral("ni izračunano");
}
QString NotCountedTip() {
  return QStringLiteral("Točka krivulje iz enega prehoda: znani sta le verjetnosti zadetka in "
                        "zgrešitve. Z drugo osjo y se vsaka konfiguracija zažene posebej.");
}

} // namespace

TComparisonTable::TComparisonTable(QObject *parent)
    : QAbstractTableModel(parent), CsvLocale(QLocale::c()) {
  // A grouped number such as 1,234 would hold the field separator, and CsvField would have to
  // quote it.
  CsvLocale.setNumberOptions(QLocale::OmitGroupSeparator);
}

void TComparisonTable::Reset(const TComparisonAxis &x, const std::optional<TComparisonAxis> &curves,
                             std::vector<TComparisonRow> rows) {
  // Rows and columns both change here, so views are told of a reset rather than of insertions, and
  // nothing is emitted until all members agree again.
  beginResetModel();
  X = x;
  Curves = curves;
  Rows = std::move(rows);
  // The per-row vectors get the size of Rows together. The cell methods index them with the same
  // row number and rely on this.
  States.assign(Rows.size(), TRowState::Waiting);
  Outcomes.assign(Rows.size(), TRunOutcome{});
  LevelOutcomes.assign(Rows.size(), std::nullopt);
  LevelMeasures.clear();
  // The deepest hierarchy decides the columns. Rows with one and with two lower levels give lower
  // = 2, so four ratios and the AMAT, and the shallower rows show a dash under the L3 ratios.
  std::size_t lower = 0;
  // Kept apart from lower, because a hierarchy with an empty Lower still needs the AMAT column.
  bool hierarchies = false;
  for (const TComparisonRow &row : Rows)
    if (row.Hierarchy) {
      hierarchies = true;
      lower = std::max(lower, row.Hierarchy->Lower.size());
    }
  using M = TComparisonMeasure;
  // Lower level 1 is L2 and level 2 is L3; for each, the local ratio stands before the global one.
  for (std::size_t level = 1; level <= lower; ++level)
    for (const M measure : level == 1 ? std::array{M::L2LocalMissRatio, M::L2GlobalMissRatio}
                                      : std::array{M::L3LocalMissRatio, M::L3GlobalMissRatio})
      LevelMeasures.push_back(measure);
  if (hierarchies) LevelMeasures.push_back(M::Amat);
  Finished = 0;
  endResetModel();
}

// The first outcome of a row counts: a second one for a row Done or Refused is dropped, so
// Finished counts a row once. A Cancelled row still takes an outcome, so a run that ends after the
// cancellation is shown. An index past the end is ignored.
void TComparisonTable::SetOutcome(std::size_t index, const TRunOutcome &outcome) {
  if (index >= Rows.size() || States[index] == TRowState::Done ||
      States[index] == TRowState::Refused)
    return;
  Outcomes[index] = outcome;
  // Refused is set exactly when the outcome holds a refusal, which is what lets StateText
  // dereference it.
  States[index] = outcome.Refused ? TRowState::Refused : TRowState::Done;
  ++Finished;
  const int row = static_cast<int>(index);
  // One signal covers the whole row, as its first figure column changes from the state to a number
  // along with the others. The parameter index hides the method, hence this->index.
  emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
}

// Emits no dataChanged. LevelCell shows levels only for a Done row, so when they are set before
// SetOutcome, the signal of that call covers them too. Levels for a row without a hierarchy are
// dropped.
void TComparisonTable::SetLevels(std::size_t index, const THierarchyOutcome &levels) {
  if (index < Rows.size() && Rows[index].Hierarchy) LevelOutcomes[index] = levels;
}

// The pointer leads into LevelOutcomes, so it must not be kept across a Reset. An index past the
// end throws.
const THierarchyOutcome *TComparisonTable::Levels(std::size_t index) const {
  const std::optional<THierarchyOutcome> &levels = LevelOutcomes.at(index);
  return levels ? &*levels : nullptr;
}

// Leaves Finished as it is, since a cancelled row has no outcome. Waiting rows need not be
// adjacent, so each gets a signal of its own.
void TComparisonTable::MarkCancelled() {
  for (std::size_t i = 0; i < States.size(); ++i)
    if (States[i] == TRowState::Waiting) {
      States[i] = TRowState::Cancelled;
      const int row = static_cast<int>(i);
      emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

// Qt asks for the children of a cell through a valid parent; a table has none.
int TComparisonTable::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Rows.size());
}

// With curves and hierarchies of one lower level this is 2 + 8 + 3 = 13 columns: settings,
// figures, then two L2 ratios and the AMAT.
int TComparisonTable::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0
                          : SettingColumns() + FigureCount + static_cast<int>(LevelMeasures.size());
}

QVariant TComparisonTable::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (index.column() < SettingColumns()) return SettingCell(row, index.column(), role);
  // With two setting columns, column 2 becomes figure 0, the hit ratio, and column 10 becomes 8,
  // which equals FigureCount and so is entry 0 of LevelMeasures.
  const int figure = index.column() - SettingColumns();
  if (figure >= FigureCount)
    return LevelCell(row, LevelMeasures.at(static_cast<std::size_t>(figure - FigureCount)), role);
  return FigureCell(row, static_cast<TFigure>(figure), role);
}

// Column 1 exists only while Curves is set, so Curves may be dereferenced here. CurveValue needs
// more: the rows given to Reset together with curves must all carry one.
QVariant TComparisonTable::SettingCell(std::size_t row, int column, int role) const {
  const TComparisonRow &r = Rows[row];
  const TComparisonParameter parameter = column == 0 ? X.Parameter : Curves->Parameter;
  const std::size_t value = column == 0 ? r.XValue : *r.CurveValue;
  // XValue and CurveValue are positions in the parameter's list of values, not the values
  // themselves; one outside the list throws.
  const TParameterValue &v = ParameterInfo(parameter).Values.at(value);
  switch (role) {
  case Qt::DisplayRole:
    return v.Label;
  case ExportRole: {
    // A size as a number, of bytes or of bits as the table writes it, from the one assignment a
    // size value makes (in bytes).
    const TParameterInfo &info = ParameterInfo(parameter);
    if (!info.IsSize) return v.Label;
    // Answered before the assignment is read, since a level left out has no size to convert.
    if (v.LeavesLevelOut) return QStringLiteral("0");
    const qlonglong bytes = QString::fromStdString(v.Assignments.front().second).toLongLong();
    // A parameter shown in bits is multiplied by 8: 16 bytes are exported as 128. The header adds
    // the matching unit.
    return QString::number(info.InBits ? bytes * 8 : bytes);
  }
  case SortRole:
    // Labels would sort as text, with 16 before 2.
    return v.Position;
  default:
    return {};
  }
}

// Serves both the first figure column of a row without figures and the last column of the CSV. It
// is empty only for a Done row that does not come from the miss-ratio curve.
QString TComparisonTable::StateText(std::size_t row) const {
  switch (States[row]) {
  case TRowState::Waiting:
    return QStringLiteral("čaka");
  case TRowState::Cancelled:
    return QStringLiteral("prekinjeno");
  case TRowState::Refused:
    // A hierarchy's refusal names its level.
    if (const auto &hierarchy = Rows[row].Hierarchy)
      if (const auto refusal = HierarchyRefusal(*hierarchy))
        return QStringLiteral("zavrnjeno: ") + QString::fromStdString(refusal->Reason);
    // Reached by single caches and by a hierarchy for which HierarchyRefusal finds nothing.
    return QStringLiteral("zavrnjeno: ") + QString::fromStdString(AfterColon(SettingsFaultText(
                                               Rows[row].Settings, *Outcomes[row].Refused)));
  case TRowState::Done:
    if (Outcomes[row].FromMissCurve)
      return QStringLiteral("iz enega prehoda: le verjetnost zadetka");
    break;
  }
  return {};
}

// Says something only about a Done row, as the others still hold a default or a refused outcome;
// callers check the state first.
bool TComparisonTable::Counted(std::size_t row, TFigure figure) const {
  return !Outcomes[row].FromMissCurve || figure == fgHitRatio;
}

// The locale is a parameter so that the view and the CSV share one order of checks: state, then
// whether the figure was counted, then its value.
QString TComparisonTable::FigureText(std::size_t row, TFigure figure, const QLocale &locale) const {
  // The table shows why a row has no figures where its first figure would stand.
  if (States[row] != TRowState::Done) return figure == fgHitRatio ? StateText(row) : QString();
  if (!Counted(row, figure)) return NotCountedText();
  if (const auto measure = MeasureOf(figure)) {
    const QString text = MeasureText(Outcomes[row], *measure, locale);
    // The dash marks a measure that has no value although the row ran.
    return text.isEmpty() ? QStringLiteral("—") : text;
  }
  return NumberText(Count(Outcomes[row].Figures, figure), locale);
}

QVariant TComparisonTable::FigureCell(std::size_t row, TFigure figure, int role) const {
  switch (role) {
  case Qt::DisplayRole:
    return FigureText(row, figure, WindowLocale());
  case ExportRole: {
    // The state has a column of its own.
    if (States[row] != TRowState::Done || !Counted(row, figure)) return QString();
    const QString text = FigureText(row, figure, CsvLocale);
    // Without the unit, so that other programs read the time as a number.
    return figure == fgAverageAccessTime ? QString(text).remove(QStringLiteral(" ns")) : text;
  }
  case SortRole:
    // Waiting, refused, cancelled and uncounted cells all get the same lowest number and so sort
    // together.
    if (States[row] != TRowState::Done || !Counted(row, figure)) return NoFigure;
    if (const auto measure = MeasureOf(figure))
      return MeasureValue(Outcomes[row], *measure).value_or(NoFigure);
    return static_cast<double>(Count(Outcomes[row].Figures, figure));
  case Qt::ToolTipRole:
    // The reason of a refusal can be longer than the column is wide; the tip repeats it in full.
    if (States[row] == TRowState::Refused && figure == fgHitRatio)
      return FigureText(row, figure, WindowLocale());
    if (States[row] == TRowState::Done && !Counted(row, figure)) return NotCountedTip();
    if (figure == fgTraffic) return TrafficDefinition();
    // Explains the dash in the cell: the run has no average time.
    if (figure == fgAverageAccessTime && States[row] == TRowState::Done &&
        !Outcomes[row].Figures.AverageAccessTimeNs)
      return QStringLiteral("Vsaj eden od časov dostopa v nastavitvah ni celo število nanosekund.");
    return {};
  case Qt::TextAlignmentRole:
    // Numbers line up on the right; the state texts keep the view's own alignment.
    return States[row] == TRowState::Done ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                          : QVariant();
  default:
    return {};
  }
}

// levels is null for a row not Done and for a single cache. Such a cell is empty, sorts lowest and
// has no tip.
QVariant TComparisonTable::LevelCell(std::size_t row, TComparisonMeasure measure, int role) const {
  const THierarchyOutcome *levels = States[row] == TRowState::Done ? Levels(row) : nullptr;
  switch (role) {
  case Qt::DisplayRole:
  case ExportRole: {
    if (levels == nullptr) return QString();
    const QString text = MeasureText(Outcomes[row], levels, measure,
                                     role == ExportRole ? CsvLocale : WindowLocale());
    // Returned before the dash is put in, so a missing value is an empty field in the file. A text
    // without the unit passes unchanged.
    if (role == ExportRole) return QString(text).remove(QStringLiteral(" ns"));
    return text.isEmpty() ? QStringLiteral("—") : text;
  }
  case SortRole:
    return levels ? MeasureValue(Outcomes[row], levels, measure).value_or(NoFigure) : NoFigure;
  case Qt::ToolTipRole:
    // The row has levels but not this measure: for the AMAT an access time is unusable, for a
    // ratio the configuration has fewer levels than the deepest one.
    if (levels && !MeasureValue(Outcomes[row], levels, measure))
      return measure == TComparisonMeasure::Amat
                 ? QStringLiteral("Vsaj eden od časov dostopa ni celo število nanosekund.")
                 : QStringLiteral("Ta konfiguracija nima tega nivoja.");
    return {};
  case Qt::TextAlignmentRole:
    return States[row] == TRowState::Done ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                          : QVariant();
  default:
    return {};
  }
}

namespace {
QString LevelHeaderTip(TComparisonMeasure measure) {
  switch (measure) {
  case TComparisonMeasure::L2LocalMissRatio:
  case TComparisonMeasure::L3LocalMissRatio:
    return QStringLiteral("Zgrešitve nivoja, deljene z dostopi do tega nivoja.");
  case TComparisonMeasure::L2GlobalMissRatio:
  case TComparisonMeasure::L3GlobalMissRatio:
    return QStringLiteral("Zgrešitve nivoja, deljene z dostopi procesorja.");
  // Among the measures Reset puts into LevelMeasures, only the AMAT comes here. With t1 = 1, m1 =
  // 0.1, t2 = 10, m2 = 0.5 and a memory time of 100 for one transfer, the formula gives 1 + 0.1 ×
  // (10 + 50) = 7.
  default:
    return QStringLiteral("Povprečen čas dostopa iz lokalnih verjetnosti zgrešitve: t1 + m1 × "
                          "(t2 + m2 × (… + čas pomnilnika × prenosi bloka)).");
  }
}
} // namespace

// Splits the columns as data does, and the two must stay in step. Rows have no header.
QVariant TComparisonTable::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (section < SettingColumns()) {
    const TComparisonParameter parameter = section == 0 ? X.Parameter : Curves->Parameter;
    if (role == Qt::DisplayRole) return ParameterTitle(parameter);
    if (role == ExportRole) {
      const TParameterInfo &info = ParameterInfo(parameter);
      if (!info.IsSize) return ParameterTitle(parameter);
      return ParameterTitle(parameter) +
             (info.InBits ? QStringLiteral(" (bit)") : QStringLiteral(" (b)"));
    }
    return {};
  }
  // Negative for a figure column, which falls through to the code below. With one setting column,
  // section 9 gives 9 - 1 - 8 = 0, the first level column.
  if (const int level = section - SettingColumns() - FigureCount; level >= 0) {
    const TComparisonMeasure measure = LevelMeasures.at(static_cast<std::size_t>(level));
    if (role == Qt::DisplayRole || role == ExportRole)
      return measure == TComparisonMeasure::Amat ? QStringLiteral("AMAT") : MeasureName(measure);
    if (role == Qt::ToolTipRole) return LevelHeaderTip(measure);
    return {};
  }
  const auto figure = static_cast<TFigure>(section - SettingColumns());
  if (role == Qt::DisplayRole || role == ExportRole) return FigureHeader(figure);
  if (role == Qt::ToolTipRole) return FigureHeaderTip(figure);
  return {};
}

namespace {
// Looking at bytes is enough, since in UTF-8 a comma, quote or line break cannot be part of a
// longer character.
QByteArray CsvField(const QString &text) {
  QByteArray field = text.toUtf8();
  if (field.contains(',') || field.contains('"') || field.contains('\n') || field.contains('\r')) {
    // Quotes are doubled before the field is wrapped, or the outer pair would be doubled too: a"b
    // becomes "a""b".
    field.replace("\"", "\"\"");
    field = '"' + field + '"';
  }
  return field;
}
} // namespace

QByteArray TComparisonTable::Csv(const std::vector<std::size_t> &order) const {
  QByteArray csv;
  // Each cell is followed by a comma and the state closes the line, so header and rows have the
  // same number of fields. cell is generic because the two callers pass different lambdas.
  auto line = [&](auto cell, const QString &state) {
    for (int column = 0; column < columnCount(); ++column)
      csv += CsvField(cell(column)) + ',';
    csv += CsvField(state) + "\r\n";
  };
  line([&](int column) { return headerData(column, Qt::Horizontal, ExportRole).toString(); },
       QStringLiteral("Stanje"));
  // The file follows order literally: rows missing from it are left out, and indices past the end
  // are skipped.
  for (const std::size_t row : order)
    if (row < Rows.size())
      line(
          [&](int column) {
            return data(index(static_cast<int>(row), column), ExportRole).toString();
          },
          StateText(row));
  return csv;
}

QByteArray TComparisonTable::Csv() const {
  std::vector<std::size_t> order(Rows.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  return Csv(order);
}
