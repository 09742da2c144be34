#pragma once
// The small arrow buttons beside a value of the settings window: a black triangle that points
// left (halve the value) or right (double it).

#include <QAbstractButton>

class TArrowButton : public QAbstractButton {
  Q_OBJECT

public:
  enum class TDirection { Left, Right };

  TArrowButton(TDirection direction, QWidget *parent);

  TDirection Direction() const { return FDirection; }
  QSize sizeHint() const override { return {14, 13}; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  const TDirection FDirection;
};
