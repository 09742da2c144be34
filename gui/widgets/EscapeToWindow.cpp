/*
 * Installs one event filter, owned by the window, on the window's buttons at any depth; it
 * redirects Esc only while the button is down.
 */
#include "widgets/EscapeToWindow.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {
class TEscapeToWindow : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || !button->isDown() ||
        !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
      return false;
    QCoreApplication::sendEvent(button->window(), event);
    // Stops the event here, so the button does not also cancel its press.
    return true;
  }
};
} // namespace

void PassEscapeToWindow(QWidget &window) {
  auto *filter = new TEscapeToWindow(&window);
  for (QAbstractButton *button : window.findChildren<QAbstractButton *>())
    button->installEventFilter(filter);
}
