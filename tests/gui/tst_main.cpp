// The settings window on its own: the step rules of the arrow buttons with their value labels,
// the enabling rules, the spin edits, and a layout in which nothing is clipped or overlaps.

#include "AppWindows.h"
#include "SettingsWindowTestSupport.h"
#include "about/Vizitka.h"
#include "analysis/Analysis.h"
#include "compare/Comparison.h"
#include "settings/Main.h"
#include "settings/TraceLoading.h"
#include "simulation/Simulation.h"
#include "widgets/ArrowButton.h"
#include "widgets/SpinEdit.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace {

// The first control, caption or picture of window that a screen reader reaches and that has no
// name it can say; empty when there is none.
QString Unnamed(QWidget &window) {
  // findChildren walks the whole tree below window but leaves out window itself, so a widget found
  // here has a parent and the reads through parent are sound. The result names window, widget,
  // class and parent, which is enough to find the culprit in a failed comparison.
  for (QWidget *widget : window.findChildren<QWidget *>()) {
    QWidget *parent = widget->parentWidget();
    // isVisibleTo asks whether the widget would show if window did, so windows that were never
    // shown can be checked too. When the parent is the window itself its own parent may be null;
    // qobject_cast turns null into null, so the last test needs no guard.
    if (!widget->isVisibleTo(&window) ||
        qobject_cast<QAbstractSpinBox *>(parent) ||                  // its box speaks for it
        qobject_cast<QAbstractScrollArea *>(parent) ||               // and its view
        qobject_cast<QAbstractScrollArea *>(parent->parentWidget())) // and its scroll bars
      continue;
    // A container that takes no focus, such as a plain panel, needs no name; a leaf or anything
    // that can take the focus does. A label with an empty text is exempt, because a value label
    // may have nothing to tell at the moment, as lblWays does when there are more sets than
    // blocks.
    const bool leaf = widget->findChildren<QWidget *>().isEmpty();
    const bool hasText =
        !qobject_cast<QLabel *>(widget) || !qobject_cast<QLabel *>(widget)->text().isEmpty();
    // A widget without an accessible interface counts as unnamed. The name must hold at least one
    // word character, so blanks or punctuation alone do not pass, while "= 64 poti" does.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    if ((leaf || widget->focusPolicy() != Qt::NoFocus) && hasText &&
        !qobject_cast<QMenuBar *>(widget) &&
        !(face && face->text(QAccessible::Name).contains(QRegularExpression("\\w"))))
      return window.objectName() + "." + widget->objectName() + " (" +
             widget->metaObject()->className() + " in " + widget->parentWidget()->objectName() +
             ")";
  }
  // The null string equals QString() in QCOMPARE, which is how the callers state that nothing was
  // found.
  return {};
}

using TSizeField = std::uint32_t TSimSettings::*;

// Maps the field names used in the test data to member pointers, so that SettingsFrom can set a
// field chosen by text. A size missing from this table cannot be used in a data row.
const std::map<QString, TSizeField> &SizeFields() {
  static const std::map<QString, TSizeField> fields{
      {"CacheSize", &TSimSettings::CacheSize},   {"MemorySize", &TSimSettings::MemorySize},
      {"BlockSize", &TSimSettings::BlockSize},   {"WordSize", &TSimSettings::WordSize},
      {"LineWidth", &TSimSettings::LineWidth},   {"Sets", &TSimSettings::Sets},
      {"MaxSegSize", &TSimSettings::MaxSegSize},
  };
  return fields;
}

// The defaults changed by "Field=value" pairs, e.g. "CacheSize=1024 BlockSize=1024".
TSimSettings SettingsFrom(const QString &changes) {
  TSimSettings settings;
  // Pairs are applied from left to right on top of the defaults, so a field named twice keeps the
  // later value, and an empty string gives the plain defaults, as the "defaults" row of
  // buttonsFollowTheEngineRules relies on.
  for (const QString &change : changes.split(' ', Qt::SkipEmptyParts)) {
    const QStringList pair = change.split('=');
    // value(0) yields an empty string where an index would be out of range. Both checks come
    // before pair[1] is read; a misspelt field or a missing "=" ends the run instead of quietly
    // testing the defaults.
    const auto field = SizeFields().find(pair.value(0));
    if (pair.size() != 2 || field == SizeFields().end())
      qFatal("bad change %s", qPrintable(change));
    settings.*(field->second) = pair[1].toUInt();
  }
  return settings;
}

} // namespace

// Each test drives a real TfrmMain through clicks and keys and then compares two things: the
// record in Window->Settings and what the controls show. Controls are found by object name, so
// renaming one in the window breaks the tests that name it. Functions ending in _data fill the
// rows for the test of the same name.
class TestSettingsWindow : public QObject {
  Q_OBJECT

  std::unique_ptr<TfrmMain> Window;

