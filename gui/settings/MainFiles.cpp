// The settings window's files: a trace to run in place of the generated addresses, settings files
// read into the controls and written from them, and the tools menu that asks for them.

#include "settings/Main.h"

#include "base/Random.h"
#include "settings/SettingsFile.h"
#include "settings/TraceLoading.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScopedValueRollback>

#include <filesystem>
#include <string>
#include <utility>
#include <variant>

namespace {

// The heading of the note told when a trace has been loaded.
QString LoadedHeading(const QString &name) {
  return QStringLiteral("Sled »%1« je naložena.").arg(name);
}

// Shared by the open and the save item, so both dialogs list the same files.
const QString SettingsFilter = QStringLiteral("Nastavitve (*.json);;Vse datoteke (*)");

// The name passes through the bytes that QFile itself uses for file names, so letters outside
// ASCII reach the settings file functions as Qt would write them.
std::filesystem::path FileSystemPath(const QString &path) {
  return QFile::encodeName(path).toStdString();
}

} // namespace

bool TfrmMain::TraceChosen() const {
  // FTrace alone is not enough, because a trace stays loaded while another pattern is chosen. A
  // true result also tells callers that FTrace may be dereferenced.
  return FTrace && rbIzSledi->isChecked();
}

TSimulationSource TfrmMain::SimulationSource() const {
  // The seed goes along here too: a fixed one holds for generated addresses as well as for a
  // trace.
  if (!TraceChosen()) return {.Trace = nullptr, .TraceName = {}, .Seed = Seed, .Program = {}};
  return {.Trace = FTrace->Trace,
          .TraceName = FTrace->Name(),
          .Seed = Seed,
          .Program = FTrace->Program};
}

bool TfrmMain::Tell(QMessageBox::Icon icon, const char *name, const QString &text,
                    const QString &informative, const QString &action) {
  // The rollback puts back the value found here, not false. A message told from OpenSettings,
  // which holds ModalOpen itself, therefore leaves it true until OpenSettings returns.
  const QScopedValueRollback<bool> modal(ModalOpen, true);
  QMessageBox message(icon, windowTitle(), text, QMessageBox::NoButton, this);
  message.setObjectName(QLatin1String(name));
  QPushButton *chosen = nullptr;
  if (!action.isEmpty()) {
    chosen = message.addButton(action, QMessageBox::ActionRole);
    chosen->setObjectName(QStringLiteral("btnDejanje"));
  }
  AddOkButton(message);
  message.setInformativeText(informative);
  message.exec();
  ReturnFromModal();
  // Without an action chosen is null; testing it first keeps a null clickedButton() from comparing
  // equal and counting as a yes.
  return chosen != nullptr && message.clickedButton() == chosen;
}

void TfrmMain::ShowSeed() {
  mnuSeme->setVisible(Seed.has_value());
  mnuNakljucnoSeme->setVisible(Seed.has_value());
  if (Seed)
    mnuSeme->setText(QStringLiteral("Stalno seme generatorja naključnih števil: %1").arg(*Seed));
}

std::uint32_t TfrmMain::NextSimulationSeed() const {
  // A fixed seed wins over both cases below. SaveSettings stores the result of this method in
  // Seed, so saving twice writes the same number.
  if (Seed) return *Seed;
  // Only random addresses seed from the clock; the others go on from the state as it stands.
  const bool fromClock =
      Settings.AddressPattern == apRandom || Settings.AddressPattern == apSegment;
  // Kept before SeedRandom overwrites the state, which is the generator's own and shared with
  // whatever draws next.
  const std::uint32_t state = RandomState();
  if (!fromClock) return state;
  SeedRandom();
  const std::uint32_t clock = RandomState();
  SetRandomState(state); // the simulations to come draw as if nothing had been asked
  return clock;
}

// Traces.

std::optional<TLoadedTrace> TfrmMain::ReadTrace(const QString &path, std::uint32_t memorySize,
                                                const QString &failureHeading) {
  const QScopedValueRollback<bool> modal(ModalOpen, true);
  const TTraceOptions options{.Format = TTraceFormat::Detect,
                              .KeepInstructions = false,
                              .MemorySize = memorySize,
                              .MaxAccesses = MaxTraceAccesses};
  // Three outcomes come back: an empty optional for a cancel, otherwise either an error or the
  // trace. Cancel and error both end in nullopt here, and FTrace is not touched, so the trace
  // loaded before survives them.
  std::optional<TTraceResult> read = ReadTraceWithProgress(this, path, options);
  ReturnFromModal();
  if (!read) return std::nullopt; // cancelled: nothing to tell
  if (const auto *error = std::get_if<TTraceError>(&*read)) {
    Tell(QMessageBox::Warning, "msgTraceProblem", failureHeading,
         QString::fromStdString(error->Message));
    return std::nullopt;
  }
  TLoadedTrace loaded;
  loaded.Trace = std::make_shared<const TTrace>(std::get<TTrace>(std::move(*read)));
  // Made absolute because the path is used again later, by TraceReadyForSimulation to reread the
  // file and by SaveSettings to write it relative to another folder; neither may depend on the
  // working directory of that moment.
  loaded.Path = QFileInfo(path).absoluteFilePath();
  // TraceReadyForSimulation compares this with the current setting to decide whether the trace
  // must be made again.
  loaded.MemorySize = memorySize;
  return loaded;
}

