#include "CentreOnScreen.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>

void CentreOnScreen(QWidget *window) {
  const QScreen *screen = window->screen();
  if (!screen) return;
  // The frame is not known before the window is first shown; its size is the client's.
  window->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->frameSize(),
                                   screen->availableGeometry())
                   .topLeft());
}