  // The search is recursive and by type as well as name, so a control of another class is reported
  // as missing too. qFatal ends the run, which is why callers use the result without a null check.
  template <class T> T *Child(const char *name) const {
    T *child = Window->findChild<T *>(QLatin1String(name));
    if (!child) qFatal("no control named %s", name);
    return child;
  }
  QString Text(const char *label) const { return Child<QLabel>(label)->text(); }
  // A click where the user aims: on the indicator of a radio button, in the middle of a button.
  void Click(const char *name) const {
    auto *widget = Child<QWidget>(name);
    // A radio button reacts only over its indicator and text. The centre of a wide button with a
    // short text could miss both, so the click lands 6 pixels from the left edge at half height.
    const QPoint at = qobject_cast<QRadioButton *>(widget) ? QPoint(6, widget->height() / 2)
                                                           : widget->rect().center();
    // The event goes straight to the widget, whatever its state; a disabled one ignores it.
    // disabledControlsKeepTheirValues and radioButtonsSetTheirFields count on that.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  }

private slots:
  // Qt Test calls this before every test function and every data row, so no row sees the settings
  // another one left behind. Waiting for the window to be exposed comes before any click or focus
  // change, which need it on the screen.
  void init() {
    Window = std::make_unique<TfrmMain>();
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
  }
  // Destroys the window before the next init. Without this, the assignment in init would build the
  // new window while the old one still lived, and two main windows would exist for a while.
  void cleanup() { Window.reset(); }

  void startStateShowsTheDefaults() {
    QCOMPARE(Window->windowTitle(), QStringLiteral("Simulacija delovanja predpomnilnika"));
    QCOMPARE(frmMain.data(), Window.get());
    QCOMPARE(Window->Settings, TSimSettings{});
    // The bus label counts words, not bytes: the default word of 16 bit is 2 bytes and the default
    // bus is just as wide, hence "1 beseda".
    const std::pair<const char *, const char *> labels[] = {
        {"lblCacheSize", "2 kb"},   {"lblMemorySize", "16 Mb"},   {"lblBlockSize", "16 b"},
        {"lblWordSize", "16 bit"},  {"lblLineWidth", "1 beseda"}, {"lblSets", "2"},
        {"lblMaxSegSize", "16 kb"},
    };
    for (const auto &[name, text] : labels)
      QCOMPARE(Text(name), QString::fromUtf8(text));
    // One button for each of the six groups: organisation, replacement, write hit, write miss,
    // address pattern and run mode.
    for (const char *name : {"rbAssociative", "rbRP_FIFO", "rbMP_WriteThrough",
                             "rbMP_WriteAllocate", "rbZaporedno", "rbAvtomatskoAnim"})
      QVERIFY2(Child<QRadioButton>(name)->isChecked(), name);
    // These depend on choices that are not the default: the sets on the set associative
    // organisation, the segment size on rbDelnoZaporedno, and the two spin edits on the run modes
    // that use them. enablingRules goes through the same rules choice by choice.
    for (const char *name :
         {"lblSets_Text", "lblSets", "sbSets1", "sbSets2", "lblMaxSegSize_Text", "lblMaxSegSize",
          "sbMaxSegSize1", "sbMaxSegSize2", "spnKorak", "spnNaslovov"})
      QVERIFY2(!Child<QWidget>(name)->isEnabled(), name);
    QCOMPARE(Child<TSpinEdit>("spnWritePercent")->value(), 10);
    QCOMPARE(Child<QLineEdit>("edtDostopPom")->text(), QStringLiteral("100"));
    QCOMPARE(Child<QLineEdit>("edtDostopPredP")->text(), QStringLiteral("10"));
    QCOMPARE(Child<QLabel>("Label11")->toolTip(),
             QStringLiteral("Širina vodila med predpomnilnikom in pomnilnikom"));
  }

  // The texts of the value labels, at the ends of each range and where the unit changes.
  void valueLabelTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The texts are computed while the rows are built, by static functions of TfrmMain, so neither
    // a window nor its settings can influence them.
    const auto row = [](const char *name, const QString &text, const char *expected) {
      QTest::newRow(name) << text << QString::fromUtf8(expected);
    };
    row("cache at 1 kb", TfrmMain::MegaKiloText(1024), "1 kb");
    // Sizes move by doubling and halving, so 524288 is the last size below 1048576 that can be
    // reached; the two rows stand on either side of the change from kb to Mb. 512 and 1024 do the
    // same for the blocks.
    row("just below 1 Mb", TfrmMain::MegaKiloText(524288), "512 kb");
    row("1 Mb", TfrmMain::MegaKiloText(1048576), "1 Mb");
    row("memory at 256 Mb", TfrmMain::MegaKiloText(268435456), "256 Mb");
    row("block at 16 b", TfrmMain::BlockSizeText(16), "16 b");
    row("just below 1 kb", TfrmMain::BlockSizeText(512), "512 b");
    row("block of 1 kb", TfrmMain::BlockSizeText(1024), "1 kb");
    row("block at 16 kb", TfrmMain::BlockSizeText(16384), "16 kb");
    row("word at 8 bit", TfrmMain::WordSizeText(1), "8 bit");
    row("word at 256 bit", TfrmMain::WordSizeText(32), "256 bit");
    row("segment at 1 kb", TfrmMain::SegSizeText(1024), "1 kb");
    row("segment at 256 kb", TfrmMain::SegSizeText(262144), "256 kb");
    // The arguments are the bus width and the word size, both in bytes, and the number shown is
    // their quotient: 8 over 2 gives 4 words. The noun changes with the number, with forms of its
    // own for one, two and four.
    row("one word", TfrmMain::LineWidthText(2, 2), "1 beseda");
    row("two words", TfrmMain::LineWidthText(4, 2), "2 besedi");
    row("four words", TfrmMain::LineWidthText(8, 2), "4 besede");
    row("eight words", TfrmMain::LineWidthText(16, 2), "8 besed");
    row("three is never shown, but takes besed", TfrmMain::LineWidthText(3, 1), "3 besed");
    // Integer division: 2 bytes over a word of 4 bytes gives 0, and zero takes the same form as
    // eight.
    row("bus narrower than a word", TfrmMain::LineWidthText(2, 4), "0 besed");
    row("widest bus", TfrmMain::LineWidthText(16384, 1), "16384 besed");
  }

