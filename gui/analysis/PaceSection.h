#pragma once
// "Hitrost": how fast a run goes, from "največja" (as fast as the window draws, the default)
// down to two half-steps a second.

#include "analysis/AnalysisSection.h"

#include <span>

class QLabel;
class QSlider;

class TPaceSection : public TAnalysisSection {
  Q_OBJECT

public:
  explicit TPaceSection(QWidget *parent = nullptr);

  void Refresh() override {}
  // Half-steps per second at the slider's position; 0 for "največja".
  int Pace() const;
  // The paces of the slider's positions, slowest first; the last is 0, "največja".
  static std::span<const int> Paces();
  static QString PaceText(int halfStepsPerSecond);

  void sldHitrostChanged(int position);

signals:
  void PaceChanged(int halfStepsPerSecond);

private:
  QSlider *sldHitrost = nullptr;
  QLabel *lblHitrost = nullptr;
};
