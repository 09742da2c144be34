#pragma once
// The settings window: the program's main window. It owns the one settings record and shows
// every field of it with a control of its kind: radio buttons for the choices, a value label
// with a pair of arrow buttons for each size (left halves, right doubles, each refusing a step
// that would leave the limits or break a relation to another size), spin edits for the three
// numbers and edit boxes for the two access times. From here the simulation and about windows
// open, modally. Its tools menu loads a trace to run in place of the generated addresses, and
// reads and writes settings files (MainFiles.cpp).

#include "settings/LoadedTrace.h"
#include "settings/SettingsRules.h"
#include "settings/SimSettings.h"
#include "simulation/SimulationSource.h"
#include "widgets/FixedLayout.h"

#include <QDialog>
#include <QMessageBox>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QAction;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class TArrowButton;
class TFixedLayout;
class TSpinEdit;

class TfrmMain : public QDialog {
  Q_OBJECT

public:
  explicit TfrmMain(QWidget *parent = nullptr);
  ~TfrmMain() override;

  // The settings record. Every handler below keeps it within the limits of the settings, with
  // WordSize <= LineWidth (a settings file that breaks it is refused); only Sets may exceed the
  // number of cache blocks (a simulation is then refused with a message).
  TSimSettings Settings;

  // Shows the record in the controls: the selected radio buttons, the value labels, the spin
  // edits, the edit boxes and the enabled states. The record itself starts with its defaults.
  void FormCreate();

  // The arrow buttons: each applies the engine's step rule of its button and writes its value
  // label.
  void sbCacheSize1Click();
  void sbCacheSize2Click();
  void sbMemorySize1Click();
  void sbMemorySize2Click();
  void sbBlockSize1Click();
  void sbBlockSize2Click();
  void sbWordSize1Click();
  void sbWordSize2Click();
  void sbLineWidth1Click();
  void sbLineWidth2Click();
  void sbSets1Click();
  void sbSets2Click();
  void sbMaxSegSize1Click();
  void sbMaxSegSize2Click();

  // The radio buttons whose choice enables or disables other controls.
  void rbDirectClick();
  void rbAssociativeClick();
  void rbSetAssociativeClick();
  void rbNakljucnoClick();
  void rbZaporednoClick();
  void rbDelnoZaporednoClick();
  void rbKoracnoClick();
  void rbAvtkoracnoClick();
  void rbAvtomatskoAnimClick();
  void rbAvtomatskoClick();

  // The loaded trace chosen in place of the three address patterns.
  void rbIzSlediClick();

  // Opening and closing windows.
  void btnSimulationClick();
  void miSimulacijaClick();
  void miVizitkaClick();
  void btnCloseClick();

  // The tools menu: each item asks for a file, then does what the method of the same name does.
  void mnuOdpriSledClick();
  void mnuOdpriNastavitveClick();
  void mnuShraniNastavitveClick();
  void mnuPrimerjavaClick();
  // Address sources typed here in place of a trace file (MainSources.cpp): each opens its dialog,
  // and what it accepts becomes the source as a loaded trace does, replacing the one before.
  void mnuVnesiNasloveClick();
  void mnuIzProgramaClick();
  // Opens the hierarchy window on this window's cache and stream, or brings the open one forward.
  void mnuHierarhijaClick();
  // Returns to a seed from the clock for each simulation, as before a seed was fixed.
  void mnuNakljucnoSemeClick();
  // Asks how many accesses (unless the chosen trace or list has few enough to take whole) and a
  // file, then does what ExportSheet does (MainSheet.cpp).
  void mnuIzvoziVajoClick();
  // Writes the exercise sheet of the first count accesses that a simulation opened now would run
  // to path, and its solution beside it (SolutionPath, SheetExport.h); tells in a message box why
  // not. A solution file that exists is replaced only when the user agrees.
  bool ExportSheet(const QString &path, std::size_t count);

  // Makes the typed list or the program's accesses (read for the memory size in the settings) the
  // source and chooses it.
  void UseSource(TLoadedTrace source);

  // Loads the trace at path for the memory size in the settings and chooses it, or tells in a
  // message box why it cannot and changes nothing. A trace loaded before is replaced.
  bool OpenTrace(const QString &path);
  // Reads a settings file into the controls, as if the user had set each one, with the trace it
  // names (relative to the file's folder) and its seed. A refused file is told in a message box
  // and changes nothing; a trace that fails to load is told, and the settings are kept.
  bool OpenSettings(const QString &path);
  // Writes every setting, the loaded trace's path (relative to the file's folder) and the seed
  // that the next simulation starts from, which stays fixed from then on, so that the file and
  // the window both repeat that simulation; a failure is told in a message box.
  bool SaveSettings(const QString &path);

