/*
 * Shows the value through GroupedNumber and strips the grouping spaces before both validation and
 * reading, so "200 000" and "200000" count as the same input.
 */
#include "widgets/GroupedSpinBox.h"

#include "widgets/GroupedNumber.h"

namespace {
// text without the spaces that group its digits (narrow, no-break or plain).
QString Ungrouped(QString text) {
  text.remove(QChar(0x202F));
  text.remove(QChar(0x00A0));
  text.remove(QLatin1Char(' '));
  return text;
}
} // namespace

QString TGroupedSpinBox::textFromValue(int value) const {
  return GroupedNumber(value);
}

int TGroupedSpinBox::valueFromText(const QString &text) const {
  return Ungrouped(text).toInt();
}

QValidator::State TGroupedSpinBox::validate(QString &text, int &) const {
  const QString digits = Ungrouped(text);
  if (digits.isEmpty()) return QValidator::Intermediate;
  bool ok = false;
  const int value = digits.toInt(&ok);
  if (!ok || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
    return QValidator::Invalid;
  if (value > maximum()) return QValidator::Invalid;
  // A value below the minimum may still grow: with a minimum of 100, "5" can become "500", so it
  // is not refused while being typed.
  return value < minimum() ? QValidator::Intermediate : QValidator::Acceptable;
}
