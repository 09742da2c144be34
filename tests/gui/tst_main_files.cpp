// The settings window's files: traces loaded in place of the generated addresses, settings files
// opened into the controls and saved from them, and the tools menu that asks for them.

#include "SettingsWindowTestSupport.h"
#include "base/Random.h"
#include "settings/LoadedTrace.h"
#include "settings/Main.h"
#include "settings/SettingNames.h"
#include "settings/SettingsFile.h"
#include "settings/TraceLoading.h"
#include "simulation/Simulation.h"
#include "trace/TraceReader.h"
#include "widgets/ArrowButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/QtTranslations.h"
#include "widgets/SpinEdit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <variant>

namespace {

// Every message box shown while it lives, closed as soon as it is seen, or answered by the button
// that Choose names where the box has one.
class TMessageLog {
public:
  struct TMessage {
    QString Name, Text, Informative;
    QStringList Buttons;
  };
  TMessageLog() {
    Poll.setInterval(10);
    QObject::connect(&Poll, &QTimer::timeout, [this] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      QStringList buttons;
      for (QAbstractButton *button : box->buttons())
        buttons << button->text();
      Messages.push_back({box->objectName(), box->text(), box->informativeText(), buttons});
      if (Choose.isEmpty() || !buttons.contains(Choose))
        box->close();
      else
        for (QAbstractButton *button : box->buttons())
          if (button->text() == Choose) button->click();
    });
    Poll.start();
  }
  // The caption of a button to press in place of closing the box, where a box has it.
  QString Choose;
  QList<TMessage> Messages;

private:
  QTimer Poll;
};

// A configuration in which every setting differs from its default.
TSimSettings EverySettingChanged() {
  TSimSettings s;
  s.Organization = orSetAssociative;
  s.Replacement = rpLFU;
  s.WriteHit = mpWriteBack;
  s.WriteMiss = mpWriteAround;
  s.AddressPattern = apSegment;
  s.RunMode = rmBatch;
  s.CacheSize = 4096;
  s.MemorySize = 1048576;
  s.BlockSize = 64;
  s.WordSize = 4;
  s.LineWidth = 8;
  s.Sets = 4;
  s.MaxSegSize = 2048;
  s.WritePercent = 35;
  s.StepInterval = 250;
  s.AddressCount = 5000;
  s.MemAccessTime = "120";
  s.CacheAccessTime = "7,5";
  return s;
}

// A settings file with the given members of "settings" and further top-level members.
QByteArray SettingsText(const QByteArray &settings, const QByteArray &more = {}) {
  return R"({"format": "predpomnilnik-nastavitve", "version": 1, "settings": {)" + settings + "}" +
         more + "}";
}

// Three accesses: a read of $10, a write of $1000010 and a read of $2000000.
const QByteArray ThreeAccesses = "0 10\n1 1000010\n0 2000000\n";

TTraceOptions OptionsFor(std::uint32_t memorySize) {
  return {.Format = TTraceFormat::Detect,
          .KeepInstructions = false,
          .MemorySize = memorySize,
          .MaxAccesses = MaxTraceAccesses};
}

} // namespace

class TestSettingsFiles : public QObject {
  Q_OBJECT

  std::unique_ptr<TfrmMain> Window;
  std::unique_ptr<QTemporaryDir> Dir;

  template <class T> T *Child(const char *name, TfrmMain *window = nullptr) const {
    T *child = (window ? window : Window.get())->findChild<T *>(QLatin1String(name));
    if (!child) qFatal("no control named %s", name);
    return child;
  }
  void Click(const char *name) const { ClickControl(Child<QWidget>(name)); }
  QString Write(const QString &name, const QByteArray &content) const {
    QString path = Dir->filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
      qFatal("cannot write %s", qPrintable(path));
    return path;
  }
  // What the user sees of every named control: its selection, text, value and enabled state.
  static QStringList Controls(TfrmMain &window) {
    QStringList seen;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
      const QString name = widget->objectName();
      if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
      QString state = name + (widget->isVisibleTo(&window) ? " shown" : " hidden") +
                      (widget->isEnabled() ? " enabled" : " disabled");
      if (auto *radio = qobject_cast<QRadioButton *>(widget))
        state += (radio->isChecked() ? " checked " : " - ") + radio->text();
      else if (auto *label = qobject_cast<QLabel *>(widget))
        state += ' ' + label->text();
      else if (auto *spin = qobject_cast<TSpinEdit *>(widget))
        state += ' ' + QString::number(spin->value());
      else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        state += ' ' + edit->text();
      seen << state;
    }
    seen.sort();
    return seen;
  }
  // The window's settings, trace and seed, and what its controls show.
  struct TState {
    TSimSettings Settings;
    std::shared_ptr<const TTrace> Trace;
    std::optional<std::uint32_t> Seed;
    QStringList Shown;
    bool operator==(const TState &) const = default;
  };
  TState State() const {
    return {Window->Settings, Window->Trace() ? Window->Trace()->Trace : nullptr, Window->Seed,
            Controls(*Window)};
  }

