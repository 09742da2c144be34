// The reuse distances in the analysis window: "Ponovna uporaba" (the histogram, the mean and
// median, the miss-ratio curve and the hit ratio read off) and the history's column on a trace
// worked by hand, both after steps back and forth; the distances held against a plain count of
// distinct blocks over random steps and steps back and across a history that drops its oldest
// accesses; the note under write-around; the page's names for a screen reader.

#include "AnalysisTestSupport.h"
#include "analysis/HistoryModel.h"
#include "analysis/ReuseSection.h"
#include "analysis/ReuseTrack.h"
#include "trace/Trace.h"
#include "widgets/GroupedNumber.h"

#include <QBarSet>
#include <QChartView>
#include <QLineSeries>
#include <QRandomGenerator>
#include <QScatterSeries>
#include <QTableView>
#include <QtTest>

#include <set>
#include <vector>

namespace {
// Blocks of 512 bytes in a cache of two: the blocks A B C A B D A A C, whose distances are
// ∞ ∞ ∞ 2 2 ∞ 2 0 3 (C's last: A, B and D since its first).
TSimSettings TwoBlocks(TWriteMissPolicy writeMiss = mpWriteAllocate) {
  return AnalysisSettings([&](TSimSettings &s) {
    s.CacheSize = 1024;
    s.BlockSize = 512;
    s.WriteMiss = writeMiss;
  });
}
TModelOptions WorkedTrace() {
  auto trace = std::make_shared<TTrace>();
  for (const std::uint32_t block : {0u, 1u, 2u, 0u, 1u, 3u, 0u, 0u, 2u})
    trace->Accesses.push_back({block * 512 + 4, false});
  return {.Trace = trace};
}

// The distance of each record, counted plainly: the distinct blocks since its block's previous
// record; -1 for none. blocks: the block of every access from the first.
std::vector<std::int64_t> PlainDistances(const std::vector<std::uint32_t> &blocks) {
  std::vector<std::int64_t> distances;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    std::set<std::uint32_t> since;
    std::int64_t distance = -1;
    for (std::size_t j = i; j-- > 0;) {
      if (blocks[j] == blocks[i]) {
        distance = static_cast<std::int64_t>(since.size());
        break;
      }
      since.insert(blocks[j]);
    }
    distances.push_back(distance);
  }
  return distances;
}

std::vector<std::uint32_t> RecordBlocks(const TCacheModel &model) {
  std::vector<std::uint32_t> blocks;
  for (std::size_t i = 0; i < model.AccessRecordCount(); ++i)
    blocks.push_back(model.AccessRecord(i).BlockAddress >> model.BlockBits());
  return blocks;
}

QString Decimal(const char *digits) {
  return QString::fromLatin1(digits).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QStringList Column(const TOpenAnalysis &w) {
  const QAbstractItemModel *rows = w.Child<QTableView>("tblZgodovina")->model();
  QStringList cells;
  for (int row = 0; row < rows->rowCount(); ++row)
    cells << rows->index(row, THistoryModel::colReuse).data().toString();
  return cells;
}
} // namespace

