// The program: the settings window is its main window, and the program ends when it closes.
//
//   predpomnilnik [SETTINGS-FILE]
//
// A settings file given opens in the settings window before it shows; a file refused is told, and
// the window starts from the defaults.

#include "settings/Main.h"
#include "widgets/QtTranslations.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Predpomnilnik"));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Predpomnilnik"));
  InstallQtTranslations(application); // without them, Qt's own texts stay English

  TfrmMain settingsWindow; // becomes frmMain
  // At once and for good: Qt's own quit after the last window is posted, and a window shown
  // before it is delivered would cancel it.
  QObject::connect(&settingsWindow, &TfrmMain::Closed, &application,
                   [] { QCoreApplication::exit(0); });
  if (const QStringList arguments = QCoreApplication::arguments(); arguments.size() > 1)
    settingsWindow.OpenSettings(arguments.at(1));
  settingsWindow.show();
  return application.exec();
}
