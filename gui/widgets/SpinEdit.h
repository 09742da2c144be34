#pragma once
// A number box with limits: its arrows and Up/Down step by the arrow step, Page Up/Down by 10.
// Only the ASCII digits '0' to '9' and signs can be typed (anything else beeps, the digits of
// other scripts too); a typed value may pass the limits while it is being typed and is set to the
// nearest limit when the box loses the focus, when Enter is pressed, or when the value is read
// through Commit.

#include <QSpinBox>

class TSpinEdit : public QSpinBox {
  Q_OBJECT

public:
  static constexpr int PageStep = 10;

  TSpinEdit(int minimum, int maximum, int arrowStep, int value, QWidget *parent);

  // The value the text stands for, which the box then shows: an empty text or one that is not
  // an integer in ASCII digits stands for the minimum, an integer outside the limits for the
  // nearest limit.
  int Commit();
  // The value a text stands for under the rule of Commit.
  int ValueOfText(const QString &text) const;

  QValidator::State validate(QString &text, int &pos) const override;
  void fixup(QString &text) const override;

protected:
  int valueFromText(const QString &text) const override { return ValueOfText(text); }
  QString textFromValue(int value) const override { return QString::number(value); }
  void keyPressEvent(QKeyEvent *event) override;
};
