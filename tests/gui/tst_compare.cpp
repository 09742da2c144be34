// The comparison window: the values offered for each parameter and the rows they give, refused
// combinations in the table, figures equal to a run of the same configuration alone, cancel and
// close during a run, the chart's curves, the CSV file read back, the pictures, and a row opened
// in a simulation window.

#include "CsvReader.h"
#include "base/Random.h"
#include "compare/Comparison.h"
#include "compare/ComparisonChart.h"
#include "compare/ComparisonMeasure.h"
#include "compare/ComparisonRun.h"
#include "compare/ComparisonTable.h"
#include "explain/Figures.h"
#include "hierarchy/Hierarchy.h"
#include "model/Results.h"
#include "settings/Main.h"
#include "settings/Ways.h"
#include "simulation/Simulation.h"
#include "sweep/Sweep.h"
#include "widgets/GroupedNumber.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <set>
#include <thread>

Q_DECLARE_METATYPE(TSimSettings)

namespace {

using P = TComparisonParameter;
using TState = TComparisonTable::TRowState;

QStringList Labels(P parameter, const std::vector<std::size_t> &values) {
  QStringList labels;
  for (const std::size_t v : values)
    labels << ParameterInfo(parameter).Values.at(v).Label;
  return labels;
}

std::size_t ValueNamed(P parameter, const QString &label) {
  const auto &values = ParameterInfo(parameter).Values;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i].Label == label) return i;
  qFatal("no value %s", qPrintable(label));
}

// What a test chooses in the window: the parameters and the labels of the values ticked.
struct TChoice {
  P X;
  QStringList XValues;
  std::optional<P> Curve;
  QStringList CurveValues;
};

void Tick(QListWidget &list, const QStringList &labels) {
  for (int i = 0; i < list.count(); ++i)
    list.item(i)->setCheckState(labels.contains(list.item(i)->text()) ? Qt::Checked
                                                                      : Qt::Unchecked);
}

QStringList Offered(const QListWidget &list) {
  QStringList labels;
  for (int i = 0; i < list.count(); ++i)
    labels << list.item(i)->text();
  return labels;
}

// A shown window with the choice made, on seed and accesses; deleted at the end unless closed.
struct TWindow {
  QPointer<TfrmPrimerjava> W;
  TWindow(const TSimSettings &base, const TChoice &choice, std::uint32_t seed = 7,
          int accesses = 1000, TSimulationSource source = {}) {
    W = new TfrmPrimerjava(base, std::move(source));
    W->show();
    (void)QTest::qWaitForWindowExposed(W);
    auto *x = W->findChild<QComboBox *>(QStringLiteral("cbOsX"));
    x->setCurrentIndex(x->findData(static_cast<int>(choice.X)));
    auto *curves = W->findChild<QComboBox *>(QStringLiteral("cbKrivulje"));
    curves->setCurrentIndex(choice.Curve ? curves->findData(static_cast<int>(*choice.Curve)) : 0);
    Tick(*W->findChild<QListWidget *>(QStringLiteral("lstVrednostiX")), choice.XValues);
    Tick(*W->findChild<QListWidget *>(QStringLiteral("lstVrednostiKrivulj")), choice.CurveValues);
    W->findChild<QLineEdit *>(QStringLiteral("edtSeme"))->setText(QString::number(seed));
    W->findChild<QSpinBox *>(QStringLiteral("spnDostopov"))->setValue(accesses);
  }
  ~TWindow() { delete W.data(); }
  TWindow(const TWindow &) = delete;
  TWindow &operator=(const TWindow &) = delete;
  TfrmPrimerjava *operator->() const { return W; }
  QPushButton *Button(const char *name) const {
    return W->findChild<QPushButton *>(QString::fromLatin1(name));
  }
  QString Status() const { return W->findChild<QLabel *>(QStringLiteral("lblStanje"))->text(); }
  // Zaženi, and every row finished.
  bool RunToEnd() const {
    QSignalSpy ended(W.data(), &TfrmPrimerjava::RunEnded);
    Button("btnZazeni")->click();
    return ended.wait(60000) || ended.count() == 1;
  }
  QString Cell(std::size_t row, int column) const {
    const TComparisonTable &t = W->Table();
    return t.data(t.index(static_cast<int>(row), column)).toString();
  }
  QString HitRatioCell(std::size_t row) const {
    return Cell(row, W->Table().SettingColumns() + TComparisonTable::fgHitRatio);
  }
};

// Answers the next message box that comes up with the button whose text is answer; the text of
// the question lands in asked.
void AnswerNextQuestion(const QString &answer, QString *asked) {
  auto *poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, asked] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) return;
    *asked = box->text();
    for (QAbstractButton *button : box->buttons())
      if (button->text().remove(u'&') == answer) button->click();
    poll->deleteLater();
  });
  poll->start(10);
}

TSimSettings RandomAddresses() {
  TSimSettings s;
  s.AddressPattern = apRandom;
  s.MemorySize = 262144;
  s.RunMode = rmStep;
  return s;
}

} // namespace

class TestCompare : public QObject {
  Q_OBJECT

private slots:
  void offeredValues_data() {
    QTest::addColumn<TSimSettings>("base");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<int>("other"); // -1: no second parameter
    QTest::addColumn<QStringList>("offered");
    const TSimSettings defaults;
    TSimSettings smallMemory;
    smallMemory.MemorySize = 262144;
    TSimSettings eightBlocks;
    eightBlocks.CacheSize = 1024;
    eightBlocks.BlockSize = 128;
    const QStringList allCaches{"1 kb",  "2 kb",   "4 kb",   "8 kb",   "16 kb", "32 kb",
                                "64 kb", "128 kb", "256 kb", "512 kb", "1 Mb"};
    QTest::newRow("every cache size") << defaults << int(P::CacheSize) << -1 << allCaches;
    QTest::newRow("no cache larger than the memory")
        << smallMemory << int(P::CacheSize) << -1 << allCaches.mid(0, 9);
    QTest::newRow("blocks up to the cache")
        << defaults << int(P::BlockSize) << -1
        << QStringList{"16 b", "32 b", "64 b", "128 b", "256 b", "512 b", "1 kb", "2 kb"};
    QTest::newRow("every block, with the cache size varied")
        << defaults << int(P::BlockSize) << int(P::CacheSize)
        << QStringList{"16 b", "32 b", "64 b", "128 b", "256 b", "512 b",
                       "1 kb", "2 kb", "4 kb", "8 kb",  "16 kb"};
    QTest::newRow("bus up to the block")
        << defaults << int(P::LineWidth) << -1
        << QStringList{"8 bit", "16 bit", "32 bit", "64 bit", "128 bit"};
    QTest::newRow("word up to the block")
        << defaults << int(P::WordSize) << -1
        << QStringList{"8 bit", "16 bit", "32 bit", "64 bit", "128 bit"};
    QTest::newRow("no more sets than blocks")
        << eightBlocks << int(P::AssociativityBySets) << -1
        << QStringList{"direktni", "set asociativni, 8 setov", "set asociativni, 4 seti",
                       "set asociativni, 2 seta", "asociativni"};
    QTest::newRow("sets, with the block size varied")
        << eightBlocks << int(P::AssociativityBySets) << int(P::BlockSize)
        << QStringList{"direktni",
                       "set asociativni, 64 setov",
                       "set asociativni, 32 setov",
                       "set asociativni, 16 setov",
                       "set asociativni, 8 setov",
                       "set asociativni, 4 seti",
                       "set asociativni, 2 seta",
                       "asociativni"};
    // As many ways as blocks are the fully associative cache, which its own value stands for.
    QTest::newRow("ways up to half the blocks")
        << eightBlocks << int(P::Associativity) << -1
        << QStringList{"direktni", "set asociativni, 2 poti", "set asociativni, 4 poti",
                       "asociativni"};
    QTest::newRow("ways, with the block size varied")
        << eightBlocks << int(P::Associativity) << int(P::BlockSize)
        << QStringList{"direktni",
                       "set asociativni, 2 poti",
                       "set asociativni, 4 poti",
                       "set asociativni, 8 poti",
                       "set asociativni, 16 poti",
                       "set asociativni, 32 poti",
                       "asociativni"};
    // The settings window's labels; the policies the engine does not run yet are not offered.
    QTest::newRow("policies") << defaults << int(P::Replacement) << -1
                              << QStringList{"naključna",    "FIFO",  "LFU (po režah)", "LRU",
                                             "PLRU (drevo)", "SRRIP", "OPT (Bélády)"};
  }
  void offeredValues() {
    QFETCH(TSimSettings, base);
    QFETCH(int, parameter);
    QFETCH(int, other);
    QFETCH(QStringList, offered);
    const std::optional<P> second =
        other < 0 ? std::nullopt : std::optional<P>(static_cast<P>(other));
    QCOMPARE(
        Labels(static_cast<P>(parameter), OfferedValues(base, static_cast<P>(parameter), second)),
        offered);
  }

