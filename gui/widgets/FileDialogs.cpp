/*
 * Runs a Qt file dialog with Slovenian texts and returns the chosen path. AskFilePath sets the
 * dialog up, then shows it in a loop that ends with a usable path or a cancel; when saving over an
 * existing file, ReplaceAgreed decides whether the loop goes on.
 */
#include "widgets/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStringList>

namespace {

// The file list's column captions in Slovenian, whether or not Qt's translations are installed.
class TSlovenianColumns : public QSortFilterProxyModel {
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const QStringList captions{QStringLiteral("Ime"), QStringLiteral("Velikost"),
                                      QStringLiteral("Vrsta"), QStringLiteral("Spremenjeno")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < captions.size())
      return captions.at(section);
    // Vertical headers, other roles and columns past the fourth keep the source model's answer.
    return QSortFilterProxyModel::headerData(section, orientation, role);
  }
};

} // namespace

// The parent must not be null, as its window gives the title.
bool ReplaceAgreed(QWidget *parent, const QString &path) {
  QMessageBox ask(QMessageBox::Question, parent->window()->windowTitle(),
                  QStringLiteral("Datoteka »%1« že obstaja. Jo želite zamenjati?")
                      .arg(QFileInfo(path).fileName()),
                  QMessageBox::NoButton, parent);
  ask.setObjectName(QStringLiteral("msgZamenjam"));
  QPushButton *replace = ask.addButton(QStringLiteral("Zamenjaj"), QMessageBox::AcceptRole);
  // Cancel is the default button, so Enter pressed straight away replaces nothing.
  ask.setDefaultButton(ask.addButton(QStringLiteral("Prekliči"), QMessageBox::RejectRole));
  ask.exec();
  // The buttons are custom ones, so the answer is read from the clicked button and not from exec's
  // result.
  return ask.clickedButton() == replace;
}

QString AskFilePath(QWidget *parent, const char *name, const QString &title, const QString &filter,
                    TFileDialogMode mode, const QString &defaultSuffix, const QString &suggested) {
  QFileDialog dialog(parent, title, QString(), filter);
  dialog.setObjectName(QLatin1String(name));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The proxy model works only with Qt's own dialog, so the native one is switched off first.
  dialog.setProxyModel(new TSlovenianColumns(&dialog)); // owned by the dialog
  const bool saving = mode == TFileDialogMode::Save;
  dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!defaultSuffix.isEmpty()) {
    dialog.setDefaultSuffix(defaultSuffix);
    // A name typed without a suffix takes that of the kind of file chosen in the list of kinds.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &kind) {
                       // Takes the first suffix of the kind: "Slike (*.png *.svg)" gives "png". A
                       // kind such as "(*)" does not match and leaves the previous suffix in
                       // force.
                       static const QRegularExpression firstSuffix(QStringLiteral("\\*\\.(\\w+)"));
                       const QRegularExpressionMatch match = firstSuffix.match(kind);
                       if (match.hasMatch()) dialog.setDefaultSuffix(match.captured(1));
                     });
  }
  if (!suggested.isEmpty()) dialog.selectFile(suggested);
  if (saving) dialog.setOption(QFileDialog::DontConfirmOverwrite); // asked below, in Slovenian
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Mapa:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Ime datoteke:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Vrsta datotek:"));
  dialog.setLabelText(QFileDialog::Accept,
                      saving ? QStringLiteral("Shrani") : QStringLiteral("Odpri"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Prekliči"));
  // After a "no" the same dialog object is shown again instead of a new one. Opening returns at
  // the first accept, without the question.
  while (dialog.exec() == QDialog::Accepted) {
    QString path = dialog.selectedFiles().value(0);
    if (!saving || !QFileInfo::exists(path) || ReplaceAgreed(parent, path)) return path;
  }
  return {};
}
