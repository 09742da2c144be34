// The settings window's files: a trace to run in place of the generated addresses, settings files
// read into the controls and written from them, and the tools menu that asks for them.

#include "Main.h"

#include "SettingsFile.h"
#include "TraceLoading.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QSortFilterProxyModel>

#include <filesystem>
#include <string>
#include <utility>
#include <variant>

namespace {

// The file list's column captions in Slovenian; Qt's own are in English.
class TSlovenianColumns : public QSortFilterProxyModel {
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const QStringList captions{QStringLiteral("Ime"), QStringLiteral("Velikost"),
                                      QStringLiteral("Vrsta"), QStringLiteral("Spremenjeno")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < captions.size())
      return captions.at(section);
    return QSortFilterProxyModel::headerData(section, orientation, role);
  }
};

// Qt's own file dialog, the same on every desktop, with its main texts in Slovenian.
QString ChooseFile(QWidget *parent, const char *name, const QString &title, const QString &filter,
                   QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, title, QString(), filter);
  dialog.setObjectName(QLatin1String(name));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new TSlovenianColumns(&dialog)); // owned by the dialog
  dialog.setAcceptMode(mode);
  const bool saving = mode == QFileDialog::AcceptSave;
  dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (saving) {
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // asked below, in Slovenian
  }
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Mapa:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Ime datoteke:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Vrsta datotek:"));
  dialog.setLabelText(QFileDialog::Accept,
                      saving ? QStringLiteral("Shrani") : QStringLiteral("Odpri"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Prekliči"));
  while (dialog.exec() == QDialog::Accepted) {
    QString path = dialog.selectedFiles().value(0);
    if (!saving || !QFileInfo::exists(path)) return path;
    QMessageBox ask(QMessageBox::Question, parent->windowTitle(),
                    QStringLiteral("Datoteka »%1« že obstaja. Jo želite zamenjati?")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::NoButton, parent);
    ask.setObjectName(QStringLiteral("msgZamenjam"));
    QPushButton *replace = ask.addButton(QStringLiteral("Zamenjaj"), QMessageBox::AcceptRole);
    ask.setDefaultButton(ask.addButton(QStringLiteral("Prekliči"), QMessageBox::RejectRole));
    ask.exec();
    if (ask.clickedButton() == replace) return path;
  }
  return {};
}

// The heading of the note told when a trace has been loaded.
QString LoadedHeading(const QString &name) {
  return QStringLiteral("Sled »%1« je naložena.").arg(name);
}

const QString SettingsFilter = QStringLiteral("Nastavitve (*.json);;Vse datoteke (*)");

std::filesystem::path FileSystemPath(const QString &path) {
  return QFile::encodeName(path).toStdString();
}

} // namespace

bool TfrmMain::TraceChosen() const {
  return FTrace && rbIzSledi->isChecked();
}

TSimulationSource TfrmMain::SimulationSource() const {
  if (!TraceChosen()) return {.Trace = nullptr, .TraceName = {}, .Seed = Seed};
  return {.Trace = FTrace->Trace, .TraceName = FTrace->Name(), .Seed = Seed};
}

void TfrmMain::Tell(QMessageBox::Icon icon, const char *name, const QString &text,
                    const QString &informative) {
  const QScopedValueRollback<bool> modal(ModalOpen, true);
  QMessageBox message(icon, windowTitle(), text, QMessageBox::Ok, this);
  message.setObjectName(QLatin1String(name));
  message.setInformativeText(informative);
  message.exec();
  ReturnFromModal();
}

void TfrmMain::ShowSeed() {
  mnuSeme->setVisible(Seed.has_value());
  if (Seed)
    mnuSeme->setText(QStringLiteral("Stalno seme generatorja naključnih števil: %1").arg(*Seed));
}

// Traces.

