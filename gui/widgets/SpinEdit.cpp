#include "widgets/SpinEdit.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace {

// Only '0' to '9' are digits here: QChar::isDigit also takes the digits of other scripts, which
// QString::toLongLong does not read.
bool IsAsciiDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

bool IsNumberChar(QChar c) {
  return IsAsciiDigit(c) || c == u'+' || c == u'-';
}

bool HasOnlyNumberChars(const QString &text) {
  return std::all_of(text.begin(), text.end(), IsNumberChar);
}

// An optional sign followed by decimal digits.
bool IsIntegerText(const QString &text) {
  const qsizetype start = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
  if (text.size() == start) return false;
  return std::all_of(text.begin() + start, text.end(), IsAsciiDigit);
}

} // namespace

TSpinEdit::TSpinEdit(int minimum, int maximum, int arrowStep, int value, QWidget *parent)
    : QSpinBox(parent) {
  setRange(minimum, maximum);
  setSingleStep(arrowStep);
  setValue(value);
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int TSpinEdit::ValueOfText(const QString &text) const {
  const QString trimmed = text.trimmed();
  if (!IsIntegerText(trimmed)) return minimum();
  bool ok = false;
  const qlonglong number = trimmed.toLongLong(&ok);
  // Only a number too long for 64 bits fails here; its sign tells which limit is nearest.
  if (!ok) return trimmed.startsWith(u'-') ? minimum() : maximum();
  return int(std::clamp<qlonglong>(number, minimum(), maximum()));
}

int TSpinEdit::Commit() {
  interpretText();
  return value();
}

QValidator::State TSpinEdit::validate(QString &text, int &) const {
  if (!HasOnlyNumberChars(text)) return QValidator::Invalid;
  if (!IsIntegerText(text)) return QValidator::Intermediate;
  bool ok = false;
  const qlonglong number = text.toLongLong(&ok);
  return ok && number >= minimum() && number <= maximum() ? QValidator::Acceptable
                                                          : QValidator::Intermediate;
}

void TSpinEdit::fixup(QString &text) const {
  text = QString::number(ValueOfText(text));
}

void TSpinEdit::keyPressEvent(QKeyEvent *event) {
  // Keys with Ctrl, Alt or Meta are commands (select all, paste), not typing.
  const bool command =
      event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const QString typed = event->text();
  if (!command && !typed.isEmpty() && typed.at(0).isPrint() && !HasOnlyNumberChars(typed)) {
    QApplication::beep();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
    // A page is 10 in every box, whatever its arrow step; setValue keeps the limits.
    const int value = Commit();
    setValue(event->key() == Qt::Key_PageUp ? value + PageStep : value - PageStep);
    selectAll();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) Commit();
  QSpinBox::keyPressEvent(event);
}
