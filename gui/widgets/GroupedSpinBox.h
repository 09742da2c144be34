#pragma once
// A whole-number box that writes its value with grouped thousands ("200 000"), as the windows'
// texts do, and reads it back with or without the spaces between the groups.

#include <QSpinBox>

class TGroupedSpinBox : public QSpinBox {
  Q_OBJECT

public:
  using QSpinBox::QSpinBox;

protected:
  QString textFromValue(int value) const override;
  int valueFromText(const QString &text) const override;
  QValidator::State validate(QString &text, int &pos) const override;
};
