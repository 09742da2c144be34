#pragma once
// A chart of where the hierarchy's accesses were served: the newest accesses across, one mark
// each in the row of its level (L1 on top, memory at the bottom), and the share of each level
// over all of them beside the rows.

#include <QWidget>

class THierarchyHistory;

class TServedChart : public QWidget {
  Q_OBJECT

public:
  TServedChart(const THierarchyHistory &history, std::size_t levels, QWidget *parent = nullptr);
  void SetLevels(std::size_t levels);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  const THierarchyHistory &History;
  std::size_t Levels;
};
