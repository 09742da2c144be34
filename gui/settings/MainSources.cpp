// The settings window's address sources typed in place of a trace file: a list of addresses and
// the loop of a small program. Each becomes the loaded trace of the address group's fourth choice.

#include "settings/AccessListDialog.h"
#include "settings/Main.h"
#include "settings/ProgramDialog.h"

#include <QScopedValueRollback>

#include <string>
#include <utility>

void TfrmMain::UseSource(TLoadedTrace source) {
  SetTrace(std::move(source), {}, false);
}

void TfrmMain::mnuVnesiNasloveClick() {
  if (ModalOpen) return;
  std::optional<TLoadedTrace> list;
  {
    const QScopedValueRollback<bool> modal(ModalOpen, true);
    TfrmSeznam dialog(FTrace && FTrace->AccessList ? *FTrace->AccessList : std::string(),
                      Settings.MemorySize, this);
    if (dialog.exec() == QDialog::Accepted) list = dialog.List();
    ReturnFromModal();
  }
  if (list) UseSource(std::move(*list));
}

void TfrmMain::mnuIzProgramaClick() {
  if (ModalOpen) return;
  std::optional<TLoadedTrace> program;
  {
    const QScopedValueRollback<bool> modal(ModalOpen, true);
    TfrmProgram dialog(FTrace ? FTrace->Program : std::nullopt, Settings.MemorySize, this);
    if (dialog.exec() == QDialog::Accepted) program = dialog.Program();
    ReturnFromModal();
  }
  if (program) UseSource(std::move(*program));
}
