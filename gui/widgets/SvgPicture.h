#pragma once
// A picture from an SVG resource, drawn to fill the widget, sharp at any screen scale.

#include <QSvgRenderer>
#include <QWidget>

class TSvgPicture : public QWidget {
  Q_OBJECT

public:
  TSvgPicture(const QString &resource, QWidget *parent);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QSvgRenderer Renderer;
};
