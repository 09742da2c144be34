/*
 * Draws two charts over the access number, the hit ratio and the stacked misses, from the points
 * of a series that it borrows and brings up to date with the model. The constructor builds the
 * charts, axes and lines once; after that Refresh only replaces the points, the ranges and the
 * text under the charts. The export refreshes first and then saves both views as one picture. The
 * model and the series are held by reference, so both must outlive the page.
 */
#include "analysis/ChartSection.h"

#include "analysis/AccessSeries.h"
#include "analysis/AnalysisColours.h"
#include "analysis/AnalysisTexts.h"
#include "analysis/ChartParts.h"
#include "analysis/ChartTicks.h"
#include "analysis/SectionParts.h"
#include "model/CacheModel.h"
#include "widgets/ChartPicture.h"
#include "widgets/FileDialogs.h"
#include "widgets/GroupedNumber.h"
#include "widgets/MessageBoxes.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPen>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {
using ChartParts::Attach;
using ChartParts::CountAxis;
using ChartParts::Title;

// "za zadnji dostop", "za zadnja 2 dostopa", "za zadnje 3 dostope", "za zadnjih 5 dostopov".
constexpr AnalysisTexts::TNounForms LastAccusative{"zadnji", "zadnja", "zadnje", "zadnjih"};
constexpr AnalysisTexts::TNounForms AccessesAccusative{"dostop", "dostopa", "dostope", "dostopov"};

// The view takes ownership of the chart, and the axes and series made as the chart's children are
// deleted with it. The title serves twice, above the plot and in the accessible name.
QChartView *ChartView(QWidget *parent, const char *name, const QString &title, QChart *chart) {
  chart->setTitle(title);
  // The legend beside the plot leaves its height to the axis titles; the wider right margin holds
  // the half of the last tick's label that reaches past the plot.
  chart->legend()->setAlignment(Qt::AlignRight);
  chart->setMargins(QMargins(4, 4, 24, 4));
  auto *view = new QChartView(chart, parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setAccessibleName(QStringLiteral("Graf: ") + title);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumHeight(160);
  return view;
}
} // namespace