  void windowOffersValuesOfTheChosenAxes() {
    TSimSettings base;
    base.MemorySize = 262144;
    TWindow w(base, {P::CacheSize, {}, std::nullopt, {}});
    auto *xValues = w->findChild<QListWidget *>(QStringLiteral("lstVrednostiX"));
    auto *curveValues = w->findChild<QListWidget *>(QStringLiteral("lstVrednostiKrivulj"));
    auto *curves = w->findChild<QComboBox *>(QStringLiteral("cbKrivulje"));
    QCOMPARE(Offered(*xValues).size(), 9); // 1 kb to the 256 kb memory
    QVERIFY(!curveValues->isEnabled());
    QCOMPARE(curves->findData(static_cast<int>(P::CacheSize)), -1); // not across and along
    // Across, the block sizes up to the 2 kb cache; with the cache size along, every block size
    // that some cache holds.
    auto *x = w->findChild<QComboBox *>(QStringLiteral("cbOsX"));
    x->setCurrentIndex(x->findData(static_cast<int>(P::BlockSize)));
    QCOMPARE(Offered(*xValues).size(), 8);
    QCOMPARE(Offered(*xValues).last(), QStringLiteral("2 kb"));
    Tick(*xValues, {"16 b", "32 b"});
    curves->setCurrentIndex(curves->findData(static_cast<int>(P::CacheSize)));
    QCOMPARE(Offered(*xValues).size(), 11);
    QCOMPARE(Offered(*xValues).last(), QStringLiteral("16 kb"));
    QCOMPARE(xValues->item(0)->checkState(), Qt::Checked); // the ticks stay
    QCOMPARE(xValues->item(2)->checkState(), Qt::Unchecked);
    QCOMPARE(xValues->item(10)->checkState(), Qt::Checked); // new to the list
    QVERIFY(curveValues->isEnabled());
    QCOMPARE(Offered(*curveValues).size(), 9);
  }

