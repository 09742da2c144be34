#pragma once

class QWidget;

// A window larger than its screen keeps its top-left corner on the screen: a coordinate that
// came out negative becomes 0.
void KeepOnScreen(QWidget &window);