void TfrmMain::SetTrace(TLoadedTrace loaded, const QString &noteHeading, bool withTruncation) {
  // Taken while loaded still holds the trace; the next line moves it away.
  const QString note = TraceNote(loaded, withTruncation);
  // The steps from here depend on their order: ArrangeAddressGroup picks the rows by whether
  // FTrace is set, and WriteTraceCaption elides the name to the width that the arranging has just
  // given the button.
  FTrace = std::move(loaded);
  rbIzSledi->show();
  ArrangeAddressGroup();
  WriteTraceCaption();
  rbIzSledi->setToolTip(TraceSummary(*FTrace));
  rbIzSledi->setChecked(true);
  ApplyEnabling(); // also when it was chosen already
  if (note.isEmpty()) return;
  // Addresses taken modulo the memory are a fault of the memory size more often than of the trace.
  const std::uint32_t holding = MemorySizeHolding(*FTrace);
  // The button is offered only if addresses were reduced and a larger memory would hold them;
  // otherwise grow stays empty and Tell shows just the note.
  const QString grow = FTrace->Trace->Counts.AddressesReduced > 0 && holding > FTrace->MemorySize
                           ? QStringLiteral("&Povečaj pomnilnik na %1").arg(MegaKiloText(holding))
                           : QString();
  if (Tell(QMessageBox::Information, "msgTraceNote", noteHeading, note, grow))
    GrowMemoryTo(holding);
}

void TfrmMain::GrowMemoryTo(std::uint32_t bytes) {
  // For example, from 1 Mb with bytes at 4 Mb the loop doubles twice and stops. If CanDouble
  // refuses earlier, the memory stays at the size reached, and the trace is reread for that one.
  while (Settings.MemorySize < bytes && CanDouble(Settings, TSettingsField::MemorySize))
    StepSize(TSettingsField::MemorySize, Double);
  // Called once after the loop, so the trace is read once and not at each doubling. A reread ends
  // in SetTrace, which may tell a note again. If it fails, the old trace stays with its old
  // MemorySize, and the next check tries again.
  TraceReadyForSimulation();
}

void TfrmMain::ArrangeAddressGroup() {
  for (const TAddressRow &row : AddressRows)
    row.Widget->setGeometry(Layout.Scaled(FTrace ? row.Traced : row.Plain));
}

void TfrmMain::WriteTraceCaption() {
  const QString caption = FTrace->Caption();
  // Only the first ": " divides the caption, so a name containing one stays whole. In "iz sledi:
  // a.din" it is found at 8, and the prefix is the first 10 characters, space included.
  const qsizetype colon = caption.indexOf(QLatin1String(": ")) + 2;
  const QString prefix = caption.left(colon);
  const QString name = caption.mid(colon);
  const QFontMetrics metrics = rbIzSledi->fontMetrics();
  // The prefix is set alone first, so that sizeHint() measures the button around a text of known
  // width.
  rbIzSledi->setText(prefix);
  // The indicator, the spacing and the margins around the text.
  const int chrome = rbIzSledi->sizeHint().width() - metrics.horizontalAdvance(prefix);
  // With a width of 200, a size hint of 70 and a prefix of 50, the chrome is 20 and the name gets
  // 130.
  const int room = rbIzSledi->width() - chrome - metrics.horizontalAdvance(prefix);
  QString shown = metrics.elidedText(name, Qt::ElideMiddle, room);
  // Doubled so that a button shows the sign instead of taking it as a shortcut mark. This comes
  // after the eliding, because the second sign takes no room on screen and must not be measured.
  rbIzSledi->setText(prefix + shown.replace(QLatin1Char('&'), QLatin1String("&&")));
  // The accessible name carries the full name, neither elided nor with doubled signs.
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

// Needs a loaded trace, as FTrace is dereferenced at once. On false the trace and its MemorySize
// are as before, so a later call tries again.
bool TfrmMain::TraceReadyForSimulation() {
  // Read for another memory size, its addresses would not be reduced as this one reduces them.
  if (FTrace->MemorySize == Settings.MemorySize) return true;
  // These are made again from the list or program kept in FTrace; only a trace from a file has to
  // be read from its path.
  if (FTrace->AccessList || FTrace->Program) {
    // A list or a program was checked against the memory size it was made for.
    std::variant<TLoadedTrace, QString> again =
        FTrace->AccessList ? ListTrace(*FTrace->AccessList, Settings.MemorySize)
                           : ProgramTrace(*FTrace->Program, Settings.MemorySize);
    if (const auto *why = std::get_if<QString>(&again)) {
      Tell(QMessageBox::Warning, "msgTraceProblem",
           QStringLiteral("Naslovi %1 ne gredo v pomnilnik %2.")
               .arg(FTrace->AccessList ? QStringLiteral("seznama") : QStringLiteral("programa"),
                    MegaKiloText(Settings.MemorySize)),
           *why);
      return false;
    }
    SetTrace(std::get<TLoadedTrace>(std::move(again)), {}, false);
    return true;
  }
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
  // Held for the whole method, so the window also ignores its keys between one message or progress
  // dialog and the next.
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
             .arg(WordSizeText(file.Settings.LineWidth), WordSizeText(file.Settings.WordSize)));
    return false;
  }
  // The trace is prepared before the record is replaced, hence for the file's memory size and not
  // the one in Settings. If it cannot be had, this stays empty and the settings are opened all the
  // same.
  std::optional<TLoadedTrace> trace;
  if (file.AccessList || file.Program) {
    std::variant<TLoadedTrace, QString> made =
        file.AccessList ? ListTrace(*file.AccessList, file.Settings.MemorySize)
                        : ProgramTrace(*file.Program, file.Settings.MemorySize);
    if (auto *loaded = std::get_if<TLoadedTrace>(&made)) {
      trace = std::move(*loaded);
    } else {
      Tell(QMessageBox::Warning, "msgTraceProblem",
           QStringLiteral("Naslovov, ki jih navajajo nastavitve, ni mogoče uporabiti; nastavitve "
                          "so odprte brez njih."),
           std::get<QString>(made));
    }
  } else if (file.TracePath) {
    // filePath() joins a relative path to the settings file's folder and returns an absolute one
    // unchanged, so both kinds work.
    const QString tracePath =
        QFileInfo(path).absoluteDir().filePath(QString::fromStdString(*file.TracePath));
    trace = ReadTrace(tracePath, file.Settings.MemorySize,
                      QStringLiteral("Sledi »%1«, ki jo navajajo nastavitve, ni mogoče naložiti; "
                                     "nastavitve so odprte brez nje.")
                          .arg(QFileInfo(tracePath).fileName()));
  }
  // Nothing refuses the file from here on. The record must be in place before SetTrace, whose
  // ApplyEnabling and GrowMemoryTo work from it.
  Settings = file.Settings;
  FormCreate();
  // A file without a seed also clears one fixed earlier.
  Seed = file.RandomSeed;
  ShowSeed();
  if (trace) {
    const QString heading = LoadedHeading(trace->Name()); // before the trace is moved
    SetTrace(std::move(*trace), heading, true);
  }
  // Shown as they are; the arrows step them back within the window's reach.
  if (!SimulationWindowShows(Settings))
    Tell(QMessageBox::Information, "msgSetsNote",
         QStringLiteral("Nastavitve imajo %1 setov.").arg(Settings.Sets),
         SetsBeyondSimulationText(Settings.Sets));
  return true;
}

