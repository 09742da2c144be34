#pragma once
// Where the analysis window goes beside the simulation window: it never hides the simulation
// window where the screen holds both side by side, and never the run buttons and the results box.

#include <QPoint>
#include <QRect>
#include <QSize>

struct TAnalysisPlace {
  QPoint OwnerAt; // the simulation window's frame, moved where the pair needs it
  QRect Frame;    // the analysis window's frame, sized to its room
};

// free: the screen's available area; owner: the simulation window's frame; size and minimum:
// the analysis window's frame at its default and least size; kept: what of the owner must stay in
// sight, in screen coordinates, empty when nothing is.
// In order: side by side at the default size (the owner moved sideways when only so both fit);
// side by side, narrowed to no less than the minimum (the owner at an edge of the screen); else
// in the largest room beside, above or below the kept part, the owner moved to the far edge.
TAnalysisPlace PlaceAnalysis(const QRect &free, const QRect &owner, QSize size, QSize minimum,
                             const QRect &kept);
