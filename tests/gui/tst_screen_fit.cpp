// Every window on the screen it is shown on: centred where the screen holds it; its title bar and
// client area on the screen, with its content scrolling, where the screen is too small. And the
// placement rule itself, on given rectangles.

#include "SettingsWindowTestSupport.h"
#include "SimulationTestSupport.h"
#include "about/Vizitka.h"
#include "analysis/Analysis.h"
#include "compare/Comparison.h"
#include "legend/Legenda.h"
#include "settings/Main.h"
#include "settings/TraceLoading.h"
#include "widgets/FitOnScreen.h"

#include <QDialog>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {
enum class TWindow { Settings, Simulation, Legend, About };

std::unique_ptr<QWidget> NewWindow(TWindow kind) {
  switch (kind) {
  case TWindow::Settings:
    return std::make_unique<TfrmMain>();
  case TWindow::Simulation:
    return std::make_unique<TfrmSimulation>(StepSettings([](TSimSettings &s) {
      s.Organization = orSetAssociative;
      s.Sets = 16;
    }));
  case TWindow::Legend:
    return std::make_unique<TfrmLegenda>();
  case TWindow::About:
    return std::make_unique<TfrmVizitka>();
  }
  return nullptr;
}

// Why a small window that another opens is not whole on its screen: its title bar and the whole
// of its content on the free area. Empty when it is.
QString OffTheScreen(const QWidget &window) {
  const QRect available = window.screen()->availableGeometry();
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  const auto text = [](QRect r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  };
  if (!available.contains(frame.topLeft()) || !available.contains(client))
    return text(frame) + QStringLiteral(" on ") + text(available);
  if (client.size().boundedTo(window.sizeHint()) != window.sizeHint())
    return QStringLiteral("smaller than its content: ") + text(client);
  return {};
}

// The keys help that F1 opens in window.
QDialog *KeysHelpOf(QWidget &window) {
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) return nullptr;
  QTest::keyClick(&window, Qt::Key_F1);
  auto *help = window.findChild<QDialog *>(QStringLiteral("frmTipke"));
  if (help && !QTest::qWaitForWindowExposed(help)) return nullptr;
  return help;
}
} // namespace

