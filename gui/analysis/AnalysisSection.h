#pragma once
// A page of the analysis window. The window tells the page on show when the model changed; the
// page draws the model's state when the window asks it to, which is at most once per
// RefreshIntervalMs.

#include <QWidget>

class TAnalysisSection : public QWidget {
  Q_OBJECT

public:
  using QWidget::QWidget;

  // Draws the model's state now. Sets only what changed.
  virtual void Refresh() = 0;
  // The least time between two Refreshes; the window's frame (about 30 a second) unless the
  // page asks for more. The changes of the time between are gathered into one Refresh.
  virtual int RefreshIntervalMs() const { return 0; }
};
