/*
 * Turns the reuse distances counted by TReuseTrack into two charts and three labelled figures. The
 * constructor builds charts, axes and labels once, with the texts that depend only on the model's
 * settings, and ends with Refresh, which syncs the track and then reads its histogram for all the
 * changing figures. Both charts use log-2 positions: position i is the i-th bar of the histogram,
 * and 2^i blocks on the curve. Bars, label texts and axis categories are replaced only when they
 * differ from what is shown; BinCount and CurvePowers remember what the axes were last laid out
 * for.
 */
#include "analysis/ReuseSection.h"

#include "analysis/AnalysisColours.h"
#include "analysis/AnalysisTexts.h"
#include "analysis/ChartParts.h"
#include "analysis/ChartTicks.h"
#include "analysis/ReuseTrack.h"
#include "analysis/SectionParts.h"
#include "model/CacheModel.h"
#include "widgets/GroupedNumber.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFormLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {
using ChartParts::Attach;
using ChartParts::CountAxis;
using ChartParts::Title;
using SectionParts::SetText;

constexpr AnalysisTexts::TNounForms Blocks{"blok", "bloka", "bloki", "blokov"};
constexpr AnalysisTexts::TNounForms Bytes{"bajt", "bajta", "bajti", "bajtov"};

// Bin 0 holds distance 0, bin k >= 1 the distances 2^(k-1) .. 2^k - 1: a log-2 axis on which
// the bar below the cache's 2^k blocks is the last that hits.
int BinOf(std::uint64_t distance) {
  // bit_width(0) is 0, so distance 0 needs no case of its own. Distance 5 (binary 101) has width 3
  // and falls in bin 3, which holds 4 to 7.
  return static_cast<int>(std::bit_width(distance));
}
QString BinLabel(int bin) {
  // The label is the lowest distance of the bin, so bin 3 reads 4. Bin 0 is apart because its
  // shift count would be negative.
  return bin == 0 ? QStringLiteral("0") : GroupedNumber(std::int64_t{1} << (bin - 1));
}