class TestAnalysisReuse : public QObject {
  Q_OBJECT

private slots:
  // The figures of the worked trace after all nine accesses, after two taken back, and after
  // they are made again: reuses 2 2 2 0 3, mean 9 / 5, median 2; two blocks hit distance 0 alone.
  void workedTrace() {
    TOpenAnalysis w(TwoBlocks(), WorkedTrace());
    w.ShowPage(QStringLiteral("Ponovna uporaba"));
    auto *page = w->findChild<TReuseSection *>();
    QVERIFY(page);
    QCOMPARE(w.Text("lblZadetkiLruCaption"), QStringLiteral("Polno asociativni LRU (2 bloka):"));
    QCOMPARE(w.Text("lblPovprecnaRazdalja"), QStringLiteral("— (ni ponovnih uporab)"));
    struct TState {
      const char *Mean, *Median, *Hits;
      QList<qreal> Bars;       // 0, 1, 2–3, ∞
      QList<qreal> Cumulative; // in ninths or sevenths
      QList<qreal> Curve;      // misses at 1, 2 and 4 blocks
    };
    const TState nine{"1.80",
                      "2",
                      "verjetnost zadetka 0.111 (1 od 9)",
                      {1, 0, 4, 4},
                      {1. / 9, 1. / 9, 5. / 9, 1},
                      {8. / 9, 8. / 9, 4. / 9}};
    const TState seven{
        "2.00",        "2", "verjetnost zadetka 0.000 (0 od 7)", {0, 0, 3, 4}, {0, 0, 3. / 7, 1},
        {1, 1, 4. / 7}};
    const auto verify = [&](const TState &state) {
      QCOMPARE(w.Text("lblPovprecnaRazdalja"), Decimal(state.Mean));
      QCOMPARE(w.Text("lblMedianaRazdalje"), QString::fromLatin1(state.Median));
      QCOMPARE(w.Text("lblZadetkiLru"), Decimal(state.Hits));
      QList<qreal> bars;
      for (int i = 0; i < page->Bars().count(); ++i)
        bars << page->Bars().at(i);
      QCOMPARE(bars, state.Bars);
      QList<qreal> cumulative, curve;
      for (const QPointF &p : page->Cumulative().points())
        cumulative << p.y();
      for (const QPointF &p : page->MissCurve().points())
        curve << p.y();
      QCOMPARE(cumulative, state.Cumulative);
      QCOMPARE(curve, state.Curve);
      // The cache's two blocks marked on the curve, at its second point.
      QCOMPARE(page->CurrentCache().points(), QList<QPointF>({{1, state.Curve[1]}}));
    };
    w.Accesses(9);
    verify(nine);
    w.Back(4);
    verify(seven);
    w.Accesses(2);
    verify(nine);
  }

  // The history's column: "∞" for a first reference, the count of distinct blocks otherwise, as
  // the rows go and come back; right-aligned like the other numbers.
  void historyColumn() {
    TOpenAnalysis w(TwoBlocks(), WorkedTrace());
    w.ShowPage(QStringLiteral("Zgodovina"));
    w.Accesses(9);
    const QStringList all{"∞", "∞", "∞", "2", "2", "∞", "2", "0", "3"};
    QCOMPARE(Column(w), all);
    w.Back(4);
    QCOMPARE(Column(w), all.mid(0, 7));
    w.Accesses(2);
    QCOMPARE(Column(w), all);
    QCOMPARE(THistoryModel::ColumnTitle(THistoryModel::colReuse),
             QStringLiteral("Razdalja uporabe"));
  }

