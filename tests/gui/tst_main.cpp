// The settings window on its own: the step rules of the arrow buttons with their value labels,
// the enabling rules, the spin edits, and a layout in which nothing is clipped or overlaps.

#include "AppWindows.h"
#include "ArrowButton.h"
#include "Main.h"
#include "SpinEdit.h"
#include "Vizitka.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <map>
#include <memory>

namespace {

using TSizeField = std::uint32_t TSimSettings::*;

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
  for (const QString &change : changes.split(' ', Qt::SkipEmptyParts)) {
    const QStringList pair = change.split('=');
    const auto field = SizeFields().find(pair.value(0));
    if (pair.size() != 2 || field == SizeFields().end())
      qFatal("bad change %s", qPrintable(change));
    settings.*(field->second) = pair[1].toUInt();
  }
  return settings;
}

} // namespace

class TestSettingsWindow : public QObject {
  Q_OBJECT

  std::unique_ptr<TfrmMain> Window;

  template <class T> T *Child(const char *name) const {
    T *child = Window->findChild<T *>(QLatin1String(name));
    if (!child) qFatal("no control named %s", name);
    return child;
  }
  QString Text(const char *label) const { return Child<QLabel>(label)->text(); }
  // A click where the user aims: on the indicator of a radio button, in the middle of a button.
  void Click(const char *name) const {
    auto *widget = Child<QWidget>(name);
    const QPoint at = qobject_cast<QRadioButton *>(widget) ? QPoint(6, widget->height() / 2)
                                                           : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  }

private slots:
  void init() {
    Window = std::make_unique<TfrmMain>();
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
  }
  void cleanup() { Window.reset(); }