bool TfrmMain::SaveSettings(const QString &path) {
  // A number typed but not yet taken over would otherwise be missing from the file.
  CommitSpinEdits();
  TSettingsFile file;
  file.Settings = Settings;
  // Kept only in the file record for now; the window's own Seed is set after the commit, so a
  // failed save fixes nothing.
  file.RandomSeed = NextSimulationSeed();
  // Saved whenever a trace is loaded, even if another pattern is chosen.
  if (FTrace) {
    file.AccessList = FTrace->AccessList;
    file.Program = FTrace->Program;
  }
  // Relative to the settings file, so that the two can be handed on together.
  if (FTrace && !FTrace->Path.isEmpty())
    file.TracePath =
        QDir(QFileInfo(path).absolutePath()).relativeFilePath(FTrace->Path).toStdString();
  const std::string text = WriteSettingsFile(file);
  // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
  // leaves an existing settings file as it was. After a short write, commit() is not reached.
  QSaveFile out(path);
  const bool written = out.open(QIODevice::WriteOnly) &&
                       out.write(text.data(), static_cast<qint64>(text.size())) ==
                           static_cast<qint64>(text.size()) &&
                       out.commit();
  if (!written) {
    Tell(QMessageBox::Warning, "msgSaveProblem",
         QStringLiteral("Nastavitev ni mogoče shraniti v »%1«.").arg(path), out.errorString());
    return false;
  }
  Seed = file.RandomSeed;
  ShowSeed();
  return true;
}

// The tools menu.

void TfrmMain::ChooseFileFor(const char *dialogName, const QString &title, const QString &filter,
                             bool saving, bool (TfrmMain::*use)(const QString &)) {
  if (ModalOpen) return;
  QString path;
  {
    // The inner block ends before the chosen method runs, so ModalOpen is false again by then and
    // that method sets it for its own dialogs.
    const QScopedValueRollback<bool> modal(ModalOpen, true);
    path = AskFilePath(this, dialogName, title, filter,
                       saving ? TFileDialogMode::Save : TFileDialogMode::Open,
                       saving ? QStringLiteral("json") : QString());
    ReturnFromModal();
  }
  // An empty path means that the dialog was cancelled. The result is dropped because the methods
  // tell their failures themselves.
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

void TfrmMain::mnuNakljucnoSemeClick() {
  // From now on NextSimulationSeed takes the clock or the running state again.
  Seed.reset();
  ShowSeed();
}

void TfrmMain::mnuPrimerjavaClick() {
  if (!ModalOpen) emit ComparisonRequested();
}