  // The trace loaded, if any; it stays loaded while another pattern is chosen.
  const std::optional<TLoadedTrace> &Trace() const { return FTrace; }
  // The trace is loaded and chosen: a simulation runs it. Settings.AddressPattern keeps the
  // pattern chosen last meanwhile, and the simulation decides by the source it is given.
  bool TraceChosen() const;
  // The random source's state before a simulation's first draw, when a settings file read or
  // written fixed one; without it a simulation seeds as its addresses call for.
  std::optional<std::uint32_t> Seed;
  // What a simulation opened now runs beyond the settings: the trace when it is chosen, and the
  // seed.
  TSimulationSource SimulationSource() const;

  // The texts of the value labels.
  static QString MegaKiloText(std::uint32_t bytes);                              // " Mb" or " kb"
  static QString BlockSizeText(std::uint32_t bytes);                             // " kb" or " b"
  static QString WordSizeText(std::uint32_t bytes);                              // " bit"
  static QString SegSizeText(std::uint32_t bytes);                               // " kb"
  static QString LineWidthText(std::uint32_t lineWidth, std::uint32_t wordSize); // words
  // "= 32 poti": the ways of each set beside the sets; empty when a set would have no slot.
  static QString WaysText(const TSimSettings &settings);
  // Why a simulation window does not open for a set-associative cache of more sets than it
  // shows, and where such a cache runs instead.
  static QString SetsBeyondSimulationText(std::uint32_t sets);
  // A simulation window shows the cache of these settings (at most MaxSets sets).
  static bool SimulationWindowShows(const TSimSettings &settings);

signals:
  // The window has closed, which ends the program.
  void Closed();
  // "Primerjava konfiguracij ..." was chosen.
  void ComparisonRequested();

public slots:
  // Esc presses the cancel button: the window closes and the program ends.
  void reject() override;

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void CreateOrganisationGroup(TFixedLayout &layout);
  void CreateReplacementGroup(TFixedLayout &layout);
  void CreateWritePolicyGroup(TFixedLayout &layout);
  void CreateTimesGroup(TFixedLayout &layout);
  void CreateSizesGroup(TFixedLayout &layout);
  void CreateAddressGroup(TFixedLayout &layout);
  void CreateRunModeGroup(TFixedLayout &layout);
  void CreateButtons(TFixedLayout &layout);
  void CreateMenu();
  void ConnectControls();
  void SetTabOrder();
  // Reads the spin edits into the record, correcting a value typed outside the limits.
  void CommitSpinEdits();
  void OpenSimulation();
  // The settings window takes the keyboard again once a modal window has closed.
  void ReturnFromModal();

  // One arrow button: the record after the rule (Halve or Double) of the size, and its label.
  void StepSize(TSettingsField field, TSimSettings (*rule)(TSimSettings, TSettingsField));
  // The value label of a size, written from the record.
  void WriteValueLabel(TSettingsField field);
  // Every dependent control enabled or disabled as the record's choices call for.
  void ApplyEnabling();

  // The trace loaded for the memory size given, or why not (told in a message box, under the
  // heading given); nothing on a cancel or a failure.
  std::optional<TLoadedTrace> ReadTrace(const QString &path, std::uint32_t memorySize,
                                        const QString &failureHeading);
  // Makes loaded the trace of the fourth choice and chooses it, then tells its note (TraceNote)
  // under the heading given, if it has one.
  void SetTrace(TLoadedTrace loaded, const QString &noteHeading, bool withTruncation);
  // The address group's rows: the three patterns and the segment bound, then the trace's choice
  // when a trace is loaded, then the share of writes.
  void ArrangeAddressGroup();
  // The choice's caption "iz sledi: NAME", the name elided to the choice's width.
  void WriteTraceCaption();
  // Before a simulation of the chosen trace: read again if the memory size has changed since.
  bool TraceReadyForSimulation();
  // A tools menu item: asks for a file (to save to, or to open), then hands it to use.
  void ChooseFileFor(const char *dialogName, const QString &title, const QString &filter,
                     bool saving, bool (TfrmMain::*use)(const QString &));
  // A message box of this window; informative may be empty. With an action, the box offers it
  // beside "V redu" on a button of that caption; true when the user chose it.
  bool Tell(QMessageBox::Icon icon, const char *name, const QString &text,
            const QString &informative = {}, const QString &action = {});
  // Shows the fixed seed in the tools menu, and the item that frees it.
  void ShowSeed();
  // The random source's state before the first draw of a simulation opened now.
  std::uint32_t NextSimulationSeed() const;
  // Doubles the memory size up to bytes (as far as the arrow button allows), then reads the
  // chosen trace again for it.
  void GrowMemoryTo(std::uint32_t bytes);

  // A window opened from here (simulation, about, message box) is still open: until it has
  // returned, Enter, Esc and F1 do nothing here. Modality turns away the keys that arrive while
  // it is shown; this also turns away those handed over late, after their window had changed.
  bool ModalOpen = false;

  std::optional<TLoadedTrace> FTrace;