  // The track's distances after random runs of half-steps forward and back, gathered or not,
  // held against a plain count over the records; its histogram's mean against theirs.
  void distancesAgainstPlainCount() {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
      SetRandomState(seed);
      TCacheModel model(AnalysisSettings([&](TSimSettings &s) {
        s.AddressPattern = apRandom;
        s.CacheSize = 1024;
        s.BlockSize = 16;
        s.MemorySize = 262144;
        s.Replacement = seed % 2 ? rpRandom : rpLRU;
      }));
      TReuseTrack track;
      QRandomGenerator moves(seed);
      for (int round = 0; round < 120; ++round) {
        const int steps = moves.bounded(1, 160);
        const bool back = moves.bounded(3) == 0;
        for (int i = 0; i < steps; ++i)
          if (back ? !model.UndoHalfStep() : (model.HalfStep(), false)) break;
        if (moves.bounded(2) == 0) track.Sync(model);
        if (round % 10 != 9) continue;
        track.Sync(model);
        const std::vector<std::int64_t> plain = PlainDistances(RecordBlocks(model));
        double sum = 0;
        std::int64_t reuses = 0;
        for (std::size_t i = 0; i < plain.size(); ++i) {
          const std::optional<std::uint32_t> d = track.Distance(std::int64_t(i) + 1);
          QCOMPARE(d ? std::int64_t(*d) : -1, plain[i]);
          if (plain[i] >= 0) sum += double(plain[i]), ++reuses;
        }
        QCOMPARE(track.LastNumber(), std::int64_t(plain.size()));
        QCOMPARE(track.Histogram().References(), std::int64_t(plain.size()));
        QCOMPARE(track.Histogram().MeanDistance(), reuses ? sum / double(reuses) : 0.0);
      }
    }
  }

  // A history of one chunk drops its oldest accesses: fed before they go, the distances stay
  // those of the whole stream; dropped before they were fed, counting starts at the oldest kept,
  // and the page says so.
  void droppedAccesses() {
    TModelOptions options;
    options.HistoryChunks = 1;
    SetRandomState(3);
    TCacheModel model(AnalysisSettings([](TSimSettings &s) {
                        s.AddressPattern = apRandom;
                        s.MemorySize = 262144;
                      }),
                      options);
    TReuseTrack track;
    std::vector<std::uint32_t> blocks;
    const auto total = std::int64_t(HistoryChunkAccesses) * 2 + 500;
    while (model.CompletedAccesses() < total) {
      model.RunAccesses(4096);
      track.Sync(model);
      for (std::int64_t n = std::int64_t(blocks.size()) + 1; n <= model.CompletedAccesses(); ++n)
        blocks.push_back(
            model.AccessRecord(std::size_t(n - model.FirstAccessNumber())).BlockAddress >>
            model.BlockBits());
    }
    QVERIFY(model.FirstAccessNumber() > 1);
    QCOMPARE(track.FirstNumber(), std::int64_t{1});
    // The last accesses, against a plain count over all of them.
    const std::vector<std::uint32_t> tail(blocks.end() - 3000, blocks.end());
    const std::vector<std::int64_t> plain = PlainDistances(tail);
    for (std::size_t i = 2000; i < tail.size(); ++i) {
      const std::int64_t number = std::int64_t(blocks.size() - tail.size() + i) + 1;
      const std::optional<std::uint32_t> d = track.Distance(number);
      if (plain[i] >= 0) QCOMPARE(d ? std::int64_t(*d) : -1, plain[i]);
    }

    TOpenAnalysis w(AnalysisSettings(), options);
    w->hide(); // nothing drawn while the history drops what it was not shown
    w.Accesses(std::int64_t(HistoryChunkAccesses) * 2 + 10, false);
    w->show();
    w.ShowPage(QStringLiteral("Ponovna uporaba"));
    QTRY_VERIFY(w.Text("lblPonovnaUporaba")
                    .contains(QStringLiteral("Šteto od dostopa %1 naprej.")
                                  .arg(GroupedNumber(w.Sim().FirstAccessNumber()))));
  }

  // Under write-around the page says that the figures take every access into the stack.
  void writeAroundNote() {
    for (const TWriteMissPolicy policy : {mpWriteAllocate, mpWriteAround}) {
      TOpenAnalysis w(TwoBlocks(policy));
      w.ShowPage(QStringLiteral("Ponovna uporaba"));
      QVERIFY(w.Text("lblRazdaljeOpomba").contains(QStringLiteral("po 512 bajtov")));
      QCOMPARE(w.Text("lblRazdaljeOpomba")
                   .contains(QStringLiteral("predpostavljajo nalaganje pri pisanju")),
               policy == mpWriteAround);
    }
  }

  // Every chart and figure of the page has a name and a description for a screen reader.
  void accessibleNames() {
    TOpenAnalysis w(TwoBlocks());
    for (const char *name : {"chrPonovnaUporaba", "chrKrivuljaZgresitev", "lblPovprecnaRazdalja",
                             "lblMedianaRazdalje", "lblZadetkiLru"}) {
      auto *part = w.Child<QWidget>(QLatin1String(name));
      QVERIFY2(!part->accessibleName().isEmpty(), name);
      QVERIFY2(!part->accessibleDescription().isEmpty(), name);
    }
  }
};

QTEST_MAIN(TestAnalysisReuse)
#include "tst_analysis_reuse.moc"
