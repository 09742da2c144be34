// The analysis window: its frame (title, pages, keys, accelerators, signals, step buttons, the
// history's columns), and the pages
// "Naslov", "Zamenjava", "Hitrost" and "Povzetek" against known sequences of the default
// settings and small caches.

#include "AnalysisTestSupport.h"
#include "ClippingCheck.h"
#include "analysis/AddressBits.h"
#include "analysis/AnalysisColours.h"
#include "analysis/HistoryModel.h"
#include "analysis/ReplacementSlots.h"
#include "analysis/ReplacementTree.h"
#include "trace/Trace.h"
#include "widgets/GroupedNumber.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

namespace {
// The text and the background of a row of a table view.
QString Cell(const QAbstractItemView *view, int row, int column) {
  return view->model()->index(row, column).data().toString();
}
QColor Background(const QAbstractItemView *view, int row) {
  return view->model()->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color();
}

// Beside the labels and buttons, the painted bits of the address show whole.
void VerifyShownWhole(QWidget &window) {
  VerifyNothingClipped(window, [](QWidget &widget) {
    if (auto *bits = qobject_cast<TAddressBits *>(&widget))
      QVERIFY2(bits->sizeHint().width() <= bits->width(), qPrintable(bits->objectName()));
  });
}
} // namespace

class TestAnalysis : public QObject {
  Q_OBJECT

private slots:
  void frame() {
    TOpenAnalysis w(AnalysisSettings());
    QCOMPARE(w->windowTitle(), QStringLiteral("Analiza"));
    QCOMPARE(w->windowType(), Qt::Tool);
    auto *tabs = w.Child<QTabWidget>("tabAnaliza");
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
      titles << tabs->tabText(i);
    QCOMPARE(titles, QStringList({"&Naslov", "&Zamenjava", "Zgo&dovina", "&Potek",
                                  "P&onovna uporaba", "&Hitrost", "Po&vzetek", "Va&ja"}));
    // Every part has a name a screen reader can read.
    for (QWidget *part : w->findChildren<QWidget *>()) {
      if ((qobject_cast<QAbstractItemView *>(part) && !qobject_cast<QHeaderView *>(part)) ||
          part->inherits("QChartView") || qobject_cast<TAddressBits *>(part) ||
          qobject_cast<QSlider *>(part) || part->inherits("TAnalysisSection"))
        QVERIFY2(!part->accessibleName().isEmpty(), qPrintable(part->objectName()));
    }
  }

  void closesByEscAndCloseBox() {
    for (bool byEscape : {true, false}) {
      TOpenAnalysis w(AnalysisSettings());
      QSignalSpy closed(w.operator->(), &TfrmAnaliza::Closed);
      w.ShowPage(QStringLiteral("Zgodovina"));
      w.Child<QWidget>("tblZgodovina")->setFocus();
      if (byEscape)
        QTest::keyClick(w.Child<QWidget>("tblZgodovina"), Qt::Key_Escape);
      else
        w->close();
      QCOMPARE(closed.count(), 1);
      QVERIFY(!w->isVisible());
    }
  }

  // The step buttons ask by signal; a run disables them, and so does having nothing to take back.
  void stepButtons() {
    TOpenAnalysis w(AnalysisSettings());
    auto *back = w.Child<QPushButton>("btnKorakNazaj");
    auto *forward = w.Child<QPushButton>("btnKorakNaprej");
    QCOMPARE(back->text(), QStringLiteral("Korak n&azaj"));
    QCOMPARE(forward->text(), QStringLiteral("Korak nap&rej"));
    QSignalSpy backs(w.operator->(), &TfrmAnaliza::StepBackRequested);
    QSignalSpy forwards(w.operator->(), &TfrmAnaliza::StepForwardRequested);
    QVERIFY(!back->isEnabled());
    QVERIFY(forward->isEnabled());
    forward->click();
    QCOMPARE(forwards.count(), 1);
    w.HalfSteps(1);
    QVERIFY(back->isEnabled());
    back->click();
    QTRY_COMPARE(backs.count(), 1);
    w->SetRunning(true);
    QVERIFY(!back->isEnabled());
    QVERIFY(!forward->isEnabled());
    w->SetRunning(false);
    QVERIFY(back->isEnabled() && forward->isEnabled());
    // Reached by the keyboard.
    forward->setFocus();
    QTest::keyClick(forward, Qt::Key_Space);
    QTRY_COMPARE(forwards.count(), 2);
    QCOMPARE(w.Sim().Addresses(), 1); // the window itself never stepped
  }

