// The program: the settings window is its main window, and the program ends when it closes.

#include "Main.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Predpomnilnik"));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Predpomnilnik"));

  TfrmMain settingsWindow; // becomes frmMain
  settingsWindow.show();
  return application.exec();
}
