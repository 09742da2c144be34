// The legend window: its texts and pictures, Enter and Esc close it, other keys do not, and a
// closed legend clears its reference.

#include "AppWindows.h"
#include "legend/Legenda.h"
#include "widgets/ColourPanel.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

// Compares the legend's child widgets, looked up by object name, with tables of expected texts and
// colours, then sends one key press per data row to a fresh window. Each key case points the
// global frmLegenda at its own window and must find it null at the end, so no case leaves a
// reference to the next.
class TestLegenda : public QObject {
  Q_OBJECT

private slots:
  void contents() {
    TfrmLegenda legend;
    QCOMPARE(legend.windowTitle(), QStringLiteral("Legenda"));
    QVERIFY(legend.windowFlags() & Qt::WindowStaysOnTopHint);
    // windowType() masks out hint flags such as stay-on-top, so the type can be compared for
    // equality.
    QCOMPARE(legend.windowType(), Qt::Tool);
    const std::pair<const char *, const char *> texts[] = {
        {"Label1", "...   neuspešno iskanje"}, {"Label2", "...   uspešno iskanje"},
        {"Label3", "...   prenos podatkov"},   {"Label4", "...   prazen blok"},
        {"Label5", "...   poln blok"},         {"Label6", "...   poln in spremenjen blok"},
    };
    for (const auto &[name, text] : texts) {
      auto *label = legend.findChild<QLabel *>(name);
      QVERIFY2(label, name);
      QCOMPARE(label->text(), QString::fromUtf8(text));
      // The text would compare equal even on a label placed beyond the window's edge, so its
      // geometry is checked too.
      QVERIFY(legend.rect().contains(label->geometry()));
    }
    for (const char *bar : {"Image1", "Image2", "Image3"})
      QVERIFY2(!legend.findChild<QLabel *>(bar)->pixmap().isNull(), bar);
    const std::tuple<const char *, QColor, const char *> cells[] = {
        {"Image6", QColor(0xFF, 0xFF, 0xFF), ""},
        {"Image4", QColor(0x7B, 0xFF, 0xFF), "$00000000"},
        {"Image5", QColor(0x00, 0xCE, 0xCE), "$00000020"},
    };
    for (const auto &[name, fill, text] : cells) {
      auto *cell = legend.findChild<TColourPanel *>(name);
      QVERIFY2(cell, name);
      QCOMPARE(cell->Fill(), fill);
      QCOMPARE(cell->Text(), QString::fromLatin1(text));
    }
  }

  void keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << true;
    QTest::newRow("Shift+Esc") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << false;
    QTest::newRow("A") << int(Qt::Key_A) << 0 << false;
  }
  void keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    QPointer<TfrmLegenda> legend = new TfrmLegenda;
    frmLegenda = legend;
    legend->show();
    QVERIFY(QTest::qWaitForWindowExposed(legend));
    QTest::keyClick(legend, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(legend->isVisible(), !closes);
    // Checked before deferred deletions are delivered: closing alone must already have cleared the
    // reference.
    QCOMPARE(frmLegenda.isNull(), closes);
    // No event loop runs here, so a pending deleteLater() is carried out only when its event is
    // sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(legend.isNull(), closes);
    // After Space or A the window is still alive and is freed here; after a closing key the
    // pointer is null and the delete does nothing.
    delete legend.data();
    QVERIFY(frmLegenda.isNull());
  }
};

QTEST_MAIN(TestLegenda)
#include "tst_legenda.moc"