  void address_data() {
    QTest::addColumn<int>("organization");
    QTest::addColumn<int>("cacheSize");
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<int>("sets");
    QTest::addColumn<int>("address");
    QTest::addColumn<QStringList>("fields"); // width, hex and decimal of tag, index, word, byte
    QTest::addColumn<QString>("placement");
    QTest::newRow("fully associative")
        << int(orAssociative) << 2048 << 16 << 2 << 2
        << QStringList{"20", "$00000", "0", "0", "—", "—", "3", "$1", "1", "1", "$0", "0"}
        << "Blok $00000000 gre lahko v katero koli režo: reže 0 do 127.";
    QTest::newRow("direct") << int(orDirect) << 2048 << 16 << 2 << 0x1234
                            << QStringList{"13", "$0002", "2", "7", "$23", "35",
                                           "3",  "$2",    "2", "1", "$0",  "0"}
                            << "Blok $00001230 se preslika v režo 35.";
    QTest::newRow("16 sets of 2") << int(orSetAssociative) << 1024 << 32 << 16 << 0x62A640
                                  << QStringList{"15", "$3153", "12\u202F627", "4", "$2", "2",
                                                 "4",  "$0",    "0",           "1", "$0", "0"}
                                  << "Blok $0062A640 se preslika v set 2: reže 4 do 5.";
  }
  void address() {
    QFETCH(int, organization);
    QFETCH(int, cacheSize);
    QFETCH(int, blockSize);
    QFETCH(int, sets);
    QFETCH(int, address);
    QFETCH(QStringList, fields);
    QFETCH(QString, placement);
    // A trace of two accesses: address 2, then the address of the row.
    auto trace = std::make_shared<TTrace>();
    trace->Accesses = {{2, false}, {static_cast<std::uint32_t>(address), false}};
    TOpenAnalysis w(AnalysisSettings([&](TSimSettings &s) {
                      s.Organization = static_cast<TOrganization>(organization);
                      s.CacheSize = static_cast<std::uint32_t>(cacheSize);
                      s.BlockSize = static_cast<std::uint32_t>(blockSize);
                      s.Sets = static_cast<std::uint32_t>(sets);
                    }),
                    TModelOptions{.Trace = trace});
    QVERIFY(w.Text("lblNaslov").startsWith(QStringLiteral("Še ni bilo dostopa")));
    w.HalfSteps(1); // the first look-up, of address 2
    QCOMPARE(w.Text("lblNaslov"), QStringLiteral("Trenutni naslov: $00000002 (desetiško 2)"));
    w.HalfSteps(2); // its transfer, then the look-up of the row's address
    const char *rows[] = {"lblOznaka", "lblIndeks", "lblBeseda", "lblBajt"};
    QStringList shown;
    for (const char *row : rows)
      for (const char *part : {"Sirina", "Hex", "Dec"})
        shown << w.Text(QLatin1String(row) + QLatin1String(part));
    QCOMPARE(shown, fields);
    QCOMPARE(w.Text("lblPreslikava"), placement);
    // The bits: as many as the memory's addresses have, the address's own, coloured by field.
    auto *bits = w.Child<TAddressBits>("imgBiti");
    QCOMPARE(bits->BitCount(), 24);
    QCOMPARE(bits->Address(), std::uint32_t(address));
    QCOMPARE(bits->BitColour(0), AnalysisColours::TagField);
    QCOMPARE(bits->BitColour(23), AnalysisColours::ByteField);
    QCOMPARE(bits->BitColour(23 - 1), AnalysisColours::WordField);
    QVERIFY(bits->accessibleName().contains(QStringLiteral("oznaka")));
  }

