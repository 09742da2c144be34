// The settings window's exercise sheets: the accesses a simulation opened now would run, written
// as a sheet to fill in and its solution.

#include "settings/Main.h"

#include "settings/SheetExport.h"
#include "widgets/FileDialogs.h"

#include <QFileInfo>
#include <QScopedValueRollback>

namespace {

const char *PatternText(TAddressPattern pattern) {
  switch (pattern) {
  case apRandom:
    return "naključno";
  case apSequential:
    return "zaporedno";
  case apSegment:
    return "zaporedno v naključnem segmentu";
  }
  // Reached only by a value outside the three cases. The result is appended to a std::string, so
  // it has to be an empty text and not a null pointer.
  return "";
}

} // namespace

void TfrmMain::mnuIzvoziVajoClick() {
  if (ModalOpen) return;
  CommitSpinEdits();
  // A chosen trace that is not ready ends the command here, before a dialog has opened.
  if (TraceChosen() && !TraceReadyForSimulation()) return;
  const TSimulationSource source = SimulationSource();
  const std::size_t available =
      source.Trace ? source.Trace->Accesses.size() : std::size_t{MaxSheetAccesses};
  // Stands unless the question below replaces it: a trace no longer than MaxSheetAccesses goes in
  // whole, while generated addresses have no length of their own and are always asked about.
  std::optional<std::size_t> count = available;
  QString path;
  {
    // Held over both dialogs and restored at the end of the block, before ExportSheet, which sets
    // the flag again for its own question.
    const QScopedValueRollback<bool> modal(ModalOpen, true);
    // A short list needs no question: the sheet takes all of it.
    if (!source.Trace || available > MaxSheetAccesses) count = AskSheetAccessCount(this, available);
    if (count)
      path = AskFilePath(this, "dlgShraniVajo", QStringLiteral("Izvozi vajo"),
                         QStringLiteral("Strani HTML (*.html)"), TFileDialogMode::Save,
                         QStringLiteral("html"), QStringLiteral("vaja.html"));
    ReturnFromModal();
  }
  if (count && !path.isEmpty()) ExportSheet(path, *count);
}

bool TfrmMain::ExportSheet(const QString &path, std::size_t count) {
  const TSimSettings settings = Settings;
  const TSimulationSource source = SimulationSource();
  // Taken once, because the seed given to the sheet and the one printed in its text must be the
  // same number.
  const std::uint32_t seed = NextSimulationSeed();
  // With random addresses, 30 % writes, seed 7 and 20 accesses the whole text reads "Generirani
  // naslovi: naključno, 30 % pisanj; seme 7; prvih 20 dostopov."
  const std::string origin = source.Trace ? "Dostopi iz »" + source.TraceName.toStdString() + "«"
                                          : std::string("Generirani naslovi: ") +
                                                PatternText(settings.AddressPattern) + ", " +
                                                std::to_string(settings.WritePercent) + " % pisanj";
  auto made =
      MakeExerciseSheet(settings, {.Trace = source.Trace,
                                   .Seed = seed,
                                   .Count = count,
                                   .Source = origin + "; seme " + std::to_string(seed) +
                                             "; prvih " + std::to_string(count) + " dostopov."});
  if (const auto *why = std::get_if<std::string>(&made)) {
    Tell(QMessageBox::Warning, "msgSheetProblem", QStringLiteral("Vaje ni mogoče izvoziti."),
         QString::fromStdString(*why));
    return false;
  }
  // The user chose only the sheet's path; the solution's name is derived from it, so an existing
  // file of that name needs its own consent. A refusal comes before either file is written and
  // returns false without a message.
  if (const QString solution = SolutionPath(path); QFileInfo::exists(solution)) {
    const QScopedValueRollback<bool> modal(ModalOpen, true);
    const bool agreed = ReplaceAgreed(this, solution);
    ReturnFromModal();
    if (!agreed) return false;
  }
  if (const std::optional<QString> failed = WriteSheetFiles(std::get<TExerciseSheet>(made), path)) {
    Tell(QMessageBox::Warning, "msgSheetProblem", QStringLiteral("Vaje ni mogoče izvoziti."),
         *failed);
    return false;
  }
  return true;
}
