/*
 * Puts a separator before each further group of three digits, counted from the right. NumberText
 * does so unless the locale omits groups, an option that WindowLocale clears.
 */
#include "widgets/GroupedNumber.h"

QString GroupedNumber(std::int64_t n) {
  const QString digits = QString::number(n);
  const qsizetype sign = n < 0 ? 1 : 0;
  QString text;
  text.reserve(digits.size() + digits.size() / 3);
  for (qsizetype i = 0; i < digits.size(); ++i) {
    const qsizetype left = digits.size() - i; // digits from here to the end
    // In "-123" three digits are left at i = 1, but i > sign fails, so no separator follows the
    // minus.
    if (i > sign && left % 3 == 0) text += QChar(0x202F);
    text += digits[i];
  }
  return text;
}

QLocale WindowLocale() {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return locale;
}

QString NumberText(std::int64_t n, const QLocale &locale) {
  if (locale.numberOptions().testFlag(QLocale::OmitGroupSeparator)) return QString::number(n);
  return GroupedNumber(n);
}
