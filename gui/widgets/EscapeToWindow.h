#pragma once
// A button pressed by its accelerator stays down for a moment before it clicks (Qt's animateClick,
// about 100 ms), and a button that is down takes Esc for itself, to cancel the press: the window
// would never hear of that Esc. PassEscapeToWindow hands such an Esc to the window instead, which
// treats it as any other Esc. The click of the button still follows, if the window is still there.

class QWidget;

// For every button of the window as it stands now.
void PassEscapeToWindow(QWidget &window);
