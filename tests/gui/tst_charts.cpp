// The charts: whole, round ticks with grouped thousands on the axes that count, axis titles, the
// two hit-ratio lines told apart, the comparison's curves each with a colour and marker of its own,
// and the Potek charts saved as PNG and SVG.

#include "AnalysisTestSupport.h"
#include "analysis/ChartSection.h"
#include "analysis/ChartTicks.h"
#include "compare/ComparisonChart.h"
#include "compare/ComparisonTable.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QFileDialog>
#include <QLineSeries>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

#include <cmath>
#include <set>

namespace {
const QChar NarrowSpace(0x202F);

// Why a counting axis's ticks are wrong, or empty when they are whole, round and in its range.
QString TickFault(QCategoryAxis &axis) {
  const QStringList labels = axis.categoriesLabels();
  if (labels.size() < 2) return QStringLiteral("fewer than two ticks");
  if (labels.size() > 7) return QStringLiteral("more than seven ticks");
  std::set<double> steps;
  double previous = 0;
  for (int i = 0; i < labels.size(); ++i) {
    const double at = axis.endValue(labels[i]);
    QString digits = labels[i];
    digits.remove(NarrowSpace);
    bool whole = false;
    const qlonglong shown = digits.toLongLong(&whole);
    if (!whole || static_cast<double>(shown) != at)
      return QStringLiteral("label %1 at %2").arg(labels[i]).arg(at);
    if (digits.size() > 3 && !labels[i].contains(NarrowSpace))
      return QStringLiteral("%1 not grouped").arg(labels[i]);
    if (at < axis.min() || at > axis.max())
      return QStringLiteral("tick %1 outside the range").arg(at);
    if (i > 0) steps.insert(at - previous);
    previous = at;
  }
  if (steps.size() != 1) return QStringLiteral("uneven steps");
  const double step = *steps.begin();
  const double power = std::pow(10, std::floor(std::log10(step) + 1e-9));
  const double factor = step / power;
  if (factor != 1 && factor != 2 && factor != 5) return QStringLiteral("step %1").arg(step);
  if (std::fmod(axis.endValue(labels[0]), step) != 0) return QStringLiteral("ticks off the step");
  return {};
}

QCategoryAxis *CountAxis(const QChartView *view, Qt::Orientation orientation) {
  const QList<QAbstractAxis *> axes = view->chart()->axes(orientation);
  return axes.isEmpty() ? nullptr : qobject_cast<QCategoryAxis *>(axes.front());
}
} // namespace