  void startStateShowsTheDefaults() {
    QCOMPARE(Window->windowTitle(), QStringLiteral("Simulacija delovanja predpomnilnika"));
    QCOMPARE(frmMain.data(), Window.get());
    QCOMPARE(Window->Settings, TSimSettings{});
    const std::pair<const char *, const char *> labels[] = {
        {"lblCacheSize", "2 kb"},   {"lblMemorySize", "16 Mb"},   {"lblBlockSize", "16 b"},
        {"lblWordSize", "16 bit"},  {"lblLineWidth", "1 beseda"}, {"lblSets", "2"},
        {"lblMaxSegSize", "16 kb"},
    };
    for (const auto &[name, text] : labels)
      QCOMPARE(Text(name), QString::fromUtf8(text));
    for (const char *name : {"rbAssociative", "rbRP_FIFO", "rbMP_WriteThrough",
                             "rbMP_WriteAllocate", "rbZaporedno", "rbAvtomatskoAnim"})
      QVERIFY2(Child<QRadioButton>(name)->isChecked(), name);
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

  void stepRules_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("field");
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    const auto row = [](const char *name, const char *button, const char *start, const char *field,
                        uint value, const char *label, const char *text) {
      QTest::newRow(name) << button << start << field << value << label << QString::fromUtf8(text);
    };
    // Cache: halved down to 1 kb and to the block, doubled up to 1 Mb and to the memory.
    row("cache halves", "sbCacheSize1", "", "CacheSize", 1024, "lblCacheSize", "1 kb");
    row("cache at 1 kb", "sbCacheSize1", "CacheSize=1024", "CacheSize", 1024, "lblCacheSize",
        "1 kb");
    row("cache at its block", "sbCacheSize1", "CacheSize=2048 BlockSize=2048", "CacheSize", 2048,
        "lblCacheSize", "2 kb");
    row("cache to 1 Mb", "sbCacheSize2", "CacheSize=524288", "CacheSize", 1048576, "lblCacheSize",
        "1 Mb");
    row("cache at 1 Mb", "sbCacheSize2", "CacheSize=1048576", "CacheSize", 1048576, "lblCacheSize",
        "1 Mb");
    row("cache at the memory", "sbCacheSize2", "CacheSize=524288 MemorySize=524288", "CacheSize",
        524288, "lblCacheSize", "512 kb");
    // Memory: halved down to 256 kb and to the cache, doubled up to 256 Mb.
    row("memory to 512 kb", "sbMemorySize1", "MemorySize=1048576", "MemorySize", 524288,
        "lblMemorySize", "512 kb");
    row("memory at 256 kb", "sbMemorySize1", "MemorySize=262144", "MemorySize", 262144,
        "lblMemorySize", "256 kb");
    row("memory at the cache", "sbMemorySize1", "CacheSize=524288 MemorySize=524288", "MemorySize",
        524288, "lblMemorySize", "512 kb");
    row("memory to 1 Mb", "sbMemorySize2", "MemorySize=524288", "MemorySize", 1048576,
        "lblMemorySize", "1 Mb");
    row("memory at 256 Mb", "sbMemorySize2", "MemorySize=268435456", "MemorySize", 268435456,
        "lblMemorySize", "256 Mb");
    // Block: halved down to 16 b, to the word and to the bus; doubled up to 16 kb and the cache.
    row("block to 512 b", "sbBlockSize1", "BlockSize=1024", "BlockSize", 512, "lblBlockSize",
        "512 b");
    row("block at 16 b", "sbBlockSize1", "", "BlockSize", 16, "lblBlockSize", "16 b");
    row("block at the bus", "sbBlockSize1", "BlockSize=32 LineWidth=32", "BlockSize", 32,
        "lblBlockSize", "32 b");
    row("block at the word", "sbBlockSize1", "BlockSize=32 WordSize=32", "BlockSize", 32,
        "lblBlockSize", "32 b");
    row("block to 1 kb", "sbBlockSize2", "BlockSize=512", "BlockSize", 1024, "lblBlockSize",
        "1 kb");
    row("block at 16 kb", "sbBlockSize2", "CacheSize=1048576 BlockSize=16384", "BlockSize", 16384,
        "lblBlockSize", "16 kb");
    row("block at the cache", "sbBlockSize2", "CacheSize=2048 BlockSize=2048", "BlockSize", 2048,
        "lblBlockSize", "2 kb");
    // Word: halved down to 8 bit; doubled up to 256 bit, to the block and to the bus.
    row("word halves", "sbWordSize1", "", "WordSize", 1, "lblWordSize", "8 bit");
    row("word at 8 bit", "sbWordSize1", "WordSize=1", "WordSize", 1, "lblWordSize", "8 bit");
    row("word doubles", "sbWordSize2", "LineWidth=4", "WordSize", 4, "lblWordSize", "32 bit");
    row("word at the bus", "sbWordSize2", "", "WordSize", 2, "lblWordSize", "16 bit");
    row("word at the block", "sbWordSize2", "WordSize=16 LineWidth=16", "WordSize", 16,
        "lblWordSize", "128 bit");
    row("word at 256 bit", "sbWordSize2", "BlockSize=64 WordSize=32 LineWidth=64", "WordSize", 32,
        "lblWordSize", "256 bit");
    // Both word buttons tell the bus label the new word count.
    row("narrower word, more words", "sbWordSize1", "LineWidth=8", "WordSize", 1, "lblLineWidth",
        "8 besed");
    row("wider word, fewer words", "sbWordSize2", "LineWidth=8", "WordSize", 4, "lblLineWidth",
        "2 besedi");
    // Bus: halved down to one word, doubled up to the block; four forms of its label.
    row("bus to 1 beseda", "sbLineWidth1", "LineWidth=4", "LineWidth", 2, "lblLineWidth",
        "1 beseda");
    row("bus at one word", "sbLineWidth1", "", "LineWidth", 2, "lblLineWidth", "1 beseda");
    row("bus to 2 besedi", "sbLineWidth2", "", "LineWidth", 4, "lblLineWidth", "2 besedi");
    row("bus to 4 besede", "sbLineWidth2", "LineWidth=4", "LineWidth", 8, "lblLineWidth",
        "4 besede");
    row("bus to 8 besed", "sbLineWidth2", "LineWidth=8", "LineWidth", 16, "lblLineWidth",
        "8 besed");
    row("bus at the block", "sbLineWidth2", "LineWidth=16", "LineWidth", 16, "lblLineWidth",
        "8 besed");
    // Sets 2 to 16, segment bound 1 kb to 256 kb.
    row("sets halve", "sbSets1", "Sets=4", "Sets", 2, "lblSets", "2");
    row("sets at 2", "sbSets1", "", "Sets", 2, "lblSets", "2");
    row("sets to 16", "sbSets2", "Sets=8", "Sets", 16, "lblSets", "16");
    row("sets at 16", "sbSets2", "Sets=16", "Sets", 16, "lblSets", "16");
    row("segment to 1 kb", "sbMaxSegSize1", "MaxSegSize=2048", "MaxSegSize", 1024, "lblMaxSegSize",
        "1 kb");
    row("segment at 1 kb", "sbMaxSegSize1", "MaxSegSize=1024", "MaxSegSize", 1024, "lblMaxSegSize",
        "1 kb");
    row("segment to 256 kb", "sbMaxSegSize2", "MaxSegSize=131072", "MaxSegSize", 262144,
        "lblMaxSegSize", "256 kb");
    row("segment at 256 kb", "sbMaxSegSize2", "MaxSegSize=262144", "MaxSegSize", 262144,
        "lblMaxSegSize", "256 kb");
  }

