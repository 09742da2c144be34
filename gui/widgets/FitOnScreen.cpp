#include "widgets/FitOnScreen.h"

#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>

TScreenFit FitWindow(QSize client, QMargins frame, QRect available, int scrollBarExtent) {
  // The client area stands whole on the screen right of the frame's left border and below the
  // title bar; the borders right of it and below it may hang over the edge.
  const QSize room = available.size() - QSize(frame.left(), frame.top());
  TScreenFit fit;
  bool horizontal = client.width() > room.width();
  bool vertical = client.height() > room.height();
  // A scroll bar takes room from the other direction, which may then need one too.
  vertical = vertical || (horizontal && client.height() + scrollBarExtent > room.height());
  horizontal = horizontal || (vertical && client.width() + scrollBarExtent > room.width());
  fit.Scrolls = horizontal || vertical;
  fit.ClientSize = client;
  if (vertical) fit.ClientSize.rwidth() += scrollBarExtent;
  if (horizontal) fit.ClientSize.rheight() += scrollBarExtent;
  if (fit.Scrolls) fit.ClientSize = fit.ClientSize.boundedTo(room);
  // Centred, and no further up or left than the free area's corner.
  const QSize frameSize = fit.ClientSize.grownBy(frame);
  const QPoint centred =
      QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frameSize, available).topLeft();
  fit.FramePos =
      QPoint(std::max(centred.x(), available.left()), std::max(centred.y(), available.top()));
  return fit;
}

namespace {
// The frame the window system puts around the window; before it is known (a window manager adds
// it only after the first showing), a title bar of the style's height.
QMargins FrameMargins(const QWidget &window) {
  const QRect outer = window.frameGeometry();
  const QRect inner = window.geometry();
  if (outer != inner)
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
  return {0, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window), 0, 0};
}

class TScreenFitter : public QObject {
public:
  explicit TScreenFitter(QWidget &window) : QObject(&window), Window(window) {
    Window.installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == &Window) {
      if (event->type() == QEvent::Show && !event->spontaneous()) Fit();
      if (event->type() == QEvent::Resize && Area) Area->setGeometry(Window.rect());
    }
    return false;
  }

private:
  void Fit() {
    const QScreen *screen = Window.screen();
    if (!screen) return;
    const QSize content = Area ? Area->widget()->size() : Window.size();
    const int scrollBarExtent = Window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const TScreenFit fit =
        FitWindow(content, FrameMargins(Window), screen->availableGeometry(), scrollBarExtent);
    if (fit.Scrolls && !Area) Wrap();
    if (Area) {
      if (Window.minimumSize() == Window.maximumSize())
        Window.setFixedSize(fit.ClientSize);
      else
        Window.setMinimumSize(Window.minimumSize().boundedTo(fit.ClientSize));
      Window.resize(fit.ClientSize);
    }
    Window.move(fit.FramePos);
  }

  // Moves the window's controls onto a face of the window's size, inside a scroll area that fills
  // the window. Their geometry, visibility, focus order and focus stay as they were.
  void Wrap() {
    QWidget *focus = Window.focusWidget();
    auto *face = new QWidget(&Window);
    face->setObjectName(QStringLiteral("ScrolledFace"));
    face->resize(Window.size());
    const QObjectList children = Window.children();
    for (QObject *child : children) {
      auto *control = qobject_cast<QWidget *>(child);
      if (!control || control == face || control->isWindow()) continue;
      const bool hidden = control->isHidden();
      control->setParent(face);
      control->setVisible(!hidden);
    }
    Area = new QScrollArea(&Window);
    Area->setObjectName(QStringLiteral("ScrollArea"));
    Area->setFrameShape(QFrame::NoFrame);
    Area->setFocusPolicy(Qt::NoFocus);
    Area->horizontalScrollBar()->setAccessibleName(QStringLiteral("Vodoravni drsnik"));
    Area->verticalScrollBar()->setAccessibleName(QStringLiteral("Navpični drsnik"));
    Area->setWidget(face);
    Area->setGeometry(Window.rect());
    Area->show();
    if (focus) focus->setFocus();
  }

  QWidget &Window;
  QScrollArea *Area = nullptr;
};
} // namespace

void FitOnScreen(QWidget &window) {
  new TScreenFitter(window); // owned by the window
}
