#pragma once
// The hierarchy window's results: a column per level (accesses, hits, misses by class, the local
// and global miss ratio, evictions, write-backs) and the two average access times written out with
// their numbers: the weighted average over where the accesses were served
// (THierarchy::AverageAccessTime) and the textbook t1 + m1 × (t2 + m2 × (...)) (THierarchy::Amat).

#include <QString>
#include <QWidget>

class QLabel;
class QTableWidget;
class THierarchy;

// "Povprečni čas dostopa = (h1 × t1 + ... + m × tmem × p) / (h1 + ... + m) = (...) / (...) = 16
// ns".
QString AverageTimeLine(const THierarchy &hierarchy);
// "AMAT = t1 + m1 × (t2 + m2 × tmem × p) = 10 + 0,250 × (20 + ...) = 21,25 ns".
QString AmatLine(const THierarchy &hierarchy);

class THierarchyResults : public QWidget {
  Q_OBJECT

public:
  explicit THierarchyResults(QWidget *parent = nullptr);
  void Show(const THierarchy &hierarchy);
  QTableWidget *Table() const { return tblRezultati; }

private:
  QTableWidget *tblRezultati = nullptr;
  QLabel *lblPovprecniCas = nullptr;
  QLabel *lblAmat = nullptr;
};