  void rowsCombineTheValuesXSlowest() {
    TSimSettings base;
    base.Sets = 8;
    const TComparisonAxis x{P::AssociativityBySets,
                            {ValueNamed(P::AssociativityBySets, "direktni"),
                             ValueNamed(P::AssociativityBySets, "set asociativni, 4 seti"),
                             ValueNamed(P::AssociativityBySets, "asociativni")}};
    const TComparisonAxis curves{P::Replacement, {1, 2}};
    auto rows = ComparisonRows(base, x, curves);
    QVERIFY(std::holds_alternative<std::vector<TComparisonRow>>(rows));
    const auto &list = std::get<std::vector<TComparisonRow>>(rows);
    QCOMPARE(list.size(), 6u);
    const std::tuple<TOrganization, std::uint32_t, TReplacement> want[] = {
        {orDirect, 8, rpFIFO},        {orDirect, 8, rpLFU},       {orSetAssociative, 4, rpFIFO},
        {orSetAssociative, 4, rpLFU}, {orAssociative, 8, rpFIFO}, {orAssociative, 8, rpLFU}};
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto &[organization, sets, replacement] = want[i];
      QCOMPARE(list[i].Settings.Organization, organization);
      QCOMPARE(list[i].Settings.Sets, sets);
      QCOMPARE(list[i].Settings.Replacement, replacement);
      QCOMPARE(list[i].XValue, x.Values[i / 2]);
      QCOMPARE(*list[i].CurveValue, curves.Values[i % 2]);
      QCOMPARE(list[i].Settings.CacheSize, base.CacheSize); // the rest as in base
    }
  }

  // Ways on one axis, the cache size on the other: each size's sets follow its blocks.
  void waysKeepTheirCountAcrossSizes() {
    const TComparisonAxis x{P::CacheSize,
                            {ValueNamed(P::CacheSize, "1 kb"), ValueNamed(P::CacheSize, "4 kb"),
                             ValueNamed(P::CacheSize, "16 kb")}};
    const TComparisonAxis curves{P::Associativity,
                                 {ValueNamed(P::Associativity, "set asociativni, 4 poti")}};
    const auto rows = ComparisonRows(TSimSettings{}, x, curves);
    const auto &list = std::get<std::vector<TComparisonRow>>(rows);
    QCOMPARE(list.size(), 3u);
    const std::uint32_t sets[] = {16, 64, 256};
    for (std::size_t i = 0; i < list.size(); ++i) {
      QCOMPARE(list[i].Settings.Organization, orSetAssociative);
      QCOMPARE(list[i].Settings.Sets, sets[i]);
      QVERIFY(!CheckSettings(list[i].Settings));
    }
  }

  // OPT among the curves is the reference: dashed and named so; the other policies are not.
  void optIsTheReferenceCurve() {
    TComparisonTable table;
    table.Reset({P::CacheSize, {0}},
                TComparisonAxis{P::Replacement,
                                {ValueNamed(P::Replacement, "FIFO"),
                                 ValueNamed(P::Replacement, "OPT (Bélády)")}},
                {});
    TComparisonChart chart;
    chart.Show(table, TComparisonMeasure::HitRatio);
    const QList<QAbstractSeries *> series = chart.chart()->series();
    QCOMPARE(series.size(), 2);
    const auto *fifo = qobject_cast<QLineSeries *>(series[0]);
    const auto *opt = qobject_cast<QLineSeries *>(series[1]);
    QCOMPARE(fifo->name(), QStringLiteral("FIFO"));
    QCOMPARE(fifo->pen().style(), Qt::SolidLine);
    QCOMPARE(opt->name(), QStringLiteral("OPT (Bélády), referenčna meja"));
    QCOMPARE(opt->pen().style(), Qt::DashLine);
  }

  // OPT is exact only within what it sees ahead: a finished run with OPT among its
  // configurations says how far that is; one without says nothing of it.
  void optRunSaysHowFarItSees() {
    for (const bool withOpt : {true, false}) {
      TWindow w(TSimSettings{}, {P::CacheSize,
                                 {"1 kb", "2 kb"},
                                 P::Replacement,
                                 {"FIFO", withOpt ? "OPT (Bélády)" : "LRU"}});
      QVERIFY(w.RunToEnd());
      QVERIFY(w.Status().startsWith(QStringLiteral("Končano")));
      QCOMPARE(
          w.Status().endsWith(QStringLiteral(
              "Dostopi, ki jih OPT vidi naprej: 4\u202F194\u202F304; za krajši tok je točen.")),
          withOpt);
    }
  }

  void refusedCombinationsAreRows() {
    TSimSettings base;
    base.CacheSize = 1024;
    base.BlockSize = 128;
    TWindow w(base, {P::CacheSize,
                     {"1 kb", "2 kb"},
                     P::AssociativityBySets,
                     {"set asociativni, 8 setov", "set asociativni, 16 setov"}});
    QVERIFY(w.RunToEnd());
    const TComparisonTable &t = w->Table();
    QCOMPARE(t.RowCount(), 4u);
    // 1 kb holds 8 blocks of 128 bytes: 8 sets fit, 16 do not; 2 kb holds 16. The rows take the
    // values in their order, 16 sets before 8.
    const TState want[] = {TState::Refused, TState::Done, TState::Done, TState::Done};
    for (std::size_t row = 0; row < 4; ++row) {
      QCOMPARE(t.State(row), want[row]);
      if (want[row] == TState::Refused)
        QVERIFY2(w.HitRatioCell(row).startsWith(QStringLiteral("zavrnjeno: ")),
                 qPrintable(w.HitRatioCell(row)));
    }
    QCOMPARE(t.Outcome(0).Refused->Fault, TSettingsFault::MoreSetsThanBlocks);
    QVERIFY(w.Status().startsWith(QStringLiteral("Končano")));
    // A refused row cannot be simulated.
    auto *table = w->findChild<QTableView *>(QStringLiteral("tblRezultati"));
    table->setCurrentIndex(table->model()->index(0, 0));
    QVERIFY(!w.Button("btnOdpriVSimulaciji")->isEnabled());
    QCOMPARE(w->btnOdpriVSimulacijiClick(), nullptr);
  }

  void cleanup() { QLocale::setDefault(QLocale::c()); }

  void figuresEqualARunAlone_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("point");
    QTest::newRow("C") << QLocale::c() << QStringLiteral(".");
    QTest::newRow("Slovenian") << QLocale(QLocale::Slovenian, QLocale::Slovenia)
                               << QStringLiteral(",");
  }
  void figuresEqualARunAlone() {
    QFETCH(QLocale, locale);
    QFETCH(QString, point);
    QLocale::setDefault(locale);
    TWindow w(
        RandomAddresses(),
        {P::CacheSize, {"1 kb", "4 kb", "16 kb"}, P::Replacement, {"naključna", "LFU (po režah)"}},
        12345, 5000);
    QVERIFY(w.RunToEnd());
    const TComparisonTable &t = w->Table();
    QCOMPARE(t.RowCount(), 6u);
    const TRunStream stream{nullptr, 12345, 5000};
    for (std::size_t row = 0; row < t.RowCount(); ++row) {
      const TRunOutcome alone = RunConfiguration(t.Row(row).Settings, stream);
      QCOMPARE(t.Outcome(row).Figures, alone.Figures);
      const TRunFigures &f = alone.Figures;
      QCOMPARE(w.HitRatioCell(row),
               QString::fromStdString(FormatHitRatio(f.Hits, f.Addresses, point.toStdString())));
      const int figures = t.SettingColumns();
      QCOMPARE(w.Cell(row, figures + TComparisonTable::fgAverageAccessTime),
               GroupedNumber(*f.AverageAccessTimeNs) + QStringLiteral(" ns"));
      QCOMPARE(w.Cell(row, figures + TComparisonTable::fgTraffic),
               GroupedNumber(f.MemoryAccesses * t.Row(row).Settings.BlockSize));
      QCOMPARE(w.Cell(row, figures + TComparisonTable::fgConflictMisses),
               GroupedNumber(f.ConflictMisses));
    }
    // Different configurations do differ: the figures are not all one run's.
    QVERIFY(t.Outcome(0).Figures.Hits != t.Outcome(4).Figures.Hits);
    QCOMPARE(w.Cell(0, 0), QStringLiteral("1 kb"));
    QCOMPARE(w.Cell(1, 1), QStringLiteral("LFU (po režah)"));
  }

  // A fully associative LRU cache that allocates on writes hits exactly the accesses whose reuse
  // distance is below its block count, so a hit or miss ratio over the cache size comes from one
  // pass over the stream; every other comparison runs each configuration. Either way each point
  // equals a run alone, and only the one-pass rows say so.
  void missCurveFromOnePass_data() {
    QTest::addColumn<TSimSettings>("base");
    QTest::addColumn<int>("x");
    QTest::addColumn<QStringList>("xValues");
    QTest::addColumn<int>("curve"); // -1: none
    QTest::addColumn<QStringList>("curveValues");
    QTest::addColumn<int>("measure");
    QTest::addColumn<bool>("fromTrace");
    QTest::addColumn<int>("onePassRows");
    TSimSettings lru = RandomAddresses();
    lru.Replacement = rpLRU;
    lru.WritePercent = 30;
    TSimSettings fifo = lru;
    fifo.Replacement = rpFIFO;
    const QStringList sizes = {"1 kb", "4 kb", "16 kb", "64 kb"};
    const int cacheSize = static_cast<int>(P::CacheSize);
    const int hit = static_cast<int>(TComparisonMeasure::HitRatio);
    QTest::newRow("hit ratio") << lru << cacheSize << sizes << -1 << QStringList() << hit << false
                               << 4;
    QTest::newRow("miss ratio of a trace")
        << lru << cacheSize << sizes << -1 << QStringList()
        << static_cast<int>(TComparisonMeasure::MissRatio) << true << 4;
    // Write-around leaves a write miss out of the cache: those rows run.
    QTest::newRow("beside write-around")
        << lru << cacheSize << sizes << static_cast<int>(P::WriteMiss)
        << QStringList{"pisalna zamenjava", "pisanje naokrog"} << hit << false << 4;
    QTest::newRow("FIFO") << fifo << cacheSize << sizes << -1 << QStringList() << hit << false << 0;
    QTest::newRow("average access time")
        << lru << cacheSize << sizes << -1 << QStringList()
        << static_cast<int>(TComparisonMeasure::AverageAccessTime) << false << 0;
    QTest::newRow("block size on x")
        << lru << static_cast<int>(P::BlockSize) << QStringList{"16 b", "64 b"} << -1
        << QStringList() << hit << false << 0;
  }
  void missCurveFromOnePass() {
    QFETCH(TSimSettings, base);
    QFETCH(int, x);
    QFETCH(QStringList, xValues);
    QFETCH(int, curve);
    QFETCH(QStringList, curveValues);
    QFETCH(int, measure);
    QFETCH(bool, fromTrace);
    QFETCH(int, onePassRows);
    // Loops over 1,200 words with a table between: reuse on both sides of several sizes.
    auto trace = std::make_shared<TTrace>();
    for (int round = 0; round < 3; ++round)
      for (std::uint32_t i = 0; i < 1200; ++i) {
        trace->Accesses.push_back({0x8000 + i * 8, i % 4 == 0});
        trace->Accesses.push_back({0x1000 + (i % 61) * 16, false});
      }
    const std::optional<P> curves = curve < 0 ? std::nullopt : std::optional(static_cast<P>(curve));
    TWindow w(base, {static_cast<P>(x), xValues, curves, curveValues}, 77, 6000,
              fromTrace ? TSimulationSource{trace, QStringLiteral("zanka.trace"), std::nullopt}
                        : TSimulationSource{});
    auto *y = w->findChild<QComboBox *>(QStringLiteral("cbOsY"));
    y->setCurrentIndex(y->findData(measure));
    QVERIFY(w.RunToEnd());
    const TComparisonTable &t = w->Table();
    const TRunStream stream{fromTrace ? trace : nullptr, 77, 6000};
    int onePass = 0;
    std::set<std::int64_t> hits;
    for (std::size_t row = 0; row < t.RowCount(); ++row) {
      const TRunOutcome alone = RunConfiguration(t.Row(row).Settings, stream);
      const TRunOutcome &shown = t.Outcome(row);
      QCOMPARE(t.State(row), TState::Done);
      QCOMPARE(shown.Figures.Addresses, alone.Figures.Addresses);
      QCOMPARE(shown.Figures.Hits, alone.Figures.Hits);
      hits.insert(alone.Figures.Hits);
      const QString time = w.Cell(row, t.SettingColumns() + TComparisonTable::fgAverageAccessTime);
      if (shown.FromMissCurve) {
        ++onePass;
        QCOMPARE(t.Row(row).Settings.WriteMiss, mpWriteAllocate);
        // A figure the pass does not count is never written as a number.
        QCOMPARE(time, QStringLiteral("ni izračunano"));
        QCOMPARE(MeasureValue(shown, TComparisonMeasure::Traffic), std::nullopt);
      } else {
        QCOMPARE(shown.Figures, alone.Figures);
        QCOMPARE(time, GroupedNumber(*alone.Figures.AverageAccessTimeNs) + QStringLiteral(" ns"));
      }
    }
    QCOMPARE(onePass, onePassRows);
    QVERIFY(hits.size() > 1); // the sizes differ: not one figure repeated
    QCOMPARE(w.Status().contains(QStringLiteral("iz enega prehoda")), onePassRows > 0);
    // In CSV the uncounted figures are empty and the last column says why.
    const QList<QByteArray> lines = t.Csv().split('\n');
    const QByteArray note = "iz enega prehoda: le verjetnost zadetka";
    QCOMPARE(std::count_if(lines.begin(), lines.end(),
                           [&](const QByteArray &line) { return line.contains(note); }),
             onePassRows);
  }

  // Each measure is its figure of the table of figures, in the window's locale; the time only
  // where both access times are whole numbers. 8-byte transfers of 32-byte blocks: the traffic
  // counts four transfers a memory access.
  void measuresAreTheTablesFigures() {
    const QLocale slovenian(QLocale::Slovenian, QLocale::Slovenia);
    TSimSettings settings = RandomAddresses();
    settings.BlockSize = 32;
    settings.LineWidth = 8;
    settings.CacheAccessTime = "7";
    settings.MemAccessTime = "$3D";
    const TRunOutcome ran = RunConfiguration(settings, TRunStream{nullptr, 99, 3000});
    const TFigureTable figures(ran.Figures, AccessTimesOf(settings), ",");
    QVERIFY(figures[TFigureId::Hits].Part > 0 && figures[TFigureId::MemoryAccesses].Part > 0);
    QCOMPARE(figures[TFigureId::TrafficBytes].Part, ran.Figures.MemoryAccesses * 32);
    QCOMPARE(figures[TFigureId::AverageAccessTime].Part, *ran.Figures.AverageAccessTimeNs);
    for (const TComparisonMeasure measure : ComparisonMeasures) {
      const TLevelFigure &figure = figures[FigureOfMeasure(measure)];
      QCOMPARE(MeasureValue(ran, measure), std::optional(figure.Value()));
      const QString text = MeasureText(ran, measure, slovenian);
      switch (measure) {
      case TComparisonMeasure::HitRatio:
      case TComparisonMeasure::MissRatio:
        QCOMPARE(text, QString::fromStdString(figure.Text));
        break;
      case TComparisonMeasure::AverageAccessTime:
        QCOMPARE(text, NumberText(figure.Part, slovenian) + QStringLiteral(" ns"));
        break;
      case TComparisonMeasure::Traffic:
        QCOMPARE(text, NumberText(figure.Part, slovenian));
        break;
      default: // the levels' measures are HierarchyMeasures'
        QFAIL("a single cache's measure has a figure of its own");
      }
    }
    settings.MemAccessTime = "6,1";
    const TRunOutcome noTime = RunConfiguration(settings, TRunStream{nullptr, 99, 3000});
    QCOMPARE(MeasureValue(noTime, TComparisonMeasure::AverageAccessTime), std::nullopt);
    QCOMPARE(MeasureText(noTime, TComparisonMeasure::AverageAccessTime, slovenian), QString());
  }

  void sortingByAColumn() {
    TWindow w(RandomAddresses(),
              {P::CacheSize, {"1 kb", "4 kb", "16 kb", "64 kb"}, std::nullopt, {}}, 5, 100000);
    QVERIFY(w.RunToEnd());
    auto *table = w->findChild<QTableView *>(QStringLiteral("tblRezultati"));
    const int column = w->Table().SettingColumns() + TComparisonTable::fgHitRatio;
    table->sortByColumn(column, Qt::DescendingOrder);
    QAbstractItemModel *shown = table->model();
    for (int row = 1; row < shown->rowCount(); ++row)
      QVERIFY(shown->index(row - 1, column).data(TComparisonTable::SortRole).toDouble() >=
              shown->index(row, column).data(TComparisonTable::SortRole).toDouble());
    QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("64 kb"));
  }

  void cancelledRunDeliversNothing() {
    // Refused configurations end at once: their results are on their way when Cancel comes.
    TSimSettings refused;
    refused.BlockSize = 4096; // larger than the 2 kb cache
    TComparisonRun run(std::vector<TSimSettings>(200, refused), TRunStream{nullptr, 0, 1000}, 2);
    QSignalSpy finished(&run, &TComparisonRun::Finished);
    QSignalSpy ended(&run, &TComparisonRun::Ended);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // no event is handled meanwhile
    run.Cancel();
    QVERIFY(ended.wait(10000) || ended.count() == 1);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(ended.first().first().toBool(), true);
  }

  void cancelStopsTheWorkers() {
    // A hundred million accesses each would take many seconds; a cancel ends them in a few
    // thousand accesses.
    TComparisonRun run(std::vector<TSimSettings>(4, TSimSettings{}),
                       TRunStream{nullptr, 0, 100000000}, 4);
    QSignalSpy ended(&run, &TComparisonRun::Ended);
    QTest::qWait(20);
    run.Cancel();
    QVERIFY(ended.wait(10000) || ended.count() == 1);
    QVERIFY(!run.IsRunning());
  }

  void cancelKeepsTheFinishedRows() {
    // The refused row ends at once; the others run for a hundred million accesses.
    TWindow w(TSimSettings{}, {P::CacheSize, {"1 kb", "2 kb"}, P::BlockSize, {"16 b", "2 kb"}}, 3,
              100000000);
    QSignalSpy ended(w.W.data(), &TfrmPrimerjava::RunEnded);
    w.Button("btnZazeni")->click();
    QVERIFY(w->IsRunning());
    QVERIFY(!w.Button("btnZazeni")->isEnabled());
    QTRY_COMPARE(w->Table().FinishedCount(), 1u);
    QCOMPARE(w->Table().State(1), TState::Refused);
    w.Button("btnPrekini")->click();
    QCOMPARE(ended.count(), 1);
    QVERIFY(!w->IsRunning());
    QVERIFY(w.Button("btnZazeni")->isEnabled());
    QVERIFY(!w.Button("btnPrekini")->isEnabled());
    QTest::qWait(300);
    const TComparisonTable &t = w->Table();
    QCOMPARE(t.FinishedCount(), 1u);
    for (const std::size_t row : {0u, 2u, 3u}) {
      QCOMPARE(t.State(row), TState::Cancelled);
      QCOMPARE(w.HitRatioCell(row), QStringLiteral("prekinjeno"));
    }
    QCOMPARE(t.State(1), TState::Refused);
    QVERIFY(w.Status().startsWith(QStringLiteral("Prekinjeno")));
    QCOMPARE(ended.count(), 1);
    // A new run starts cleanly behind the cancelled one.
    w->findChild<QSpinBox *>(QStringLiteral("spnDostopov"))->setValue(1000);
    QVERIFY(w.RunToEnd());
    QCOMPARE(w->Table().FinishedCount(), 4u);
  }

  void closingDuringARunAsksFirst() {
    auto *w = new TWindow(TSimSettings{},
                          {P::CacheSize, {"1 kb", "2 kb", "4 kb"}, std::nullopt, {}}, 1, 100000000);
    QPointer<TfrmPrimerjava> window = w->W;
    w->Button("btnZazeni")->click();
    QVERIFY(window->IsRunning());
    QString asked;
    // Esc, as a stray key: the answer "Ne" keeps the window and its run.
    AnswerNextQuestion(QStringLiteral("Ne"), &asked);
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(asked.contains(QStringLiteral("še teče")));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->IsRunning());
    // "Da" cancels, waits for the worker, and the window deletes itself.
    asked.clear();
    AnswerNextQuestion(QStringLiteral("Da"), &asked);
    window->close();
    QVERIFY(!asked.isEmpty());
    QTRY_VERIFY(window.isNull());
    delete w;
  }

  // What a window opened from the settings window leaves there when it closes, the next one
  // opened from it shows: the choices, the seed, the results and their order.
  void sessionKeepsTheWindowsState() {
    QWidget owner;
    auto *first = new TfrmPrimerjava(RandomAddresses(), {}, &owner);
    first->show();
    auto *x = first->findChild<QComboBox *>(QStringLiteral("cbOsX"));
    x->setCurrentIndex(x->findData(static_cast<int>(P::BlockSize)));
    auto *curves = first->findChild<QComboBox *>(QStringLiteral("cbKrivulje"));
    curves->setCurrentIndex(curves->findData(static_cast<int>(P::Replacement)));
    Tick(*first->findChild<QListWidget *>(QStringLiteral("lstVrednostiX")), {"16 b", "64 b"});
    Tick(*first->findChild<QListWidget *>(QStringLiteral("lstVrednostiKrivulj")),
         {"LFU (po režah)"});
    first->findChild<QLineEdit *>(QStringLiteral("edtSeme"))->setText(QStringLiteral("4242"));
    first->findChild<QSpinBox *>(QStringLiteral("spnDostopov"))->setValue(3000);
    auto *y = first->findChild<QComboBox *>(QStringLiteral("cbOsY"));
    y->setCurrentIndex(y->findData(static_cast<int>(TComparisonMeasure::Traffic)));
    QSignalSpy ended(first, &TfrmPrimerjava::RunEnded);
    first->findChild<QPushButton *>(QStringLiteral("btnZazeni"))->click();
    QVERIFY(ended.wait(60000) || ended.count() == 1);
    const int hitRatio = first->Table().SettingColumns() + TComparisonTable::fgHitRatio;
    first->findChild<QTableView *>(QStringLiteral("tblRezultati"))
        ->sortByColumn(hitRatio, Qt::DescendingOrder);
    const QString status = first->findChild<QLabel *>(QStringLiteral("lblStanje"))->text();
    const QByteArray csv = first->Table().Csv();
    QPointer<TfrmPrimerjava> closed = first;
    QTest::keyClick(first, Qt::Key_Escape);
    QTRY_VERIFY(closed.isNull());

    TfrmPrimerjava second(TSimSettings{}, {}, &owner);
    QCOMPARE(second.findChild<QComboBox *>(QStringLiteral("cbOsX"))->currentData().toInt(),
             static_cast<int>(P::BlockSize));
    QCOMPARE(second.findChild<QComboBox *>(QStringLiteral("cbKrivulje"))->currentData().toInt(),
             static_cast<int>(P::Replacement));
    const auto ticked = [&second](const char *name) {
      QStringList labels;
      const auto *list = second.findChild<QListWidget *>(QString::fromLatin1(name));
      for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) labels << list->item(i)->text();
      return labels;
    };
    QCOMPARE(ticked("lstVrednostiX"), (QStringList{"16 b", "64 b"}));
    QCOMPARE(ticked("lstVrednostiKrivulj"), QStringList{"LFU (po režah)"});
    QCOMPARE(second.findChild<QLineEdit *>(QStringLiteral("edtSeme"))->text(), "4242");
    QCOMPARE(second.findChild<QSpinBox *>(QStringLiteral("spnDostopov"))->value(), 3000);
    QCOMPARE(second.findChild<QComboBox *>(QStringLiteral("cbOsY"))->currentData().toInt(),
             static_cast<int>(TComparisonMeasure::Traffic));
    QCOMPARE(second.Table().RowCount(), 2u);
    QCOMPARE(second.Table().Csv(), csv);
    QCOMPARE(second.findChild<QLabel *>(QStringLiteral("lblStanje"))->text(), status);
    const QHeaderView *header =
        second.findChild<QTableView *>(QStringLiteral("tblRezultati"))->horizontalHeader();
    QCOMPARE(header->sortIndicatorSection(), hitRatio);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(second.Chart().chart()->series().size(), 1);
    // A window of another owner starts afresh.
    QWidget other;
    TfrmPrimerjava fresh(RandomAddresses(), {}, &other);
    QCOMPARE(fresh.Table().RowCount(), 0u);
  }

  void chartHasACurvePerValue() {
    TWindow w(RandomAddresses(),
              {P::CacheSize, {"1 kb", "4 kb", "16 kb"}, P::BlockSize, {"16 b", "32 b", "2 kb"}});
    QVERIFY(w.RunToEnd());
    const QChart *chart = w->Chart().chart();
    const QList<QAbstractSeries *> series = chart->series();
    QCOMPARE(series.size(), 3);
    QCOMPARE(series[0]->name(), QStringLiteral("16 b"));
    QCOMPARE(series[2]->name(), QStringLiteral("2 kb"));
    // 2 kb blocks fit only the 4 kb and 16 kb caches: 1 kb is refused and has no point.
    const auto *big = qobject_cast<QLineSeries *>(series[2]);
    QCOMPARE(big->count(), 2);
    QCOMPARE(big->at(0).x(), 12.0); // log2 of 4096
    const TComparisonTable &t = w->Table();
    const TRunFigures &f = t.Outcome(5).Figures; // 4 kb, 2 kb blocks
    QCOMPARE(big->at(0).y(), static_cast<double>(f.Hits) / static_cast<double>(f.Addresses));
    QVERIFY(w->Chart().PointToolTip(2, 0).contains(QString::fromStdString(
        FormatHitRatio(f.Hits, f.Addresses, QLocale().decimalPoint().toStdString()))));
    auto *axis = qobject_cast<QCategoryAxis *>(chart->axes(Qt::Horizontal).first());
    QVERIFY(axis);
    QCOMPARE(axis->categoriesLabels(), (QStringList{"1 kb", "4 kb", "16 kb"}));
    QVERIFY(chart->legend()->isVisible());
    // Up: the traffic in bytes.
    auto *y = w->findChild<QComboBox *>(QStringLiteral("cbOsY"));
    y->setCurrentIndex(y->findData(static_cast<int>(TComparisonMeasure::Traffic)));
    const auto *traffic = qobject_cast<QLineSeries *>(w->Chart().chart()->series()[2]);
    QCOMPARE(traffic->at(0).y(), static_cast<double>(f.MemoryAccesses * 2048));
  }

  // The hit ratios of a hundred random addresses are close to 0 and to each other: the
  // ticks up are still told apart, each by as many decimals as it needs.
  void ratioTicksToldApart() {
    TWindow w(RandomAddresses(),
              {P::Associativity,
               {"direktni", "set asociativni, 4 seti", "asociativni"},
               std::nullopt,
               {}},
              7, 100);
    QVERIFY(w.RunToEnd());
    const auto *y = qobject_cast<QValueAxis *>(w->Chart().chart()->axes(Qt::Vertical).first());
    QVERIFY(y && y->max() < 0.1);
    QStringList ticks;
    for (int i = 0; i < y->tickCount(); ++i)
      ticks << QString::asprintf(qPrintable(y->labelFormat()),
                                 y->min() + (y->max() - y->min()) * i / (y->tickCount() - 1));
    QCOMPARE(QSet<QString>(ticks.begin(), ticks.end()).size(), ticks.size());
  }

  // Every x label is read whole, at the window's design size and on small screens: nine cache
  // sizes leave a label too little room to stand level at 800 x 600, the associativities' long
  // labels even less, and none may be cut short.
  void xLabelsReadWhole_data() {
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("labels"); // as the axis writes the values, under its title
    QTest::addColumn<QSize>("client");
    const QStringList sizes{"1 kb",  "2 kb",  "4 kb",   "8 kb",  "16 kb",
                            "32 kb", "64 kb", "128 kb", "256 kb"};
    const QStringList ways{"direktni",
                           "set asociativni, 16 setov",
                           "set asociativni, 8 setov",
                           "set asociativni, 4 seti",
                           "set asociativni, 2 seta",
                           "asociativni"};
    const QStringList sets{"direktni", "16 setov", "8 setov", "4 seti", "2 seta", "asociativni"};
    const std::pair<const char *, QSize> clients[] = {{"design size", QSize(1180, 780)},
                                                      {"800 x 600", QSize(800, 570)},
                                                      {"800 x 600 at 1.5", QSize(533, 380)}};
    for (const auto &[name, client] : clients) {
      QTest::addRow("nine sizes, %s", name) << int(P::CacheSize) << sizes << sizes << client;
      QTest::addRow("associativities, %s", name)
          << int(P::AssociativityBySets) << ways << sets << client;
    }
  }
  void xLabelsReadWhole() {
    QFETCH(int, parameter);
    QFETCH(QStringList, values);
    QFETCH(QStringList, labels);
    QFETCH(QSize, client);
    TWindow w(RandomAddresses(), {P(parameter), values, std::nullopt, {}}, 7, 100);
    QVERIFY(w.RunToEnd());
    w->resize(client);
    // Laid out anew for that size: the chart narrower than the window, its plot within it.
    const QChart *chart = w->Chart().chart();
    QTRY_VERIFY(chart->size().width() < client.width() &&
                chart->plotArea().right() < chart->size().width());
    // The labels the chart shows, as it has laid them out: a label that does not fit is cut to
    // "..." or hidden.
    QCOMPARE(qobject_cast<QCategoryAxis *>(chart->axes(Qt::Horizontal).first())->categoriesLabels(),
             labels);
    const auto unreadable = [&w, &labels] {
      QStringList shown;
      for (const QGraphicsItem *item : w->Chart().scene()->items())
        if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item);
            text && text->isVisible())
          shown << text->toPlainText();
      QStringList missing;
      for (const QString &label : labels)
        if (!shown.contains(label)) missing << label;
      return missing.join(QStringLiteral(", "));
    };
    QTRY_COMPARE(unreadable(), QString());
  }

  void csvReadBack() {
    // Whatever the user's locale: a decimal point and no group separators.
    QLocale::setDefault(QLocale(QLocale::Slovenian, QLocale::Slovenia));
    TSimSettings base = RandomAddresses();
    base.BlockSize = 128;
    base.CacheAccessTime = "1,5"; // not a whole number: no average access time
    TWindow w(base, {P::CacheSize,
                     {"1 kb", "2 kb"},
                     P::AssociativityBySets,
                     {"set asociativni, 8 setov", "set asociativni, 16 setov"}});
    QVERIFY(w.RunToEnd());
    // Written in the order shown: by hit ratio, the best first.
    auto *table = w->findChild<QTableView *>(QStringLiteral("tblRezultati"));
    const int first = w->Table().SettingColumns();
    table->sortByColumn(first + TComparisonTable::fgHitRatio, Qt::DescendingOrder);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("primerjava.csv"));
    QVERIFY(w->ExportCsv(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QStringList> lines = ReadCsv(file.readAll());
    const TComparisonTable &t = w->Table();
    QCOMPARE(lines.size(), 1 + static_cast<int>(t.RowCount()));
    const int state = t.columnCount(); // a column of its own, after the figures
    QCOMPARE(lines[0].size(), t.columnCount() + 1);
    QCOMPARE(lines[0][0], QStringLiteral("Velikost predpomnilnika (b)"));
    QCOMPARE(lines[0][1], QStringLiteral("Asociativnost (število setov)"));
    QCOMPARE(lines[0][3], QStringLiteral("Povprečen čas dostopa"));
    QCOMPARE(lines[0][state], QStringLiteral("Stanje"));
    for (int shown = 0; shown < table->model()->rowCount(); ++shown) {
      const QStringList &cells = lines[shown + 1];
      const QModelIndex index = table->model()->index(shown, 0);
      const auto row = static_cast<std::size_t>(
          qobject_cast<const QSortFilterProxyModel *>(table->model())->mapToSource(index).row());
      QCOMPARE(cells[0], QString::number(t.Row(row).Settings.CacheSize)); // bytes, a number
      QCOMPARE(cells[1], index.siblingAtColumn(1).data().toString());
      if (t.State(row) == TState::Refused) {
        // The reason has commas of its own: the field is quoted and read back whole.
        QVERIFY(cells[state].startsWith(QStringLiteral("zavrnjeno: ")));
        QVERIFY(cells[state].contains(u','));
        QCOMPARE(cells[first], QString()); // the figure columns hold figures only
        continue;
      }
      QCOMPARE(cells[state], QString());
      const TRunFigures &f = t.Outcome(row).Figures;
      QCOMPARE(cells[first], QString::fromStdString(FormatHitRatio(f.Hits, f.Addresses, ".")));
      QCOMPARE(cells[first + TComparisonTable::fgAverageAccessTime], QStringLiteral("—"));
      QCOMPARE(cells[first + TComparisonTable::fgCompulsoryMisses].toLongLong(),
               f.CompulsoryMisses);
      QCOMPARE(cells[first + TComparisonTable::fgTraffic].toLongLong(),
               f.MemoryAccesses * t.Row(row).Settings.BlockSize);
      if (shown > 0 && !lines[shown][first].isEmpty())
        QVERIFY(lines[shown][first].toDouble() >= cells[first].toDouble());
    }
    QCOMPARE(t.State(0), TState::Refused);                                // 16 sets of 8 blocks
    QCOMPARE(lines.last()[state].left(10), QStringLiteral("zavrnjeno:")); // sorted below all
  }

  // The word and the bus are written in bits in the file too, as the table writes them.
  void csvWritesTheBusInBits() {
    const auto rows =
        ComparisonRows(TSimSettings{}, {P::LineWidth, {ValueNamed(P::LineWidth, "32 bit")}},
                       TComparisonAxis{P::WordSize, {ValueNamed(P::WordSize, "8 bit")}});
    TComparisonTable table;
    table.Reset({P::LineWidth, {ValueNamed(P::LineWidth, "32 bit")}},
                TComparisonAxis{P::WordSize, {ValueNamed(P::WordSize, "8 bit")}},
                std::get<std::vector<TComparisonRow>>(rows));
    const QList<QStringList> lines = ReadCsv(table.Csv());
    QCOMPARE(lines[0].mid(0, 2), (QStringList{"Širina vodila (bit)", "Dolžina besede (bit)"}));
    QCOMPARE(lines[1].mid(0, 2), (QStringList{"32", "8"}));
  }

  void cancelledRowsSayItInTheirOwnColumn() {
    TWindow w(TSimSettings{}, {P::CacheSize, {"1 kb", "2 kb"}, std::nullopt, {}}, 3, 100000000);
    w.Button("btnZazeni")->click();
    w.Button("btnPrekini")->click();
    const QList<QStringList> lines = ReadCsv(w->Table().Csv());
    QCOMPARE(lines.size(), 3);
    for (const QStringList &cells : lines.mid(1)) {
      QCOMPARE(cells.last(), QStringLiteral("prekinjeno"));
      QCOMPARE(cells[1], QString());
    }
  }

  void picturesAndUnwritableFiles() {
    TWindow w(RandomAddresses(),
              {P::CacheSize, {"1 kb", "2 kb"}, P::WriteHit, {"pisanje skozi", "pisanje nazaj"}});
    QVERIFY(w.RunToEnd());
    QTemporaryDir dir;
    QVERIFY(w->ExportPng(dir.filePath(QStringLiteral("graf.png"))));
    QVERIFY(!QImage(dir.filePath(QStringLiteral("graf.png"))).isNull());
    QVERIFY(w->ExportSvg(dir.filePath(QStringLiteral("graf.svg"))));
    QFile svg(dir.filePath(QStringLiteral("graf.svg")));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    QVERIFY(text.contains("<svg"));
    QVERIFY(text.contains("<path")); // drawn, not an empty picture
    const QString nowhere = dir.filePath(QStringLiteral("ni/mape.csv"));
    QVERIFY(!w->ExportCsv(nowhere));
    QVERIFY(w.Status().contains(QStringLiteral("ni mogoče zapisati")));
    QVERIFY(!w->ExportPng(dir.filePath(QStringLiteral("ni/mape.png"))));
  }

  void badSeedIsRefused() {
    TWindow w(TSimSettings{}, {P::CacheSize, {"1 kb"}, std::nullopt, {}});
    w->findChild<QLineEdit *>(QStringLiteral("edtSeme"))->setText(QStringLiteral("-1"));
    w.Button("btnZazeni")->click();
    QVERIFY(!w->IsRunning());
    QCOMPARE(w->Table().RowCount(), 0u);
    QVERIFY(w.Status().contains(QStringLiteral("Seme")));
    Tick(*w->findChild<QListWidget *>(QStringLiteral("lstVrednostiX")), {});
    w->findChild<QLineEdit *>(QStringLiteral("edtSeme"))->setText(QStringLiteral("1"));
    w.Button("btnZazeni")->click();
    QVERIFY(w.Status().contains(QStringLiteral("vsaj eno vrednost")));
  }

  void rowOpensInASimulation() {
    TSimSettings base = RandomAddresses();
    auto trace = std::make_shared<TTrace>();
    trace->Accesses = {{0x100, false}, {0x104, true}, {0x2000, false}};
    TWindow w(base,
              {P::AssociativityBySets, {"direktni", "set asociativni, 4 seti"}, std::nullopt, {}},
              99, 1000, TSimulationSource{trace, QStringLiteral("kratka.trace"), std::nullopt});
    QVERIFY(w->findChild<QRadioButton *>(QStringLiteral("rbSled"))->isChecked());
    QVERIFY(w.RunToEnd());
    QCOMPARE(w->Table().Outcome(0).Figures.Addresses, 3); // the trace's accesses, then its end
    auto *table = w->findChild<QTableView *>(QStringLiteral("tblRezultati"));
    table->setCurrentIndex(table->model()->index(1, 0));
    QVERIFY(w.Button("btnOdpriVSimulaciji")->isEnabled());
    QPointer<TfrmSimulation> simulation = w->btnOdpriVSimulacijiClick();
    QVERIFY(simulation);
    QVERIFY(simulation->isVisible());
    QVERIFY(simulation->HasModel());
    TSimSettings expected = w->Table().Row(1).Settings;
    expected.AddressCount = 1000; // the row's count of accesses
    QCOMPARE(simulation->Model().Settings(), expected);
    QCOMPARE(simulation->Model().Settings().Sets, 4u);
    QVERIFY(!simulation->windowTitle().contains(QStringLiteral("dostopi")));
    simulation->close();
    QTRY_VERIFY(simulation.isNull());
  }

  // A row's count of accesses goes with it into the simulation as far as the window's batch
  // goes; beyond, the window's title says what it runs.
  void rowCountCarriedIntoTheSimulation_data() {
    QTest::addColumn<int>("accesses");
    QTest::addColumn<int>("simulated");
    QTest::newRow("within the batch") << 250000 << 250000;
    QTest::newRow("beyond the batch") << 1200000 << 1000000;
  }
  void rowCountCarriedIntoTheSimulation() {
    QFETCH(int, accesses);
    TWindow w(RandomAddresses(), {P::CacheSize, {"1 kb"}, std::nullopt, {}}, 5, accesses);
    QVERIFY(w.RunToEnd());
    auto *table = w->findChild<QTableView *>(QStringLiteral("tblRezultati"));
    table->setCurrentIndex(table->model()->index(0, 0));
    QPointer<TfrmSimulation> simulation = w->btnOdpriVSimulacijiClick();
    QVERIFY(simulation && simulation->HasModel());
    QTEST(simulation->Model().Settings().AddressCount, "simulated");
    const QString note = QStringLiteral("dostopi: največ 1\u202F000\u202F000, v primerjavi "
                                        "1\u202F200\u202F000");
    QVERIFY2(simulation->windowTitle().endsWith(note) == (accesses > 1000000),
             qPrintable(simulation->windowTitle()));
    delete simulation.data();
  }

  void keyboardAndNames() {
    TWindow w(RandomAddresses(), {P::CacheSize, {"1 kb", "2 kb", "4 kb"}, std::nullopt, {}});
    // The status line says what it is for until it says how the run goes.
    const auto spoken = [&w] {
      return QAccessible::queryAccessibleInterface(
                 w->findChild<QLabel *>(QStringLiteral("lblStanje")))
          ->text(QAccessible::Name);
    };
    QCOMPARE(spoken(), QStringLiteral("Stanje primerjave"));
    QVERIFY(w.RunToEnd());
    QVERIFY(spoken().startsWith(QStringLiteral("Končano")));
    const auto name = [&w](const char *object) {
      return w->findChild<QWidget *>(object)->accessibleName();
    };
    QCOMPARE(name("cbOsX"), QStringLiteral("Os x"));
    QCOMPARE(name("cbKrivulje"), QStringLiteral("Krivulje"));
    QCOMPARE(name("cbOsY"), QStringLiteral("Os y"));
    for (const char *control : {"cbOsX", "cbKrivulje", "cbOsY", "edtSeme", "spnDostopov",
                                "btnZazeni", "btnPrekini", "btnIzvoziCsv", "btnOdpriVSimulaciji"})
      QVERIFY2(!w->findChild<QWidget *>(control)->toolTip().isEmpty(), control);

    // The arrows move within the table, Tab leaves it.
    auto *table = w->findChild<QTableView *>(QStringLiteral("tblRezultati"));
    w->activateWindow();
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 0));
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentIndex().row(), 1);
    QTest::keyClick(table, Qt::Key_Tab);
    QVERIFY(!table->hasFocus());
    QCOMPARE(table->currentIndex().row(), 1);
  }

  // Rows are as tall as their text: a comparison of a dozen sizes shows more than seven at once.
  void rowsAsTallAsTheirText() {
    TWindow w(TSimSettings{}, {P::CacheSize, {"1 kb"}, std::nullopt, {}});
    auto *table = w->findChild<QTableView *>(QStringLiteral("tblRezultati"));
    QVERIFY(w.RunToEnd());
    const int row = table->rowHeight(0);
    QVERIFY(row >= table->fontMetrics().height());
    QVERIFY2(table->viewport()->height() / row > 7, qPrintable(QString::number(row)));
  }

  // Konec ends the program only once no simulation is open, one opened from here included.
  void konecWaitsForTheSimulations() {
    TfrmMain main;
    main.show();
    auto *window = new TfrmPrimerjava(RandomAddresses(), {}, &main);
    window->show();
    Tick(*window->findChild<QListWidget *>(QStringLiteral("lstVrednostiX")), {"1 kb"});
    window->findChild<QSpinBox *>(QStringLiteral("spnDostopov"))->setValue(1000);
    QSignalSpy ended(window, &TfrmPrimerjava::RunEnded);
    window->btnZazeniClick();
    QVERIFY(ended.wait(60000) || ended.count() == 1);
    auto *table = window->findChild<QTableView *>(QStringLiteral("tblRezultati"));
    table->setCurrentIndex(table->model()->index(0, 0));
    QPointer<TfrmSimulation> simulation = window->btnOdpriVSimulacijiClick();
    QVERIFY(simulation);
    window->close(); // the simulation stays, as a window of the settings window
    QVERIFY(simulation && simulation->isVisible());
    auto *konec = main.findChild<QPushButton *>(QStringLiteral("btnClose"));
    konec->click();
    QVERIFY(main.isVisible());
    QTest::keyClick(&main, Qt::Key_Escape);
    QVERIFY(main.isVisible());
    simulation->close();
    QTRY_VERIFY(simulation.isNull());
    konec->click();
    QVERIFY(!main.isVisible());
  }

  // A level's parameter runs hierarchies: every row's levels are those of a hierarchy run alone
  // (L1 the base's cache, the lower levels their defaults with the chosen value), the measures
  // are their ratios and AMAT, and "brez L2" is the single cache's run.
  void levelAxesRunHierarchies_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<QStringList>("xValues");
    QTest::addColumn<int>("curve"); // -1: none
    QTest::addColumn<QStringList>("curveValues");
    QTest::newRow("L2's size") << int(P::L2CacheSize) << QStringList{"brez L2", "16 kb", "64 kb"}
                               << -1 << QStringList{};
    QTest::newRow("L1's size by L2's") << int(P::CacheSize) << QStringList{"1 kb", "4 kb"}
                                       << int(P::L2CacheSize) << QStringList{"brez L2", "32 kb"};
    QTest::newRow("L3's size") << int(P::L3CacheSize) << QStringList{"brez L3", "512 kb"} << -1
                               << QStringList{};
  }
  void levelAxesRunHierarchies() {
    QFETCH(int, x);
    QFETCH(QStringList, xValues);
    QFETCH(int, curve);
    QFETCH(QStringList, curveValues);
    TSimSettings base;
    base.AddressPattern = apSegment;
    base.MaxSegSize = 65536;
    base.MemorySize = 1 << 22;
    base.CacheSize = 2048;
    const std::optional<P> curves = curve < 0 ? std::nullopt : std::optional(P(curve));
    TWindow w(base, {P(x), xValues, curves, curveValues}, 7, 4000);
    QVERIFY2(w.RunToEnd(), qPrintable(w.Status()));
    const TComparisonTable &table = w->Table();
    QCOMPARE(table.RowCount(),
             std::size_t(xValues.size() * std::max<qsizetype>(1, curveValues.size())));
    // The bytes of a size label: "16 kb", "1 Mb".
    const auto bytes = [](const QString &label) {
      const QStringList parts = label.split(u' ');
      return parts[0].toUInt() * (parts[1] == QStringLiteral("Mb") ? 1048576U : 1024U);
    };
    bool someL2Hits = false;
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
      QCOMPARE(table.State(row), TState::Done);
      const TComparisonRow &r = table.Row(row);
      // The hierarchy as the row's labels say it, built here from the levels' defaults.
      THierarchySettings expected;
      expected.First = base;
      std::optional<std::uint32_t> l2 = 262144, l3; // 0: left out
      const auto take = [&](P parameter, std::size_t value) {
        const QString label = ParameterInfo(parameter).Values.at(value).Label;
        const std::uint32_t size = label.startsWith(QStringLiteral("brez")) ? 0 : bytes(label);
        if (parameter == P::CacheSize) expected.First.CacheSize = size;
        if (parameter == P::L2CacheSize) l2 = size;
        if (parameter == P::L3CacheSize) l3 = size;
      };
      take(P(x), r.XValue);
      if (curves) take(*curves, *r.CurveValue);
      ResolveWays(expected.First, false);
      for (const auto &[level, size] : {std::pair(1, l2), std::pair(2, l3)}) {
        if (!size || *size == 0) break;
        TSimSettings own = LowerLevelDefaults(
            expected.First, level,
            expected.Lower.empty() ? expected.First.BlockSize : expected.Lower.back().BlockSize);
        own.CacheSize = *size;
        ResolveWays(own, false);
        expected.Lower.push_back(own);
      }
      QVERIFY(r.Hierarchy);
      QCOMPARE(r.Hierarchy->Lower.size(), expected.Lower.size());
      SetRandomState(7);
      THierarchy hierarchy(expected, TModelOptions{.Explanation = TExplanation::ClassesOnly,
                                                   .Limits = TLimits::Exercises});
      hierarchy.RunAccesses(4000);
      const THierarchyOutcome *levels = table.Levels(row);
      QVERIFY(levels);
      QCOMPARE(levels->Levels.size(), hierarchy.LevelCount());
      for (std::size_t level = 0; level < hierarchy.LevelCount(); ++level)
        QVERIFY(levels->Levels[level] == hierarchy.Statistics(level));
      const TRunOutcome &outcome = table.Outcome(row);
      QCOMPARE(MeasureValue(outcome, levels, TComparisonMeasure::Amat), hierarchy.Amat());
      if (expected.Lower.empty()) {
        // Without its lower levels the row is the single cache's run.
        const TRunOutcome alone = RunConfiguration(expected.First, TRunStream{nullptr, 7, 4000});
        QVERIFY(outcome.Figures == alone.Figures);
        QCOMPARE(MeasureValue(outcome, levels, TComparisonMeasure::L2LocalMissRatio), std::nullopt);
        continue;
      }
      const TLevelStatistics &first = hierarchy.Statistics(0), &second = hierarchy.Statistics(1);
      someL2Hits = someL2Hits || second.Hits > 0;
      const auto misses = static_cast<double>(second.Addresses - second.Hits);
      QCOMPARE(MeasureValue(outcome, levels, TComparisonMeasure::L2LocalMissRatio),
               std::optional(misses / static_cast<double>(second.Addresses)));
      QCOMPARE(MeasureValue(outcome, levels, TComparisonMeasure::L2GlobalMissRatio),
               std::optional(misses / static_cast<double>(first.Addresses)));
      QCOMPARE(MeasureValue(outcome, levels, TComparisonMeasure::L3LocalMissRatio).has_value(),
               hierarchy.LevelCount() == 3);
    }
    QVERIFY(someL2Hits);
    // After the first level's figures: each lower level's two ratios, then the AMAT.
    const int levelColumns =
        table.columnCount() - table.SettingColumns() - TComparisonTable::FigureCount;
    QCOMPARE(levelColumns, P(x) == P::L3CacheSize ? 5 : 3);
    QCOMPARE(table.headerData(table.columnCount() - 1, Qt::Horizontal).toString(),
             QStringLiteral("AMAT"));
  }

  // A level's size offers the level left out first, and only the sizes that run.
  void levelSizesStartWithTheLevelLeftOut() {
    TWindow w(RandomAddresses(), {P::L2CacheSize, {}, std::nullopt, {}});
    const QStringList offered =
        Offered(*w->findChild<QListWidget *>(QStringLiteral("lstVrednostiX")));
    QCOMPARE(offered.value(0), QStringLiteral("brez L2"));
    QCOMPARE(offered.value(1), QStringLiteral("4 kb"));
    // No level larger than the memory of 256 kb.
    QVERIFY(offered.contains(QStringLiteral("256 kb")));
    QVERIFY(!offered.contains(QStringLiteral("512 kb")));
  }
};

QTEST_MAIN(TestCompare)
#include "tst_compare.moc"
