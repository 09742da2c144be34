#include "ChartSection.h"

#include "AccessSeries.h"
#include "AnalysisColours.h"
#include "AnalysisTexts.h"
#include "CacheModel.h"
#include "GroupedNumber.h"
#include "SectionParts.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QPen>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {
// "za zadnji dostop", "za zadnja 2 dostopa", "za zadnje 3 dostope", "za zadnjih 5 dostopov".
constexpr AnalysisTexts::TNounForms LastAccusative{"zadnji", "zadnja", "zadnje", "zadnjih"};
constexpr AnalysisTexts::TNounForms AccessesAccusative{"dostop", "dostopa", "dostope", "dostopov"};

QValueAxis *Axis(QChart *chart, Qt::Alignment side) {
  auto *axis = new QValueAxis(chart);
  axis->setLabelFormat(QStringLiteral("%d"));
  chart->addAxis(axis, side);
  return axis;
}

QChartView *ChartView(QWidget *parent, const char *name, const QString &title, QChart *chart) {
  chart->setTitle(title);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setMargins(QMargins(4, 4, 4, 4));
  auto *view = new QChartView(chart, parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setAccessibleName(QStringLiteral("Graf: ") + title);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumHeight(160);
  return view;
}

void Attach(QChart *chart, QAbstractSeries *series, QValueAxis *x, QValueAxis *y) {
  chart->addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
}
} // namespace

TChartSection::TChartSection(const TCacheModel &model, TAccessSeries &series, QWidget *parent)
    : TAnalysisSection(parent), Model(model), Series(series) {
  setObjectName(QStringLiteral("tabPotek"));
  setAccessibleName(QStringLiteral("Potek simulacije"));

  auto *ratioChart = new QChart;
  RatioX = Axis(ratioChart, Qt::AlignBottom);
  QValueAxis *ratioY = Axis(ratioChart, Qt::AlignLeft);
  ratioY->setRange(0, 1);
  ratioY->setTickCount(6);
  ratioY->setLabelFormat(QStringLiteral("%.1f"));
  TotalLine = new QLineSeries(ratioChart);
  TotalLine->setName(QStringLiteral("vsi dostopi"));
  TotalLine->setPen(QPen(AnalysisColours::Hit, 2));
  RecentLine = new QLineSeries(ratioChart);
  RecentLine->setName(QStringLiteral("zadnjih %1 dostopov").arg(TAccessSeries::RecentWindow));
  RecentLine->setPen(QPen(QColor(0, 160, 0), 1));
  Attach(ratioChart, TotalLine, RatioX, ratioY);
  Attach(ratioChart, RecentLine, RatioX, ratioY);

  auto *classesChart = new QChart;
  ClassesX = Axis(classesChart, Qt::AlignBottom);
  ClassesY = Axis(classesChart, Qt::AlignLeft);
  const std::pair<const char *, QColor> classes[3] = {
      {"obvezne", AnalysisColours::Compulsory},
      {"kapacitetne", AnalysisColours::Capacity},
      {"konfliktne", AnalysisColours::Conflict},
  };
  for (auto &edge : ClassEdges)
    edge = new QLineSeries(classesChart);
  for (int i = 0; i < 3; ++i) {
    auto *area = new QAreaSeries(ClassEdges[i + 1], ClassEdges[i]);
    area->setParent(classesChart);
    area->setName(QString::fromUtf8(classes[i].first));
    area->setColor(classes[i].second);
    area->setBorderColor(classes[i].second.darker(130));
    Attach(classesChart, area, ClassesX, ClassesY);
  }

  lblPotek = new QLabel(this);
  lblPotek->setObjectName(QStringLiteral("lblPotek"));
  lblPotek->setWordWrap(true);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(ChartView(this, "chvDelez", QStringLiteral("Verjetnost zadetka"), ratioChart),
                    1);
  layout->addWidget(
      ChartView(this, "chvZgresitve", QStringLiteral("Zgrešitve po vrstah"), classesChart), 1);
  layout->addWidget(lblPotek);
  Refresh();
}

void TChartSection::Refresh() {
  Series.Sync(Model);
  std::vector<TSeriesPoint> points = Series.Points();
  const TSeriesPoint current = Series.Current();
  if (points.empty() || points.back().Number != current.Number) points.push_back(current);

  QList<QPointF> total, recent, edges[4];
  for (QList<QPointF> *list : {&total, &recent, &edges[0], &edges[1], &edges[2], &edges[3]})
    list->reserve(static_cast<qsizetype>(points.size()));
  for (const TSeriesPoint &p : points) {
    if (p.Tally.Accesses == 0) continue;
    const auto x = static_cast<qreal>(p.Number);
    total.append({x, static_cast<qreal>(p.Tally.Hits) / static_cast<qreal>(p.Tally.Accesses)});
    recent.append({x, static_cast<qreal>(p.RecentHits) / static_cast<qreal>(p.RecentCount)});
    const std::int64_t stacked[4] = {0, p.Tally.Compulsory, p.Tally.Compulsory + p.Tally.Capacity,
                                     p.Tally.Compulsory + p.Tally.Capacity + p.Tally.Conflict};
    for (int i = 0; i < 4; ++i)
      edges[i].append({x, static_cast<qreal>(stacked[i])});
  }
  TotalLine->replace(total);
  RecentLine->replace(recent);
  for (int i = 0; i < 4; ++i)
    ClassEdges[i]->replace(edges[i]);

  const auto first = static_cast<qreal>(Series.FirstNumber());
  const qreal last = std::max(first + 1, static_cast<qreal>(current.Number));
  RatioX->setRange(first, last);
  ClassesX->setRange(first, last);
  const std::int64_t misses =
      current.Tally.Compulsory + current.Tally.Capacity + current.Tally.Conflict;
  ClassesY->setRange(0, static_cast<qreal>(std::max<std::int64_t>(misses, 1)));

  QString text;
  if (current.Tally.Accesses == 0) {
    text = QStringLiteral("Še ni opravljenega dostopa.");
  } else {
    text = QStringLiteral("Vodoravna os: številka dostopa. Verjetnost zadetka: %1 za vse dostope, "
                          "%2 za %3 %4 %5.")
               .arg(AnalysisTexts::Ratio(current.Tally.Hits, current.Tally.Accesses),
                    AnalysisTexts::Ratio(current.RecentHits, current.RecentCount),
                    AnalysisTexts::Counted(current.RecentCount, LastAccusative),
                    GroupedNumber(current.RecentCount),
                    AnalysisTexts::Counted(current.RecentCount, AccessesAccusative));
    if (Series.FirstNumber() > 1)
      text +=
          QStringLiteral(" Šteto od dostopa %1 naprej.").arg(GroupedNumber(Series.FirstNumber()));
  }
  SectionParts::SetText(lblPotek, text);
}