// With two decimals after the user's decimal separator, the thousands grouped: "1 780,11".
QString Decimal(double value) {
  // Rounding to whole hundredths first lets a carry reach the integer part: 2.999 becomes 300,
  // shown as 3 and 00. The remainder is padded to two digits, so 2.05 ends in 05 and not in 5. The
  // value must not be negative, or the remainder would bring a minus sign of its own.
  const auto hundredths = static_cast<std::int64_t>(std::llround(value * 100));
  return GroupedNumber(hundredths / 100) + QLocale().decimalPoint() +
         QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QString RangeText(const TDistanceRange &range) {
  // No From means the infinite distance of first references. To is read only once From is known to
  // be set.
  if (!range.From) return QStringLiteral("∞");
  if (*range.From == *range.To) return GroupedNumber(static_cast<std::int64_t>(*range.From));
  return QStringLiteral("od %1 do %2")
      .arg(GroupedNumber(static_cast<std::int64_t>(*range.From)),
           GroupedNumber(static_cast<std::int64_t>(*range.To)));
}

QValueAxis *ShareAxis(QChart *chart, Qt::Alignment side, const QString &title) {
  auto *axis = new QValueAxis(chart);
  Title(axis, title);
  axis->setRange(0, 1);
  // Six ticks over 0 to 1 stand 0.2 apart, so one decimal labels them exactly.
  axis->setTickCount(6);
  axis->setLabelFormat(QStringLiteral("%.1f"));
  chart->addAxis(axis, side);
  return axis;
}

// Labels at positions 0 .. count - 1, every step-th of them, from labelOf.
template <class LabelOf>
void SetPositions(QCategoryAxis *axis, int count, int maxLabels, const LabelOf &labelOf) {
  // The old categories must go first: QCategoryAxis ignores an appended label it already has, and
  // an end value not above the last one. The loop runs over a returned copy of the list, so
  // removing inside it does not disturb it.
  for (const QString &label : axis->categoriesLabels())
    axis->remove(label);
  // The count divided by maxLabels, rounded up: 12 positions with at most 9 labels give step 2,
  // hence 6 labels.
  const int step = std::max(1, (count + maxLabels - 1) / maxLabels);
  // Each category ends at its position, so the first one, ending at 0, needs a start below 0.
  axis->setStartValue(-1);
  for (int i = 0; i < count; i += step)
    axis->append(labelOf(i), i);
}

QChartView *ChartView(QWidget *parent, const char *name, const QString &title, QChart *chart,
                      const QString &description) {
  chart->setTitle(title);
  // The legend beside the plot leaves its height to the axes, as on "Potek".
  chart->legend()->setAlignment(Qt::AlignRight);
  chart->setMargins(QMargins(4, 4, 12, 4));
  // The view takes ownership of the chart, which the constructor creates without a parent.
  auto *view = new QChartView(chart, parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setAccessibleName(QStringLiteral("Graf: ") + title);
  view->setAccessibleDescription(description);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumHeight(170);
  return view;
}
} // namespace

TReuseSection::TReuseSection(const TCacheModel &model, TReuseTrack &track, QWidget *parent)
    : TAnalysisSection(parent), Model(model), Track(track) {
  setObjectName(QStringLiteral("tabPonovnaUporaba"));
  setAccessibleName(QStringLiteral("Ponovna uporaba blokov"));

  auto *histogram = new QChart;
  BinsX = CountAxis(histogram, Qt::AlignBottom, QStringLiteral("razdalja (od)"));
  CountsY = CountAxis(histogram, Qt::AlignLeft, QStringLiteral("dostopi"));
  // The share gets an axis of its own on the right: against the access counts on the left, a line
  // between 0 and 1 would lie flat on the bottom.
  auto *shareY = ShareAxis(histogram, Qt::AlignRight, QStringLiteral("delež"));
  auto *bars = new QBarSeries(histogram);
  BarCounts = new QBarSet(QStringLiteral("dostopi"));
  BarCounts->setColor(AnalysisColours::Hit.lighter(160));
  bars->append(BarCounts);
  bars->setBarWidth(0.9);
  CumulativeLine = new QLineSeries(histogram);
  CumulativeLine->setName(QStringLiteral("delež do konca<br>stolpca"));
  CumulativeLine->setPen(QPen(AnalysisColours::Compulsory, 2));
  CumulativeLine->setPointsVisible(true);
  Attach(histogram, bars, BinsX, CountsY);
  // QBarSeries centres the bar of index i at x = i, so the line's points, placed at the same i,
  // stand on the bars and both series can share BinsX.
  Attach(histogram, CumulativeLine, BinsX, shareY);

  auto *curve = new QChart;
  BlocksX = CountAxis(curve, Qt::AlignBottom, QStringLiteral("število blokov"));
  auto *missY = ShareAxis(curve, Qt::AlignLeft, QStringLiteral("verjetnost<br>zgrešitve"));
  CurveLine = new QLineSeries(curve);
  CurveLine->setName(QStringLiteral("polno<br>asociativni LRU"));
  CurveLine->setPen(QPen(AnalysisColours::Miss, 2));
  CurveLine->setPointsVisible(true);
  CurrentPoint = new QScatterSeries(curve);
  // The block count is written into this name, and into a caption below, only here; Refresh does
  // not renew them. The section thus counts on the model keeping its geometry while it is shown.
  CurrentPoint->setName(QStringLiteral("ta predpomnilnik<br>(%1)")
                            .arg(AnalysisTexts::WithNoun(model.BlockCount(), Blocks)));
  CurrentPoint->setColor(AnalysisColours::Hit);
  CurrentPoint->setMarkerSize(11);
  Attach(curve, CurveLine, BlocksX, missY);
  Attach(curve, CurrentPoint, BlocksX, missY);

  chrPonovnaUporaba = ChartView(
      this, "chrPonovnaUporaba", QStringLiteral("Razdalje ponovne uporabe"), histogram,
      QStringLiteral("Stolpec pri razdalji d šteje dostope z razdaljo od d do 2d − 1, zadnji "
                     "stolpec (∞) prve uporabe blokov; črta je delež dostopov do konca stolpca."));
  chrKrivuljaZgresitev = ChartView(
      this, "chrKrivuljaZgresitev", QStringLiteral("Krivulja zgrešitev"), curve,
      QStringLiteral("Verjetnost zgrešitve polno asociativnega predpomnilnika LRU za vsako "
                     "potenco dve blokov; točka označuje število blokov tega predpomnilnika."));

  auto *form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignLeft);
  // Adds a caption and an empty value label to the form and returns the value label for Refresh to
  // fill. The caption's object name is the value's with "Caption" appended.
  auto row = [&](const char *name, const QString &caption, const QString &description) {
    auto *value = new QLabel(this);
    value->setObjectName(QString::fromLatin1(name));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setAccessibleName(caption);
    value->setAccessibleDescription(description);
    auto *label = new QLabel(caption, this);
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Caption"));
    label->setBuddy(value);
    form->addRow(label, value);
    return value;
  };
  lblPovprecnaRazdalja = row("lblPovprecnaRazdalja", QStringLiteral("Povprečna razdalja:"),
                             QStringLiteral("Povprečje razdalj dostopov, ki niso prvi do bloka."));
  lblMedianaRazdalje = row("lblMedianaRazdalje", QStringLiteral("Mediana razdalje:"),
                           QStringLiteral("Razdalja, do katere seže vsaj polovica dostopov, ki "
                                          "niso prvi do bloka."));
  lblZadetkiLru = row(
      "lblZadetkiLru",
      QStringLiteral("Polno asociativni LRU (%1):")
          .arg(AnalysisTexts::WithNoun(model.BlockCount(), Blocks)),
      QStringLiteral("Verjetnost zadetka polno asociativnega predpomnilnika LRU s toliko bloki, "
                     "kot jih ima ta predpomnilnik, odčitana s krivulje."));

  QString note =
      QStringLiteral("Razdalja ponovne uporabe je število različnih blokov (po %1), uporabljenih "
                     "od zadnje uporabe istega bloka; prva uporaba bloka ima razdaljo ∞. Dostop "
                     "zadene v polno asociativnem predpomnilniku LRU s C bloki natanko tedaj, ko "
                     "je njegova razdalja manjša od C.")
          .arg(AnalysisTexts::WithNoun(std::int64_t{1} << model.BlockBits(), Bytes));
  // The track puts every access on its stack, whether read or write, so under write-around the
  // curve describes a cache that does load on a write miss. The added sentence tells the user
  // about that difference.
  if (model.Settings().WriteMiss == mpWriteAround)
    note +=
        QStringLiteral(" Ta predpomnilnik piše naokrog, razdalje in krivulja pa predpostavljajo "
                       "nalaganje pri pisanju: vsak dostop, tudi pisanje, ki zgreši, pride "
                       "na sklad.");
  auto *lblRazdaljeOpomba = new QLabel(note, this);
  lblRazdaljeOpomba->setObjectName(QStringLiteral("lblRazdaljeOpomba"));
  lblRazdaljeOpomba->setWordWrap(true);
  lblPonovnaUporaba = new QLabel(this);
  lblPonovnaUporaba->setObjectName(QStringLiteral("lblPonovnaUporaba"));
  lblPonovnaUporaba->setWordWrap(true);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(lblPonovnaUporaba);
  layout->addWidget(chrPonovnaUporaba, 1);
  layout->addWidget(chrKrivuljaZgresitev, 1);
  layout->addWidget(lblRazdaljeOpomba);
  // Has to come last, as it uses the series, axes and value labels created above.
  Refresh();
}

