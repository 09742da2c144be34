#pragma once
// A label that acts as a link: blue with a hand cursor, purple while the left mouse button is
// held on it; a click (or Space while it has the focus) asks the system to open its address.
// When the system cannot, the label stops acting as a link and is greyed out.

#include <QLabel>
#include <QUrl>

#include <functional>

class TLinkLabel : public QLabel {
  Q_OBJECT

public:
  TLinkLabel(const QString &text, const QUrl &url, QWidget *parent);

  // Hands an address to the system; true when the system took it. Replaceable for tests.
  std::function<bool(const QUrl &)> OpenUrl;

  const QUrl &Url() const { return FUrl; }
  bool IsLink() const { return FIsLink; }
  // Opens the address; on failure the label stops being a link.
  void Activate();

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

private:
  void SetPressed(bool pressed);
  void SetUnderlined(bool underlined);

  const QUrl FUrl;
  bool FIsLink = true;
};
