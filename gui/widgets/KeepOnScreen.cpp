/*
 * Changes only a negative coordinate: (-20, 35) becomes (0, 35).
 */
#include "KeepOnScreen.h"

#include <QWidget>

#include <algorithm>

void KeepOnScreen(QWidget &window) {
  const QPoint at = window.pos();
  if (at.x() < 0 || at.y() < 0) window.move(std::max(at.x(), 0), std::max(at.y(), 0));
}
