#pragma once
// Helpers of the settings window's tests: a click on a control where the user aims, and reaching
// the modal windows that a call opens and waits for (an action posted before the call runs on
// the window once it is shown, from inside the window's own event loop).

#include "AppWindows.h"
#include "settings/Main.h"

#include <QApplication>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// A click where the user aims: on the indicator of a radio button, in the middle of a button.
inline void ClickControl(QWidget *widget) {
  const QPoint at = qobject_cast<QRadioButton *>(widget) ? QPoint(6, widget->height() / 2)
                                                         : widget->rect().center();
  QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

// The window a test waits for: the modal window if it is a T, else any shown top-level T other
// than the settings window (so that a window that should have been modal is found too, and the
// test can say so).
template <class T> T *ShownWindow() {
  if (auto *modal = qobject_cast<T *>(QApplication::activeModalWidget())) return modal;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *window = qobject_cast<T *>(widget);
        window && window->isVisible() && widget != frmMain.data())
      return window;
  return nullptr;
}

// Runs an action on the first window of type T that is shown, then closes that window if the
// action left it open, so that the nested event loop of a modal window ends.
class TWhenShown {
public:
  template <class T> explicit TWhenShown(std::function<void(T *)> action) {
    Poll.setInterval(10);
    QObject::connect(&Poll, &QTimer::timeout, [this, action] {
      QPointer<T> window = ShownWindow<T>();
      if (!window) return;
      Poll.stop();
      Ran = true;
      action(window);
      if (window && window->isVisible()) window->close();
    });
    Poll.start();
  }
  bool Ran = false;

private:
  QTimer Poll;
};

inline void DeleteLeftovers() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
