// Draws the dialogs of the address sources typed in the settings window to pictures, for looking
// at them by eye: the address list with a fault, and the program dialog on a blocked transpose.
//
//   sources_preview [dialog=list|program] [out=FILE.png]

#include "PreviewOptions.h"
#include "settings/AccessListDialog.h"
#include "settings/ProgramDialog.h"

#include <QApplication>
#include <QTest>

#include <memory>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const TPreviewOptions option(argc, argv);
  std::unique_ptr<QDialog> dialog;
  if (option("dialog", "list") == "program") {
    dialog =
        std::make_unique<TfrmProgram>(TKernelRequest{TKernel::Transpose, {8, 4, 4, 0}}, 16777216);
  } else {
    dialog = std::make_unique<TfrmSeznam>(
        "# naloga 3: predpomnilnik z 8 bloki po 4 bajte\n0x1A4, 0x2B0 W\n$1A8 R\n1A4h p\n0x3C0 X",
        16777216);
  }
  dialog->show();
  (void)QTest::qWaitForWindowExposed(dialog.get());
  QTest::qWait(100);
  dialog->grab().save(QString::fromStdString(option("out", "dialog.png")));
  return 0;
}