std::optional<TLoadedTrace> TfrmMain::ReadTrace(const QString &path, std::uint32_t memorySize,
                                                const QString &failureHeading) {
  const QScopedValueRollback<bool> modal(ModalOpen, true);
  const TTraceOptions options{.Format = TTraceFormat::Detect,
                              .KeepInstructions = false,
                              .MemorySize = memorySize,
                              .MaxAccesses = MaxTraceAccesses};
  std::optional<TTraceResult> read = ReadTraceWithProgress(this, path, options);
  ReturnFromModal();
  if (!read) return std::nullopt; // cancelled: nothing to tell
  if (const auto *error = std::get_if<TTraceError>(&*read)) {
    Tell(QMessageBox::Warning, "msgTraceProblem", failureHeading,
         QString::fromStdString(error->Message));
    return std::nullopt;
  }
  return TLoadedTrace{std::make_shared<const TTrace>(std::get<TTrace>(std::move(*read))),
                      QFileInfo(path).absoluteFilePath(), memorySize};
}

void TfrmMain::SetTrace(TLoadedTrace loaded, const QString &noteHeading, bool withTruncation) {
  const QString note = TraceNote(loaded, withTruncation);
  FTrace = std::move(loaded);
  rbIzSledi->show();
  ArrangeAddressGroup();
  WriteTraceCaption();
  rbIzSledi->setToolTip(TraceSummary(*FTrace));
  rbIzSledi->setChecked(true);
  ApplyEnabling(); // also when it was chosen already
  if (!note.isEmpty()) Tell(QMessageBox::Information, "msgTraceNote", noteHeading, note);
}

void TfrmMain::ArrangeAddressGroup() {
  for (const TAddressRow &row : AddressRows)
    row.Widget->setGeometry(Layout.Scaled(FTrace ? row.Traced : row.Plain));
}

void TfrmMain::WriteTraceCaption() {
  const QString prefix = QStringLiteral("iz sledi: ");
  const QString name = FTrace->Name();
  const QFontMetrics metrics = rbIzSledi->fontMetrics();
  rbIzSledi->setText(prefix);
  // The indicator, the spacing and the margins around the text.
  const int chrome = rbIzSledi->sizeHint().width() - metrics.horizontalAdvance(prefix);
  const int room = rbIzSledi->width() - chrome - metrics.horizontalAdvance(prefix);
  QString shown = metrics.elidedText(name, Qt::ElideMiddle, room);
  rbIzSledi->setText(prefix + shown.replace(QLatin1Char('&'), QLatin1String("&&")));
  rbIzSledi->setAccessibleName(prefix + name);
}

bool TfrmMain::OpenTrace(const QString &path) {
  std::optional<TLoadedTrace> loaded =
      ReadTrace(path, Settings.MemorySize, QStringLiteral("Sledi ni mogoče naložiti."));
  if (!loaded) return false;
  const QString heading = LoadedHeading(loaded->Name()); // before the trace is moved
  SetTrace(std::move(*loaded), heading, true);
  return true;
}

bool TfrmMain::TraceReadyForSimulation() {
  // Read for another memory size, its addresses would not be reduced as this one reduces them.
  if (FTrace->MemorySize == Settings.MemorySize) return true;
  const QString name = FTrace->Name();
  std::optional<TLoadedTrace> again = ReadTrace(
      FTrace->Path, Settings.MemorySize,
      QStringLiteral("Sledi »%1« ni mogoče znova prebrati za novo velikost pomnilnika.").arg(name));
  if (!again) return false;
  SetTrace(std::move(*again),
           QStringLiteral("Sled »%1« je prebrana za pomnilnik %2.")
               .arg(name, MegaKiloText(Settings.MemorySize)),
           false);
  return true;
}

// Settings files.

