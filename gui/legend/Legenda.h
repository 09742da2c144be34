#pragma once
// The legend window: what the colours of the simulation window mean. A small tool window that
// stays on top and can be used beside the modal simulation window; Enter or Esc closes it.

#include <QWidget>

class QCloseEvent;
class QKeyEvent;

class TfrmLegenda : public QWidget {
  Q_OBJECT

public:
  // Deletes itself when it closes and clears frmLegenda then.
  explicit TfrmLegenda(QWidget *parent = nullptr);
  ~TfrmLegenda() override;

protected:
  void keyPressEvent(QKeyEvent *event) override; // FormKeyDown
  void closeEvent(QCloseEvent *event) override;  // FormClose

private:
  void CreateControls();
};
