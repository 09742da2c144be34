#pragma once
// The results box "Rezultati": five rows of a caption and its value (addresses with the writes
// in brackets, hits, memory accesses, hit ratio, average access time), or in place of the
// average a message saying which access time is wrong. Every value is shown whole: a value too
// wide for its place first takes a smaller font, down to the window's 8 points, and then also
// more room to the right, as little of each as it needs.

#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRect>

#include <cstdint>
#include <initializer_list>

class QLabel;
class TFigureTable;

// The counters as the box shows them: any count of a long run.
struct TResultCounts {
  std::int64_t Addresses = 0;
  std::int64_t WriteAccesses = 0;
  std::int64_t Hits = 0;
  std::int64_t MemAccesses = 0;
};

class TResultsBox : public QGroupBox {
  Q_OBJECT

public:
  // The box with its left top at `at` in the window, every value "0" and the writes "(0)".
  TResultsBox(QWidget *window, QPoint at);

  // The counters, the hit ratio and the average access time of the table, which is 0 of no
  // access whatever the access times; false when the average has no value (an access time is
  // not a whole number), which the caller then explains (ShowAverageAccessProblem).
  bool ShowFigures(const TFigureTable &figures);
  void ShowCounts(const TResultCounts &counts);
  void ShowHitRatio(const QString &text);
  void ShowAverageAccess(std::int64_t nanoseconds);
  // A short message in place of the average, the full one as its tooltip.
  void ShowAverageAccessProblem(const QString &shortText, const QString &fullText);
  // The texts of a new window: every value "0" and the writes "(0)".
  void ShowOpeningTexts();

  // Widens the box (it takes the memory view's width).
  void SetWidth(int width);

private:
  // A value label and its place and font as designed, which it keeps while its text fits.
  struct TValue {
    QLabel *Label = nullptr;
    QRect Place;
  };
  // The labels of one row, left to right, fitted to their texts.
  void FitRow(std::initializer_list<TValue *> row);
  void SetAvAccessProblem(bool problem);

  // The designed font of the values, 12-point, and its metrics.
  const QFont ValueFont;
  const QFontMetrics ValueMetrics;
  TValue Addresses, WriteAccesses, Hits, MemAccesses, HitRatio, AvAccess;
  QLabel *AvAccessCaption = nullptr;
  // AvAccess shows a message in place of the figure: its place is then the message's and its
  // font the window's.
  bool AvAccessProblem = false;
};
