// The settings window as the program's hub: opening simulations and the about window modally,
// refusing settings a simulation cannot run with, ending the program, and the about window.

#include "AppWindows.h"
#include "SettingsWindowTestSupport.h"
#include "about/Vizitka.h"
#include "settings/Main.h"
#include "settings/SettingsFaultText.h"
#include "simulation/Simulation.h"
#include "widgets/LinkLabel.h"
#include "widgets/SpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <random>

namespace {

int Count(const char *className) {
  int count = 0;
  for (QWidget *widget : QApplication::allWidgets())
    if (widget->inherits(className)) ++count;
  return count;
}

QList<TfrmSimulation *> ShownSimulations() {
  QList<TfrmSimulation *> shown;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *simulation = qobject_cast<TfrmSimulation *>(widget);
        simulation && widget->isVisible())
      shown << simulation;
  return shown;
}

// Runs f from the event loop that runs when its turn comes, maybe that of a modal window.
template <class F> void Queue(F f) {
  QMetaObject::invokeMethod(qApp, f, Qt::QueuedConnection);
}

} // namespace

class TestProgramWindows : public QObject {
  Q_OBJECT

  std::unique_ptr<TfrmMain> Window;
  QTimer Watchdog;

  template <class T> T *Child(const char *name) const {
    T *child = Window->findChild<T *>(QLatin1String(name));
    if (!child) qFatal("no control named %s", name);
    return child;
  }
  void Click(const char *name) const { ClickControl(Child<QWidget>(name)); }
  // A key as the window system delivers it to the settings window: subject to modality.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const {
    QTest::keyClick(Window->windowHandle(), key, modifiers);
  }

