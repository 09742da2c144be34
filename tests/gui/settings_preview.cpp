// Opens the settings window, chooses a replacement policy and saves a picture of the window, for
// looking at it by eye.
//
//   settings_preview [replacement=0..6] [out=FILE.png]
//
// replacement is the policy's number in TReplacement.

#include "PreviewOptions.h"
#include "settings/Main.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <string>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const TPreviewOptions option(argc, argv);
  TfrmMain window;
  window.Settings.Replacement = static_cast<TReplacement>(
      std::clamp(std::stoi(option("replacement", "1")), 0, ReplacementCount - 1));
  window.FormCreate();
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);
  QTest::qWait(100);
  window.grab().save(QString::fromStdString(option("out", "nastavitve.png")));
  return 0;
}
