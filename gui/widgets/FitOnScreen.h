#pragma once
// Keeps a top-level window usable on a screen smaller than the window, as a small screen or a high
// screen scale makes it: the window stands centred in the screen's free area with its title bar
// on it, and where the window is larger than that area, it is limited to the area and its content
// scrolls inside it. On a screen that holds the window, it is only centred.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// From every showing of the window on (not the spontaneous ones the window system sends). The
// content, once it scrolls, stands on a face widget inside a QScrollArea: a control's parent is
// then that face and no longer the window.
void FitOnScreen(QWidget &window);

// Where a window goes whose client area is `client` (its content) and whose frame adds `frame`
// around it, on a screen whose free area is `available`; scroll bars are `scrollBarExtent` wide.
// The title bar and the client area stay on the screen; the borders right of the client area and
// below it may hang over the edge.
struct TScreenFit {
  QPoint FramePos;  // the top-left corner of the frame
  QSize ClientSize; // the client area: `client`, or less with scroll bars when Scrolls
  bool Scrolls = false;
};
TScreenFit FitWindow(QSize client, QMargins frame, QRect available, int scrollBarExtent);