class TestCharts : public QObject {
  Q_OBJECT

private slots:
  void ticksWholeAndRound_data() {
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("intervals");
    QTest::addColumn<QString>("firstLabel");
    QTest::newRow("one access") << 1.0 << 2.0 << 6 << QStringLiteral("1");
    QTest::newRow("six accesses") << 1.0 << 6.0 << 6 << QStringLiteral("1");
    QTest::newRow("one miss") << 0.0 << 1.0 << 4 << QStringLiteral("0");
    QTest::newRow("three misses") << 0.0 << 3.0 << 4 << QStringLiteral("0");
    QTest::newRow("seventeen") << 1.0 << 17.0 << 6 << QStringLiteral("5");
    QTest::newRow("a long run") << 1.0 << 487838.0 << 6 << QStringLiteral("100\u202F000");
    QTest::newRow("kept from 1001") << 1001.0 << 1250.0 << 6 << QStringLiteral("1\u202F050");
    QTest::newRow("a billion") << 1.0 << 1e9 << 6 << QStringLiteral("200\u202F000\u202F000");
  }
  void ticksWholeAndRound() {
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, intervals);
    QFETCH(QString, firstLabel);
    QCategoryAxis axis;
    ChartTicks::SetCountRange(&axis, min, max, intervals);
    QCOMPARE(axis.min(), min);
    QCOMPARE(axis.max(), max);
    const QString fault = TickFault(axis);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(axis.categoriesLabels().front(), firstLabel);
    // Again with a longer range: the ticks are replaced, not added to.
    ChartTicks::SetCountRange(&axis, min, max * 3, intervals);
    QCOMPARE(axis.max(), max * 3);
    const QString again = TickFault(axis);
    QVERIFY2(again.isEmpty(), qPrintable(again));
  }

  // In the window: the axes that count have whole ticks early in a run and grouped ones in a
  // long one, and every axis has a title.
  void potekAxes() {
    TOpenAnalysis w(AnalysisSettings([](TSimSettings &s) { s.AddressPattern = apRandom; }));
    w.ShowPage(QStringLiteral("Potek"));
    const auto *ratio = w.Child<QChartView>("chvDelez");
    const auto *classes = w.Child<QChartView>("chvZgresitve");
    const std::pair<const QChartView *, Qt::Orientation> counting[] = {
        {ratio, Qt::Horizontal}, {classes, Qt::Horizontal}, {classes, Qt::Vertical}};
    for (const std::int64_t accesses : {5, 3000}) {
      w.Accesses(accesses);
      for (const auto &[view, orientation] : counting) {
        QCategoryAxis *axis = CountAxis(view, orientation);
        QVERIFY2(axis, view->objectName().toLatin1());
        const QString fault = TickFault(*axis);
        QVERIFY2(fault.isEmpty(), qPrintable(view->objectName() + QStringLiteral(": ") + fault));
      }
    }
    QCOMPARE(CountAxis(ratio, Qt::Horizontal)->max(), 3005.0);
    QVERIFY(CountAxis(ratio, Qt::Horizontal)
                ->categoriesLabels()
                .contains(QStringLiteral("1\u202F000")));
    QCOMPARE(CountAxis(ratio, Qt::Horizontal)->titleText(), QStringLiteral("dostopi"));
    QCOMPARE(CountAxis(classes, Qt::Horizontal)->titleText(), QStringLiteral("dostopi"));
    QCOMPARE(CountAxis(classes, Qt::Vertical)->titleText(), QStringLiteral("število<br>zgrešitev"));
    QCOMPARE(ratio->chart()->axes(Qt::Vertical).front()->titleText(),
             QStringLiteral("verjetnost<br>zadetka"));
  }

  // Over the first hundred accesses the two lines are one: the last hundred's is drawn over the
  // other, dashed and narrower, in another colour, so that both show.
  void ratioLinesApart() {
    TOpenAnalysis w(AnalysisSettings());
    w.ShowPage(QStringLiteral("Potek"));
    auto *charts = w.Child<TChartSection>("tabPotek");
    w.Accesses(50);
    QTRY_COMPARE(charts->RecentRatio().count(), charts->TotalRatio().count());
    QCOMPARE(charts->RecentRatio().points(), charts->TotalRatio().points());
    const QPen total = charts->TotalRatio().pen();
    const QPen recent = charts->RecentRatio().pen();
    QVERIFY(total.color() != recent.color());
    QCOMPARE(total.style(), Qt::SolidLine);
    QVERIFY(recent.style() != Qt::SolidLine);
    QVERIFY(recent.widthF() < total.widthF());
    const QList<QAbstractSeries *> order = w.Child<QChartView>("chvDelez")->chart()->series();
    QVERIFY(order.indexOf(&charts->RecentRatio()) > order.indexOf(&charts->TotalRatio()));
  }

  // The most curves a comparison can draw, each with the colour and marker it is given; twelve
  // with colours and shapes all different; no two of the first 144 sharing both.
  void comparisonCurvesDistinct() {
    TComparisonParameter most = TComparisonParameter::CacheSize;
    for (const TComparisonParameter p : ComparisonParameters)
      if (ParameterInfo(p).Values.size() > ParameterInfo(most).Values.size()) most = p;
    TComparisonAxis curves{most, {}};
    for (std::size_t i = 0; i < ParameterInfo(most).Values.size(); ++i)
      curves.Values.push_back(i);
    QVERIFY(curves.Values.size() > 5);
    const TComparisonParameter across = most == TComparisonParameter::CacheSize
                                            ? TComparisonParameter::BlockSize
                                            : TComparisonParameter::CacheSize;
    TComparisonTable table;
    table.Reset({across, {0}}, curves, {});
    TComparisonChart chart;
    chart.Show(table, TComparisonMeasure::HitRatio);
    const QList<QAbstractSeries *> series = chart.chart()->series();
    QCOMPARE(series.size(), qsizetype(curves.Values.size()));
    for (qsizetype i = 0; i < series.size(); ++i) {
      const auto *line = qobject_cast<QLineSeries *>(series[i]);
      QCOMPARE(line->pen().color(), TComparisonChart::CurveColour(std::size_t(i)));
      QCOMPARE(line->lightMarker(), TComparisonChart::CurveMarker(std::size_t(i)));
    }

    // A marker's shape is its coverage, whatever its colour.
    const auto shapeOf = [](std::size_t i) {
      return TComparisonChart::CurveMarker(i).convertToFormat(QImage::Format_Alpha8);
    };
    std::set<QRgb> colours;
    QList<QImage> shapes;
    for (std::size_t i = 0; i < 12; ++i) {
      colours.insert(TComparisonChart::CurveColour(i).rgb());
      QVERIFY2(!shapes.contains(shapeOf(i)), qPrintable(QString::number(i)));
      shapes.push_back(shapeOf(i));
    }
    QCOMPARE(colours.size(), std::size_t{12});
    std::set<std::pair<QRgb, qsizetype>> pairs;
    for (std::size_t i = 0; i < 144; ++i)
      pairs.insert({TComparisonChart::CurveColour(i).rgb(), shapes.indexOf(shapeOf(i))});
    QCOMPARE(pairs.size(), std::size_t{144});
  }

  // Both charts into one picture, PNG or SVG by the name; a path that cannot be written gives a
  // message naming it and leaves nothing behind.
  void exportPictures() {
    TOpenAnalysis w(AnalysisSettings());
    w.ShowPage(QStringLiteral("Potek"));
    auto *charts = w.Child<TChartSection>("tabPotek");
    w.Accesses(40);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("potek.png"));
    QCOMPARE(charts->SavePicture(png), QString());
    const QImage image(png);
    QVERIFY(!image.isNull());
    const auto *ratio = w.Child<QChartView>("chvDelez");
    const auto *classes = w.Child<QChartView>("chvZgresitve");
    const qreal ratioPx = ratio->devicePixelRatioF();
    QCOMPARE(image.height(), qRound((ratio->height() + classes->height()) * ratioPx));

    const QString svg = dir.filePath(QStringLiteral("potek.SVG"));
    QCOMPARE(charts->SavePicture(svg), QString());
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("<svg"));
    QVERIFY(text.contains("<path"));
    QVERIFY(QSvgRenderer(text).isValid());

    const QString nowhere = dir.filePath(QStringLiteral("ni/potek.png"));
    const QString problem = charts->SavePicture(nowhere);
    QVERIFY2(problem.contains(QStringLiteral("ni/potek.png")), qPrintable(problem));
    QVERIFY(!QFile::exists(nowhere));
    QVERIFY(!charts->SavePicture(dir.path()).isEmpty()); // a folder in place of a file
  }

  // The button (Alt+G) asks where, offering PNG and SVG.
  void exportButtonAsks() {
    TOpenAnalysis w(AnalysisSettings());
    w.ShowPage(QStringLiteral("Potek"));
    auto *button = w.Child<QPushButton>("btnIzvoziGraf");
    QCOMPARE(button->text(), QStringLiteral("Izvozi &graf ..."));
    QStringList filters;
    QTimer::singleShot(0, [&filters] {
      QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
      auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
      filters = dialog->nameFilters();
      dialog->reject();
    });
    button->click();
    QCOMPARE(filters.size(), 2);
    QVERIFY(filters[0].contains(QStringLiteral("*.png")));
    QVERIFY(filters[1].contains(QStringLiteral("*.svg")));
  }
};

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
