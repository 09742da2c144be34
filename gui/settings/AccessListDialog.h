#pragma once
// The dialog "Vnesi naslove": an address list typed or pasted from an exercise sheet, checked as
// it is typed against the memory size of the settings. Its fault, with the line and column, is
// shown under the text, and "V redu" is enabled only while the whole list is valid, so that
// nothing is applied until it is; the text stays as typed either way.

#include "settings/LoadedTrace.h"

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmSeznam : public QDialog {
  Q_OBJECT

public:
  // text: the list shown first (the one in use, if any).
  TfrmSeznam(const std::string &text, std::uint32_t memorySize, QWidget *parent = nullptr);

  // The list read from the text as it stands, or nothing while it has a fault.
  const std::optional<TLoadedTrace> &List() const { return FList; }

  // Reads the text again: the fault or the count, and whether "V redu" is enabled.
  void edtSeznamChanged();

private:
  const std::uint32_t MemorySize;
  std::optional<TLoadedTrace> FList;

  QPlainTextEdit *edtSeznam = nullptr;
  QLabel *lblStanje = nullptr; // the fault, or how many accesses the list has
  QPushButton *btnOK = nullptr;
};
