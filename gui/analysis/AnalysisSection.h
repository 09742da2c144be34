#pragma once
// A page of the analysis window. The window tells the page on show when the model changed; the
// page draws the model's state then, itself or (when drawing costs more than a half-step should)
// at most once per RefreshIntervalMs.

#include <QWidget>

class TAnalysisSection : public QWidget {
  Q_OBJECT

public:
  using QWidget::QWidget;

  // Draws the model's state now. Sets only what changed.
  virtual void Refresh() = 0;
  // 0: Refresh on every change of the model. Otherwise the window gathers the changes of this
  // many milliseconds into one Refresh.
  virtual int RefreshIntervalMs() const { return 0; }
};