  void stepRules() {
    QFETCH(QString, button);
    QFETCH(QString, start);
    QFETCH(QString, field);
    QFETCH(uint, value);
    QFETCH(QString, label);
    QFETCH(QString, text);
    // The dependent buttons are usable only in their organisation and address pattern.
    Click("rbSetAssociative");
    Click("rbDelnoZaporedno");
    TSimSettings expected = SettingsFrom(start);
    expected.Organization = orSetAssociative;
    expected.AddressPattern = apSegment;
    Window->Settings = expected;

    Click(qPrintable(button));

    expected.*(SizeFields().at(field)) = value;
    QCOMPARE(Window->Settings, expected); // no other field moves
    QCOMPARE(Text(qPrintable(label)), text);
  }

  void disabledControlsKeepTheirValues() {
    Click("rbSetAssociative");
    Click("sbSets2");
    Click("rbRP_LRU");
    Click("rbDirect");
    for (const char *name : {"rbRP_Random", "rbRP_FIFO", "rbRP_LRU", "sbSets1", "lblSets"})
      QVERIFY2(!Child<QWidget>(name)->isEnabled(), name);
    QVERIFY(Child<QRadioButton>("rbRP_LRU")->isChecked());
    Click("sbSets2"); // disabled: no effect
    QCOMPARE(Window->Settings.Replacement, rpLRU);
    QCOMPARE(Window->Settings.Sets, 4u);

    Click("rbSetAssociative");
    QVERIFY(Child<QRadioButton>("rbRP_LRU")->isEnabled());
    QVERIFY(Child<QRadioButton>("rbRP_LRU")->isChecked());
    QCOMPARE(Text("lblSets"), QStringLiteral("4"));

    Click("rbAvtkoracno");
    auto *korak = Child<TSpinEdit>("spnKorak");
    korak->setValue(500);
    Click("rbKoracno");
    QVERIFY(!korak->isEnabled());
    QCOMPARE(korak->value(), 500);
    QCOMPARE(Window->Settings.StepInterval, 500);
    QCOMPARE(Window->Settings.RunMode, rmStep);
  }

