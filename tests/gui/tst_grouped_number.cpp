// Whole numbers in the windows' own texts: thousands grouped by a narrow no-break space whatever
// the locale, the digits alone for files.

#include "analysis/PaceSection.h"
#include "widgets/GroupedNumber.h"
#include "widgets/GroupedSpinBox.h"

#include <QLineEdit>
#include <QtTest>

#include <limits>

class TestGroupedNumber : public QObject {
  Q_OBJECT

private slots:
  void grouped_data() {
    QTest::addColumn<qlonglong>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("one digit") << 7LL << QStringLiteral("7");
    QTest::newRow("three digits stay whole") << 999LL << QStringLiteral("999");
    QTest::newRow("first group") << 1000LL << QStringLiteral("1\u202F000");
    QTest::newRow("groups of three from the right") << 186291LL << QStringLiteral("186\u202F291");
    QTest::newRow("a million") << 1000000LL << QStringLiteral("1\u202F000\u202F000");
    QTest::newRow("negative, no space after the sign")
        << -123456LL << QStringLiteral("-123\u202F456");
    QTest::newRow("negative, three digits") << -100LL << QStringLiteral("-100");
    QTest::newRow("largest") << std::numeric_limits<qlonglong>::max()
                             << QStringLiteral(
                                    "9\u202F223\u202F372\u202F036\u202F854\u202F775\u202F807");
  }
  void grouped() {
    QFETCH(qlonglong, n);
    QFETCH(QString, text);
    QCOMPARE(GroupedNumber(n), text);
  }

  // A window's locale groups as above, the file's locale writes the digits alone.
  void numberTextByLocale() {
    QLocale file = QLocale::c();
    file.setNumberOptions(QLocale::OmitGroupSeparator);
    QCOMPARE(NumberText(2480000, file), QStringLiteral("2480000"));
    QCOMPARE(NumberText(2480000, QLocale(QLocale::Slovenian, QLocale::Slovenia)),
             QStringLiteral("2\u202F480\u202F000"));
    // Under the C locale, which omits groups by default, a window still groups.
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    const QString window = NumberText(2480000, WindowLocale());
    QLocale::setDefault(before);
    QCOMPARE(window, QStringLiteral("2\u202F480\u202F000"));
  }

  // The number box writes its value grouped and takes it back typed with or without the spaces.
  void spinBoxGroups() {
    TGroupedSpinBox box;
    box.setRange(1000, 100000000);
    box.setValue(200000);
    QCOMPARE(box.text(), QStringLiteral("200\u202F000"));
    for (const QString &typed : {QStringLiteral("1000000"), QStringLiteral("1 000 000"),
                                 QStringLiteral("1\u202F000\u202F000")}) {
      box.findChild<QLineEdit *>()->setText(typed);
      box.interpretText();
      QCOMPARE(box.value(), 1000000);
    }
    // A letter is refused as it is typed; the digits around it stay.
    box.findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(&box, QStringLiteral("3x5000"));
    box.interpretText();
    QCOMPARE(box.value(), 35000);
  }

  // The same text under a locale that groups with a comma and one that groups with a point.
  void windowTextIgnoresTheLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("Slovenian") << QLocale(QLocale::Slovenian, QLocale::Slovenia);
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
  }
  void windowTextIgnoresTheLocale() {
    QFETCH(QLocale, locale);
    const QLocale before;
    QLocale::setDefault(locale);
    const QString pace = TPaceSection::PaceText(1000);
    QLocale::setDefault(before);
    QCOMPARE(pace, QStringLiteral("1\u202F000 polkorakov na sekundo"));
  }
};

QTEST_MAIN(TestGroupedNumber)
#include "tst_grouped_number.moc"
