#pragma once
// Fixed-position layout for windows drawn to a pixel design. Every widget is placed at its
// design rectangle, and all rectangles are then stretched by one horizontal and one vertical
// factor: the smallest factors (never below 1) at which every text fits the room its design
// gives it. So the arrangement is kept at any font and no caption is clipped.

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class TFixedLayout {
public:
  // Places widget at design, in its parent's design coordinates. The texts the widget may show
  // later can be given where they differ from its text now (value labels); all of them must fit.
  void Place(QWidget *widget, const QRect &design, const QStringList &laterTexts = {});
  // Measures every placed widget, works out the factors and moves the widgets.
  void Apply();

  double ScaleX() const { return FScaleX; }
  double ScaleY() const { return FScaleY; }
  QSize Scaled(const QSize &design) const;
  QRect Scaled(const QRect &design) const;

  // The room a widget's contents need: its text with the style's margins; an empty size for
  // widgets without text of their own.
  static QSize ContentSize(const QWidget *widget, const QStringList &laterTexts = {});

private:
  struct TEntry {
    QPointer<QWidget> Widget;
    QRect Design;
    QStringList LaterTexts;
  };
  std::vector<TEntry> Entries;
  double FScaleX = 1.0;
  double FScaleY = 1.0;
};
