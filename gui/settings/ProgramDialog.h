#pragma once
// The dialog "Iz programa": the loop of a small program whose accesses become the address source.
// A kernel is chosen and each of its parameters set in a spin box within its limits (from its
// default); the arrays' places and the C code follow every change. "V redu" makes the accesses for
// the memory size of the settings, and a loop that does not fit it, or makes too many accesses, is
// refused with the reason shown under the code, the choice kept.

#include "settings/LoadedTrace.h"
#include "trace/Kernels.h"

#include <QDialog>

#include <cstdint>
#include <optional>
#include <vector>

class QComboBox;
class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QSpinBox;

// "A: od 0x0, 16384 bajtov; B: od 0x4000, 16384 bajtov", for this dialog and the analysis window.
QString KernelArraysText(const TKernelRequest &request);

class TfrmProgram : public QDialog {
  Q_OBJECT

public:
  // shown: the program in use, if any; else the first kernel at its defaults.
  TfrmProgram(const std::optional<TKernelRequest> &shown, std::uint32_t memorySize,
              QWidget *parent = nullptr);

  // The kernel and the values as the controls stand.
  TKernelRequest Request() const;
  // The accesses made when "V redu" was accepted; nothing before.
  const std::optional<TLoadedTrace> &Program() const { return FProgram; }

  // Handlers of the controls.
  void cmbProgramChanged();
  void ParameterChanged();
  void accept() override;

private:
  // One spin box for each parameter of the kernel, set to values.
  void ShowParameters(const TKernelRequest &request);

  const std::uint32_t MemorySize;
  std::optional<TLoadedTrace> FProgram;

  QComboBox *cmbProgram = nullptr;
  QFormLayout *Parameters = nullptr;
  std::vector<QSpinBox *> ParameterBoxes; // in the order of the kernel's parameters
  QLabel *lblPolja = nullptr;
  QLabel *lblDostopi = nullptr;
  QPlainTextEdit *txtKoda = nullptr;
  QLabel *lblNapaka = nullptr;
};
