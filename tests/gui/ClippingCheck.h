#pragma once
// Whether a window shows everything whole, for the layout tests of every window.

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <QtTest>

#include <functional>

// Every shown text of the window fits its control, and every control lies within its parent. A
// window with widgets of its own that must show whole checks them in alsoCheck, called for each
// shown widget.
inline void VerifyNothingClipped(QWidget &window,
                                 const std::function<void(QWidget &)> &alsoCheck = {}) {
  for (QWidget *widget : window.findChildren<QWidget *>()) {
    if (!widget->isVisibleTo(&window) || widget->isWindow()) continue;
    const QString name = widget->objectName();
    QVERIFY2(widget->parentWidget()->rect().contains(widget->geometry()), qPrintable(name));
    if (auto *label = qobject_cast<QLabel *>(widget)) {
      if (label->text().isEmpty() || !label->isVisible()) continue;
      const QSize needed = label->wordWrap()
                               ? QSize(label->width(), label->heightForWidth(label->width()))
                               : label->sizeHint();
      QVERIFY2(needed.width() <= label->width(), qPrintable(name + ": " + label->text()));
      QVERIFY2(needed.height() <= label->height() + 1, qPrintable(name + ": " + label->text()));
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
      QVERIFY2(button->sizeHint().width() <= button->width() || button->text().isEmpty(),
               qPrintable(name));
    } else if (alsoCheck) {
      alsoCheck(*widget);
    }
  }
}