  // The default FIFO cache: after eight accesses (block 0 by seven, block $10 by the eighth),
  // slot 0 is the oldest, slot 1 the next, and slot 2, empty, takes the next block.
  void replacementFifo() {
    TOpenAnalysis w(AnalysisSettings());
    w.ShowPage(QStringLiteral("Zamenjava"));
    w.Accesses(8);
    auto *table = w.Child<QAbstractItemView>("tblReze");
    QCOMPARE(table->model()->rowCount(), 128);
    QCOMPARE(Cell(table, 0, TReplacementSlots::colPolicy),
             QStringLiteral("1. v vrsti (najstarejša)"));
    QCOMPARE(Cell(table, 1, TReplacementSlots::colPolicy), QStringLiteral("2. v vrsti"));
    QCOMPARE(Cell(table, 1, TReplacementSlots::colBlock), QStringLiteral("$00000010"));
    QCOMPARE(Cell(table, 2, TReplacementSlots::colPolicy), QStringLiteral("prazna — naslednja"));
    QCOMPARE(Background(table, 2), ViewColours::Current);
    QCOMPARE(Background(table, 1), ViewColours::FullSlot);
    QCOMPARE(Background(table, 3), ViewColours::EmptySlot);
    QCOMPARE(w.Text("lblNaslednja"), QStringLiteral("Naslednji blok gre v prazno režo 2."));
    // The first access wrote: the block is modified, under write-through too.
    QCOMPARE(Cell(table, 0, TReplacementSlots::colBlock), QStringLiteral("$00000000 (spremenjen)"));
    QCOMPARE(Background(table, 0), ViewColours::ModifiedSlot);
  }

  // Two slots of 512 bytes, full after two blocks: FIFO takes the oldest, slot 0, then slot 1.
  void replacementFifoFull() {
    TOpenAnalysis w(AnalysisSettings([](TSimSettings &s) {
      s.CacheSize = 1024;
      s.BlockSize = 512;
      s.WriteHit = mpWriteBack;
    }));
    w.ShowPage(QStringLiteral("Zamenjava"));
    w.Accesses(511);
    QCOMPARE(w.Text("lblNaslednja"),
             QStringLiteral("Ob naslednji zgrešitvi bo zamenjan blok $00000000 v reži 0."));
    auto *table = w.Child<QAbstractItemView>("tblReze");
    QCOMPARE(Background(table, 0), ViewColours::Current);
    // Written under write-back: modified.
    QVERIFY(Cell(table, 1, TReplacementSlots::colBlock).endsWith(QStringLiteral("(spremenjen)")));
    QCOMPARE(Background(table, 1), ViewColours::ModifiedSlot);
    w.Accesses(1); // block $400 replaces slot 0
    QCOMPARE(w.Text("lblNaslednja"),
             QStringLiteral("Ob naslednji zgrešitvi bo zamenjan blok $00000200 v reži 1."));
    QCOMPARE(Cell(table, 1, TReplacementSlots::colPolicy),
             QStringLiteral("1. v vrsti (najstarejša) — naslednja"));
  }

  // LFU counts uses: after eight accesses slot 0 has seven (the fill and six hits), slot 1 one;
  // the page says that the counts belong to the slots.
  void replacementFewestUses() {
    TOpenAnalysis w(AnalysisSettings([](TSimSettings &s) { s.Replacement = rpLFU; }));
    w.ShowPage(QStringLiteral("Zamenjava"));
    w.Accesses(8);
    auto *table = w.Child<QAbstractItemView>("tblReze");
    QCOMPARE(Cell(table, 0, TReplacementSlots::colPolicy), QStringLiteral("7 uporab"));
    QCOMPARE(Cell(table, 1, TReplacementSlots::colPolicy), QStringLiteral("1 uporaba"));
    QVERIFY(w.Text("lblPolitika").contains(QStringLiteral("uporabljena najmanjkrat")));
    QVERIFY(w.Text("lblPolitika").contains(QStringLiteral("Števci pripadajo režam")));
  }