class TestScreenFit : public QObject {
  Q_OBJECT

private slots:
  void placement_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("framePos");
    QTest::addColumn<QSize>("clientSize");
    QTest::addColumn<bool>("scrolls");
    const QRect small(0, 0, 800, 600);
    QTest::newRow("fits: centred") << QSize(400, 300) << QMargins(2, 20, 2, 2) << small
                                   << QPoint(198, 139) << QSize(400, 300) << false;
    // The client area fits, the borders beside it do not: the window stands at the left edge.
    QTest::newRow("borders wider than the screen")
        << QSize(797, 544) << QMargins(2, 2, 2, 2) << small << QPoint(0, 26) << QSize(797, 544)
        << false;
    QTest::newRow("too wide: a horizontal scroll bar")
        << QSize(831, 513) << QMargins(2, 2, 2, 2) << small << QPoint(0, 34) << QSize(798, 529)
        << true;
    QTest::newRow("too tall, and its scroll bar makes it too wide")
        << QSize(790, 700) << QMargins(0, 30, 0, 0) << small << QPoint(0, 0) << QSize(800, 570)
        << true;
    QTest::newRow("both, below a panel")
        << QSize(1000, 800) << QMargins(1, 20, 1, 1) << QRect(0, 40, 640, 410) << QPoint(0, 40)
        << QSize(639, 390) << true;
  }
  void placement() {
    QFETCH(QSize, client);
    QFETCH(QMargins, frame);
    QFETCH(QRect, available);
    const TScreenFit fit = FitWindow(client, frame, available, 16);
    QTEST(fit.FramePos, "framePos");
    QTEST(fit.ClientSize, "clientSize");
    QTEST(fit.Scrolls, "scrolls");
  }

  void windowsOnTheScreen_data() {
    QTest::addColumn<TWindow>("kind");
    QTest::newRow("settings") << TWindow::Settings;
    QTest::newRow("simulation") << TWindow::Simulation;
    QTest::newRow("legend") << TWindow::Legend;
    QTest::newRow("about") << TWindow::About;
  }
  void windowsOnTheScreen() {
    QFETCH(TWindow, kind);
    const std::unique_ptr<QWidget> window = NewWindow(kind);
    const QSize design = window->size();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    QVERIFY2(available.contains(frame.topLeft()), "the title bar is off the screen");
    QVERIFY2(available.contains(client), "the client area is cut");

    const QPoint border = client.topLeft() - frame.topLeft();
    const bool holds = border.x() + design.width() <= available.width() &&
                       border.y() + design.height() <= available.height();
    auto *area = window->findChild<QScrollArea *>();
    if (holds) {
      QVERIFY(!area);
      QCOMPARE(window->size(), design);
      const QPoint centred =
          QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frame.size(), available).topLeft();
      QCOMPARE(frame.topLeft(), QPoint(std::max(centred.x(), available.left()),
                                       std::max(centred.y(), available.top())));
      return;
    }
    QVERIFY(area);
    QCOMPARE(area->widget()->size(), design);
    // All of the content can be scrolled into view.
    QCOMPARE(area->horizontalScrollBar()->maximum(),
             std::max(0, design.width() - area->viewport()->width()));
    QCOMPARE(area->verticalScrollBar()->maximum(),
             std::max(0, design.height() - area->viewport()->height()));
    QVERIFY(area->horizontalScrollBar()->maximum() > 0 || area->verticalScrollBar()->maximum() > 0);
  }

  // The keys help of each window that has one and the trace-loading window, whatever the trace's
  // name, stand whole on the screen, whatever its size.
  void smallWindowsOnTheScreen() {
    TfrmSimulation simulation(StepSettings());
    QDialog *help = KeysHelpOf(simulation);
    QVERIFY(help);
    QCOMPARE(OffTheScreen(*help), QString());
    const TCacheModel model(StepSettings());
    TfrmAnaliza analysis(model, 0, &simulation);
    help = KeysHelpOf(analysis);
    QVERIFY(help);
    QCOMPARE(OffTheScreen(*help), QString());

    TfrmMain settings;
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    std::atomic<bool> release = false;
    QString placement = QStringLiteral("not shown");
    TWhenShown watch(std::function<void(QProgressDialog *)>([&](QProgressDialog *progress) {
      placement = QTest::qWaitForWindowExposed(progress) ? OffTheScreen(*progress)
                                                         : QStringLiteral("not exposed");
      release = true;
    }));
    // A file's name can be longer than the screen is wide.
    const QString name = QStringLiteral("sled-") + QString(120, QLatin1Char('x')) + ".trace";
    (void)ReadWithProgress(&settings, name, 1000, [&release](std::atomic<std::int64_t> &bytesRead) {
      bytesRead = 100;
      for (int tries = 0; !release && tries < 1000; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return TTraceResult{TTraceError{}};
    });
    release = true;
    QCOMPARE(placement, QString());
  }

  // The comparison window takes the screen's free area up to its design size, its title bar on
  // the screen; its content scrolls only where the screen is smaller than its controls need, which
  // an 800 x 600 screen is not.
  void comparisonWindowOnTheScreen() {
    auto *window = new TfrmPrimerjava(TSimSettings{}, {});
    const std::unique_ptr<QWidget> owned(window);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect available = window->screen()->availableGeometry();
    QVERIFY2(available.contains(window->frameGeometry().topLeft()),
             "the title bar is off the screen");
    QVERIFY2(available.contains(window->geometry()),
             qPrintable(QStringLiteral("the client area is cut: %1,%2 %3x%4")
                            .arg(window->x())
                            .arg(window->y())
                            .arg(window->width())
                            .arg(window->height()) +
                        QStringLiteral(" in %1,%2 %3x%4")
                            .arg(available.x())
                            .arg(available.y())
                            .arg(available.width())
                            .arg(available.height())));
    auto *area = window->findChild<QScrollArea *>(QStringLiteral("ScrollArea"));
    QVERIFY(area);
    const QSize needed = area->widget()->minimumSizeHint();
    const bool holds = available.width() >= 800 && available.height() >= 600;
    QCOMPARE(area->horizontalScrollBar()->maximum() > 0,
             needed.width() > area->viewport()->width());
    if (holds) {
      QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
      QCOMPARE(area->verticalScrollBar()->maximum(), 0);
    } else {
      QVERIFY(area->horizontalScrollBar()->maximum() > 0 ||
              area->verticalScrollBar()->maximum() > 0);
    }
  }
};

QTEST_MAIN(TestScreenFit)
#include "tst_screen_fit.moc"
