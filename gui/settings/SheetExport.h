#pragma once
// "Izvozi vajo ...": the question how many accesses an exercise sheet takes, and the two pages
// written side by side, the sheet and its solution.

#include "sheet/ExerciseSheet.h"

#include <QString>

#include <cstddef>
#include <optional>

class QWidget;

// How many accesses the sheet takes, asked in a small dialog (dlgIzvoziVajo) from 1 to at most
// MaxSheetAccesses and at most available; nothing on a cancel.
std::optional<std::size_t> AskSheetAccessCount(QWidget *parent, std::size_t available);

// The solution's file beside the sheet's: "vaja.html" gives "vaja-resitev.html", and a name
// without ".html" gets "-resitev.html" after it.
QString SolutionPath(const QString &sheetPath);

// Writes the sheet to sheetPath and its solution to SolutionPath(sheetPath), each whole or not at
// all: a file that cannot be written keeps what it held. Nothing, or why not in Slovenian.
std::optional<QString> WriteSheetFiles(const TExerciseSheet &sheet, const QString &sheetPath);
