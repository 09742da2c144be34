#pragma once
// The program's logo: its name in dark blue bold italic letters with a grey shadow, on light
// grey, as large as the widget allows.

#include <QWidget>

class TLogoPicture : public QWidget {
  Q_OBJECT

public:
  TLogoPicture(const QString &name, QWidget *parent);

  const QString &Name() const { return FName; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  const QString FName;
};
