#pragma once
// A short help with the keys of one window, opened there with F1: each key and what it does, in
// a small window of its own that Enter or Esc closes. One at a time for each window: F1 again
// brings the open one forward.

#include <QString>

#include <span>

class QWidget;

struct TKeyHelp {
  const char *Keys; // as the keyboard names them, UTF-8
  const char *Does; // UTF-8
};

// Opens (or raises) the help of window, titled title, listing keys in their order.
void ShowKeysHelp(QWidget &window, const QString &title, std::span<const TKeyHelp> keys);