bool TfrmMain::OpenSettings(const QString &path) {
  const QScopedValueRollback<bool> modal(ModalOpen, true);
  const QString refused =
      QStringLiteral("Nastavitev iz »%1« ni mogoče odpreti.").arg(QFileInfo(path).fileName());
  TSettingsFileRead read = LoadSettingsFile(FileSystemPath(path));
  if (const auto *error = std::get_if<TSettingsFileError>(&read)) {
    Tell(QMessageBox::Warning, "msgSettingsFileProblem", refused,
         QString::fromStdString(error->Message));
    return false;
  }
  const TSettingsFile file = std::get<TSettingsFile>(std::move(read));
  // The window keeps the bus at least one word wide, as its arrow buttons do.
  if (file.Settings.WordSize > file.Settings.LineWidth) {
    Tell(QMessageBox::Warning, "msgSettingsFileProblem", refused,
         QStringLiteral("Nastavitev »LineWidth« (%1) je manjša od nastavitve »WordSize« (%2): "
                        "vodilo mora prenesti vsaj eno besedo.")
             .arg(file.Settings.LineWidth)
             .arg(file.Settings.WordSize));
    return false;
  }
  std::optional<TLoadedTrace> trace;
  if (file.TracePath) {
    const QString tracePath =
        QFileInfo(path).absoluteDir().filePath(QString::fromStdString(*file.TracePath));
    trace = ReadTrace(tracePath, file.Settings.MemorySize,
                      QStringLiteral("Sledi »%1«, ki jo navajajo nastavitve, ni mogoče naložiti; "
                                     "nastavitve so odprte brez nje.")
                          .arg(QFileInfo(tracePath).fileName()));
  }
  Settings = file.Settings;
  FormCreate();
  Seed = file.RandomSeed;
  ShowSeed();
  if (trace) {
    const QString heading = LoadedHeading(trace->Name()); // before the trace is moved
    SetTrace(std::move(*trace), heading, true);
  }
  return true;
}

bool TfrmMain::SaveSettings(const QString &path) {
  CommitSpinEdits();
  TSettingsFile file{.Settings = Settings, .TracePath = {}, .RandomSeed = Seed};
  // Relative to the settings file, so that the two can be handed on together.
  if (FTrace)
    file.TracePath =
        QDir(QFileInfo(path).absolutePath()).relativeFilePath(FTrace->Path).toStdString();
  const std::string text = WriteSettingsFile(file);
  QSaveFile out(path);
  const bool written = out.open(QIODevice::WriteOnly) &&
                       out.write(text.data(), static_cast<qint64>(text.size())) ==
                           static_cast<qint64>(text.size()) &&
                       out.commit();
  if (!written)
    Tell(QMessageBox::Warning, "msgSaveProblem",
         QStringLiteral("Nastavitev ni mogoče shraniti v »%1«.").arg(path), out.errorString());
  return written;
}

// The tools menu.

void TfrmMain::ChooseFileFor(const char *dialogName, const QString &title, const QString &filter,
                             bool saving, bool (TfrmMain::*use)(const QString &)) {
  if (ModalOpen) return;
  QString path;
  {
    const QScopedValueRollback<bool> modal(ModalOpen, true);
    path = ChooseFile(this, dialogName, title, filter,
                      saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    ReturnFromModal();
  }
  if (!path.isEmpty()) (this->*use)(path);
}

void TfrmMain::mnuOdpriSledClick() {
  ChooseFileFor("dlgOdpriSled", QStringLiteral("Odpri sled"),
                QStringLiteral("Sledi (*.trace *.txt *.din *.out *.log);;Vse datoteke (*)"), false,
                &TfrmMain::OpenTrace);
}

void TfrmMain::mnuOdpriNastavitveClick() {
  ChooseFileFor("dlgOdpriNastavitve", QStringLiteral("Odpri nastavitve"), SettingsFilter, false,
                &TfrmMain::OpenSettings);
}

void TfrmMain::mnuShraniNastavitveClick() {
  ChooseFileFor("dlgShraniNastavitve", QStringLiteral("Shrani nastavitve"), SettingsFilter, true,
                &TfrmMain::SaveSettings);
}

void TfrmMain::mnuPrimerjavaClick() {
  if (!ModalOpen) emit ComparisonRequested();
}