  void enablingRules_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("enabled");  // controls enabled afterwards
    QTest::addColumn<QString>("disabled"); // controls disabled afterwards
    const QString sets = "lblSets_Text lblSets sbSets1 sbSets2";
    const QString replacement = "rbRP_Random rbRP_FIFO rbRP_LRU";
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
    Child<QRadioButton>(qPrintable(radio))->setFocus();
    QTest::keyClick(Child<QWidget>(qPrintable(radio)), Qt::Key_Space); // the keyboard selects too
    QVERIFY(Child<QRadioButton>(qPrintable(radio))->isChecked());
    for (const QString &name : enabled.split(' ', Qt::SkipEmptyParts))
      QVERIFY2(Child<QWidget>(qPrintable(name))->isEnabled(), qPrintable(name));
    for (const QString &name : disabled.split(' ', Qt::SkipEmptyParts))
      QVERIFY2(!Child<QWidget>(qPrintable(name))->isEnabled(), qPrintable(name));
  }

  void radioButtonsSetTheirFields() {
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
    QTest::keyClicks(memory, QStringLiteral("abc 12,5"));
    QCOMPARE(Window->Settings.MemAccessTime, std::string("abc 12,5"));
  }

  void spinEditTyping_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("shown"); // after the focus has moved on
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
    Child<TSpinEdit>("spnKorak")->setEnabled(true);
    auto *spin = Child<TSpinEdit>(qPrintable(box));
    spin->setFocus();
    QVERIFY(spin->hasFocus());
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(spin, Qt::Key_Delete);
    QTest::keyClicks(spin, typed);
    Child<QLineEdit>("edtDostopPom")->setFocus();
    QCOMPARE(spin->value(), shown);
    QCOMPARE(spin->text(), QString::number(shown));
    const int field = box == "spnWritePercent" ? Window->Settings.WritePercent
                      : box == "spnKorak"      ? Window->Settings.StepInterval
                                               : Window->Settings.AddressCount;
    QCOMPARE(field, shown);
  }

  void spinEditSteps_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");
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
    spin->setEnabled(true);
    spin->setValue(start);
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key(key));
    QCOMPARE(spin->value(), value);
  }

  // Nothing is clipped and nothing overlaps, at the default font and any screen scale; value
  // labels have room for every text they can show.
  void layoutFitsItsTexts() {
    const auto check = [](QWidget *window) {
      for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window)) continue;
        const QString name = widget->objectName();
        QWidget *parent = widget->parentWidget();
        QVERIFY2(parent->rect().contains(widget->geometry()), qPrintable(name + " sticks out"));
        if (qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget)) {
          const QSize hint = widget->sizeHint();
          if (!qobject_cast<TArrowButton *>(widget) && !qobject_cast<QPushButton *>(widget))
            QVERIFY2(widget->width() >= hint.width() && widget->height() >= hint.height(),
                     qPrintable(name + " is clipped"));
        }
        if (auto *group = qobject_cast<QGroupBox *>(parent)) {
          QStyleOptionGroupBox option;
          option.initFrom(group);
          option.text = group->title();
          option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
          const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxLabel, group);
          QVERIFY2(!title.intersects(widget->geometry()),
                   qPrintable(name + " covers the title of " + group->objectName()));
        }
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
      const int text = button->fontMetrics().horizontalAdvance(button->text().remove('&'));
      QVERIFY2(button->width() >= text + button->iconSize().width() + 12,
               qPrintable(button->objectName()));
    }

    // Every text a value label can show, at every reachable value.
    const auto fits = [this](const char *label, const QString &text) {
      auto *value = Child<QLabel>(label);
      return value->fontMetrics().horizontalAdvance(text) <= value->contentsRect().width();
    };
    for (std::uint32_t size = 1024; size <= 268435456; size *= 2) {
      if (size <= 1048576) QVERIFY(fits("lblCacheSize", TfrmMain::MegaKiloText(size)));
      if (size >= 262144) QVERIFY(fits("lblMemorySize", TfrmMain::MegaKiloText(size)));
      if (size <= 262144) QVERIFY(fits("lblMaxSegSize", TfrmMain::SegSizeText(size)));
    }
    for (std::uint32_t size = 16; size <= 16384; size *= 2) {
      QVERIFY(fits("lblBlockSize", TfrmMain::BlockSizeText(size)));
      for (std::uint32_t word = 1; word <= 32 && word <= size; word *= 2)
        QVERIFY(fits("lblLineWidth", TfrmMain::LineWidthText(size, word)));
    }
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
    Click("sbCacheSize1");
    QCOMPARE(name(Child<QWidget>("lblCacheSize")), QStringLiteral("Velikost predpomnilnika: 1 kb"));

    // Every control, caption and picture of both windows has a name a screen reader can say.
    TfrmVizitka about;
    for (QWidget *window : {static_cast<QWidget *>(Window.get()), static_cast<QWidget *>(&about)})
      for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window) ||
            qobject_cast<QAbstractSpinBox *>(widget->parentWidget())) // its box speaks for it
          continue;
        const bool leaf = widget->findChildren<QWidget *>().isEmpty();
        const bool hasText =
            !qobject_cast<QLabel *>(widget) || !qobject_cast<QLabel *>(widget)->text().isEmpty();
        if ((leaf || widget->focusPolicy() != Qt::NoFocus) && hasText &&
            !qobject_cast<QMenuBar *>(widget))
          QVERIFY2(name(widget).contains(QRegularExpression("\\w")),
                   qPrintable(widget->objectName() + " has no name"));
      }
  }

  // Tab goes through the group boxes column by column, each from its first row to its last,
  // stopping at the selected radio button of each group and at every usable control.
  void tabOrder() {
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
    QCOMPARE(visited.join(' '), expected.join(' '));
  }
};

QTEST_MAIN(TestSettingsWindow)
#include "tst_main.moc"