  // The design's geometry, scaled to the font; the address group is arranged again from it when a
  // trace is loaded.
  TFixedLayout Layout;
  struct TAddressRow {
    QWidget *Widget;
    QRect Plain;  // without a trace: the design's rows, 24 pixels apart
    QRect Traced; // with the trace's choice as a fifth row: rows 21 pixels apart
  };
  std::vector<TAddressRow> AddressRows;

  QMenuBar *mnuGlavni = nullptr;
  QAction *miSimulacija = nullptr;
  QAction *miVizitka = nullptr;
  QMenu *mnuOrodja = nullptr;
  QAction *mnuOdpriSled = nullptr;
  QAction *mnuVnesiNaslove = nullptr;
  QAction *mnuIzPrograma = nullptr;
  QAction *mnuOdpriNastavitve = nullptr;
  QAction *mnuShraniNastavitve = nullptr;
  QAction *mnuPrimerjava = nullptr;
  QAction *mnuHierarhija = nullptr;
  QAction *mnuIzvoziVajo = nullptr;
  QAction *mnuSeme = nullptr;          // the fixed seed, shown only while there is one
  QAction *mnuNakljucnoSeme = nullptr; // likewise
  QWidget *Client = nullptr;

  QGroupBox *grbAsociativnost = nullptr;
  QRadioButton *rbDirect = nullptr;
  QRadioButton *rbAssociative = nullptr;
  QRadioButton *rbSetAssociative = nullptr;
  QLabel *lblSets_Text = nullptr;
  QLabel *lblSets = nullptr;
  TArrowButton *sbSets1 = nullptr;
  TArrowButton *sbSets2 = nullptr;
  QLabel *lblWays = nullptr; // the ways that the sets give, beside them

  QGroupBox *grbZamenjava = nullptr;
  QRadioButton *rbRP_Random = nullptr;
  QRadioButton *rbRP_FIFO = nullptr;
  QRadioButton *rbRP_LRU = nullptr; // the fewest-uses policy, rpLFU
  QRadioButton *rbRP_TrueLRU = nullptr;
  QRadioButton *rbRP_PLRU = nullptr;
  QRadioButton *rbRP_SRRIP = nullptr;
  QRadioButton *rbRP_OPT = nullptr;
  // The replacement group's buttons in the order of TReplacement, which is also their rows'.
  std::array<QRadioButton *, ReplacementCount> ReplacementRadios() const;

  QGroupBox *grbPisanje = nullptr;
  QRadioButton *rbMP_WriteThrough = nullptr;
  QRadioButton *rbMP_WriteBack = nullptr;
  QRadioButton *rbMP_WriteAllocate = nullptr;
  QRadioButton *rbMP_WriteAround = nullptr;

  QGroupBox *grbCas = nullptr;
  QLineEdit *edtDostopPom = nullptr;
  QLineEdit *edtDostopPredP = nullptr;

  QGroupBox *grbVelikost = nullptr;
  QLabel *lblCacheSize = nullptr;
  QLabel *lblMemorySize = nullptr;
  QLabel *lblBlockSize = nullptr;
  QLabel *lblWordSize = nullptr;
  QLabel *lblLineWidth = nullptr;
  TArrowButton *sbCacheSize1 = nullptr;
  TArrowButton *sbCacheSize2 = nullptr;
  TArrowButton *sbMemorySize1 = nullptr;
  TArrowButton *sbMemorySize2 = nullptr;
  TArrowButton *sbBlockSize1 = nullptr;
  TArrowButton *sbBlockSize2 = nullptr;
  TArrowButton *sbWordSize1 = nullptr;
  TArrowButton *sbWordSize2 = nullptr;
  TArrowButton *sbLineWidth1 = nullptr;
  TArrowButton *sbLineWidth2 = nullptr;

  QGroupBox *grbGeneriranje = nullptr;
  QRadioButton *rbNakljucno = nullptr;
  QRadioButton *rbZaporedno = nullptr;
  QRadioButton *rbDelnoZaporedno = nullptr;
  QLabel *lblMaxSegSize_Text = nullptr;
  QLabel *lblMaxSegSize = nullptr;
  TArrowButton *sbMaxSegSize1 = nullptr;
  TArrowButton *sbMaxSegSize2 = nullptr;
  QRadioButton *rbIzSledi = nullptr; // shown only while a trace is loaded
  QLabel *Label14 = nullptr;
  TSpinEdit *spnWritePercent = nullptr;
  QLabel *Label15 = nullptr;

  QGroupBox *grbIzvajanje = nullptr;
  QRadioButton *rbKoracno = nullptr;
  QRadioButton *rbAvtkoracno = nullptr;
  QRadioButton *rbAvtomatskoAnim = nullptr;
  QRadioButton *rbAvtomatsko = nullptr;
  TSpinEdit *spnKorak = nullptr;
  TSpinEdit *spnNaslovov = nullptr;

  QPushButton *btnSimulation = nullptr;
  QPushButton *btnClose = nullptr;
};