  // Every policy's state over four slots, worked by hand: blocks A B C D fill slots 0 to 3, then
  // A is used again. FIFO queues them by their fill, LFU counts A's two uses and the others' one,
  // LRU orders them A D C B, PLRU's bits (root, lower pair, upper pair) are 1 1 0 and point at C,
  // SRRIP has A at 0 and the others at 2, and OPT sees the rest of the stream, C A B D E.
  void replacementPolicyStates_data() {
    QTest::addColumn<int>("policy");
    QTest::addColumn<QStringList>("cells"); // the policy's column, slots 0 to 3
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("header");
    QTest::newRow("FIFO") << int(rpFIFO)
                          << QStringList{"1. v vrsti (najstarejša)", "2. v vrsti", "3. v vrsti",
                                         "4. v vrsti"}
                          << 0 << "Vrsta FIFO";
    QTest::newRow("LFU") << int(rpLFU)
                         << QStringList{"2 uporabi", "1 uporaba", "1 uporaba", "1 uporaba"} << 1
                         << QString::fromUtf8("Število uporab");
    QTest::newRow("LRU") << int(rpLRU)
                         << QStringList{"1. (nazadnje uporabljena)", "4. (najdlje neuporabljena)",
                                        "3.", "2."}
                         << 1 << "Vrstni red zadnjih uporab";
    QTest::newRow("PLRU") << int(rpPLRU) << QStringList{"1 1", "1 1", "1 0", "1 0"} << 2
                          << "Biti drevesa na poti do reže";
    QTest::newRow("SRRIP") << int(rpSRRIP) << QStringList{"0", "2", "2", "2"} << 1
                           << "Vrednost SRRIP (0 do 3)";
    QTest::newRow("OPT") << int(rpOPT)
                         << QStringList{"dostop 7", "dostop 8", "dostop 6", "dostop 9"} << 3
                         << "Naslednja uporaba bloka";
  }
  void replacementPolicyStates() {
    QFETCH(int, policy);
    QFETCH(QStringList, cells);
    QFETCH(int, next);
    auto trace = std::make_shared<TTrace>();
    for (std::uint32_t block : {0, 1, 2, 3, 0, 2, 0, 1, 3, 4}) // A B C D A C A B D E
      trace->Accesses.push_back({.Address = block * 256, .IsWrite = false});
    const TSimSettings settings = AnalysisSettings([policy](TSimSettings &s) {
      s.CacheSize = 1024;
      s.BlockSize = 256;
      s.Replacement = static_cast<TReplacement>(policy);
    });
    if (CheckSettings(settings)) QSKIP("a policy the engine refuses has no simulation to show");
    TOpenAnalysis w(settings, {.Trace = trace});
    w.ShowPage(QStringLiteral("Zamenjava"));
    w.Accesses(5);
    auto *table = w.Child<QAbstractItemView>("tblReze");
    QTEST(table->model()->headerData(TReplacementSlots::colPolicy, Qt::Horizontal).toString(),
          "header");
    for (int slot = 0; slot < 4; ++slot)
      QCOMPARE(Cell(table, slot, TReplacementSlots::colPolicy),
               cells[slot] + (slot == next ? QStringLiteral(" — naslednja") : QString()));
    QCOMPARE(w.Text("lblNaslednja"),
             QStringLiteral("Ob naslednji zgrešitvi bo zamenjan blok $%1 v reži %2.")
                 .arg(next * 256, 8, 16, QLatin1Char('0'))
                 .arg(next));
    QVERIFY(!w.Text("lblPolitika").isEmpty());
    if (policy > rpLFU) QVERIFY(!w.Text("lblRazlog").isEmpty()); // the policy's own sentence

    // Once C A B have come again only D E are left: A, B and C are never used again, and OPT
    // takes the lowest of them.
    if (policy == rpOPT) {
      w.Accesses(3);
      QCOMPARE(Cell(table, 0, TReplacementSlots::colPolicy),
               QString::fromUtf8("ni več uporabljen — naslednja"));
      QCOMPARE(Cell(table, 2, TReplacementSlots::colPolicy),
               QString::fromUtf8("ni več uporabljen"));
      QCOMPARE(Cell(table, 3, TReplacementSlots::colPolicy), QStringLiteral("dostop 9"));
    }

    // PLRU draws its tree: the root's 1 and the upper pair's 0 on the path, down to slot 2.
    auto *tree = w.Child<QLabel>("lblDrevo");
    QCOMPARE(tree->isVisibleTo(w.operator->()), policy == rpPLRU);
    if (policy != rpPLRU) return;
    QTextDocument drawn;
    drawn.setHtml(tree->text());
    const QString plain = drawn.toPlainText();
    for (const char *row : {"raven 1:", "raven 2:", "reže:"})
      QVERIFY2(plain.contains(QString::fromUtf8(row)), qPrintable(plain));
    const QString marked = tree->text();
    QCOMPARE(marked.count(QStringLiteral("<u>")), 3); // two nodes and the slot
    QVERIFY(marked.contains(QStringLiteral("<td colspan=\"4\" align=\"center\"><b><u>1</u>")));
    QVERIFY(marked.contains(QStringLiteral("<td colspan=\"2\" align=\"center\">1</td><td "
                                           "colspan=\"2\" align=\"center\"><b><u>0</u>")));
    QVERIFY(marked.contains(QStringLiteral("<b><u>2</u></b>")));
  }