TChartSection::TChartSection(const TCacheModel &model, TAccessSeries &series, QWidget *parent)
    : TAnalysisSection(parent), Model(model), Series(series) {
  setObjectName(QStringLiteral("tabPotek"));
  setAccessibleName(QStringLiteral("Potek simulacije"));

  const QString accesses = QStringLiteral("dostopi");
  auto *ratioChart = new QChart;
  RatioX = CountAxis(ratioChart, Qt::AlignBottom, accesses);
  auto *ratioY = new QValueAxis(ratioChart);
  Title(ratioY, QStringLiteral("verjetnost<br>zadetka")); // on two lines: the chart is low
  ratioY->setRange(0, 1);
  // Six ticks over the fixed range 0 to 1 make five steps of 0.2, so one decimal in the labels is
  // exact.
  ratioY->setTickCount(6);
  ratioY->setLabelFormat(QStringLiteral("%.1f"));
  ratioChart->addAxis(ratioY, Qt::AlignLeft);
  // The line of the last hundred is drawn over the other, dashed, so that both show where they
  // are equal, as they are over the first hundred accesses.
  TotalLine = new QLineSeries(ratioChart);
  TotalLine->setName(QStringLiteral("vsi dostopi"));
  TotalLine->setPen(QPen(AnalysisColours::Hit, 4));
  RecentLine = new QLineSeries(ratioChart);
  RecentLine->setName(QStringLiteral("zadnjih %1 dostopov").arg(TAccessSeries::RecentWindow));
  RecentLine->setPen(QPen(QColor(0, 160, 0), 2, Qt::DashLine));
  // Both lines share the two axes, which CountAxis and addAxis have already put in the chart, as
  // Attach requires.
  Attach(ratioChart, TotalLine, RatioX, ratioY);
  Attach(ratioChart, RecentLine, RatioX, ratioY);

  auto *classesChart = new QChart;
  ClassesX = CountAxis(classesChart, Qt::AlignBottom, accesses);
  // On two lines as the other chart's, so that the two plots start nearly one under the other.
  ClassesY = CountAxis(classesChart, Qt::AlignLeft, QStringLiteral("število<br>zgrešitev"));
  // In the order of the stack from the bottom up. It must match the sums that Refresh puts in the
  // edges: class i lies under edge i + 1.
  const std::pair<const char *, QColor> classes[3] = {
      {"obvezne", AnalysisColours::Compulsory},
      {"kapacitetne", AnalysisColours::Capacity},
      {"konfliktne", AnalysisColours::Conflict},
  };
  // The edges are children of the chart, for their lifetime, but are not added to it as series:
  // they only bound the areas, so they get no line or legend entry of their own.
  for (auto &edge : ClassEdges)
    edge = new QLineSeries(classesChart);
  for (int i = 0; i < 3; ++i) {
    // The upper edge comes first, then the lower. Neighbouring areas share an edge object, so area
    // 1 starts exactly where area 0 ends and the stack has no gaps or overlaps.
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

  btnIzvoziGraf = new QPushButton(QStringLiteral("Izvozi &graf ..."), this);
  btnIzvoziGraf->setObjectName(QStringLiteral("btnIzvoziGraf"));
  btnIzvoziGraf->setToolTip(QStringLiteral("Shrani oba grafa v eno sliko PNG ali SVG."));
  connect(btnIzvoziGraf, &QPushButton::clicked, this, &TChartSection::btnIzvoziGrafClick);

  chvDelez = ChartView(this, "chvDelez", QStringLiteral("Verjetnost zadetka"), ratioChart);
  chvZgresitve =
      ChartView(this, "chvZgresitve", QStringLiteral("Zgrešitve po vrstah"), classesChart);
  // Legends of one width keep the two plots one under the other.
  const int legendWidth = fontMetrics().horizontalAdvance(RecentLine->name()) + 48;
  for (QChart *chart : {ratioChart, classesChart})
    chart->legend()->setMinimumWidth(legendWidth);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(chvDelez, 1);
  layout->addWidget(chvZgresitve, 1);
  auto *below = new QHBoxLayout;
  below->addWidget(lblPotek, 1);
  below->addWidget(btnIzvoziGraf, 0, Qt::AlignTop);
  layout->addLayout(below);
  // Runs last, because it writes to the lines, axes and label made above.
  Refresh();
}

// Rebuilds every list of points from the series on each call and hands each one over whole, so
// nothing is carried from one drawing to the next. The axis ranges then follow from the same
// current point that ends the lines.
void TChartSection::Refresh() {
  Series.Sync(Model);
  std::vector<TSeriesPoint> points = Series.Points();
  const TSeriesPoint current = Series.Current();
  // The kept points need not reach the latest access, so the current one is added to end the lines
  // there, unless the last kept point has the same number. The vector is a copy, so the series
  // itself doesn't grow.
  if (points.empty() || points.back().Number != current.Number) points.push_back(current);

  QList<QPointF> total, recent, edges[4];
  for (QList<QPointF> *list : {&total, &recent, &edges[0], &edges[1], &edges[2], &edges[3]})
    list->reserve(static_cast<qsizetype>(points.size()));
  for (const TSeriesPoint &p : points) {
    // A point before the first access has no ratio: 0 / 0 would put a NaN in the line. Past this
    // check RecentCount is divided by as well, so it has to be above 0 wherever Accesses is.
    if (p.Tally.Accesses == 0) continue;
    const auto x = static_cast<qreal>(p.Number);
    total.append({x, static_cast<qreal>(p.Tally.Hits) / static_cast<qreal>(p.Tally.Accesses)});
    recent.append({x, static_cast<qreal>(p.RecentHits) / static_cast<qreal>(p.RecentCount)});
    // Running sums, one for each edge: 5 compulsory, 3 capacity and 2 conflict misses give 0, 5, 8
    // and 10, so the capacity area reaches from 5 to 8.
    const std::int64_t stacked[4] = {0, p.Tally.Compulsory, p.Tally.Compulsory + p.Tally.Capacity,
                                     p.Tally.Compulsory + p.Tally.Capacity + p.Tally.Conflict};
    for (int i = 0; i < 4; ++i)
      edges[i].append({x, static_cast<qreal>(stacked[i])});
  }
  // One replace for the whole list signals the chart once, where appending point by point would
  // signal it for each point.
  TotalLine->replace(total);
  RecentLine->replace(recent);
  for (int i = 0; i < 4; ++i)
    ClassEdges[i]->replace(edges[i]);

  const auto first = static_cast<qreal>(Series.FirstNumber());
  // At least one access wide, as a range of no width cannot be drawn: with only access 1 done the
  // axis runs from 1 to 2.
  const qreal last = std::max(first + 1, static_cast<qreal>(current.Number));
  ChartTicks::SetCountRange(RatioX, first, last);
  ChartTicks::SetCountRange(ClassesX, first, last);
  const std::int64_t misses =
      current.Tally.Compulsory + current.Tally.Capacity + current.Tally.Conflict;
  // The top is the height of the whole stack, or 1 while there are no misses, so that the range is
  // never empty. At most 4 intervals here: 37 misses ask for a step of at least 9.25, which
  // becomes 10, with ticks at 0, 10, 20 and 30.
  ChartTicks::SetCountRange(ClassesY, 0, static_cast<qreal>(std::max<std::int64_t>(misses, 1)), 4);

  QString text;
  if (current.Tally.Accesses == 0) {
    text = QStringLiteral("Še ni opravljenega dostopa.");
  } else {
    // All five values go in with one arg call, so text put in for one marker is not searched for
    // the next. Both words around the count take their form from it: 100 ends in 00 and gives
    // "zadnjih 100 dostopov".
    text = QStringLiteral("Vodoravna os: številka dostopa. Verjetnost zadetka: %1 za vse dostope, "
                          "%2 za %3 %4 %5.")
               .arg(AnalysisTexts::Ratio(current.Tally.Hits, current.Tally.Accesses),
                    AnalysisTexts::Ratio(current.RecentHits, current.RecentCount),
                    AnalysisTexts::Counted(current.RecentCount, LastAccusative),
                    GroupedNumber(current.RecentCount),
                    AnalysisTexts::Counted(current.RecentCount, AccessesAccusative));
    // Said only when the counting starts after access 1, since the ratios and misses then leave
    // out the accesses before it.
    if (Series.FirstNumber() > 1)
      text +=
          QStringLiteral(" Šteto od dostopa %1 naprej.").arg(GroupedNumber(Series.FirstNumber()));
  }
  SectionParts::SetText(lblPotek, text);
}

// Reports a failure only through the returned text and shows no box, so it can run without a user;
// the button's slot shows the message.
QString TChartSection::SavePicture(const QString &path) const {
  return SaveChartPicture({chvDelez, chvZgresitve}, path, PictureFormatOf(path));
}

void TChartSection::btnIzvoziGrafClick() {
  Refresh(); // the charts as the model is now
  const QString png = QStringLiteral("Slike PNG (*.png)");
  const QString svg = QStringLiteral("Slike SVG (*.svg)");
  const QString path = AskFilePath(this, "dlgIzvoziGraf", QStringLiteral("Izvozi graf"),
                                   png + QStringLiteral(";;") + svg, TFileDialogMode::Save,
                                   QStringLiteral("png"), QStringLiteral("potek.png"));
  // Without a path the export ends quietly, with nothing written and no message.
  if (path.isEmpty()) return;
  const QString problem = SavePicture(path);
  if (!problem.isEmpty()) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Izvoz ni uspel"), problem,
                    QMessageBox::NoButton, this);
    AddOkButton(box);
    box.setObjectName(QStringLiteral("msgIzvozNiUspel"));
    box.exec();
  }
}