private slots:
  void init() {
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
    Window = std::make_unique<TfrmMain>();
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
  }
  void cleanup() {
    Window.reset();
    DeleteLeftovers();
    Dir.reset();
  }

  void toolsMenu() {
    QStringList bar;
    for (QAction *action : Child<QMenuBar>("MainMenu1")->actions())
      bar << action->text();
    QCOMPARE(bar, (QStringList{"&Simulacija", "&Vizitka", "&Orodja"}));
    auto *tools = Child<QMenu>("mnuOrodja");
    QCOMPARE(Child<QMenuBar>("MainMenu1")->actions().at(2)->menu(), tools);
    QStringList items;
    for (QAction *action : tools->actions())
      if (action->isVisible())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->objectName() + ' ' + action->text());
    QCOMPARE(
        items,
        (QStringList{"mnuOdpriSled Odpri &sled ...", "mnuVnesiNaslove &Vnesi naslove ...",
                     "mnuIzPrograma Iz pro&grama ...", "mnuOdpriNastavitve Odpri &nastavitve ...",
                     "mnuShraniNastavitve Sh&rani nastavitve ...", "-",
                     "mnuPrimerjava &Primerjava konfiguracij ...",
                     "mnuHierarhija &Hierarhija predpomnilnikov ...",
                     "mnuIzvoziVajo Izvozi va&jo ..."}));

    // A letter takes one item: among the menu bar and the window's controls, and in the menu.
    const auto letters = [](const QStringList &texts) {
      QString found;
      for (const QString &text : texts) {
        const QRegularExpressionMatch mnemonic =
            QRegularExpression("&([^&])").match(QString(text).replace("&&", ""));
        if (mnemonic.hasMatch()) found += mnemonic.captured(1).toLower();
      }
      return found;
    };
    QStringList windowTexts = bar;
    for (QAbstractButton *button : Window->findChildren<QAbstractButton *>())
      if (!button->shortcut().isEmpty()) windowTexts << button->text(); // not "&Simulacija" twice
    for (QLabel *label : Window->findChildren<QLabel *>())
      windowTexts << label->text();
    const QString inWindow = letters(windowTexts);
    QCOMPARE(inWindow.size(), QSet<QChar>(inWindow.begin(), inWindow.end()).size());
    QVERIFY(inWindow.contains('o'));
    QStringList menuTexts;
    for (QAction *action : tools->actions())
      menuTexts << action->text();
    const QString inMenu = letters(menuTexts);
    QCOMPARE(inMenu, QStringLiteral("svgnrphjk"));

    QSignalSpy comparison(Window.get(), &TfrmMain::ComparisonRequested);
    Child<QAction>("mnuPrimerjava")->trigger();
    QCOMPARE(comparison.size(), 1);

    QTest::keyClick(Window.get(), Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(tools->isVisible());
    QTest::keyClick(tools, Qt::Key_Escape);
    QTRY_VERIFY(!tools->isVisible());

    // The comparison window opens beside the settings window, a window of its own.
    auto *opened = Window->findChild<QWidget *>(QStringLiteral("frmPrimerjava"));
    QVERIFY(opened != nullptr);
    QVERIFY(opened->isWindow());
    QTRY_VERIFY(opened->isVisible());
    opened->close();
    QTRY_VERIFY(Window->findChild<QWidget *>(QStringLiteral("frmPrimerjava")) == nullptr);
  }

  void traceIsTheFourthChoice() {
    auto *choice = Child<QRadioButton>("rbIzSledi");
    QVERIFY(!choice->isVisibleTo(Window.get()));
    TMessageLog log;
    QVERIFY(Window->OpenTrace(Write("vaja.trace", "0 10\n1 20\n")));
    QVERIFY(log.Messages.isEmpty()); // nothing to tell of a short trace within the memory
    QVERIFY(choice->isVisible());
    QVERIFY(choice->isChecked());
    QVERIFY(Window->TraceChosen());
    QCOMPARE(choice->text(), QStringLiteral("iz sledi: vaja.trace"));
    QVERIFY(choice->toolTip().startsWith(Dir->filePath("vaja.trace")));
    for (const char *name : {"Label14", "spnWritePercent", "Label15"})
      QVERIFY2(!Child<QWidget>(name)->isEnabled(), name);
    const std::vector<TTraceAccess> accesses{{0x10, false}, {0x20, true}};
    QCOMPARE(Window->Trace()->Trace->Accesses, accesses);
    TSimulationSource source = Window->SimulationSource();
    QCOMPARE(source.Trace, Window->Trace()->Trace);
    QCOMPARE(source.TraceName, QStringLiteral("vaja.trace"));

    // Another pattern keeps the trace for later; the disabled controls come back as they were.
    const std::shared_ptr<const TTrace> trace = Window->Trace()->Trace;
    Click("rbDelnoZaporedno");
    QVERIFY(!Window->TraceChosen());
    QCOMPARE(Window->Settings.AddressPattern, apSegment);
    QVERIFY(choice->isVisible() && !choice->isChecked());
    for (const char *name : {"Label14", "spnWritePercent", "Label15", "sbMaxSegSize1"})
      QVERIFY2(Child<QWidget>(name)->isEnabled(), name);
    QVERIFY(!Window->SimulationSource().Trace);
    Click("rbIzSledi");
    QVERIFY(Window->TraceChosen());
    QVERIFY(!Child<QWidget>("sbMaxSegSize1")->isEnabled());
    QCOMPARE(Window->Trace()->Trace, trace);
    QCOMPARE(Window->Settings.AddressPattern, apSegment);

    // Tab stops at the chosen pattern, here the trace, and goes on past the disabled rows.
    Click("rbDelnoZaporedno");
    Click("rbIzSledi");
    Child<QWidget>("sbLineWidth2")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), choice);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Child<QWidget>("rbAvtomatskoAnim"));
  }

  // Without a trace the address group holds its five rows 24 pixels apart and nothing else; with
  // one, six rows share the same room, and the rest of the window stays where it was.
  void addressGroupRows() {
    auto *group = Child<QGroupBox>("GroupBox5");
    const double scaleY = group->height() / 153.0;
    const auto rows = [&](const QStringList &names) {
      QStringList shown, wrong;
      for (QWidget *widget : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (widget->isVisibleTo(group)) shown << widget->objectName();
      shown.sort();
      QStringList expected = names;
      expected.sort();
      return shown == expected;
    };
    const QStringList plain{
        "rbNakljucno",   "rbZaporedno",   "rbDelnoZaporedno", "lblMaxSegSize_Text", "lblMaxSegSize",
        "sbMaxSegSize1", "sbMaxSegSize2", "Label14",          "spnWritePercent",    "Label15"};
    QVERIFY(rows(plain));
    const std::pair<const char *, int> plainRows[] = {
        {"rbNakljucno", 1},   {"rbZaporedno", 2}, {"rbDelnoZaporedno", 3}, {"lblMaxSegSize", 4},
        {"sbMaxSegSize1", 4}, {"Label14", 5},     {"spnWritePercent", 5}};
    for (const auto &[name, row] : plainRows)
      QVERIFY2(std::abs(Child<QWidget>(name)->geometry().center().y() + 0.5 -
                        (24 * row + 7) * scaleY) <= 1.5,
               name);
    const QRect groupBefore = group->geometry();
    const QRect runModeBefore = Child<QWidget>("GroupBox7")->geometry();
    const QSize windowBefore = Window->size();

    QVERIFY(Window->OpenTrace(Write("t.trace", "0 10\n")));
    QVERIFY(rows(plain + QStringList{"rbIzSledi"}));
    QCOMPARE(group->geometry(), groupBefore);
    QCOMPARE(Child<QWidget>("GroupBox7")->geometry(), runModeBefore);
    QCOMPARE(Window->size(), windowBefore);
    const auto centre = [&](const char *name) {
      return Child<QWidget>(name)->geometry().center().y();
    };
    QVERIFY(centre("lblMaxSegSize") < centre("rbIzSledi"));
    QVERIFY(centre("rbIzSledi") < centre("spnWritePercent"));
    for (QWidget *widget : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      if (!widget->isVisibleTo(group)) continue;
      QVERIFY2(group->rect().contains(widget->geometry()), qPrintable(widget->objectName()));
      if (qobject_cast<QLabel *>(widget) || qobject_cast<QRadioButton *>(widget))
        QVERIFY2(widget->height() >= widget->sizeHint().height(),
                 qPrintable(widget->objectName() + " is clipped"));
      for (QWidget *other : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (other != widget && other->isVisibleTo(group))
          QVERIFY2(!other->geometry().intersects(widget->geometry()),
                   qPrintable(widget->objectName() + " overlaps " + other->objectName()));
    }
  }

  void traceCaption_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("long") << QString(150, 'a') + ".trace";
    QTest::newRow("ampersand") << "a&b.trace";
  }

  void traceCaption() {
    QFETCH(QString, name);
    QVERIFY(Window->OpenTrace(Write(name, "0 10\n")));
    auto *choice = Child<QRadioButton>("rbIzSledi");
    QVERIFY(choice->sizeHint().width() <= choice->width());
    QCOMPARE(choice->accessibleName(), "iz sledi: " + name);
    if (name.size() > 100) {
      QVERIFY(choice->text().contains(QChar(0x2026)));
      QVERIFY(choice->text().endsWith(".trace"));
    } else {
      QCOMPARE(choice->text(), QStringLiteral("iz sledi: a&&b.trace")); // no mnemonic
    }
  }

  void badTraceChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing") << "missing.trace" << QByteArray();
    QTest::newRow("a folder") << "folder" << QByteArray();
    QTest::newRow("bad address") << "bad.trace" << QByteArray("0 10\n1 xyz\n");
    QTest::newRow("empty") << "empty.trace" << QByteArray();
    QTest::newRow("only instructions") << "code.trace" << QByteArray("I  0400d7d4,8\n");
    QTest::newRow("not text") << "binary.trace" << QByteArray("0 10\n\0\n", 7);
  }

  void badTraceChangesNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QVERIFY(Window->OpenTrace(Write("good.trace", "0 10\n")));
    Click("rbZaporedno");
    const TState before = State();
    QString path = Dir->filePath(name);
    if (name == "folder")
      QDir().mkpath(path);
    else if (name != "missing.trace")
      path = Write(name, content);
    const TTraceResult expected = ReadTraceFile(path.toStdString(), OptionsFor(16777216));
    QVERIFY(std::holds_alternative<TTraceError>(expected));

    TMessageLog log;
    QVERIFY(!Window->OpenTrace(path));
    QCOMPARE(log.Messages.size(), 1);
    QCOMPARE(log.Messages[0].Name, QStringLiteral("msgTraceProblem"));
    QCOMPARE(log.Messages[0].Text, QStringLiteral("Sledi ni mogoče naložiti."));
    QCOMPARE(log.Messages[0].Informative,
             QString::fromStdString(std::get<TTraceError>(expected).Message));
    QVERIFY(State() == before);
  }

  // The addresses beyond the memory are told when the trace is loaded, and again when a
  // simulation opens with another memory size, for which the trace is read anew.
  void addressesBeyondTheMemory() {
    TMessageLog log;
    QVERIFY(Window->OpenTrace(Write("t.trace", ThreeAccesses)));
    QCOMPARE(log.Messages.size(), 1);
    QCOMPARE(log.Messages[0].Name, QStringLiteral("msgTraceNote"));
    QCOMPARE(log.Messages[0].Text, QStringLiteral("Sled »t.trace« je naložena."));
    QCOMPARE(log.Messages[0].Informative,
             QStringLiteral("Naslovi zunaj pomnilnika (16 Mb): 2 od 3; simulacija jih vzame po "
                            "modulu velikosti pomnilnika."));
    QCOMPARE(Window->Trace()->Trace->Accesses[1].Address, 0x10u);

    Click("rbKoracno");
    Click("sbMemorySize2");
    std::shared_ptr<const TTrace> simulated;
    const auto open = [&] {
      TWhenShown run(std::function<void(TfrmSimulation *)>(
          [&](TfrmSimulation *) { simulated = Window->SimulationSource().Trace; }));
      Click("btnSimulation");
      QVERIFY(run.Ran);
    };
    open();
    QCOMPARE(log.Messages.size(), 2);
    QCOMPARE(log.Messages[1].Text,
             QStringLiteral("Sled »t.trace« je prebrana za pomnilnik 32 Mb."));
    QCOMPARE(log.Messages[1].Informative,
             QStringLiteral("Naslovi zunaj pomnilnika (32 Mb): 1 od 3; simulacija jih vzame po "
                            "modulu velikosti pomnilnika."));
    QCOMPARE(Window->Trace()->MemorySize, 33554432u);
    QCOMPARE(simulated, Window->Trace()->Trace);
    QCOMPARE(simulated->Accesses[1].Address, 0x1000010u);
    QCOMPARE(simulated->Accesses[2].Address, 0u);

    // The same memory size again: the trace is not read again, and nothing is told.
    open();
    QCOMPARE(log.Messages.size(), 2);
    QCOMPARE(simulated, Window->Trace()->Trace);
  }

  // A file of 2 GiB is read only up to the bound on accesses, and the window says it was cut.
  void longTraceIsCut() {
    const QString path = Dir->filePath("long.trace");
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      const QByteArray lines = QByteArray("0 40\n").repeated(65536);
      for (std::size_t written = 0; written <= MaxTraceAccesses; written += 65536)
        QCOMPARE(file.write(lines), lines.size());
      QVERIFY(file.resize(qint64{2} << 30)); // the rest a hole: never read
    }
    TMessageLog log;
    QVERIFY(Window->OpenTrace(path));
    QVERIFY(Window->Trace()->Trace->Truncated);
    QCOMPARE(Window->Trace()->Trace->Accesses.size(), MaxTraceAccesses);
    QCOMPARE(log.Messages.size(), 1);
    QCOMPARE(log.Messages[0].Informative,
             QStringLiteral("Sled ima več dostopov, kot jih program naloži; naloženi dostopi (prvi "
                            "v sledi): 4\u202F194\u202F304, preostanek datoteke ni prebran."));
  }

  // A read that takes long shows a progress window; its cancel button leaves everything as it was.
  void cancelledReadChangesNothing() {
    const QString fifo = Dir->filePath("pipe.trace");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0); // opening it waits
    const TState before = State();
    TMessageLog log;
    bool cancelled = false;
    TWhenShown cancel(std::function<void(QProgressDialog *)>([&](QProgressDialog *progress) {
      QCOMPARE(progress->objectName(), QStringLiteral("dlgBranjeSledi"));
      QVERIFY(progress->labelText().contains("pipe.trace"));
      QCOMPARE(progress->maximum(), 0); // a pipe has no size to show a share of
      QTest::mouseClick(progress->findChild<QPushButton *>("btnPrekliciBranje"), Qt::LeftButton);
      cancelled = true;
    }));
    QVERIFY(!Window->OpenTrace(fifo));
    QVERIFY(cancelled);
    QVERIFY(log.Messages.isEmpty());
    QVERIFY(State() == before);
    // The reader, still waiting for a writer, reads an empty pipe and ends.
    // (Not QTRY_VERIFY, which would open it once more.)
    int writer = -1;
    for (int tries = 0; writer < 0 && tries < 500; ++tries) {
      writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
      if (writer < 0) QTest::qWait(10);
    }
    QVERIFY(writer >= 0);
    ::close(writer);
  }

  void saveThenOpen_data() {
    QTest::addColumn<bool>("withTrace");
    QTest::newRow("settings alone") << false;
    QTest::newRow("with a trace and a seed") << true;
  }

  void saveThenOpen() {
    QFETCH(bool, withTrace);
    TMessageLog log; // the trace's addresses beyond the memory are told
    const TSimSettings changed = EverySettingChanged();
    TSettingsFile first{.Settings = changed, .TracePath = {}, .RandomSeed = {}};
    if (withTrace) {
      Write("t.trace", ThreeAccesses);
      first.TracePath = "t.trace";
      first.RandomSeed = 4000000000u;
    }
    QVERIFY(Window->OpenSettings(
        Write("first.json", QByteArray::fromStdString(WriteSettingsFile(first)))));
    QCOMPARE(Window->Settings, changed);
    QCOMPARE(Window->TraceChosen(), withTrace);

    const QString saved = Dir->filePath("sub/second.json");
    QDir().mkpath(Dir->filePath("sub"));
    QVERIFY(Window->SaveSettings(saved));
    const TSettingsFileRead read = LoadSettingsFile(saved.toStdString());
    QVERIFY(std::holds_alternative<TSettingsFile>(read));
    TSettingsFile expected = first;
    if (withTrace) expected.TracePath = "../t.trace"; // relative to the settings file
    // Without a seed of its own the file gets the one the next simulation would have taken.
    QVERIFY(Window->Seed);
    if (!withTrace) expected.RandomSeed = Window->Seed;
    QVERIFY(std::get<TSettingsFile>(read) == expected);

    TfrmMain other;
    QVERIFY(other.OpenSettings(saved));
    QCOMPARE(other.Settings, changed);
    QCOMPARE(other.Seed, expected.RandomSeed);
    QCOMPARE(Controls(other), Controls(*Window));
    QCOMPARE(other.TraceChosen(), withTrace);
    if (withTrace) {
      QCOMPARE(other.Trace()->Path, Dir->filePath("t.trace"));
      QCOMPARE(other.Trace()->Trace->Accesses, Window->Trace()->Trace->Accesses);
      QCOMPARE(Child<QAction>("mnuSeme", &other)->text(),
               QStringLiteral("Stalno seme generatorja naključnih števil: 4000000000"));
      QVERIFY(Child<QAction>("mnuSeme", &other)->isVisible());
      QCOMPARE(other.SimulationSource().Seed, std::optional<std::uint32_t>(4000000000u));
    }
    // The enabling rules follow the choices read, as after a click.
    for (const char *name : {"lblSets", "sbSets2", "rbRP_LRU", "spnNaslovov"})
      QVERIFY2(Child<QWidget>(name, &other)->isEnabled(), name);
    QVERIFY(!Child<QWidget>("spnKorak", &other)->isEnabled());
    QCOMPARE(Child<QWidget>("sbMaxSegSize1", &other)->isEnabled(), !withTrace);
    QCOMPARE(Child<QLabel>("lblCacheSize", &other)->text(), QStringLiteral("4 kb"));
    QCOMPARE(Child<QLineEdit>("edtDostopPredP", &other)->text(), QStringLiteral("7,5"));

    // A file without a seed takes the seed away.
    QVERIFY(other.OpenSettings(Write("plain.json", SettingsText(""))));
    QCOMPARE(other.Settings, TSimSettings{});
    QVERIFY(!other.Seed);
    QVERIFY(!Child<QAction>("mnuSeme", &other)->isVisible());
  }

  // Each policy a settings file can name comes back from the file it was saved to, with the row
  // of its own checked: the window's rows and the file's names keep the same order.
  void everyPolicyRoundTrips() {
    const char *const rows[] = {"rbRP_Random", "rbRP_FIFO",  "rbRP_LRU", "rbRP_TrueLRU",
                                "rbRP_PLRU",   "rbRP_SRRIP", "rbRP_OPT"};
    static_assert(std::size(rows) == ReplacementCount);
    const TSettingName &names = *FindSetting("Replacement");
    const QString path = Dir->filePath("policy.json");
    for (int policy = 0; policy < ReplacementCount; ++policy) {
      if (!ChoiceName(names, {.Replacement = static_cast<TReplacement>(policy)})) continue;
      Window->Settings.Replacement = static_cast<TReplacement>(policy);
      Window->FormCreate();
      QVERIFY2(Window->SaveSettings(path), rows[policy]);
      TfrmMain other;
      QVERIFY2(other.OpenSettings(path), rows[policy]);
      QCOMPARE(other.Settings.Replacement, static_cast<TReplacement>(policy));
      for (const char *row : rows)
        QCOMPARE(Child<QRadioButton>(row, &other)->isChecked(), row == rows[policy]);
    }
  }

  void badSettingsFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("not JSON") << QByteArray(R"({"format": )") << "";
    QTest::newRow("another kind of file") << QByteArray(R"({"settings": {}})") << "format";
    QTest::newRow("unknown key") << SettingsText("", R"(, "colour": 1)") << "colour";
    QTest::newRow("unknown setting") << SettingsText(R"("Cache": 4096)") << "Cache";
    QTest::newRow("unknown value") << SettingsText(R"("Replacement": "rpMRU")") << "Replacement";
    QTest::newRow("a limit broken") << SettingsText(R"("CacheSize": 512)") << "CacheSize";
    QTest::newRow("a relation broken")
        << SettingsText(R"("CacheSize": 4096, "BlockSize": 8192)") << "BlockSize";
    QTest::newRow("seed out of range") << SettingsText("", R"(, "seed": -1)") << "seed";
    QTest::newRow("bus narrower than a word")
        << SettingsText(R"("WordSize": 4, "LineWidth": 2)") << "LineWidth";
  }

  void badSettingsFilesAreRefused() {
    QFETCH(QByteArray, text);
    QFETCH(QString, key);
    QVERIFY(Window->OpenTrace(Write("t.trace", "0 10\n")));
    Click("rbSetAssociative");
    Click("sbCacheSize2");
    const TState before = State();
    const TSettingsFileRead read = ReadSettingsFile(text.toStdString());

    TMessageLog log;
    QVERIFY(!Window->OpenSettings(Write("bad.json", text)));
    QCOMPARE(log.Messages.size(), 1);
    QCOMPARE(log.Messages[0].Name, QStringLiteral("msgSettingsFileProblem"));
    QCOMPARE(log.Messages[0].Text, QStringLiteral("Nastavitev iz »bad.json« ni mogoče odpreti."));
    if (const auto *error = std::get_if<TSettingsFileError>(&read)) {
      QCOMPARE(QString::fromStdString(error->Key), key);
      QCOMPARE(log.Messages[0].Informative, QString::fromStdString(error->Message));
    } else {
      QCOMPARE(log.Messages[0].Informative,
               QStringLiteral("Nastavitev »LineWidth« (16 bit) je manjša od nastavitve "
                              "»WordSize« (32 bit): vodilo mora prenesti vsaj eno besedo."));
    }
    if (!key.isEmpty()) QVERIFY(log.Messages[0].Informative.contains("»" + key + "«"));
    QVERIFY(State() == before);
  }

  // A file of more sets than the simulation window shows opens as it is, with a note of where
  // such a cache runs; one of 16 sets opens without a note.
  void settingsOfManySetsOpenWithANote() {
    TMessageLog log;
    QVERIFY(Window->OpenSettings(Write(
        "many.json", SettingsText(R"("Organization": "orSetAssociative", "CacheSize": 16384, )"
                                  R"("Sets": 64)"))));
    QCOMPARE(log.Messages.size(), 1);
    QCOMPARE(log.Messages[0].Name, QStringLiteral("msgSetsNote"));
    QCOMPARE(log.Messages[0].Text, QStringLiteral("Nastavitve imajo 64 setov."));
    QVERIFY(log.Messages[0].Informative.contains(QStringLiteral("»Primerjava konfiguracij«")));
    QCOMPARE(Child<QLabel>("lblSets")->text(), QStringLiteral("64"));
    QCOMPARE(Window->Settings.Sets, 64u);
    QVERIFY(Window->OpenSettings(
        Write("ways.json",
              R"({"format": "predpomnilnik-nastavitve", "version": 2, "settings": {"Ways": 8}})")));
    QCOMPARE(log.Messages.size(), 1);
    QCOMPARE(Window->Settings.Sets, 16u); // 128 blocks in 8 ways
    QCOMPARE(Child<QLabel>("lblWays")->text(), QStringLiteral("= 8 poti"));
    QVERIFY(Child<QRadioButton>("rbSetAssociative")->isChecked());
  }

  // A trace named by a settings file that fails to load is told; the settings open without it,
  // and a trace loaded before stays for later.
  void settingsWithABadTrace() {
    QVERIFY(Window->OpenTrace(Write("good.trace", "0 10\n")));
    const std::shared_ptr<const TTrace> good = Window->Trace()->Trace;
    TMessageLog log;
    QVERIFY(Window->OpenSettings(
        Write("s.json", SettingsText(R"("CacheSize": 8192)", R"(, "trace": "missing.trace")"))));
    QCOMPARE(log.Messages.size(), 1);
    QCOMPARE(log.Messages[0].Name, QStringLiteral("msgTraceProblem"));
    QCOMPARE(log.Messages[0].Text,
             QStringLiteral("Sledi »missing.trace«, ki jo navajajo nastavitve, ni mogoče "
                            "naložiti; nastavitve so odprte brez nje."));
    QVERIFY(log.Messages[0].Informative.contains("missing.trace"));
    QCOMPARE(Window->Settings.CacheSize, 8192u);
    QCOMPARE(Window->Trace()->Trace, good);
    QVERIFY(!Window->TraceChosen());
    QVERIFY(Child<QRadioButton>("rbZaporedno")->isChecked());
  }

  // A saved file always repeats the simulation that would have opened next, and so does the
  // window after the save, until "Naključno seme" frees the seed again.
  void savedSeedIsKept_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("fromClock");
    QTest::newRow("random addresses: the clock's seed") << "rbNakljucno" << true;
    QTest::newRow("sequential addresses: the state as it stands") << "rbZaporedno" << false;
  }

  void savedSeedIsKept() {
    QFETCH(QString, pattern);
    QFETCH(bool, fromClock);
    Click(qPrintable(pattern));
    Click("rbKoracno");
    const auto simulatedSeed = [this] {
      std::optional<std::uint32_t> seed;
      TWhenShown run(std::function<void(TfrmSimulation *)>(
          [&](TfrmSimulation *simulation) { seed = simulation->Seed(); }));
      Click("btnSimulation");
      return seed;
    };
    SetRandomState(12345u);
    QVERIFY(!Window->Seed);
    const QString path = Dir->filePath("lab.json");
    QVERIFY(Window->SaveSettings(path));
    const TSettingsFileRead read = LoadSettingsFile(path.toStdString());
    QVERIFY(std::holds_alternative<TSettingsFile>(read));
    const std::optional<std::uint32_t> saved = std::get<TSettingsFile>(read).RandomSeed;
    QVERIFY(saved);
    if (!fromClock) QCOMPARE(*saved, 12345u);
    QCOMPARE(RandomState(), 12345u); // asking drew nothing
    QCOMPARE(Window->Seed, saved);
    QVERIFY(Child<QAction>("mnuSeme")->isVisible());
    QCOMPARE(Child<QAction>("mnuSeme")->text(),
             QStringLiteral("Stalno seme generatorja naključnih števil: %1").arg(*saved));
    auto *free = Child<QAction>("mnuNakljucnoSeme");
    QVERIFY(free->isVisible());
    QCOMPARE(free->text(), QStringLiteral("Na&ključno seme"));

    QCOMPARE(simulatedSeed(), saved);
    QCOMPARE(simulatedSeed(), saved);

    free->trigger();
    QVERIFY(!Window->Seed);
    QVERIFY(!Child<QAction>("mnuSeme")->isVisible());
    QVERIFY(!free->isVisible());
    if (!fromClock) return; // the next one goes on from the state, as without a saved file
    QTest::qWait(5);        // a clock seed a few milliseconds on
    const std::optional<std::uint32_t> first = simulatedSeed(), second = simulatedSeed();
    QVERIFY(first && second);
    QVERIFY(*first != *saved);
    QVERIFY(*second != *saved);
  }

  // A trace whose addresses lie beyond the memory offers, in its note, the memory that holds them
  // (the largest there is when none does); one click sets it and reads the trace for it.
  void traceNoteOffersTheMemoryThatHoldsIt_data() {
    QTest::addColumn<QByteArray>("trace");
    QTest::addColumn<QString>("offer");
    QTest::addColumn<std::uint32_t>("bytes");
    QTest::addColumn<qlonglong>("reducedAfter");
    QTest::newRow("up to $2000000: 64 Mb")
        << ThreeAccesses << "&Povečaj pomnilnik na 64 Mb" << 67108864u << 0ll;
    QTest::newRow("exactly 32 Mb")
        << QByteArray("0 10\n0 1ffffff\n") << "&Povečaj pomnilnik na 32 Mb" << 33554432u << 0ll;
    QTest::newRow("beyond the largest memory")
        << QByteArray("0 10\n0 7ff000398\n") << "&Povečaj pomnilnik na 256 Mb" << 268435456u << 1ll;
  }

  void traceNoteOffersTheMemoryThatHoldsIt() {
    QFETCH(QByteArray, trace);
    QFETCH(QString, offer);
    QFETCH(std::uint32_t, bytes);
    QFETCH(qlonglong, reducedAfter);
    TMessageLog log;
    log.Choose = offer;
    QVERIFY(Window->OpenTrace(Write("t.trace", trace)));
    QTRY_VERIFY(!log.Messages.isEmpty());
    QCOMPARE(log.Messages[0].Name, QStringLiteral("msgTraceNote"));
    QStringList buttons = log.Messages[0].Buttons;
    buttons.sort();
    QCOMPARE(buttons, (QStringList{offer, QStringLiteral("V redu")}));
    QCOMPARE(Window->Settings.MemorySize, bytes);
    QCOMPARE(Child<QLabel>("lblMemorySize")->text(), TfrmMain::MegaKiloText(bytes));
    QCOMPARE(Window->Trace()->MemorySize, bytes);
    QCOMPARE(Window->Trace()->Trace->Counts.AddressesReduced, reducedAfter);
    QVERIFY(Window->TraceChosen());
    // Read for the largest memory, a trace still beyond it is told once more, with nothing to
    // offer.
    QCOMPARE(log.Messages.size(), reducedAfter > 0 ? 2 : 1);
    if (reducedAfter > 0) QCOMPARE(log.Messages[1].Buttons, QStringList{"V redu"});
  }

  // The progress window shows the share of the file read so far.
  void progressShowsTheShareRead() {
    std::atomic<bool> release = false;
    const TTraceRead read = [&release](std::atomic<std::int64_t> &bytesRead) {
      bytesRead = 250;
      for (int tries = 0; !release && tries < 1000; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      bytesRead = 1000;
      return ReadTraceText("0 10\n", "t.trace", OptionsFor(1u << 24));
    };
    bool shown = false;
    TWhenShown watch(std::function<void(QProgressDialog *)>([&](QProgressDialog *progress) {
      QCOMPARE(progress->maximum(), 1000);
      QTRY_COMPARE(progress->value(), 250);
      auto *bar = progress->findChild<QProgressBar *>();
      QVERIFY(bar != nullptr);
      QVERIFY(!bar->accessibleName().isEmpty());
      shown = true;
      release = true;
      QTRY_VERIFY(!progress->isVisible());
    }));
    const std::optional<TTraceResult> result =
        ReadWithProgress(Window.get(), "t.trace", 1000, read);
    release = true;
    QVERIFY(shown);
    QVERIFY(result && std::holds_alternative<TTrace>(*result));
  }

  // Every window's file dialog is in Slovenian and asks in Slovenian before it replaces a file;
  // "Prekliči" there returns to the dialog.
  void fileDialogAsksBeforeReplacing() {
    const QString existing = Write("old.csv", "x");
    QStringList labels, questions;
    int dialogs = 0;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      QWidget *modal = QApplication::activeModalWidget();
      if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && dialog->isVisible()) {
        if (++dialogs == 1)
          for (auto label : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType,
                             QFileDialog::Accept, QFileDialog::Reject})
            labels << dialog->labelText(label);
        if (auto *files = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView")))
          files->clearSelection(); // else a listed file would be the answer
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(existing);
        QMetaObject::invokeMethod(dialog, "accept"); // a protected slot
      } else if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->isVisible()) {
        questions << box->objectName() + ' ' + box->text();
        const QString choice = questions.size() == 1 ? "Prekliči" : "Zamenjaj";
        for (QAbstractButton *button : box->buttons())
          if (button->text() == choice) button->click();
      }
    });
    answer.start();
    const QString chosen = AskFilePath(Window.get(), "dlgIzvozi", "Izvozi", "Datoteke CSV (*.csv)",
                                       TFileDialogMode::Save, "csv", "new.csv");
    answer.stop();
    QCOMPARE(chosen, existing);
    QCOMPARE(labels,
             (QStringList{"Mapa:", "Ime datoteke:", "Vrsta datotek:", "Shrani", "Prekliči"}));
    QCOMPARE(dialogs, 2);
    const QString question = "msgZamenjam Datoteka »old.csv« že obstaja. Jo želite zamenjati?";
    QCOMPARE(questions, (QStringList{question, question}));
  }

  // Qt's own texts of its standard dialogs and buttons speak Slovenian where its translations are
  // installed.
  void qtSpeaksSlovenian() {
    if (!InstallQtTranslations(*QCoreApplication::instance()))
      QSKIP("Qt's Slovenian translations are not installed here");
    QFileDialog dialog(Window.get());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *newFolder = dialog.findChild<QToolButton *>(QStringLiteral("newFolderButton"));
    QVERIFY(newFolder != nullptr);
    const QString tip = newFolder->toolTip();
    const QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                   QDialogButtonBox::Yes);
    const QStringList captions{buttons.button(QDialogButtonBox::Ok)->text(),
                               buttons.button(QDialogButtonBox::Cancel)->text(),
                               buttons.button(QDialogButtonBox::Yes)->text()};
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
      QCoreApplication::removeTranslator(translator); // the other tests see Qt as it comes
      delete translator;
    }
    QCOMPARE(tip, QStringLiteral("Ustvari novo mapo"));
    QCOMPARE(captions, (QStringList{"V redu", "Prekliči", "&Da"}));
  }

  void saveFailureIsTold() {
    TMessageLog log;
    QVERIFY(!Window->SaveSettings(Dir->filePath("no/such/folder/s.json")));
    QCOMPARE(log.Messages.size(), 1);
    QCOMPARE(log.Messages[0].Name, QStringLiteral("msgSaveProblem"));
    QVERIFY(!log.Messages[0].Informative.isEmpty());
    QCOMPARE(log.Messages[0].Buttons, QStringList{"V redu"});
    QVERIFY(!Window->Seed); // nothing was written that the window should repeat
  }
};

QTEST_MAIN(TestSettingsFiles)
#include "tst_main_files.moc"