  void valueLabelTexts() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
  }

  // The ways beside the sets, "pot" as the numeral wants it, following every size they depend on.
  void waysBesideTheSets() {
    Click("rbSetAssociative");
    QCOMPARE(Text("lblWays"), QStringLiteral("= 64 poti")); // 128 blocks in 2 sets
    QVERIFY(Child<QLabel>("lblWays")->isEnabled());
    // The ways are cache size / block size / sets, and each click works on the state the one
    // before it left, so the order is part of the test. From 2048/16/2: 4 sets give 32; a cache of
    // 4096 gives 64; blocks of 32 give 32; a cache of 2048 gives 16; 8 and 16 sets give 8 and 4;
    // blocks of 64 and 128 give 2 and 1; back to 8 sets gives 2; blocks of 256 give 1.
    const std::pair<const char *, const char *> steps[] = {
        {"sbSets2", "= 32 poti"},      {"sbCacheSize2", "= 64 poti"}, {"sbBlockSize2", "= 32 poti"},
        {"sbCacheSize1", "= 16 poti"}, {"sbSets2", "= 8 poti"},       {"sbSets2", "= 4 poti"},
        {"sbBlockSize2", "= 2 poti"},  {"sbBlockSize2", "= 1 pot"},   {"sbSets1", "= 2 poti"},
        {"sbBlockSize2", "= 1 pot"},
    };
    for (const auto &[button, ways] : steps) {
      Click(button);
      QCOMPARE(Text("lblWays"), QString::fromUtf8(ways));
    }
    // More sets than blocks leave no ways to tell; the simulation refuses them.
    Click("sbBlockSize2");
    QCOMPARE(Window->Settings.Sets, 8u);
    // The last click made the blocks 512 bytes, so 2048 / 512 leaves 4 blocks for 8 sets. The
    // quotient would be 0, and the label stays empty instead of showing it.
    QCOMPARE(CacheBlockCount(Window->Settings), 4u);
    QCOMPARE(Text("lblWays"), QString());
    Click("rbAssociative");
    QVERIFY(!Child<QLabel>("lblWays")->isEnabled());
  }

  // Every arrow button, from states where sizes stand at their limits or in each other's way,
  // steps its own size by the engine's rule and writes its label; the word buttons also write the
  // bus label. The rules themselves are tested case by case in the engine's tests.
  void buttonsFollowTheEngineRules_data() {
    QTest::addColumn<QString>("start");
    QTest::newRow("defaults") << "";
    QTest::newRow("all at their smallest") << "CacheSize=1024 MemorySize=262144 BlockSize=16 "
                                              "WordSize=1 LineWidth=1 Sets=2 MaxSegSize=1024";
    QTest::newRow("all at their largest") << "CacheSize=1048576 MemorySize=268435456 "
                                             "BlockSize=16384 WordSize=32 LineWidth=16384 "
                                             "Sets=16 MaxSegSize=262144";
    // Cache and memory are equal here, and so are block, word and bus, so a step of one of them
    // meets the size next to it rather than the end of its own range.
    QTest::newRow("each in the way of another")
        << "CacheSize=262144 MemorySize=262144 BlockSize=32 WordSize=32 LineWidth=32";
    // 2048 / 2048 leaves a single block while Sets is 8, and 16 / 4 makes the bus four words wide.
    QTest::newRow("cache of one block, bus of four words")
        << "CacheSize=2048 BlockSize=2048 WordSize=4 LineWidth=16 Sets=8";
  }

  void buttonsFollowTheEngineRules() {
    QFETCH(QString, start);
    // What one arrow button has to do: Field is the size it steps, Twice tells whether the
    // expected record comes from Double or from Halve, and Label is the value label it must
    // rewrite. In the table below names ending in 1 halve and those ending in 2 double.
    struct TButton {
      const char *Name;
      TSettingsField Field;
      bool Twice;
      const char *Label;
    };
    const TButton buttons[] = {
        {"sbCacheSize1", TSettingsField::CacheSize, false, "lblCacheSize"},
        {"sbCacheSize2", TSettingsField::CacheSize, true, "lblCacheSize"},
        {"sbMemorySize1", TSettingsField::MemorySize, false, "lblMemorySize"},
        {"sbMemorySize2", TSettingsField::MemorySize, true, "lblMemorySize"},
        {"sbBlockSize1", TSettingsField::BlockSize, false, "lblBlockSize"},
        {"sbBlockSize2", TSettingsField::BlockSize, true, "lblBlockSize"},
        {"sbWordSize1", TSettingsField::WordSize, false, "lblWordSize"},
        {"sbWordSize2", TSettingsField::WordSize, true, "lblWordSize"},
        {"sbLineWidth1", TSettingsField::LineWidth, false, "lblLineWidth"},
        {"sbLineWidth2", TSettingsField::LineWidth, true, "lblLineWidth"},
        {"sbSets1", TSettingsField::Sets, false, "lblSets"},
        {"sbSets2", TSettingsField::Sets, true, "lblSets"},
        {"sbMaxSegSize1", TSettingsField::MaxSegSize, false, "lblMaxSegSize"},
        {"sbMaxSegSize2", TSettingsField::MaxSegSize, true, "lblMaxSegSize"},
    };
    // The text each label shows for a record.
    const std::map<QString, std::function<QString(const TSimSettings &)>> labelText{
        {"lblCacheSize", [](auto &s) { return TfrmMain::MegaKiloText(s.CacheSize); }},
        {"lblMemorySize", [](auto &s) { return TfrmMain::MegaKiloText(s.MemorySize); }},
        {"lblBlockSize", [](auto &s) { return TfrmMain::BlockSizeText(s.BlockSize); }},
        {"lblWordSize", [](auto &s) { return TfrmMain::WordSizeText(s.WordSize); }},
        {"lblLineWidth", [](auto &s) { return TfrmMain::LineWidthText(s.LineWidth, s.WordSize); }},
        {"lblSets", [](auto &s) { return QString::number(s.Sets); }},
        {"lblMaxSegSize", [](auto &s) { return TfrmMain::SegSizeText(s.MaxSegSize); }},
    };
    TSimSettings from = SettingsFrom(start);
    // The dependent buttons are usable only in their organisation and address pattern.
    from.Organization = orSetAssociative;
    from.AddressPattern = apSegment;
    for (const TButton &button : buttons) {
      // Every button starts from the same record, otherwise the steps of the earlier buttons would
      // pile up. FormCreate must follow the assignment: it brings labels and enabled states in
      // line with the record, and a click on a button still disabled would do nothing.
      Window->Settings = from;
      Window->FormCreate();
      Child<QLabel>("lblLineWidth")->clear(); // written again only by the buttons that must
      Click(button.Name);
      // The expected record comes from the engine's own functions, so the test checks the wiring
      // of the button and not the numbers, and it holds at the limits, whatever the engine decides
      // there.
      const TSimSettings expected =
          button.Twice ? Double(from, button.Field) : Halve(from, button.Field);
      // The whole record is compared, so a button that changes a field the engine's rule leaves
      // alone fails as well. The message names the button, since one row runs through all of them.
      QVERIFY2(Window->Settings == expected, button.Name);
      QCOMPARE(Text(button.Label), labelText.at(button.Label)(expected));
      // The bus label shows LineWidth / WordSize, so a new word size changes it even when the bus
      // stays as it is. For the other buttons the label must still be empty, which shows that they
      // did not write it.
      const bool writesBus =
          button.Field == TSettingsField::WordSize || button.Field == TSettingsField::LineWidth;
      QCOMPARE(Text("lblLineWidth"),
               writesBus ? labelText.at("lblLineWidth")(expected) : QString());
    }
  }

  // FormCreate shows any record: radio buttons, labels, boxes and enabled states, and leaves the
  // record as it is.
  void formCreateShowsTheRecord() {
    // The values differ from the defaults that startStateShowsTheDefaults checks, so a control
    // FormCreate forgot would still show its old state and fail. The bus of 16 bytes with words of
    // 4 must read "4 besede".
    TSimSettings record = SettingsFrom("CacheSize=4096 MemorySize=524288 BlockSize=64 "
                                       "WordSize=4 LineWidth=16 Sets=8 MaxSegSize=2048");
    record.Organization = orSetAssociative;
    record.Replacement = rpLFU;
    record.WriteHit = mpWriteBack;
    record.WriteMiss = mpWriteAround;
    record.AddressPattern = apSegment;
    record.RunMode = rmBatch;
    record.WritePercent = 35;
    record.StepInterval = 250;
    record.AddressCount = 5000;
    // The access times are kept as text. "abc" must reach its edit and stay in the record
    // unchanged: showing a record does not judge it.
    record.MemAccessTime = "70";
    record.CacheAccessTime = "abc";
    Window->Settings = record;
    Window->FormCreate();
    // Setting a control can fire its change handler, which writes to Settings. Comparing with the
    // untouched copy proves that filling the controls one after another does not overwrite fields
    // still waiting to be shown.
    QCOMPARE(Window->Settings, record);
    // rbRP_LRU is the button of rpLFU, despite its name; the row of rpLRU is rbRP_TrueLRU.
    for (const char *name : {"rbSetAssociative", "rbRP_LRU", "rbMP_WriteBack", "rbMP_WriteAround",
                             "rbDelnoZaporedno", "rbAvtomatsko"})
      QVERIFY2(Child<QRadioButton>(name)->isChecked(), name);
    const std::pair<const char *, const char *> labels[] = {
        {"lblCacheSize", "4 kb"},  {"lblMemorySize", "512 kb"},  {"lblBlockSize", "64 b"},
        {"lblWordSize", "32 bit"}, {"lblLineWidth", "4 besede"}, {"lblSets", "8"},
        {"lblMaxSegSize", "2 kb"},
    };
    for (const auto &[name, text] : labels)
      QCOMPARE(Text(name), QString::fromUtf8(text));
    QCOMPARE(Child<TSpinEdit>("spnWritePercent")->value(), 35);
    QCOMPARE(Child<TSpinEdit>("spnKorak")->value(), 250);
    QCOMPARE(Child<TSpinEdit>("spnNaslovov")->value(), 5000);
    QCOMPARE(Child<QLineEdit>("edtDostopPom")->text(), QStringLiteral("70"));
    QCOMPARE(Child<QLineEdit>("edtDostopPredP")->text(), QStringLiteral("abc"));
    // One or two controls from each dependent set: the record is set associative, by segments and
    // in batch mode, so sets, replacement, segment size and address count are usable, and only the
    // step interval is not.
    for (const char *name : {"lblSets", "sbSets2", "rbRP_LRU", "sbMaxSegSize1", "spnNaslovov"})
      QVERIFY2(Child<QWidget>(name)->isEnabled(), name);
    QVERIFY(!Child<QWidget>("spnKorak")->isEnabled());
  }

  void disabledControlsKeepTheirValues() {
    // Moves the sets from 2 to 4 and the policy to rpLFU while their controls are usable. The
    // direct organisation then disables them, and neither the record nor the checked button may
    // fall back to the defaults.
    Click("rbSetAssociative");
    Click("sbSets2");
    Click("rbRP_LRU");
    Click("rbDirect");
    for (const char *name :
         {"rbRP_Random", "rbRP_FIFO", "rbRP_LRU", "rbRP_TrueLRU", "rbRP_OPT", "sbSets1", "lblSets"})
      QVERIFY2(!Child<QWidget>(name)->isEnabled(), name);
    QVERIFY(Child<QRadioButton>("rbRP_LRU")->isChecked());
    Click("sbSets2"); // disabled: no effect
    QCOMPARE(Window->Settings.Replacement, rpLFU);
    QCOMPARE(Window->Settings.Sets, 4u);

    // Going back must enable the old choice again, still checked and with 4 sets, without the user
    // choosing anew.
    Click("rbSetAssociative");
    QVERIFY(Child<QRadioButton>("rbRP_LRU")->isEnabled());
    QVERIFY(Child<QRadioButton>("rbRP_LRU")->isChecked());
    QCOMPARE(Text("lblSets"), QStringLiteral("4"));

    // The same rule for a spin edit: the interval is entered in the one mode that uses it, and the
    // step mode then disables the box but keeps its 500 and the field's.
    Click("rbAvtkoracno");
    auto *korak = Child<TSpinEdit>("spnKorak");
    korak->setValue(500);
    Click("rbKoracno");
    QVERIFY(!korak->isEnabled());
    QCOMPARE(korak->value(), 500);
    QCOMPARE(Window->Settings.StepInterval, 500);
    QCOMPARE(Window->Settings.RunMode, rmStep);
  }

  // The cells hold control names separated by blanks. An empty cell means that there is nothing to
  // check on that side, not that nothing may be enabled or disabled.
  void enablingRules_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("enabled");  // controls enabled afterwards
    QTest::addColumn<QString>("disabled"); // controls disabled afterwards
    const QString sets = "lblSets_Text lblSets sbSets1 sbSets2";
    const QString replacement =
        "rbRP_Random rbRP_FIFO rbRP_LRU rbRP_TrueLRU rbRP_PLRU rbRP_SRRIP rbRP_OPT";
    const QString segment = "lblMaxSegSize_Text lblMaxSegSize sbMaxSegSize1 sbMaxSegSize2";
    QTest::newRow("direct") << "rbDirect"
                            << "" << sets + " " + replacement;
    QTest::newRow("associative") << "rbAssociative" << replacement << sets;
    QTest::newRow("set associative") << "rbSetAssociative" << sets + " " + replacement << "";
    QTest::newRow("random") << "rbNakljucno"
                            << "" << segment;
    QTest::newRow("sequential") << "rbZaporedno"
                                << "" << segment;
    QTest::newRow("segment") << "rbDelnoZaporedno" << segment << "";
    QTest::newRow("step") << "rbKoracno"
                          << ""
                          << "spnKorak spnNaslovov";
    QTest::newRow("auto step") << "rbAvtkoracno"
                               << "spnKorak"
                               << "spnNaslovov";
    QTest::newRow("animated") << "rbAvtomatskoAnim"
                              << ""
                              << "spnKorak spnNaslovov";
    QTest::newRow("batch") << "rbAvtomatsko"
                           << "spnNaslovov"
                           << "spnKorak";
  }

  void enablingRules() {
    QFETCH(QString, radio);
    QFETCH(QString, enabled);
    QFETCH(QString, disabled);
    // From the opposite state of every group, so that each rule has something to change.
    for (const char *name : {"rbSetAssociative", "rbDelnoZaporedno", "rbAvtomatsko"})
      Click(name);
    // The space bar works on the button that has the focus, hence setFocus first. The pointer from
    // qPrintable lives only to the end of the full expression, so it is passed on directly each
    // time and never stored.
    Child<QRadioButton>(qPrintable(radio))->setFocus();
    QTest::keyClick(Child<QWidget>(qPrintable(radio)), Qt::Key_Space); // the keyboard selects too
    QVERIFY(Child<QRadioButton>(qPrintable(radio))->isChecked());
    for (const QString &name : enabled.split(' ', Qt::SkipEmptyParts))
      QVERIFY2(Child<QWidget>(qPrintable(name))->isEnabled(), qPrintable(name));
    for (const QString &name : disabled.split(' ', Qt::SkipEmptyParts))
      QVERIFY2(!Child<QWidget>(qPrintable(name))->isEnabled(), qPrintable(name));
  }

  // The replacement group: a row per policy in the order of the enumeration, one below the
  // other; the accelerator of a later policy selects it as a click does, and FormCreate checks the
  // row of the record's policy. The fewest-uses policy keeps its control under the name LFU.
  void replacementRows() {
    // Label is the caption without its "&" marker, and a null Accelerator means that the button
    // must have no shortcut. The rows stand in the order in which they must appear on the screen.
    struct TRow {
      const char *Name;
      const char *Label;
      QChar Accelerator; // none for the first three
      TReplacement Policy;
    };
    const TRow rows[] = {
        {"rbRP_Random", "naključna", {}, rpRandom},
        {"rbRP_FIFO", "FIFO (First In First Out)", {}, rpFIFO},
        {"rbRP_LRU", "LFU (po režah)", {}, rpLFU},
        {"rbRP_TrueLRU", "LRU (Least Recently Used)", 'L', rpLRU},
        {"rbRP_PLRU", "PLRU (drevo)", 'P', rpPLRU},
        {"rbRP_SRRIP", "SRRIP", 'R', rpSRRIP},
        {"rbRP_OPT", "OPT (Bélády)", 'T', rpOPT},
    };
    // A policy added to the enumeration without a row here stops the build, so it cannot stay
    // untested.
    static_assert(std::size(rows) == ReplacementCount);
    Window->activateWindow(); // the accelerators work in the active window
    QVERIFY(QTest::qWaitForWindowActive(Window.get()));
    auto *group = Child<QGroupBox>("GroupBox2");
    // The place of the row before; still null for the first row, which therefore has nothing to
    // line up with.
    QRect above;
    for (const TRow &row : rows) {
      auto *radio = Child<QRadioButton>(row.Name);
      // Radio buttons exclude each other among the children of one parent, so a row placed
      // elsewhere could be checked beside another policy.
      QCOMPARE(radio->parentWidget(), group);
      QCOMPARE(radio->text().remove('&'), QString::fromUtf8(row.Label));
      // The Qt key codes of the capital letters equal their character codes, so 'L' can be cast to
      // the key of the shortcut Alt+L.
      QCOMPARE(radio->shortcut(), row.Accelerator.isNull()
                                      ? QKeySequence()
                                      : QKeySequence(QKeyCombination(
                                            Qt::AltModifier, Qt::Key(row.Accelerator.unicode()))));
      if (!above.isNull()) {
        QCOMPARE(radio->x(), above.x());
        // Every step down must equal the one from the first row to the second, so rows added later
        // keep the spacing of the old ones.
        QCOMPARE(radio->y() - above.y(),
                 Child<QWidget>("rbRP_FIFO")->y() - Child<QWidget>("rbRP_Random")->y());
      }
      above = radio->geometry();

      // Starts from another policy than the one under test, random for FIFO and FIFO for the
      // others, so that the click or the accelerator has something to change.
      Window->Settings.Replacement = rpFIFO == row.Policy ? rpRandom : rpFIFO;
      Window->FormCreate();
      if (row.Accelerator.isNull())
        Click(row.Name);
      else
        QTest::keyClick(Window->windowHandle(), Qt::Key(row.Accelerator.unicode()),
                        Qt::AltModifier);
      QTRY_VERIFY2(radio->isChecked(), row.Name); // an accelerator's click is animated
      QCOMPARE(Window->Settings.Replacement, row.Policy);

      Window->Settings.Replacement = row.Policy;
      Window->FormCreate();
      // The rows are compared by address, so exactly the button of the record's policy must be
      // checked and all the others must not.
      for (const TRow &other : rows)
        QCOMPARE(Child<QRadioButton>(other.Name)->isChecked(), &other == &row);
    }
    // The arrow keys go through every row, the later ones too.
    Click("rbRP_Random");
    // Down moves focus and selection together, so the state is checked before each key: the first
    // pass sees the clicked row, the next one the row that Down reached. Where the key leads from
    // the last row is left open.
    for (const TRow &row : rows) {
      QVERIFY2(Child<QRadioButton>(row.Name)->hasFocus(), row.Name);
      QCOMPARE(Window->Settings.Replacement, row.Policy);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    }
    // Tab stops at the selected row alone, a later one as the first three.
    Click("rbRP_SRRIP");
    // The organisation is still associative, so the buttons of the sets are disabled and Tab goes
    // straight to the replacement group. In tabOrder, where they are usable, they come in between.
    Child<QWidget>("rbAssociative")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Child<QWidget>("rbRP_SRRIP"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Child<QWidget>("rbMP_WriteThrough"));
  }

  void radioButtonsSetTheirFields() {
    // rbDirect has to come first: it disables the replacement group, so the click on rbRP_Random
    // meets a disabled button and the policy stays at its default.
    for (const char *name : {"rbDirect", "rbRP_Random", "rbMP_WriteBack", "rbMP_WriteAround",
                             "rbNakljucno", "rbKoracno"})
      Click(name);
    QCOMPARE(Window->Settings.Organization, orDirect);
    QCOMPARE(Window->Settings.Replacement, rpFIFO); // disabled in the direct organisation
    QCOMPARE(Window->Settings.WriteHit, mpWriteBack);
    QCOMPARE(Window->Settings.WriteMiss, mpWriteAround);
    QCOMPARE(Window->Settings.AddressPattern, apRandom);
    QCOMPARE(Window->Settings.RunMode, rmStep);
    // The write policies are two groups: choosing in one leaves the other alone.
    QVERIFY(Child<QRadioButton>("rbMP_WriteBack")->isChecked());
    QVERIFY(Child<QRadioButton>("rbMP_WriteAround")->isChecked());

    auto *memory = Child<QLineEdit>("edtDostopPom");
    memory->clear();
    // Letters, a blank and a decimal comma all reach the record as typed; this edit neither
    // filters nor converts its text.
    QTest::keyClicks(memory, QStringLiteral("abc 12,5"));
    QCOMPARE(Window->Settings.MemAccessTime, std::string("abc 12,5"));
  }

  void spinEditTyping_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("shown"); // after the focus has moved on
    // The rows show the limits: the write share runs from 0 to 100, the interval starts at 10 and
    // the address count at 1000. A number out of range goes to the nearer limit, and a text
    // without any number to the minimum.
    QTest::newRow("above the maximum") << "spnWritePercent"
                                       << "150" << 100;
    QTest::newRow("below the minimum") << "spnNaslovov"
                                       << "5" << 1000;
    QTest::newRow("negative") << "spnKorak"
                              << "-20" << 10;
    QTest::newRow("far too long") << "spnWritePercent"
                                  << "99999999999999999999999" << 100;
    QTest::newRow("empty") << "spnNaslovov"
                           << "" << 1000;
    QTest::newRow("signs only") << "spnWritePercent"
                                << "+-" << 0;
    QTest::newRow("letters refused") << "spnWritePercent"
                                     << "4x2" << 42;
    QTest::newRow("in range") << "spnKorak"
                              << "+250" << 250;
  }

  void spinEditTyping() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, shown);
    for (const char *name : {"rbAvtkoracno", "rbAvtomatsko"})
      Click(name); // enable each box
    // The interval and the address count are usable in different run modes, and the second click
    // above disabled the interval again, so it is enabled by hand.
    Child<TSpinEdit>("spnKorak")->setEnabled(true);
    auto *spin = Child<TSpinEdit>(qPrintable(box));
    spin->setFocus();
    QVERIFY(spin->hasFocus());
    // Emptied by keys, as a user would do it, so the typed text does not mix with the old number.
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(spin, Qt::Key_Delete);
    QTest::keyClicks(spin, typed);
    // Moving the focus away ends the editing. Until then the box may hold an unfinished text such
    // as "5", which is below the minimum but could be the start of a valid number.
    Child<QLineEdit>("edtDostopPom")->setFocus();
    QCOMPARE(spin->value(), shown);
    // The text is rewritten too: "+250" must end up as "250" and an empty box must show its
    // minimum.
    QCOMPARE(spin->text(), QString::number(shown));
    const int field = box == "spnWritePercent" ? Window->Settings.WritePercent
                      : box == "spnKorak"      ? Window->Settings.StepInterval
                                               : Window->Settings.AddressCount;
    QCOMPARE(field, shown);
  }

  // Only '0' to '9' make a number: the digits of other scripts are refused as they are typed
  // and, pasted or not, never read as a number.
  void spinEditTakesOnlyAsciiDigits_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("shown"); // in the write share, after the focus has moved on
    // Expected is what remains when only the ASCII digits and signs of the text get through, one
    // key at a time: "4٣2" leaves 42, and a text without any ASCII digit leaves the box empty,
    // which gives the minimum 0.
    QTest::newRow("Arabic-Indic three") << QString::fromUtf8("٣") << 0;
    QTest::newRow("Arabic-Indic between ASCII") << QString::fromUtf8("4٣2") << 42;
    QTest::newRow("Extended Arabic-Indic") << QString::fromUtf8("۷۵") << 0;
    QTest::newRow("Devanagari") << QString::fromUtf8("५") << 0;
    QTest::newRow("full-width") << QString::fromUtf8("１２") << 0;
    QTest::newRow("superscript") << QString::fromUtf8("²5") << 5;
    QTest::newRow("mathematical bold, outside the BMP") << QString::fromUtf8("𝟕") << 0;
    QTest::newRow("signs and ASCII digits") << QString::fromUtf8("+7٣") << 7;
  }

  void spinEditTakesOnlyAsciiDigits() {
    QFETCH(QString, typed);
    QFETCH(int, shown);
    auto *spin = Child<TSpinEdit>("spnWritePercent");
    auto *edit = spin->findChild<QLineEdit *>();
    // Read as a whole, each of these texts gives the minimum, even "4٣2", whose typed form gives
    // 42: the reading does not pick out the good digits, only the typing does.
    QCOMPARE(spin->ValueOfText(typed), spin->minimum()); // not an integer in ASCII digits

    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(spin, Qt::Key_Delete);
    // Split by code points and not by QChar, because the mathematical digit takes two UTF-16 units
    // and would otherwise arrive as two broken keys.
    for (const char32_t c : typed.toUcs4()) // one key per character, as a keyboard types it
      QTest::sendKeyEvent(QTest::Click, spin, Qt::Key_unknown, QString::fromUcs4(&c, 1), {});
    Child<QLineEdit>("edtDostopPom")->setFocus();
    QCOMPARE(spin->value(), shown);
    QCOMPARE(Window->Settings.WritePercent, shown);

    // Pasted at once: the box refuses the whole text and keeps the number it had.
    spin->setValue(50);
    spin->setFocus();
    edit->selectAll();
    // insert replaces the selection only if the box's validator accepts the result. 50 is neither
    // the minimum nor a value that typing gives in any row, so a text that got through, even in
    // part, would show.
    edit->insert(typed);
    QCOMPARE(edit->text(), QStringLiteral("50"));
    Child<QLineEdit>("edtDostopPom")->setFocus();
    QCOMPARE(spin->value(), 50);
  }

  void spinEditSteps_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("start");
    // The key travels as an int, since the column has that type, and is turned back into a Qt::Key
    // when it is pressed.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");
    // The arrow step belongs to the box, 1000 for the address count, while the page keys move by
    // 10 in each of them. A step that would pass a limit stops on it: 95 + 10 gives 100.
    QTest::newRow("up by the arrow step") << "spnNaslovov" << 10000 << int(Qt::Key_Up) << 11000;
    QTest::newRow("page up by 10") << "spnKorak" << 1000 << int(Qt::Key_PageUp) << 1010;
    QTest::newRow("page down by 10") << "spnNaslovov" << 10000 << int(Qt::Key_PageDown) << 9990;
    QTest::newRow("page stops at the limit")
        << "spnWritePercent" << 95 << int(Qt::Key_PageUp) << 100;
    QTest::newRow("arrow stops at the limit") << "spnKorak" << 15 << int(Qt::Key_Down) << 10;
  }

  void spinEditSteps() {
    QFETCH(QString, box);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, value);
    auto *spin = Child<TSpinEdit>(qPrintable(box));
    // Enabled directly and not through the run mode, since only the box is under test here.
    spin->setEnabled(true);
    spin->setValue(start);
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key(key));
    QCOMPARE(spin->value(), value);
  }

  // Nothing is clipped and nothing overlaps, at the default font and any screen scale; value
  // labels have room for every text they can show.
  void layoutFitsItsTexts() {
    // QVERIFY2 returns from the function it stands in, here the lambda alone, so after a failure
    // in one window the test goes on to the next. The lambda must return void for the same reason.
    const auto check = [](QWidget *window) {
      for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window)) continue;
        const QString name = widget->objectName();
        QWidget *parent = widget->parentWidget();
        QVERIFY2(parent->rect().contains(widget->geometry()), qPrintable(name + " sticks out"));
        if (qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget)) {
          const QSize hint = widget->sizeHint();
          // Arrow buttons and push buttons may be smaller than their size hint; the push buttons
          // are measured against their text further down.
          if (!qobject_cast<TArrowButton *>(widget) && !qobject_cast<QPushButton *>(widget))
            QVERIFY2(widget->width() >= hint.width() && widget->height() >= hint.height(),
                     qPrintable(name + " is clipped"));
        }
        if (auto *group = qobject_cast<QGroupBox *>(parent)) {
          // initFrom copies only the general state of the widget. The title and the parts to be
          // laid out must be set by hand, otherwise the style would not give the rectangle of the
          // title. That rectangle is in the group's coordinates, as the geometry of its children
          // is.
          QStyleOptionGroupBox option;
          option.initFrom(group);
          option.text = group->title();
          option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
          const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxLabel, group);
          QVERIFY2(!title.intersects(widget->geometry()),
                   qPrintable(name + " covers the title of " + group->objectName()));
        }
        // Only direct children of one parent share coordinates, so only they can be compared. A
        // child that is a window of its own is left out, because its geometry is in screen
        // coordinates.
        for (QWidget *sibling : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
          if (sibling != widget && sibling->isVisibleTo(window) && !sibling->isWindow())
            QVERIFY2(!sibling->geometry().intersects(widget->geometry()),
                     qPrintable(name + " overlaps " + sibling->objectName()));
      }
    };
    check(Window.get());
    TfrmVizitka about;
    check(&about);

    // Push buttons: their text and icon fit between the style's margins.
    for (QPushButton *button : Window->findChildren<QPushButton *>()) {
      // The "&" of an accelerator is not drawn and must not be measured. The icon's width is added
      // for every button, along with 12 pixels for the margins.
      const int text = button->fontMetrics().horizontalAdvance(button->text().remove('&'));
      QVERIFY2(button->width() >= text + button->iconSize().width() + 12,
               qPrintable(button->objectName()));
    }

    // Every text a value label can show, at every reachable value.
    const auto fits = [this](const char *label, const QString &text) {
      auto *value = Child<QLabel>(label);
      return value->fontMetrics().horizontalAdvance(text) <= value->contentsRect().width();
    };
    // One loop serves three ranges: the cache from 1024 to 1048576, the memory from 262144 up and
    // the segment to 262144, the same limits as in the rows of buttonsFollowTheEngineRules. The
    // last doubling gives 536870912, which still fits in 32 bits.
    for (std::uint32_t size = 1024; size <= 268435456; size *= 2) {
      if (size <= 1048576) QVERIFY(fits("lblCacheSize", TfrmMain::MegaKiloText(size)));
      if (size >= 262144) QVERIFY(fits("lblMemorySize", TfrmMain::MegaKiloText(size)));
      if (size <= 262144) QVERIFY(fits("lblMaxSegSize", TfrmMain::SegSizeText(size)));
    }
    for (std::uint32_t size = 16; size <= 16384; size *= 2) {
      QVERIFY(fits("lblBlockSize", TfrmMain::BlockSizeText(size)));
      // Runs through the words up to 32 bytes but none wider than the bus, so the count is at
      // least 1. The longest number comes from 16384 with words of one byte.
      for (std::uint32_t word = 1; word <= 32 && word <= size; word *= 2)
        QVERIFY(fits("lblLineWidth", TfrmMain::LineWidthText(size, word)));
    }
    // 256 bit is the largest word, and no smaller one has more digits, so this one text stands for
    // all.
    QVERIFY(fits("lblWordSize", TfrmMain::WordSizeText(32)));
  }

  void accessibleNames() {
    const auto name = [](QObject *object) {
      QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
      return face ? face->text(QAccessible::Name) : QString();
    };
    QCOMPARE(name(Child<QWidget>("sbCacheSize1")),
             QStringLiteral("Zmanjšaj velikost predpomnilnika"));
    QCOMPARE(name(Child<QWidget>("sbCacheSize2")),
             QStringLiteral("Povečaj velikost predpomnilnika"));
    QCOMPARE(name(Child<QWidget>("lblCacheSize")), QStringLiteral("Velikost predpomnilnika: 2 kb"));
    // The name a reader says includes the value, so it has to follow the click and not only the
    // text on the screen.
    Click("sbCacheSize1");
    QCOMPARE(name(Child<QWidget>("lblCacheSize")), QStringLiteral("Velikost predpomnilnika: 1 kb"));

    // Every control, caption and picture of the windows has a name a screen reader can say: the
    // settings, about and comparison windows, the analysis of a simulation, the keys help of
    // both windows that have one, and the trace-loading window while it shows.
    TfrmVizitka about;
    TfrmPrimerjava comparison(TSimSettings{}, {});
    for (QWidget *window : {static_cast<QWidget *>(Window.get()), static_cast<QWidget *>(&about),
                            static_cast<QWidget *>(&comparison)})
      QCOMPARE(Unnamed(*window), QString());
    TSimSettings stepped;
    stepped.RunMode = rmStep;
    TfrmSimulation simulation(stepped);
    const TCacheModel model(stepped);
    TfrmAnaliza analysis(model, 0);
    auto *pages = analysis.findChild<QTabWidget *>(QStringLiteral("tabAnaliza"));
    // The pages behind the current one are hidden, and Unnamed passes over hidden widgets, so each
    // page is brought to the front before it is searched.
    for (int page = 0; page < pages->count(); ++page) {
      pages->setCurrentIndex(page);
      QCOMPARE(Unnamed(analysis), QString());
    }
    for (QWidget *window :
         {static_cast<QWidget *>(&simulation), static_cast<QWidget *>(&analysis)}) {
      window->show();
      window->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(window));
      // keyClick returns only after the key has been handled, so the help must open without
      // waiting for its own closing; otherwise the search below would not be reached while it
      // shows.
      QTest::keyClick(window, Qt::Key_F1);
      auto *help = window->findChild<QDialog *>(QStringLiteral("frmTipke"));
      QVERIFY(help);
      QCOMPARE(Unnamed(*help), QString());
      // The keys are read out, not only the help's title.
      const QString keys = QAccessible::queryAccessibleInterface(
                               help->findChild<QLabel *>(QStringLiteral("lblTipke")))
                               ->text(QAccessible::Description);
      QVERIFY2(keys.contains(QStringLiteral("F1: ta pomoč")), qPrintable(keys));
      QVERIFY(!help->findChild<QPushButton *>()->accessibleDescription().isEmpty());
    }

    std::atomic<bool> release = false;
    // Stands in for a slow reading: it reports 100 bytes and then waits until the checks on the
    // progress window are done. The limit of 1000 waits of 10 ms, about 10 seconds, keeps the test
    // from hanging when that window never comes.
    const TTraceRead read = [&release](std::atomic<std::int64_t> &bytesRead) {
      bytesRead = 100;
      for (int tries = 0; !release && tries < 1000; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return TTraceResult{TTraceError{}};
    };
    // The checks run while ReadWithProgress is at work, and its read waits for them. A failed
    // check leaves this lambda before release is set, and the read then ends by its own limit.
    TWhenShown watch(std::function<void(QProgressDialog *)>([&](QProgressDialog *progress) {
      QCOMPARE(Unnamed(*progress), QString());
      QCOMPARE(name(progress), QStringLiteral("Branje sledi"));
      QVERIFY(progress->findChild<QProgressBar *>()->accessibleDescription().contains(
          QStringLiteral("»t.trace«")));
      QVERIFY(!progress->findChild<QPushButton *>()->accessibleDescription().isEmpty());
      release = true;
    }));
    (void)ReadWithProgress(Window.get(), QStringLiteral("t.trace"), 1000, read);
    release = true;
    // Without this a progress window that never appeared would pass, as none of the checks on it
    // would have run.
    QVERIFY(watch.Ran);
  }

  // Tab goes through the group boxes column by column, each from its first row to its last,
  // stopping at the selected radio button of each group and at every usable control.
  void tabOrder() {
    // Makes the dependent controls of the sets, the segment and the interval usable, since Tab
    // skips disabled ones. The address count stays disabled in this run mode and is therefore
    // missing from the list.
    for (const char *name : {"rbSetAssociative", "rbRP_LRU", "rbDelnoZaporedno", "rbAvtkoracno"})
      Click(name);
    const QStringList expected{"rbSetAssociative", "sbSets1",           "sbSets2",
                               "rbRP_LRU",         "rbMP_WriteThrough", "rbMP_WriteAllocate",
                               "edtDostopPom",     "edtDostopPredP",    "sbCacheSize1",
                               "sbCacheSize2",     "sbMemorySize1",     "sbMemorySize2",
                               "sbBlockSize1",     "sbBlockSize2",      "sbWordSize1",
                               "sbWordSize2",      "sbLineWidth1",      "sbLineWidth2",
                               "rbDelnoZaporedno", "sbMaxSegSize1",     "sbMaxSegSize2",
                               "spnWritePercent",  "rbAvtkoracno",      "spnKorak",
                               "btnSimulation",    "btnClose",          "rbSetAssociative"};
    // Starting on the last control makes the first Tab wrap round to the first one. The list ends
    // with that control again, so the way round is checked twice.
    Child<QWidget>("btnClose")->setFocus();
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget *focus = QApplication::focusWidget();
      // A spin edit's focus is in its line edit.
      if (focus && qobject_cast<QAbstractSpinBox *>(focus->parentWidget()))
        focus = focus->parentWidget();
      visited << (focus ? focus->objectName() : QString());
    }
    // Joined into one string, so a failure prints the whole order and not only the first place
    // where the two differ.
    QCOMPARE(visited.join(' '), expected.join(' '));
  }
};

// Makes the main function, which creates the QApplication that widgets need and runs the private
// slots of the class as tests.
QTEST_MAIN(TestSettingsWindow)
#include "tst_main.moc"