  // A PLRU range of more than 16 slots: the path alone, each level's bit and the slots its node
  // divides. The second set of 32 slots, its path 1 0 1 1 0 down to slot 54.
  void plruTreeOfALargeRange() {
    TPolicyState state;
    state.FirstSlot = 32;
    state.SlotCount = 32;
    state.NextSlot = 54;
    state.TreeBits.assign(32, 0);
    for (std::uint32_t node : {1, 6, 13, 7, 30})
      state.TreeBits[node] = 1;
    state.TreePath = {1, 3, 6, 13, 27};
    QTextDocument drawn;
    drawn.setHtml(ReplacementTree::Text(state));
    const QStringList lines =
        drawn.toPlainText().split(QRegularExpression(QStringLiteral("[\n\\x{2028}]")));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1],
             QString::fromUtf8("raven 1 = 1 (reže 32 do 63) → raven 2 = 0 (reže 48 do 63) → "
                               "raven 3 = 1 (reže 48 do 55) → raven 4 = 1 (reže 52 do 55) → "
                               "raven 5 = 0 (reže 54 do 55)"));
    // A range of one slot has no tree.
    state.SlotCount = 1;
    QVERIFY(ReplacementTree::Text(state).isEmpty());
  }

  // Random replacement of a full range of four: a draw among its first three.
  void replacementRandom() {
    TOpenAnalysis w(AnalysisSettings([](TSimSettings &s) {
      s.CacheSize = 1024;
      s.BlockSize = 256;
      s.Replacement = rpRandom;
    }));
    w.ShowPage(QStringLiteral("Zamenjava"));
    w.Accesses(std::int64_t{4} * 128);
    QCOMPARE(w.Text("lblNaslednja"),
             QStringLiteral("Naslednjo režo bo izbral žreb med 3 režami (0 do 2)."));
    auto *table = w.Child<QAbstractItemView>("tblReze");
    QCOMPARE(Cell(table, 2, TReplacementSlots::colPolicy), QStringLiteral("v žrebu"));
    QCOMPARE(Cell(table, 3, TReplacementSlots::colPolicy), QStringLiteral("ni v žrebu"));
  }

  // The set of the block, in order: 16 sets of 2 slots, block $20 in set 1, slots 2 and 3.
  void replacementSet() {
    TOpenAnalysis w(AnalysisSettings([](TSimSettings &s) {
      s.Organization = orSetAssociative;
      s.Sets = 16;
      s.CacheSize = 1024;
      s.BlockSize = 32;
    }));
    w.ShowPage(QStringLiteral("Zamenjava"));
    w.Accesses(17); // address $22, block $20
    QCOMPARE(w.Text("lblObseg"), QStringLiteral("Trenutni blok se preslika v set 1: reže 2 do 3."));
    auto *table = w.Child<QAbstractItemView>("tblReze");
    QCOMPARE(table->model()->rowCount(), 2);
    QCOMPARE(Cell(table, 0, TReplacementSlots::colSlot), QStringLiteral("2"));
    QCOMPARE(Cell(table, 0, TReplacementSlots::colBlock), QStringLiteral("$00000020"));
    QCOMPARE(Cell(table, 1, TReplacementSlots::colPolicy), QStringLiteral("prazna — naslednja"));
  }

  // 65,536 slots in one range: a view over the range, not a widget per slot; drawn at most ten
  // times a second.
  void replacementLargeRange() {
    TOpenAnalysis w(AnalysisSettings([](TSimSettings &s) { s.CacheSize = 1048576; }));
    w.ShowPage(QStringLiteral("Zamenjava"));
    w.Accesses(20);
    auto *table = w.Child<QAbstractItemView>("tblReze");
    QTRY_COMPARE(table->model()->rowCount(), 65536);
    QTRY_COMPARE(w.Text("lblNaslednja"), QStringLiteral("Naslednji blok gre v prazno režo 3."));
    QVERIFY(table->findChildren<QWidget *>().size() < 50);
  }

  void pace() {
    TOpenAnalysis w(AnalysisSettings());
    w.ShowPage(QStringLiteral("Hitrost"));
    auto *slider = w.Child<QSlider>("sldHitrost");
    QSignalSpy paces(w.operator->(), &TfrmAnaliza::PaceChanged);
    QCOMPARE(slider->value(), slider->maximum());
    QCOMPARE(w.Text("lblHitrost"), QStringLiteral("Hitrost: največja"));
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    QCOMPARE(paces.count(), 1);
    QCOMPARE(paces.takeFirst().at(0).toInt(), 2);
    QCOMPARE(w.Text("lblHitrost"), QStringLiteral("Hitrost: 2 polkoraka na sekundo"));
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(paces.takeFirst().at(0).toInt(), 5);
    QCOMPARE(w.Text("lblHitrost"), QStringLiteral("Hitrost: 5 polkorakov na sekundo"));
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(paces.takeFirst().at(0).toInt(), 0);
  }

  // Write-back into two slots: misses of every access to a new block, evictions once both are
  // full, write-backs of the modified ones; the ratios by reads and writes from the records.
  void summary() {
    TOpenAnalysis w(AnalysisSettings([](TSimSettings &s) {
                      s.CacheSize = 1024;
                      s.BlockSize = 512;
                      s.WriteHit = mpWriteBack;
                    }),
                    {}, 12345);
    w.ShowPage(QStringLiteral("Povzetek"));
    QCOMPARE(w.Text("lblSeme"), QStringLiteral("12345"));
    w.Accesses(256 * 5 - 1);
    const TCacheModel &m = w.Sim();
    QCOMPARE(w.Text("lblObvezne"), QStringLiteral("5"));
    QCOMPARE(w.Text("lblKapacitetne"), QStringLiteral("0"));
    QCOMPARE(w.Text("lblKonfliktne"), QStringLiteral("0"));
    QCOMPARE(w.Text("lblIzrinjeni"), QStringLiteral("3"));
    QCOMPARE(w.Text("lblZapisiNazaj"), QString::number(m.WriteBacks()));
    QVERIFY(m.WriteBacks() > 0);
    std::int64_t reads = 0, readHits = 0, writes = 0, writeHits = 0;
    for (std::size_t i = 0; i < m.AccessRecordCount(); ++i) {
      const TAccessRecord r = m.AccessRecord(i);
      (r.IsWrite ? writes : reads) += 1;
      (r.IsWrite ? writeHits : readHits) += r.IsHit;
    }
    const QString decimal = QLocale().decimalPoint();
    auto ratio = [&](std::int64_t part, std::int64_t whole) {
      const std::int64_t thousandths = (part * 2000 + whole) / (2 * whole);
      return QStringLiteral("%1%2%3 (%4 od %5)")
          .arg(thousandths / 1000)
          .arg(decimal)
          .arg(thousandths % 1000, 3, 10, QLatin1Char('0'))
          .arg(GroupedNumber(part))
          .arg(GroupedNumber(whole));
    };
    QCOMPARE(w.Text("lblBranje"), ratio(readHits, reads));
    QCOMPARE(w.Text("lblPisanje"), ratio(writeHits, writes));
    // The ratios count the completed accesses, and say how many: not the one under way.
    QCOMPARE(w.Text("lblOpravljeni"), GroupedNumber(reads + writes));
    w.HalfSteps(1);
    QCOMPARE(w.Text("lblOpravljeni"), GroupedNumber(reads + writes));
    w.Back(1);
    // Taken back to before the fifth block's access: four misses, two evictions.
    w.Back(2 * 1);
    QCOMPARE(w.Text("lblObvezne"), QString::number(m.CompulsoryMisses()));
    QVERIFY(w.Text("lblPomoc").contains(QStringLiteral("zamenjalna strategija")));
  }

  // The policy as the settings window names it, and the miss classes said to be LRU's under any.
  void summaryNamesThePolicy() {
    const std::pair<TSimSettings, const char *> cases[] = {
        {AnalysisSettings([](TSimSettings &s) { s.Replacement = rpLFU; }), "LFU (po režah)"},
        {AnalysisSettings(), "FIFO (First In First Out)"},
        {AnalysisSettings([](TSimSettings &s) { s.Organization = orDirect; }),
         "brez izbire (direktni predpomnilnik)"},
    };
    for (const auto &[settings, name] : cases) {
      TOpenAnalysis w(settings);
      w.ShowPage(QStringLiteral("Povzetek"));
      QCOMPARE(w.Text("lblStrategija"), QString::fromUtf8(name));
      QVERIFY(w.Text("lblPomoc").contains(QStringLiteral("ki jih LRU ne bi imel")));
    }
  }

  // Every tab and step button answers to a letter of its own, each button of a page to one that no
  // tab or step button has (G kept for "Izvozi graf ..."), and each letter does what a click does
  // (a button pressed by its letter shows the press a moment before it acts).
  void accelerators() {
    TOpenAnalysis w(AnalysisSettings());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.operator->()));
    auto *tabs = w.Child<QTabWidget>("tabAnaliza");
    auto *back = w.Child<QPushButton>("btnKorakNazaj");
    auto *forward = w.Child<QPushButton>("btnKorakNaprej");
    QList<QKeySequence> always;
    for (int i = 0; i < tabs->count(); ++i)
      always << QKeySequence::mnemonic(tabs->tabText(i));
    always << QKeySequence::mnemonic(back->text()) << QKeySequence::mnemonic(forward->text());
    QVERIFY(!always.contains(QKeySequence()));
    QCOMPARE(QSet<QKeySequence>(always.begin(), always.end()).size(), always.size());
    QVERIFY(!always.contains(QKeySequence(Qt::ALT | Qt::Key_G)));
    for (int i = 0; i < tabs->count(); ++i) {
      QList<QKeySequence> page;
      for (QAbstractButton *button : tabs->widget(i)->findChildren<QAbstractButton *>()) {
        if (!qobject_cast<QPushButton *>(button) && !qobject_cast<QCheckBox *>(button)) continue;
        const QKeySequence keys = QKeySequence::mnemonic(button->text());
        QVERIFY2(!keys.isEmpty(), qPrintable(button->objectName()));
        QVERIFY2(!always.contains(keys) && !page.contains(keys), qPrintable(button->objectName()));
        page << keys;
      }
    }

    // The tabs, last to first so that each letter changes the page.
    for (int i = tabs->count() - 1; i >= 0; --i) {
      QTest::keySequence(w.operator->(), always[i]);
      QCOMPARE(tabs->currentIndex(), i);
    }
    w.HalfSteps(1);
    QSignalSpy backs(w.operator->(), &TfrmAnaliza::StepBackRequested);
    QSignalSpy forwards(w.operator->(), &TfrmAnaliza::StepForwardRequested);
    QTest::keySequence(w.operator->(), QKeySequence::mnemonic(back->text()));
    QTest::keySequence(w.operator->(), QKeySequence::mnemonic(forward->text()));
    QTRY_COMPARE(backs.count(), 1);
    QTRY_COMPARE(forwards.count(), 1);

    w.Accesses(3);
    w.ShowPage(QStringLiteral("Zgodovina"));
    auto *missesOnly = w.Child<QCheckBox>("chkSamoZgresitve");
    QTest::keySequence(w.operator->(), QKeySequence::mnemonic(missesOnly->text()));
    QTRY_VERIFY(missesOnly->isChecked());
    QTest::keySequence(w.operator->(), QKeySequence::mnemonic(missesOnly->text()));
    QTRY_VERIFY(!missesOnly->isChecked());
    auto *table = w.Child<QTableView>("tblZgodovina");
    table->selectRow(0);
    QSignalSpy backTo(w.operator->(), &TfrmAnaliza::StepBackToRequested);
    QTest::keySequence(w.operator->(),
                       QKeySequence::mnemonic(w.Child<QPushButton>("btnNazajDoTu")->text()));
    QTRY_COMPARE(backTo.count(), 1);
    // The export opens its file dialog, which the test closes unanswered.
    auto *exportButton = w.Child<QPushButton>("btnIzvozi");
    QSignalSpy exports(exportButton, &QPushButton::clicked);
    QTimer closer;
    connect(&closer, &QTimer::timeout, [] {
      if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        dialog->reject();
    });
    closer.start(50);
    QTest::keySequence(w.operator->(), QKeySequence::mnemonic(exportButton->text()));
    QTRY_COMPARE(exports.count(), 1);
    // Esc still closes the window.
    QTest::keyClick(w.operator->(), Qt::Key_Escape);
    QVERIFY(!w->isVisible());
  }

  // At its first size the history of a set-associative cache shows every column without scrolling
  // sideways, each as wide as its heading asks.
  void historyColumnsFit() {
    TOpenAnalysis w(AnalysisSettings([](TSimSettings &s) { s.Organization = orSetAssociative; }));
    w.ShowPage(QStringLiteral("Zgodovina"));
    w.Accesses(3);
    auto *table = w.Child<QTableView>("tblZgodovina");
    QTRY_COMPARE(table->horizontalScrollBar()->maximum(), 0);
    const QHeaderView *header = table->horizontalHeader();
    const int last = THistoryModel::ColumnCount - 1;
    QVERIFY(header->sectionViewportPosition(last) + header->sectionSize(last) <=
            table->viewport()->width());
    for (int column = 0; column < THistoryModel::ColumnCount; ++column)
      QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
               qPrintable(THistoryModel::ColumnTitle(column)));
  }

  // A page not on show draws nothing, and catches up when it is shown.
  void catchesUpWhenShown() {
    TOpenAnalysis w(AnalysisSettings());
    w->hide();
    w.Accesses(3);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.operator->()));
    QCOMPARE(w.Text("lblNaslov"), QStringLiteral("Trenutni naslov: $00000006 (desetiško 6)"));
    w.Accesses(1);
    w.ShowPage(QStringLiteral("Povzetek"));
    QCOMPARE(w.Text("lblObvezne"), QStringLiteral("1"));
  }

  // Readable at its default size and enlarged: every text whole, on every page; under PLRU with
  // the largest tree drawn whole.
  void nothingClipped_data() {
    QTest::addColumn<int>("policy");
    QTest::addColumn<std::uint32_t>("sets");
    QTest::newRow("FIFO") << int(rpFIFO) << 16u;
    QTest::newRow("PLRU") << int(rpPLRU) << 8u; // 16 slots a set
  }
  void nothingClipped() {
    QFETCH(int, policy);
    QFETCH(std::uint32_t, sets);
    for (bool enlarged : {false, true}) {
      TOpenAnalysis w(AnalysisSettings([&](TSimSettings &s) {
        s.Organization = orSetAssociative;
        s.Sets = sets;
        s.CacheSize = 2048;
        s.Replacement = static_cast<TReplacement>(policy);
      }));
      if (enlarged) w->resize(w->size() * 3 / 2);
      w.Accesses(40);
      auto *tabs = w.Child<QTabWidget>("tabAnaliza");
      for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QTest::qWait(120); // the pages drawn after an interval
        VerifyShownWhole(*w);
      }
    }
  }
};

QTEST_MAIN(TestAnalysis)
#include "tst_analysis.moc"