void TReuseSection::Refresh() {
  // Must precede every read of the track, so that all figures below describe the same set of
  // accesses.
  Track.Sync(Model);
  const TReuseHistogram &histogram = Track.Histogram();
  const std::int64_t references = histogram.References();
  // The accesses with a finite distance. While this is 0 there is no mean or median to show.
  const std::int64_t reuses = references - histogram.FirstReferences();

  // The bars: the log-2 bins up to the last that holds a distance, then the first references.
  std::vector<std::int64_t> bins;
  for (const TReuseBucket &bucket : histogram.Buckets()) {
    // First references have no finite distance and no bin; they are added after the loop as the
    // last bar.
    if (!bucket.Distances.From) continue;
    const auto bin = static_cast<std::size_t>(BinOf(*bucket.Distances.From));
    // Growing fills with zeros, so unused bins between used ones keep their place: one access at
    // distance 0 and one at 5 give 1, 0, 0, 1.
    if (bins.size() <= bin) bins.resize(bin + 1);
    bins[bin] += bucket.Count;
  }
  // Added even when it is 0, so there is at least one bar and the last position always stands for
  // ∞.
  bins.push_back(histogram.FirstReferences());
  QList<qreal> counts;
  QList<QPointF> cumulative;
  std::int64_t below = 0;
  for (std::size_t i = 0; i < bins.size(); ++i) {
    counts.append(static_cast<qreal>(bins[i]));
    // A running sum: bars 2, 1, 0 and 1 of four accesses give the shares 0.5, 0.75, 0.75 and 1.
    // With no accesses the line stays empty, which also avoids a division by zero.
    below += bins[i];
    if (references > 0)
      cumulative.append(
          {static_cast<qreal>(i), static_cast<qreal>(below) / static_cast<qreal>(references)});
  }
  QList<qreal> shown;
  for (int i = 0; i < BarCounts->count(); ++i)
    shown.append(BarCounts->at(i));
  // The bar set is read back and compared, so a refresh that changes nothing leaves the bars
  // alone.
  if (shown != counts) {
    BarCounts->remove(0, BarCounts->count());
    BarCounts->append(counts);
  }
  CumulativeLine->replace(cumulative);
  const int binCount = static_cast<int>(bins.size());
  if (binCount != BinCount) {
    BinCount = binCount;
    // With 12 bars the step is 2, so positions 0 to 10 are labelled and 11, the ∞ bar, is left to
    // the append below.
    SetPositions(BinsX, binCount, 9, [binCount](int i) {
      return i == binCount - 1 ? QStringLiteral("∞") : BinLabel(i);
    });
    // The last bar, the first references', always labelled.
    if (BinsX->categoriesLabels().constLast() != QStringLiteral("∞"))
      BinsX->append(QStringLiteral("∞"), binCount - 1);
    // Half a position on either side leaves room for the whole of the first and last bars.
    BinsX->setRange(-0.5, binCount - 0.5);
  }
  const std::int64_t most = bins.empty() ? 0 : *std::max_element(bins.begin(), bins.end());
  // At least 1, so that the axis has a height before the first access.
  ChartTicks::SetCountRange(CountsY, 0, static_cast<qreal>(std::max<std::int64_t>(most, 1)), 4);

  // The curve at every power of two of blocks up to the one that holds every block referenced and
  // the cache itself, where only the first references miss.
  const std::uint64_t cacheBlocks = Model.BlockCount();
  // The doubled cache size keeps the current cache's point off the right end. With 5 distinct
  // blocks and a cache of 4, the candidates are 8, 8 and 2: the curve runs to 8 blocks and has 4
  // points, at 1, 2, 4 and 8.
  const std::uint64_t widest = std::max(
      {std::bit_ceil(std::uint64_t{Track.DistinctBlocks()}), cacheBlocks * 2, std::uint64_t{2}});
  const int powers = std::countr_zero(widest) + 1;
  QList<QPointF> curve;
  // Divides by references, so it may be called only when there are some; both uses check this.
  const auto missRatio = [&](std::uint64_t blocks) {
    return static_cast<qreal>(histogram.Misses(blocks)) / static_cast<qreal>(references);
  };
  if (references > 0)
    for (int k = 0; k < powers; ++k)
      curve.append({static_cast<qreal>(k), missRatio(std::uint64_t{1} << k)});
  CurveLine->replace(curve);
  // The number of trailing zeros is the log2 only for a power of two. The point takes its height
  // from the same missRatio as the curve and so lies on it.
  const auto cacheX = static_cast<qreal>(std::countr_zero(cacheBlocks));
  if (references > 0)
    CurrentPoint->replace(QList<QPointF>{{cacheX, missRatio(cacheBlocks)}});
  else
    CurrentPoint->clear();
  if (powers != CurvePowers) {
    CurvePowers = powers;
    SetPositions(BlocksX, powers, 9, [](int k) { return GroupedNumber(std::int64_t{1} << k); });
    // The points stand at 0 to powers - 1; this leaves 0.3 of a position free at either end.
    BlocksX->setRange(-0.3, powers - 0.7);
  }

  SetText(lblPovprecnaRazdalja, reuses == 0 ? QStringLiteral("— (ni ponovnih uporab)")
                                            : Decimal(histogram.MeanDistance()));
  // The median comes as a range of distances, which RangeText shortens to one number when both
  // ends agree.
  const std::optional<TDistanceRange> median = histogram.MedianDistance();
  SetText(lblMedianaRazdalje,
          median ? RangeText(*median) : QStringLiteral("— (ni ponovnih uporab)"));
  // Hits are what Misses leaves over, the same count that places the marked point, so label and
  // chart agree: 4 misses in 10 accesses read as 6 of 10.
  SetText(lblZadetkiLru, references == 0
                             ? QStringLiteral("— (ni dostopov)")
                             : QStringLiteral("verjetnost zadetka %1 (%2 od %3)")
                                   .arg(AnalysisTexts::Ratio(
                                            references - histogram.Misses(cacheBlocks), references),
                                        GroupedNumber(references - histogram.Misses(cacheBlocks)),
                                        GroupedNumber(references)));
  QString text = references == 0
                     ? QStringLiteral("Še ni opravljenega dostopa.")
                     : QStringLiteral("Opravljeni dostopi: %1; različni bloki: %2.")
                           .arg(GroupedNumber(references), GroupedNumber(Track.DistinctBlocks()));
  // Above 1 only when older records had left the history before the track could count them; the
  // figures then cover just the accesses from this number on.
  if (Track.FirstNumber() > 1)
    text += QStringLiteral(" Šteto od dostopa %1 naprej.").arg(GroupedNumber(Track.FirstNumber()));
  SetText(lblPonovnaUporaba, text);
}