private slots:
  void initTestCase() {
    // A test that goes wrong must fail, not hang: after 10 s every window other than the
    // settings window is closed, and the event loops waiting for them end.
    connect(&Watchdog, &QTimer::timeout, [this] {
      Watchdog.setInterval(100);
      for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget != Window.get()) {
          qWarning("closing a window left open: %s", qPrintable(widget->objectName()));
          widget->close();
          delete qobject_cast<TfrmSimulation *>(widget); // also ends a loop waiting for it
        }
    });
  }

  void init() {
    Window = std::make_unique<TfrmMain>();
    Window->show();
    QVERIFY(QTest::qWaitForWindowActive(Window.get()));
    Watchdog.setInterval(10000);
    Watchdog.start();
  }

  void cleanup() {
    Watchdog.stop();
    Window.reset();
    DeleteLeftovers();
    QVERIFY(!frmSimulation && !frmVizitka && !frmMain);
  }

  void opensASimulationModally_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << "button";
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("menu item") << "menu item";
    QTest::newRow("Alt+S") << "Alt+S";
    // Enter reaches the default button from every kind of control that can hold the focus.
    QTest::newRow("Enter in a spin edit") << "Enter:spnWritePercent";
    QTest::newRow("Enter in an edit box") << "Enter:edtDostopPredP";
    QTest::newRow("Enter on an arrow button") << "Enter:sbCacheSize2";
  }

  void opensASimulationModally() {
    QFETCH(QString, how);
    TWhenShown drive(std::function<void(TfrmSimulation *)>([](TfrmSimulation *simulation) {
      QCOMPARE(frmSimulation.data(), simulation);
      QVERIFY(simulation->isModal());
      QCOMPARE(simulation->windowModality(), Qt::ApplicationModal);
      QCOMPARE(simulation->windowTitle(),
               QStringLiteral("Simulacija asociativnega predpomnilnika"));
      QCOMPARE(simulation->Model().Settings(), TSimSettings{});
      QCOMPARE(Count("TfrmSimulation"), 1);
    }));
    if (how == "button")
      Click("btnSimulation");
    else if (how.startsWith("Enter")) {
      if (how.contains(':')) Child<QWidget>(qPrintable(how.section(':', 1)))->setFocus();
      Key(Qt::Key_Return);
    } else if (how == "menu item")
      Window->findChild<QAction *>("miSimulacija")->trigger();
    else
      Key(Qt::Key_S, Qt::AltModifier);
    QVERIFY(drive.Ran);
    QVERIFY(!frmSimulation);
    DeleteLeftovers();
    QCOMPARE(Count("TfrmSimulation"), 0);
    QVERIFY(Window->isVisible());
  }

  // A value still being typed into a spin edit is corrected and read when the simulation opens.
  void typedValueIsReadOnOpening() {
    auto *percent = Child<TSpinEdit>("spnWritePercent");
    percent->setFocus();
    percent->selectAll();
    QTest::keyClicks(percent, QStringLiteral("150"));
    int seen = -1;
    TWhenShown drive(std::function<void(TfrmSimulation *)>([&seen](TfrmSimulation *simulation) {
      seen = simulation->Model().Settings().WritePercent;
    }));
    Key(Qt::Key_S, Qt::AltModifier); // the menu item: the focus stays in the box
    QCOMPARE(seen, 100);
    QCOMPARE(percent->text(), QStringLiteral("100"));
    QCOMPARE(Window->Settings.WritePercent, 100);
  }

  // A file may hold more sets than the simulation window shows: the window shows them as they
  // are and refuses to simulate them, naming where they run.
  void moreSetsThanTheSimulationShowsAreRefused() {
    TSimSettings many;
    many.Organization = orSetAssociative;
    many.CacheSize = 16384; // 1024 blocks
    many.Sets = 64;
    Window->Settings = many;
    Window->FormCreate();
    QCOMPARE(Window->findChild<QLabel *>(QStringLiteral("lblSets"))->text(), QStringLiteral("64"));
    QCOMPARE(Window->findChild<QLabel *>(QStringLiteral("lblWays"))->text(),
             QStringLiteral("= 16 poti"));
    QString text;
    TWhenShown drive(std::function<void(QMessageBox *)>([&text](QMessageBox *message) {
      QCOMPARE(message->objectName(), QStringLiteral("msgSettingsProblem"));
      text = message->text();
    }));
    Click("btnSimulation");
    QVERIFY(drive.Ran);
    QCOMPARE(text, QStringLiteral("Okno simulacije kaže največ 16 setov, ta predpomnilnik pa jih "
                                  "ima 64. Simulirate ga lahko v oknu »Primerjava konfiguracij« "
                                  "(meni Orodja) ali z ukazom predpomnilnik-cli."));
    DeleteLeftovers();
    QCOMPARE(Count("TfrmSimulation"), 0);
    QCOMPARE(Window->Settings, many);
    // Halved to 16 sets, the cache opens; so does any number of sets once not set-associative.
    Click("sbSets1");
    Click("sbSets1");
    QCOMPARE(Window->Settings.Sets, 16u);
    QVERIFY(TfrmMain::SimulationWindowShows(Window->Settings));
    many.Organization = orAssociative;
    QVERIFY(TfrmMain::SimulationWindowShows(many));
  }

  void moreSetsThanBlocksIsRefused() {
    // 1 kb of cache in blocks of 128 bytes: 8 blocks for 16 sets.
    Click("rbSetAssociative");
    for (int i = 0; i < 3; ++i)
      Click("sbSets2");
    Click("sbCacheSize1");
    for (int i = 0; i < 3; ++i)
      Click("sbBlockSize2");
    const TSimSettings before = Window->Settings;
    QCOMPARE(before.Sets, 16u);
    QCOMPARE(CacheBlockCount(before), 8u);

    QString text;
    TWhenShown drive(std::function<void(QMessageBox *)>([&text](QMessageBox *message) {
      QCOMPARE(message->objectName(), QStringLiteral("msgSettingsProblem"));
      QVERIFY(!frmSimulation);
      text = message->text();
    }));
    Click("btnSimulation");
    QVERIFY(drive.Ran);
    QCOMPARE(text, QStringLiteral("Število setov (16) presega število blokov v predpomnilniku (8). "
                                  "Povečajte velikost predpomnilnika, zmanjšajte velikost bloka "
                                  "ali zmanjšajte število setov."));
    DeleteLeftovers();
    QCOMPARE(Count("TfrmSimulation"), 0);
    QCOMPARE(Window->Settings, before);

    // With 16 blocks the same sets are fine.
    Click("sbBlockSize1");
    TWhenShown open(std::function<void(TfrmSimulation *)>([](TfrmSimulation *) {}));
    Click("btnSimulation");
    QVERIFY(open.Ran);
  }

  // A fault is told in the same Slovenian words by the settings window's message box and by a
  // simulation window given such settings all the same.
  void bothWindowsTellTheSameFault_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("more sets than blocks") << "sets";
    QTest::newRow("word not a power of two") << "word";
    QTest::newRow("cache below its limit") << "cache";
  }

  void bothWindowsTellTheSameFault() {
    QFETCH(QString, fault);
    TSimSettings &s = Window->Settings;
    if (fault == "sets") {
      s.Organization = orSetAssociative;
      s.CacheSize = 1024;
      s.BlockSize = 128;
      s.Sets = 16;
    } else if (fault == "word") {
      s.WordSize = 3;
    } else {
      s.CacheSize = 512;
    }
    const TSimSettings settings = s;
    const auto error = CheckSettings(settings);
    QVERIFY(error);
    const QString expected = QString::fromStdString(SettingsFaultText(settings, *error));

    QString told;
    TWhenShown drive(std::function<void(QMessageBox *)>(
        [&told](QMessageBox *message) { told = message->text(); }));
    Click("btnSimulation");
    QVERIFY(drive.Ran);
    QCOMPARE(told, expected);

    const auto simulation = std::make_unique<TfrmSimulation>(settings);
    QCOMPARE(simulation->SettingsProblem(), expected);
    QCOMPARE(simulation->findChild<QLabel *>("lblSettingsProblem")->text(), expected);
  }

  void nextSimulationStartsEmpty() {
    Click("rbKoracno");
    TWhenShown first(std::function<void(TfrmSimulation *)>([](TfrmSimulation *simulation) {
      for (int i = 0; i < 6; ++i)
        simulation->DoStep();
      QCOMPARE(simulation->Model().Addresses(), 3);
    }));
    Click("btnSimulation");
    QVERIFY(first.Ran);

    Child<TSpinEdit>("spnWritePercent")->setValue(50);
    TWhenShown second(std::function<void(TfrmSimulation *)>([](TfrmSimulation *simulation) {
      const TCacheModel &model = simulation->Model();
      QCOMPARE(model.Addresses(), 0);
      QCOMPARE(model.Hits(), 0);
      QCOMPARE(model.MemAccesses(), 0);
      for (const TCacheBlock &block : model.Blocks())
        QVERIFY(!block.Valid);
      QCOMPARE(model.Settings().WritePercent, 50);
      QCOMPARE(model.Settings().RunMode, rmStep);
    }));
    Click("btnSimulation");
    QVERIFY(second.Ran);
  }

  void aboutWindowOneAtATime_data() {
    QTest::addColumn<QString>("closeBy");
    QTest::addColumn<bool>("pressesOk"); // "V redu" is both the default and the cancel button
    QTest::newRow("V redu") << "V redu" << true;
    QTest::newRow("Enter") << "Enter" << true;
    QTest::newRow("Esc") << "Esc" << true;
    QTest::newRow("close box") << "close box" << false;
  }

  void aboutWindowOneAtATime() {
    QFETCH(QString, closeBy);
    QFETCH(bool, pressesOk);
    for (int round = 0; round < 2; ++round) {
      QVERIFY(QTest::qWaitForWindowActive(Window.get())); // back to the settings window
      bool closed = false;
      TWhenShown drive(std::function<void(TfrmVizitka *)>([&](TfrmVizitka *about) {
        QCOMPARE(frmVizitka.data(), about);
        QCOMPARE(Count("TfrmVizitka"), 1);
        QVERIFY(about->isModal());
        QCOMPARE(about->windowTitle(), QStringLiteral("Vizitka"));
        QPointer<TfrmVizitka> alive(about);
        if (closeBy == "V redu")
          QTest::mouseClick(about->findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
        else if (closeBy == "Enter")
          QTest::keyClick(about, Qt::Key_Return);
        else if (closeBy == "Esc")
          QTest::keyClick(about, Qt::Key_Escape);
        else
          about->close();
        closed = !alive || !alive->isVisible();
        QVERIFY(alive);
        QCOMPARE(alive->result(), pressesOk ? QDialog::Accepted : QDialog::Rejected);
      }));
      Key(Qt::Key_F1);
      QVERIFY(drive.Ran);
      QVERIFY(closed);
      QVERIFY(!frmVizitka);
      DeleteLeftovers();
      QCOMPARE(Count("TfrmVizitka"), 0);
    }
  }

  // While a modal window is open the settings window takes no keys or clicks.
  void settingsWindowIsBlocked_data() {
    QTest::addColumn<QString>("modal");
    QTest::newRow("simulation") << "simulation";
    QTest::newRow("about") << "about";
  }

  void settingsWindowIsBlocked() {
    QFETCH(QString, modal);
    const TSimSettings before = Window->Settings;
    bool checked = false;
    TWhenShown drive(std::function<void(QDialog *)>([&](QDialog *window) {
      QVERIFY(QTest::qWaitForWindowActive(window));
      const int simulations = Count("TfrmSimulation");
      const int abouts = Count("TfrmVizitka");
      for (Qt::Key key : {Qt::Key_F1, Qt::Key_Return, Qt::Key_Escape})
        Key(key);
      Key(Qt::Key_V, Qt::AltModifier);
      auto *arrow = Child<QWidget>("sbCacheSize1");
      QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {},
                        arrow->mapTo(Window.get(), arrow->rect().center()));
      QCOMPARE(Count("TfrmSimulation"), simulations);
      QCOMPARE(Count("TfrmVizitka"), abouts);
      QVERIFY(Window->isVisible());
      QCOMPARE(Window->Settings, before);
      QCOMPARE(QApplication::activeModalWidget(), window);
      checked = true;
    }));
    if (modal == "simulation")
      Click("btnSimulation");
    else
      Key(Qt::Key_F1);
    QVERIFY(drive.Ran);
    QVERIFY(checked);
  }

  // Esc closes the settings window, which, having no parent, ends the program; it does so
  // whichever control holds the focus.
  void escapeClosesTheSettingsWindow_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("edit box") << "edtDostopPom";
    QTest::newRow("spin edit") << "spnWritePercent";
    QTest::newRow("arrow button") << "sbBlockSize1";
    QTest::newRow("radio button") << "rbAssociative";
  }

  void escapeClosesTheSettingsWindow() {
    QFETCH(QString, focus);
    QVERIFY(Window->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(!Window->parentWidget());
    Child<QWidget>(qPrintable(focus))->setFocus();
    Key(Qt::Key_Escape);
    QVERIFY(!Window->isVisible());
  }

  // Enter and Esc in random orders with no delay, right after the step run mode was chosen. Each
  // key reaches the settings window either through the window system, where modality decides at
  // that moment, or late and straight to its focused control, as a key queued for it before a
  // modal window opened does. After every key the program is in one of its states: the settings
  // window with at most one simulation window, which is then the modal one; or the settings
  // window closed, with the program's end requested and nothing else open.
  void keyStorm() {
    std::mt19937 random(20261222);
    for (int burst = 0; burst < 40; ++burst) {
      if (!Window->isVisible()) {
        Window = std::make_unique<TfrmMain>();
        Window->show();
        QVERIFY(QTest::qWaitForWindowActive(Window.get()));
      }
      Click("rbKoracno");
      QSignalSpy ended(Window.get(), &TfrmMain::Closed);
      QStringList keys, faults;
      const auto check = [&] {
        const QList<TfrmSimulation *> simulations = ShownSimulations();
        QString fault;
        if (simulations.size() > 1)
          fault = QStringLiteral("%1 simulation windows").arg(simulations.size());
        else if (Window->isVisible() != ended.isEmpty())
          fault = QStringLiteral("the settings window is %1 and the end %2")
                      .arg(Window->isVisible() ? "shown" : "closed")
                      .arg(ended.isEmpty() ? "not requested" : "requested");
        else if (!Window->isVisible() && !simulations.isEmpty())
          fault = QStringLiteral("a simulation window outlives the settings window");
        else if (!simulations.isEmpty() && (QApplication::activeModalWidget() != simulations[0] ||
                                            frmSimulation != simulations[0]))
          fault = QStringLiteral("the simulation window shown is not the modal one");
        if (!fault.isEmpty()) faults << keys.join(' ') + ": " + fault;
      };
      const int count = 2 + int(random() % 9);
      for (int i = 0; i < count; ++i) {
        const Qt::Key key = random() % 2 ? Qt::Key_Return : Qt::Key_Escape;
        const bool late = random() % 2;
        Queue([&, key, late] {
          keys << QString(late ? "late " : "") + (key == Qt::Key_Return ? "Enter" : "Esc");
          if (late && Window->focusWidget())
            QTest::keyClick(Window->focusWidget(), key);
          else if (QWindow *focus = QGuiApplication::focusWindow())
            QTest::keyClick(focus, key);
          else
            QTest::keyClick(Window->windowHandle(), key);
        });
        Queue(check);
      }
      bool done = false;
      Queue([&] {
        // The storm is over: a simulation window left open is closed, so its loop ends.
        if (frmSimulation) frmSimulation->close();
        done = true;
      });
      QTRY_VERIFY(done);
      DeleteLeftovers();
      QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
      QCOMPARE(Count("TfrmSimulation"), 0);
      if (Window->isVisible()) {
        // Usable: nothing modal is left, and Esc ends the program.
        QVERIFY(!QApplication::activeModalWidget());
        Key(Qt::Key_Escape);
        QVERIFY(!Window->isVisible());
      }
      QCOMPARE(ended.size(), 1);
    }
  }

  void aboutWindowContents() {
    TfrmVizitka about;
    QCOMPARE(about.findChild<QLabel *>("Label1")->text(), QStringLiteral("Inačica 1.1"));
    QCOMPARE(about.findChild<QLabel *>("LMDSimpleLabel2")->text(), QStringLiteral("E-pošta:"));
    auto *ok = about.findChild<QPushButton *>("BitBtn1");
    QCOMPARE(ok->text(), QStringLiteral("V redu"));
    QVERIFY(ok->isDefault());
    QVERIFY(!ok->icon().isNull());
  }

  void emailLink() {
    TfrmVizitka about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto *link = about.findChild<TLinkLabel *>("LMDSimpleLabel4");
    QList<QUrl> asked;
    bool systemCan = true;
    link->OpenUrl = [&](const QUrl &url) {
      asked << url;
      return systemCan;
    };
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(asked, QList<QUrl>{QUrl("mailto:predpomnilnik@example.org")});
    QVERIFY(link->isEnabled());

    // The system has no mail program: the label stops acting as a link and is greyed out.
    systemCan = false;
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(asked.size(), 2);
    QVERIFY(!link->IsLink());
    QVERIFY(!link->isEnabled());
    QVERIFY(link->cursor().shape() != Qt::PointingHandCursor);
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(asked.size(), 2);
  }
};

QTEST_MAIN(TestProgramWindows)
#include "tst_main_windows.moc"
