// The program: the settings window is its main window, and the program ends when it closes.

#include "Main.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Predpomnilnik"));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Predpomnilnik"));

  TfrmMain settingsWindow; // becomes frmMain
  // At once and for good: Qt's own quit after the last window is posted, and a window shown
  // before it is delivered would cancel it.
  QObject::connect(&settingsWindow, &TfrmMain::Closed, &application,
                   [] { QCoreApplication::exit(0); });
  settingsWindow.show();
  return application.exec();
}
