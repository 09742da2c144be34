#pragma once
// Message boxes that close by "V redu", as the program's own windows do, in place of Qt's "OK".

#include <QMessageBox>

// Gives box its one button "V redu", which Enter and Esc press too.
void AddOkButton(QMessageBox &box);
