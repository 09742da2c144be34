/*
 * Mouse and key input lead to Activate, which hands the address to OpenUrl, while gaining and
 * losing the focus switch the underline. FIsLink starts true and turns false at the first failed
 * opening; from then on the mouse and key handlers only pass their events to QLabel.
 */
#include "widgets/LinkLabel.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
const QColor LinkColour(0, 0, 255);
const QColor PressedLinkColour(128, 0, 128);
} // namespace

TLinkLabel::TLinkLabel(const QString &text, const QUrl &url, QWidget *parent)
    : QLabel(text, parent), OpenUrl(&QDesktopServices::openUrl), FUrl(url) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  SetPressed(false);
}

void TLinkLabel::SetPressed(bool pressed) {
  QPalette colours = palette();
  const QColor colour = pressed ? PressedLinkColour : LinkColour;
  // Only the active and inactive colours are set, so the disabled one stays as the palette has it
  // for Activate to fall back on.
  colours.setColor(QPalette::Active, QPalette::WindowText, colour);
  colours.setColor(QPalette::Inactive, QPalette::WindowText, colour);
  setPalette(colours);
}

void TLinkLabel::SetUnderlined(bool underlined) {
  QFont underlinedFont = font();
  underlinedFont.setUnderline(underlined);
  setFont(underlinedFont);
}

void TLinkLabel::Activate() {
  if (!FIsLink) return;
  // An empty OpenUrl counts as a failure, just like one that returns false.
  if (OpenUrl && OpenUrl(FUrl)) return;
  FIsLink = false;
  unsetCursor();
  setFocusPolicy(Qt::NoFocus);
  setEnabled(false); // the disabled colours of the palette grey it out
}

void TLinkLabel::mousePressEvent(QMouseEvent *event) {
  if (FIsLink && event->button() == Qt::LeftButton) SetPressed(true);
  QLabel::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event) {
  if (FIsLink && event->button() == Qt::LeftButton) {
    SetPressed(false);
    // Letting go outside the label restores the colour but opens nothing, so a press can be called
    // off by dragging away.
    if (rect().contains(event->position().toPoint())) Activate();
  }
  QLabel::mouseReleaseEvent(event);
}

void TLinkLabel::keyPressEvent(QKeyEvent *event) {
  // Repeats are left out so that holding Space down opens the address once.
  if (FIsLink && event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    Activate();
    return;
  }
  QLabel::keyPressEvent(event);
}

void TLinkLabel::focusInEvent(QFocusEvent *event) {
  SetUnderlined(true);
  QLabel::focusInEvent(event);
}

void TLinkLabel::focusOutEvent(QFocusEvent *event) {
  SetUnderlined(false);
  QLabel::focusOutEvent(event);
}
