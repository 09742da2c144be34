// The simulation window's layout at the window's own font and on a scaled screen: no text
// clipped, nothing outside its panel, the main parts apart from one another, and the widest
// counts of a batch of a million addresses still fitting.

#include "ClippingCheck.h"
#include "SimulationTestSupport.h"
#include "legend/Legenda.h"
#include "simulation/ResultsBox.h"

#include <QtTest>

class TestSimulationLayout : public QObject {
  Q_OBJECT

private slots:
  void nothingClipped_data() {
    QTest::addColumn<int>("organization");
    QTest::addColumn<int>("pattern");
    QTest::addColumn<int>("mode");
    QTest::newRow("defaults") << int(orAssociative) << int(apSequential) << int(rmAnimated);
    QTest::newRow("16 sets, segments") << int(orSetAssociative) << int(apSegment) << int(rmStep);
    QTest::newRow("direct, auto-step") << int(orDirect) << int(apRandom) << int(rmAutoStep);
  }
  void nothingClipped() {
    QFETCH(int, organization);
    QFETCH(int, pattern);
    QFETCH(int, mode);
    TOpenSimulation w(StepSettings([&](TSimSettings &s) {
      s.Organization = static_cast<TOrganization>(organization);
      s.Sets = 16;
      s.AddressPattern = static_cast<TAddressPattern>(pattern);
      s.RunMode = static_cast<TRunMode>(mode);
    }));
    w.PressF5(3);
    VerifyNothingClipped(*w);
    // The play button also holds its other caption.
    w.Child<QPushButton>("btnPlayPause")->setText(QStringLiteral("&Ustavi"));
    // The widest figures a batch of a million addresses brings.
    for (const char *name : {"lblAddresses", "lblHits", "lblMemAcc"})
      w.Child<QLabel>(name)->setText(QStringLiteral("1999999"));
    w.Child<QLabel>("lblWriteAccesses")->setText(QStringLiteral("(1000000)"));
    w.Child<QLabel>("lblAvAccess")->setText(QStringLiteral("1638400 ns"));
    VerifyNothingClipped(*w);
  }

  // Every value of the results box shows whole, up to the largest 64-bit count: it keeps its
  // place and its 12 points while it fits, and up to ten digits only its font comes down.
  void resultsShownWhole_data() {
    QTest::addColumn<qlonglong>("count");
    QTest::addColumn<bool>("keepsItsPlace");
    QTest::newRow("7 digits") << 1999999LL << true;
    QTest::newRow("8 digits") << 12500000LL << true;
    QTest::newRow("10 digits") << 2147483647LL << true;
    QTest::newRow("13 digits") << 1234567890123LL << false;
    QTest::newRow("19 digits") << 9223372036854775807LL << false;
  }
  void resultsShownWhole() {
    QFETCH(qlonglong, count);
    QFETCH(bool, keepsItsPlace);
    TOpenSimulation w(StepSettings());
    auto *box = w.Child<TResultsBox>("grbRezultati");
    const char *values[] = {"lblAddresses", "lblWriteAccesses", "lblHits",
                            "lblMemAcc",    "lblHitRatio",      "lblAvAccess"};
    auto places = [&] {
      QList<QRect> rects;
      for (const char *name : values)
        rects.append(w.Child<QLabel>(name)->geometry());
      return rects;
    };
    const QList<QRect> designed = places();
    const QRect boxPlace = box->geometry();

    box->ShowCounts({count, count, count, count});
    box->ShowHitRatio(QStringLiteral("1.000"));
    box->ShowAverageAccess(count);
    QCOMPARE(w.Text("lblHits"), QString::number(count));
    QCOMPARE(w.Text("lblWriteAccesses"), QStringLiteral("(%1)").arg(count));
    QCOMPARE(w.Text("lblAvAccess"), QStringLiteral("%1 ns").arg(count));
    QList<QLabel *> shown;
    for (const char *name : values) {
      auto *label = w.Child<QLabel>(name);
      QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                   label->contentsRect().width(),
               name);
      QVERIFY2(box->rect().contains(label->geometry()), name);
      shown.append(label);
    }
    // Nothing overlaps: the values, and the values with the captions.
    for (QLabel *caption : box->findChildren<QLabel *>())
      if (caption->objectName().endsWith(QStringLiteral("Caption"))) shown.append(caption);
    for (QLabel *a : shown)
      for (QLabel *b : shown)
        if (a != b)
          QVERIFY2(!a->geometry().intersects(b->geometry()),
                   qPrintable(a->objectName() + QStringLiteral(" and ") + b->objectName()));
    VerifyNothingClipped(*w);
    QCOMPARE(box->geometry(), boxPlace);
    if (keepsItsPlace) QCOMPARE(places(), designed);

    // Small values again: the designed look.
    box->ShowCounts({1, 0, 0, 1});
    box->ShowAverageAccess(800);
    QCOMPARE(places(), designed);
    for (const char *name : values)
      QCOMPARE(w.Child<QLabel>(name)->font().pointSizeF(), 12.0);
  }

  void mainPartsApart() {
    TOpenSimulation w(StepSettings([](TSimSettings &s) {
      s.Organization = orSetAssociative;
      s.Sets = 16;
      s.AddressPattern = apSegment;
    }));
    w.PressF5(2);
    const char *parts[] = {"pnlCPE",    "imgCPUCache", "pnlCache",     "imgCacheMem",
                           "pnlMemory", "grbSegment",  "grbRezultati", "lblSetAsociative",
                           "sb7",       "sb15",        "btnNaprej",    "btnKonec",
                           "btnLegend"};
    for (const char *a : parts)
      for (const char *b : parts)
        if (a != b)
          QVERIFY2(!w.Child<QWidget>(a)->geometry().intersects(w.Child<QWidget>(b)->geometry()),
                   qPrintable(QStringLiteral("%1 and %2").arg(a, b)));
    // The arrangement: processor, cache and memory from left to right, arrows in the gaps.
    auto left = [&](const char *name) { return w.Child<QWidget>(name)->geometry().left(); };
    QVERIFY(left("pnlCPE") < left("imgCPUCache"));
    QVERIFY(left("imgCPUCache") < left("pnlCache"));
    QVERIFY(left("pnlCache") < left("imgCacheMem"));
    QVERIFY(left("imgCacheMem") < left("pnlMemory"));
    QCOMPARE(left("grbRezultati"), left("pnlMemory"));
    QVERIFY(w.Child<QWidget>("grbSegment")->y() > w.Child<QWidget>("pnlCPE")->geometry().bottom());
  }

  void legendNothingClipped() {
    TfrmLegenda legend;
    legend.show();
    QVERIFY(QTest::qWaitForWindowExposed(&legend));
    VerifyNothingClipped(legend);
  }
};

QTEST_MAIN(TestSimulationLayout)
#include "tst_simulation_layout.moc"
