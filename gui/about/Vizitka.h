#pragma once
// The about window: the program's logo and version, the authors and their e-mail address.
// Shown modally by the settings window; "V redu", Enter, Esc and the close box close it.

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;
class TLinkLabel;

class TfrmVizitka : public QDialog {
  Q_OBJECT

public:
  explicit TfrmVizitka(QWidget *parent = nullptr);
  ~TfrmVizitka() override;

  void BitBtn1Click();

protected:
  // Esc presses "V redu" as Enter does: it is the window's cancel button as well as its default.
  void keyPressEvent(QKeyEvent *event) override;

private:
  TLinkLabel *lblEmail = nullptr;
  QPushButton *btnOk = nullptr;
};
