/*
 * Installs one event filter on the radio buttons that the window holds at the time of the call;
 * buttons added later are not covered. When Tab or Shift+Tab brings the focus to an unselected
 * button, the filter passes it on to the selected one of the same parent.
 */
#include "widgets/RadioTabStop.h"

#include <QEvent>
#include <QFocusEvent>
#include <QRadioButton>

namespace {

class TRadioTabStop : public QObject {
public:
  using QObject::QObject;

  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::FocusIn) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    auto *radio = qobject_cast<QRadioButton *>(watched);
    if (!radio || radio->isChecked() || !radio->autoExclusive() ||
        (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason))
      return false;
    // The group of an auto-exclusive button is the buttons of the same parent.
    const auto group =
        radio->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
    for (QRadioButton *other : group)
      if (other->isChecked() && other->autoExclusive() && other->isEnabled() &&
          other->isVisible()) {
        // This sends a FocusIn to the other button, which has the filter too, but that button is
        // checked, so the chain ends there.
        other->setFocus(reason);
        break;
      }
    return false;
  }
};

} // namespace

void TabToSelectedRadio(QWidget *window) {
  // The window is the filter's parent and deletes it along with itself.
  auto *filter = new TRadioTabStop(window);
  for (QRadioButton *radio : window->findChildren<QRadioButton *>())
    radio->installEventFilter(filter);
}
