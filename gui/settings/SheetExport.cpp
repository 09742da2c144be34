/*
 * Asks for the length of an exercise sheet and writes the sheet and its solution as two HTML
 * files. The solution's path is always derived from the sheet's, so callers handle one path only.
 */
#include "settings/SheetExport.h"

#include "sheet/SheetHtml.h"

#include <QDir>
#include <QInputDialog>
#include <QSaveFile>

#include <algorithm>
#include <string>

std::optional<std::size_t> AskSheetAccessCount(QWidget *parent, std::size_t available) {
  // The smaller number is taken before the cast, so a very long trace cannot overflow the int.
  const int most = static_cast<int>(std::min(available, MaxSheetAccesses));
  QInputDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgIzvoziVajo"));
  dialog.setWindowTitle(QStringLiteral("Izvozi vajo"));
  dialog.setInputMode(QInputDialog::IntInput);
  dialog.setLabelText(QStringLiteral("Število dostopov na listu (največ %1):").arg(most));
  dialog.setIntRange(1, most);
  // A sheet worked in one lesson.
  dialog.setIntValue(std::min(16, most));
  dialog.setOkButtonText(QStringLiteral("V redu"));
  dialog.setCancelButtonText(QStringLiteral("Prekliči"));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return static_cast<std::size_t>(dialog.intValue());
}

QString SolutionPath(const QString &sheetPath) {
  const QString suffix = QStringLiteral(".html");
  QString stem = sheetPath;
  // "Vaja.HTML" gives "Vaja-resitev.html", but "vaja.htm" keeps its ending and gives
  // "vaja.htm-resitev.html".
  if (stem.endsWith(suffix, Qt::CaseInsensitive)) stem.chop(suffix.size());
  return stem + QStringLiteral("-resitev.html");
}

namespace {

std::optional<QString> WriteWhole(const QString &path, const std::string &text) {
  // QSaveFile replaces the target only on commit, which a failed or short write never reaches.
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) &&
      file.write(text.data(), static_cast<qint64>(text.size())) ==
          static_cast<qint64>(text.size()) &&
      file.commit())
    return std::nullopt;
  return QStringLiteral("Datoteke »%1« ni mogoče zapisati: %2.")
      .arg(QDir::toNativeSeparators(path), file.errorString());
}

} // namespace

std::optional<QString> WriteSheetFiles(const TExerciseSheet &sheet, const QString &sheetPath) {
  // If the sheet fails, the solution is not tried; if only the solution fails, the new sheet stays
  // on disk.
  if (auto failed = WriteWhole(sheetPath, SheetHtml(sheet))) return failed;
  return WriteWhole(SolutionPath(sheetPath), SolutionHtml(sheet));
}
