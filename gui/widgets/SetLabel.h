#pragma once
// A numbered set label of the set indicator: a square with a drop shadow and the set's number.

#include <QColor>
#include <QWidget>

class TSetLabel : public QWidget {
  Q_OBJECT

public:
  TSetLabel(int setNumber, QWidget *parent = nullptr);

  // Fill and caption colour; repaints only on a change. current says whether it is the current
  // set, for the accessible name.
  void SetLook(QColor fill, QColor captionColour, bool current);
  QColor Fill() const { return FFill; }
  QColor CaptionColor() const { return FCaptionColour; }

  static constexpr int ShadowDepth = 4;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  const int SetNumber;
  QColor FFill = Qt::white;
  QColor FCaptionColour;
  bool Current = false;
};
