/*
 * Builds a window that steps a simulated cache hierarchy access by access, with pages for the
 * settings of its levels. Apply turns the pages into a new model; steps, runs and batches then
 * move it through TakeAccess, which reads the counters, runs one access and leaves the difference
 * to RecordAccess. Taking an access does not draw: rows gather in NewRows until ShowState appends
 * them and refreshes the picture, path, results and undo button. In the quiz, AskAccess stops
 * after the first look-up and keeps the earlier counters in Held, and AnswersIn or
 * FinishHeldAccess completes the access. Held must be empty before another access is taken.
 */
#include "hierarchy/HierarchyWindow.h"

#include "base/Random.h"
#include "hierarchy/Hierarchy.h"
#include "hierarchy/HierarchyHistory.h"
#include "hierarchy/HierarchyPicture.h"
#include "hierarchy/HierarchyQuiz.h"
#include "hierarchy/HierarchyResults.h"
#include "hierarchy/LevelPage.h"
#include "hierarchy/ServedChart.h"
#include "quiz/AccessFacts.h"
#include "widgets/FitOnScreen.h"
#include "widgets/HexText.h"
#include "widgets/KeysHelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Upper bounds, not a fixed size: the constructor takes the smaller of these and what the screen
// offers.
constexpr int DesignWidthPx = 1000, DesignHeightPx = 900;
// The steps kept for showing a path again after a step back.
constexpr std::size_t KeptSteps = 10000;
// A frame of the display: a run faster than this draws once a frame.
constexpr int FrameMs = 16;

// This table is only the text that ShowHelp displays. The keys themselves are bound by the
// shortcuts in CreateControls, the ampersands in the captions and keyPressEvent, so a key changed
// there has to be changed here as well.
constexpr TKeyHelp Keys[] = {
    {"F5", "en cel dostop (njegova pot naenkrat)"},
    {"Ctrl+Z", "en dostop nazaj"},
    {"Alt+Z", "zaženi ali ustavi tek"},
    {"Alt+I", "izvedi paket dostopov"},
    {"Alt+U", "uporabi nastavitve (simulacija znova od začetka)"},
    {"Alt+E", "vaja: napovej pred korakom (vklop in izklop)"},
    {"Z / G", "vaja: zadetek ali zgrešitev v L1"},
    {"Alt+2 / Alt+3 / Alt+M", "vaja: dostop postreže L2, L3 ali pomnilnik"},
    {"Esc", "zapri okno"},
    {"F1", "ta pomoč"},
};

// A lower level's settings before the user changes them, within what a model takes and by sets,
// as the level pages show them.
TSimSettings DefaultLower(const TSimSettings &above, std::size_t level) {
  // Starts from the defaults derived from the level above and rewrites them from a number of ways
  // to a number of sets.
  TSimSettings s = LowerLevelDefaults(above, level, above.BlockSize);
  // The size is cut before the blocks are counted, so that the sets below are worked out for the
  // cache as it will be and not for the uncut default.
  s.CacheSize = std::min({s.CacheSize, SettingsLimits::MaxCacheSize, s.MemorySize});
  // With 256 blocks and 8 ways this gives 32 sets, unless MinSets is larger. It needs the Ways of
  // the defaults, so it has to run before Ways is set to 0 below.
  s.Sets = std::max<std::uint32_t>(CacheBlockCount(s) / s.Ways, SettingsLimits::MinSets);
  s.Ways = 0;
  return s;
}

// Content whose height follows its text, in an area of its own: the text it changes with every
// access lays out only this area and not the whole window, and where the window is narrow or low
// the content scrolls rather than overlapping what stands beside it.
QScrollArea *TextArea(const char *name, const QString &accessibleName, QWidget *content,
                      QWidget *parent) {
  // The caller may have made content a child of another widget: setWidget below moves it into the
  // area, which owns it from then on.
  auto *area = new QScrollArea(parent);
  area->setObjectName(QLatin1String(name));
  area->setAccessibleName(accessibleName);
  // The content follows the width of the area, so that word-wrapped text breaks anew when the
  // window is resized; with the horizontal bar off, it could not be reached by scrolling sideways.
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidget(content);
  return area;
}

QPushButton *Button(const char *name, const QString &caption, QWidget *parent) {
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}
} // namespace

// The steps depend on their order: History exists before the body because the table and the chart
// made in CreateControls use it, and the pages are filled before Apply because Apply reads the
// settings back from them.
TfrmHierarhija::TfrmHierarhija(const TSimSettings &base, TSimulationSource source, QWidget *parent)
    : QWidget(parent, Qt::Window), Base(base), Source(std::move(source)),
      History(std::make_unique<THierarchyHistory>()) {
  setObjectName(QStringLiteral("frmHierarhija"));
  // Closing deletes the object, so it has to be created with new, and a pointer kept elsewhere is
  // dangling after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Hierarhija predpomnilnikov"));
  CreateControls();
  pgL1->SetSettings(Base);
  pgL1I->SetSettings(Base);
  pgL2->SetSettings(DefaultLower(Base, 1));
  // L3 starts from the defaults of L2 and not from Base, so its defaults build on a level that has
  // itself been derived and cut to the limits.
  pgL3->SetSettings(DefaultLower(DefaultLower(Base, 1), 2));
  ShowLevelPages();
  // The result is not needed here: a refusal puts its message beside the pages and leaves Model
  // null, which TakeAccess, StepBack and ShowState allow for.
  Apply();
  // The design's size where the screen holds it, before FitOnScreen measures the window at its
  // first showing: a face it scrolls is then as wide as the window.
  if (const QScreen *shown = screen()) {
    // On a free area of 1280 by 720 the window gets 1000 by 680. If its minimum height is more
    // than 680 it will scroll, and a scroll bar 16 pixels wide then leaves a width of 984.
    const QRect free = shown->availableGeometry();
    int widthPx = std::min(DesignWidthPx, free.width());
    const int heightPx = std::min(DesignHeightPx, free.height() - 40);
    // Where the window will scroll, its scroll bar stands beside the face, within the screen.
    if (minimumSizeHint().height() > heightPx)
      widthPx -= style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    resize(widthPx, heightPx);
  }
  FitOnScreen(*this);
}

// Members are destroyed before the child widgets, which the destructor of QWidget deletes. A child
// must therefore not use Model or History in its own destructor.
TfrmHierarhija::~TfrmHierarhija() = default;

// Builds the window from top to bottom. The handlers connected in the Create...Part methods use
// pnlVaja and RunTimer, which are made later here, so no signal that reaches them may be emitted
// while the parts are being built.
void TfrmHierarhija::CreateControls() {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(CreateSettingsPart());
  slkHierarhija = new THierarchyPicture(this);
  layout->addWidget(slkHierarhija);
  layout->addWidget(CreateStepPart());
  pnlVaja = new THierarchyQuiz(this);
  pnlVaja->setVisible(false);
  layout->addWidget(pnlVaja);
  connect(pnlVaja, &THierarchyQuiz::Answered, this, &TfrmHierarhija::AnswersIn);
  layout->addWidget(CreateResultsPart(), 1);
  lblStanje = new QLabel(this);
  lblStanje->setObjectName(QStringLiteral("lblStanje"));
  layout->addWidget(lblStanje);

  // Repeats until stopped, one access for each timeout. At the end of the trace RunStep returns
  // false, and StopRun then also gives the button its starting caption back.
  RunTimer = new QTimer(this);
  connect(RunTimer, &QTimer::timeout, this, [this] {
    if (!RunStep()) StopRun();
  });
  // Single shot: it draws what a fast run has left undrawn, and the next access that comes too
  // early for a frame starts it again.
  FrameTimer = new QTimer(this);
  FrameTimer->setSingleShot(true);
  connect(FrameTimer, &QTimer::timeout, this, &TfrmHierarhija::ShowState);
  auto *step = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(step, &QShortcut::activated, this, [this] { StepAccess(); });
  auto *back = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
  connect(back, &QShortcut::activated, this, [this] { StepBack(); });
  auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, &TfrmHierarhija::ShowHelp);
}

QWidget *TfrmHierarhija::CreateSettingsPart() {
  auto *part = new QWidget(this);
  auto *row = new QHBoxLayout(part);
  row->setContentsMargins(0, 0, 0, 0);
  tabRavni = new QTabWidget(part);
  tabRavni->setObjectName(QStringLiteral("tabRavni"));
  tabRavni->setAccessibleName(QStringLiteral("Nastavitve ravni"));
  pgL1 = new TLevelPage(QStringLiteral("L1"), tabRavni);
  pgL1I = new TLevelPage(QStringLiteral("L1I"), tabRavni);
  pgL2 = new TLevelPage(QStringLiteral("L2"), tabRavni);
  pgL3 = new TLevelPage(QStringLiteral("L3"), tabRavni);
  row->addWidget(tabRavni, 1);

  auto *side = new QWidget(part);
  auto *form = new QFormLayout(side);
  form->setContentsMargins(0, 0, 0, 0);
  cbInkluzivnost = new QComboBox(side);
  cbInkluzivnost->setObjectName(QStringLiteral("cbInkluzivnost"));
  cbInkluzivnost->setAccessibleName(QStringLiteral("Inkluzivnost"));
  // The value of the enumeration travels as the item's data, and PageSettings reads it from there,
  // so the order and the texts of the items can change freely. The first item added is the one
  // selected at the start.
  for (const TInclusion inclusion :
       {TInclusion::NonInclusive, TInclusion::Inclusive, TInclusion::Exclusive})
    cbInkluzivnost->addItem(QString::fromUtf8(InclusionText(inclusion).data()),
                            static_cast<int>(inclusion));
  auto *inclusionLabel = new QLabel(QStringLiteral("Ink&luzivnost:"), side);
  inclusionLabel->setBuddy(cbInkluzivnost);
  form->addRow(inclusionLabel, cbInkluzivnost);
  cbRazdeljen = new QCheckBox(QStringLiteral("&Razdeljen L1 (L1I in L1D)"), side);
  cbRazdeljen->setObjectName(QStringLiteral("cbRazdeljen"));
  // Only a trace tells instruction fetches from loads and stores.
  cbRazdeljen->setEnabled(Source.Trace != nullptr);
  if (!Source.Trace)
    cbRazdeljen->setToolTip(QStringLiteral("Razdeljen L1 je na voljo le s sledjo."));
  form->addRow(cbRazdeljen);
  auto *buttons = new QHBoxLayout;
  btnDodaj = Button("btnDodaj", QStringLiteral("&Dodaj raven"), side);
  btnOdstrani = Button("btnOdstrani", QStringLiteral("&Odstrani raven"), side);
  buttons->addWidget(btnDodaj);
  buttons->addWidget(btnOdstrani);
  form->addRow(buttons);
  btnUporabi = Button("btnUporabi", QStringLiteral("&Uporabi nastavitve"), side);
  form->addRow(btnUporabi);
  lblNapaka = new QLabel(side);
  lblNapaka->setObjectName(QStringLiteral("lblNapaka"));
  lblNapaka->setAccessibleName(QStringLiteral("Zavrnitev nastavitev"));
  lblNapaka->setWordWrap(true);
  lblNapaka->setStyleSheet(QStringLiteral("color: #b00000"));
  lblNapaka->setMinimumWidth(220);
  form->addRow(lblNapaka);
  row->addWidget(side);

  // The check box and the two level buttons change only which pages are shown. The simulated
  // hierarchy keeps its settings until Apply is called.
  connect(cbRazdeljen, &QCheckBox::toggled, this, &TfrmHierarhija::ShowLevelPages);
  connect(btnDodaj, &QPushButton::clicked, this, &TfrmHierarhija::AddLevel);
  connect(btnOdstrani, &QPushButton::clicked, this, &TfrmHierarhija::RemoveLevel);
  connect(btnUporabi, &QPushButton::clicked, this, &TfrmHierarhija::Apply);
  return part;
}

QWidget *TfrmHierarhija::CreateStepPart() {
  auto *part = new QWidget(this);
  auto *row = new QHBoxLayout(part);
  row->setContentsMargins(0, 0, 0, 0);
  lblPot = new QLabel(part);
  lblPot->setObjectName(QStringLiteral("lblPot"));
  lblPot->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblPot->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblPot->setWordWrap(true);
  auto *pathArea = TextArea("scrPot", QStringLiteral("Pot dostopa"), lblPot, part);
  pathArea->setFrameShape(QFrame::StyledPanel);
  // Room for five lines of text and the frame above and below: the heading, three levels and
  // memory, when none of them wraps. With a line height of 16 and a frame of 1 that is 5 * 16 + 2
  // * 1 = 82 pixels.
  pathArea->setMinimumHeight(fontMetrics().height() * 5 + 2 * pathArea->frameWidth());
  row->addWidget(pathArea, 1);

  auto *controls = new QGridLayout;
  btnKorak = Button("btnKorak", QStringLiteral("&Korak (F5)"), part);
  btnNazaj = Button("btnNazaj", QStringLiteral("Korak &nazaj (Ctrl+Z)"), part);
  btnZazeni = Button("btnZazeni", QStringLiteral("&Zaženi"), part);
  sldTempo = new QSlider(Qt::Horizontal, part);
  sldTempo->setObjectName(QStringLiteral("sldTempo"));
  sldTempo->setAccessibleName(QStringLiteral("Tempo teka v dostopih na sekundo"));
  // The value divides 1000 to give the timer's interval in milliseconds, so the lower bound of 1
  // rules out a division by zero and the upper bound of 1000 keeps the interval at 1 ms or more.
  sldTempo->setRange(1, 1000);
  sldTempo->setValue(4);
  auto *paceLabel = new QLabel(QStringLiteral("&Tempo:"), part);
  paceLabel->setBuddy(sldTempo);
  spnPaket = new QSpinBox(part);
  spnPaket->setObjectName(QStringLiteral("spnPaket"));
  spnPaket->setAccessibleName(QStringLiteral("Dostopov v paketu"));
  spnPaket->setRange(1, 1000000);
  spnPaket->setValue(1000);
  spnPaket->setGroupSeparatorShown(true);
  auto *batchLabel = new QLabel(QStringLiteral("&Paket:"), part);
  batchLabel->setBuddy(spnPaket);
  btnPaket = Button("btnPaket", QStringLiteral("&Izvedi paket"), part);
  controls->addWidget(btnKorak, 0, 0);
  controls->addWidget(btnNazaj, 0, 1);
  controls->addWidget(btnZazeni, 1, 0);
  auto *pace = new QHBoxLayout;
  pace->addWidget(paceLabel);
  pace->addWidget(sldTempo);
  controls->addLayout(pace, 1, 1);
  auto *batch = new QHBoxLayout;
  batch->addWidget(batchLabel);
  batch->addWidget(spnPaket);
  controls->addLayout(batch, 2, 0);
  controls->addWidget(btnPaket, 2, 1);
  chkVaja = new QCheckBox(QStringLiteral("Vaja: napov&ej pred korakom"), part);
  chkVaja->setObjectName(QStringLiteral("chkVaja"));
  chkVaja->setToolTip(QStringLiteral(
      "Pred vsakim dostopom, ki ga naredite s korakom, vas vaja vpraša, kaj se bo zgodilo v L1 "
      "in kje bo dostop postrežen, in šele nato pokaže dostop."));
  controls->addWidget(chkVaja, 3, 0, 1, 2);
  row->addLayout(controls);

  connect(btnKorak, &QPushButton::clicked, this, [this] { StepAccess(); });
  connect(btnNazaj, &QPushButton::clicked, this, [this] { StepBack(); });
  connect(btnZazeni, &QPushButton::clicked, this, &TfrmHierarhija::ToggleRun);
  connect(btnPaket, &QPushButton::clicked, this, &TfrmHierarhija::RunBatch);
  connect(chkVaja, &QCheckBox::toggled, this, [this](bool on) {
    // Off, the access asked about is drawn as it is.
    if (!on) FinishHeldAccess();
    pnlVaja->setVisible(on);
  });
  // Connected after setValue above, because RunTimer is still null while this part is being built.
  // The division drops the remainder: 4 gives 250 ms, and 300 gives 3 ms, a little faster than
  // asked.
  connect(sldTempo, &QSlider::valueChanged, this,
          [this](int perSecond) { RunTimer->setInterval(1000 / perSecond); });
  return part;
}

QWidget *TfrmHierarhija::CreateResultsPart() {
  auto *part = new QWidget(this);
  auto *row = new QHBoxLayout(part);
  row->setContentsMargins(0, 0, 0, 0);
  Results = new THierarchyResults(part);
  row->addWidget(TextArea("scrRezultati", QStringLiteral("Rezultati"), Results, part), 1);
  auto *right = new QVBoxLayout;
  tblZgodovina = new QTableView(part);
  tblZgodovina->setObjectName(QStringLiteral("tblZgodovina"));
  tblZgodovina->setAccessibleName(QStringLiteral("Zgodovina dostopov"));
  tblZgodovina->setModel(History.get());
  tblZgodovina->verticalHeader()->hide();
  tblZgodovina->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  tblZgodovina->horizontalHeader()->setStretchLastSection(true);
  tblZgodovina->setMinimumHeight(fontMetrics().height() * 8);
  right->addWidget(tblZgodovina, 1);
  // The 1 is a starting number of levels; Apply replaces it through SetLevels once a model is
  // built.
  grfPostrezba = new TServedChart(*History, 1, part);
  right->addWidget(grfPostrezba);
  row->addLayout(right, 1);
  // Connected after setModel, so the view's own handling of the inserted rows comes first, and the
  // scroll then reaches the newest access.
  connect(History.get(), &QAbstractItemModel::rowsInserted, tblZgodovina,
          &QTableView::scrollToBottom);
  return part;
}

// Rebuilds the row of tabs from cbRazdeljen and LowerShown, the two things that decide which pages
// are in use. With a split first level and LowerShown at 2 the tabs are L1D, L1I, L2 and L3.
void TfrmHierarhija::ShowLevelPages() {
  const bool split = cbRazdeljen->isChecked();
  // removeTab does not delete the page, so what the user typed on a page survives its removal and
  // is there again when the level is added back.
  while (tabRavni->count() > 0)
    tabRavni->removeTab(0);
  // The same page serves the undivided L1 and the data half of a split one, so its settings carry
  // over when the box is toggled.
  tabRavni->addTab(pgL1, split ? QStringLiteral("L1D") : QStringLiteral("L1"));
  if (split) tabRavni->addTab(pgL1I, QStringLiteral("L1I"));
  if (LowerShown >= 1) tabRavni->addTab(pgL2, QStringLiteral("L2"));
  if (LowerShown >= 2) tabRavni->addTab(pgL3, QStringLiteral("L3"));
  pgL1I->setVisible(split);
  pgL2->setVisible(LowerShown >= 1);
  pgL3->setVisible(LowerShown >= 2);
  btnDodaj->setEnabled(LowerShown < THierarchySettings::MaxLowerLevels);
  btnOdstrani->setEnabled(LowerShown > 0);
}

void TfrmHierarhija::AddLevel() {
  if (LowerShown >= THierarchySettings::MaxLowerLevels) return;
  ++LowerShown;
  ShowLevelPages();
  // Lower levels are added last, so the last tab is the level that has just appeared.
  tabRavni->setCurrentIndex(tabRavni->count() - 1);
}

// Takes away the lowest level shown. Its page keeps its values, and PageSettings no longer reads
// them.
void TfrmHierarhija::RemoveLevel() {
  if (LowerShown == 0) return;
  --LowerShown;
  ShowLevelPages();
}

// Lower is filled from the top down, L2 before L3, and a page that is not in use contributes
// nothing. Instructions stays unset for an undivided first level, which is what StepAccess tests
// before it asks a question.
THierarchySettings TfrmHierarhija::PageSettings() const {
  THierarchySettings settings;
  settings.First = pgL1->Applied(Base);
  if (LowerShown >= 1) settings.Lower.push_back(pgL2->Applied(Base));
  if (LowerShown >= 2) settings.Lower.push_back(pgL3->Applied(Base));
  if (cbRazdeljen->isChecked()) settings.Instructions = pgL1I->Applied(Base);
  settings.Inclusion = static_cast<TInclusion>(cbInkluzivnost->currentData().toInt());
  return settings;
}

// Checks the settings before touching the model, so that a refusal leaves the hierarchy, its steps
// and its history as they were. A run is stopped in either case, since StopRun comes first.
bool TfrmHierarhija::Apply() {
  StopRun();
  const THierarchySettings settings = PageSettings();
  if (const auto error = CheckHierarchy(settings, TLimits::Exercises)) {
    lblNapaka->setText(QStringLiteral("Nastavitve niso sprejete: ") +
                       QString::fromStdString(error->Message));
    return false;
  }
  lblNapaka->clear();
  // The access asked about goes with the hierarchy it was made in.
  pnlVaja->Drop();
  Held.reset();
  // The stream draws as the simulation window's does: from the seed fixed in a settings file, or
  // freshly for the patterns that draw.
  if (Source.Seed)
    SetRandomState(*Source.Seed);
  else if (Base.AddressPattern == apRandom || Base.AddressPattern == apSegment)
    SeedRandom();
  TModelOptions options;
  options.Trace = Source.Trace;
  options.Limits = TLimits::Exercises; // the caches of a few blocks that exercises use
  // Built after the random state is set above, so that whatever the model draws from its
  // construction on follows from that state. The old model is deleted here, and ShowState below
  // gives the picture the new pointer before control returns to the event loop.
  Model = std::make_unique<THierarchy>(settings, std::move(options));
  Steps.clear();
  Shown.reset();
  // Rows still waiting belong to the old hierarchy; ShowState below would otherwise append them to
  // the new history.
  NewRows.clear();
  History->Clear();
  grfPostrezba->SetLevels(Model->LevelCount());
  ShowState();
  ShowStatus(QStringLiteral("Hierarhija z %1 ravnmi je pripravljena.").arg(Model->LevelCount()));
  return true;
}

// Takes one access and records it, or returns false with nothing recorded when there is no model
// or no access left. Callers must first have completed an access held for the quiz, and they draw
// afterwards with ShowState.
bool TfrmHierarhija::TakeAccess() {
  if (!Model || Model->First().TraceEnded()) return false;
  // Read before the access runs, because StepOf finds what the access added by subtraction: a
  // counter that goes from 10 to 11 gives 1.
  const auto before = LevelCounters(*Model);
  if (Model->RunAccesses(1) == 0) return false;
  RecordAccess(before);
  return true;
}

void TfrmHierarhija::RecordAccess(const std::vector<TLevelStatistics> &before) {
  THierarchyStep step = StepOf(*Model, before);
  // The row is copied out first, as the step is moved into Steps on the next line.
  NewRows.push_back({step.Number, step.Address, step.IsWrite, step.ServedBy});
  Steps.push_back(std::move(step));
  // The 10001st step pushes out the oldest, so memory stays bounded on a long run. StepBack has to
  // cope with accesses whose step is no longer kept.
  if (Steps.size() > KeptSteps) Steps.pop_front();
  Shown = Steps.back();
}

bool TfrmHierarhija::StepAccess() {
  // While a look-up waits for its answers no further access may start, because Held has room for
  // the counters of one access only.
  if (Held) {
    ShowStatus(QStringLiteral("Najprej odgovorite na vprašanje vaje."));
    return false;
  }
  // The questions are about one first-level cache: a split first level steps as without them.
  if (chkVaja->isChecked() && !RunTimer->isActive() && !Model->Settings.Instructions)
    return AskAccess();
  if (!TakeAccess()) {
    ShowStatus(QStringLiteral("Sled je pri koncu: dostopa ni več."));
    return false;
  }
  ShowState();
  return true;
}

bool TfrmHierarhija::AskAccess() {
  if (!Model || Model->First().TraceEnded()) {
    ShowStatus(QStringLiteral("Sled je pri koncu: dostopa ni več."));
    return false;
  }
  // Taken before BeginAccess, so that the later subtraction covers the whole access, look-up
  // included.
  auto before = LevelCounters(*Model);
  if (!Model->BeginAccess()) return false;
  const TCacheModel &first = Model->First();
  // The first entry of before belongs to L1, the level the look-up was made in. It is used here
  // before the vector is moved into Held below.
  pnlVaja->Ask(FactsAtLookup(first, before.front()), first.Blocks(), Model->LevelCount());
  Held = std::move(before);
  ShowStatus(QStringLiteral("Dostop %1 čaka na vaše odgovore.").arg(first.Addresses()));
  return true;
}

// Completes the access that the quiz asked about. Without a held access it does nothing.
void TfrmHierarhija::AnswersIn() {
  if (!Held) return;
  // A count of 0 starts no new access and completes the one that BeginAccess left under way.
  Model->RunAccesses(0);
  RecordAccess(*Held);
  Held.reset();
  // Shown is the step that RecordAccess has just set, so the panel judges the answers by the
  // finished access, including where it was served.
  pnlVaja->Completed(ServedFactsOf(*Shown));
  ShowState();
  ShowStatus(QStringLiteral("Dostop %1 je prikazan.").arg(Shown->Number));
}

// Does the work of AnswersIn without judging: the open question is dropped, then the access is
// completed and drawn. It returns at once when nothing is held, so callers need not check first.
void TfrmHierarhija::FinishHeldAccess() {
  if (!Held) return;
  pnlVaja->Drop();
  Model->RunAccesses(0);
  RecordAccess(*Held);
  Held.reset();
  ShowState();
}

bool TfrmHierarhija::RunStep() {
  if (!TakeAccess()) {
    // Accesses taken since the last frame may still be undrawn, and this shows them before the run
    // ends.
    ShowState();
    ShowStatus(QStringLiteral("Sled je pri koncu: dostopa ni več."));
    return false;
  }
  // If the window was drawn 5 ms ago, the next drawing is set for 11 ms from now. Accesses that
  // arrive in the meantime find FrameTimer active and leave it alone, so a steady run cannot keep
  // pushing the drawing back. With no earlier drawing the access is shown at once.
  const qint64 sinceMs = SinceShown.isValid() ? SinceShown.elapsed() : FrameMs;
  if (sinceMs >= FrameMs)
    ShowState();
  else if (!FrameTimer->isActive())
    FrameTimer->start(static_cast<int>(FrameMs - sinceMs));
  return true;
}

bool TfrmHierarhija::StepBack() {
  StopRun();
  // An access asked about is taken back whole, to be asked again.
  FinishHeldAccess();
  if (!Model || !Model->UndoAccess()) {
    ShowStatus(QStringLiteral("Dostopa ni mogoče vzeti nazaj."));
    return false;
  }
  // RemoveLast works on History alone, so rows still in NewRows have to be there already. The
  // calls at the top see to that, as both StopRun and FinishHeldAccess draw what is pending.
  History->RemoveLast();
  if (!Steps.empty()) Steps.pop_back();
  // The last step kept is shown only if it is the access the model now stands at. After 10005
  // accesses Steps holds numbers 6 to 10005; were 10000 of them undone, it would be empty and no
  // step would be shown.
  const std::int64_t last = Model->First().CompletedAccesses();
  if (!Steps.empty() && Steps.back().Number == last)
    Shown = Steps.back();
  else
    Shown.reset();
  ShowState();
  ShowStatus(QStringLiteral("En dostop nazaj."));
  return true;
}

// Runs the whole batch before returning to the event loop and draws once at the end. It stops
// early when TakeAccess fails, and the status line reports the number taken and not the number
// asked for.
void TfrmHierarhija::RunBatch() {
  StopRun();
  FinishHeldAccess();
  const int count = spnPaket->value();
  int taken = 0;
  while (taken < count && TakeAccess())
    ++taken;
  ShowState();
  ShowStatus(QStringLiteral("Paket: %1 dostopov.").arg(taken));
}

void TfrmHierarhija::ToggleRun() {
  if (RunTimer->isActive()) {
    StopRun();
    return;
  }
  // The timer takes whole accesses, so one that waits for the quiz is completed before the run
  // starts.
  FinishHeldAccess();
  RunTimer->start(1000 / sldTempo->value());
  btnZazeni->setText(QStringLiteral("U&stavi"));
}

void TfrmHierarhija::StopRun() {
  // What the run took is shown before anything else changes the model.
  if (FrameTimer->isActive()) ShowState();
  // Comes after the check for a pending frame, as RunStep is public and can leave a frame waiting
  // without a run. Callers can therefore use StopRun whether or not the timer is on.
  if (!RunTimer->isActive()) return;
  RunTimer->stop();
  btnZazeni->setText(QStringLiteral("&Zaženi"));
}

void TfrmHierarhija::ShowState() {
  // This drawing covers all that was pending, so a frame still waiting would only repeat it.
  FrameTimer->stop();
  // The clock starts before the drawing, so the time spent drawing counts towards the next frame.
  SinceShown.start();
  History->Append(NewRows);
  NewRows.clear();
  slkHierarhija->Show(Model.get(), Shown);
  lblPot->setText(
      Shown ? QStringLiteral("Dostop %1 (%2 %3):\n")
                      .arg(Shown->Number)
                      .arg(Shown->IsWrite ? QStringLiteral("pisanje") : QStringLiteral("branje"),
                           HexText(Shown->Address, 8)) +
                  PathLines(*Shown).join(QLatin1Char('\n'))
            : QStringLiteral("Še noben dostop."));
  if (Model) Results->Show(*Model);
  btnNazaj->setEnabled(Model && Model->First().CompletedAccesses() > 0);
}

void TfrmHierarhija::ShowStatus(const QString &text) {
  lblStanje->setText(text);
}

void TfrmHierarhija::keyPressEvent(QKeyEvent *event) {
  // Z and G answer "zadetek ali zgrešitev?" while no text field has the keys.
  const QWidget *focus = focusWidget();
  // A spin box takes the focus in place of the line edit inside it, so both types are tested. With
  // no focus widget both casts give null, which counts as not typing.
  const bool typing =
      qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QAbstractSpinBox *>(focus);
  // Plain keys only, so that Ctrl+Z and Alt+Z never reach the quiz as the answer Z. A key the
  // panel does not take goes on to QWidget.
  if (event->modifiers() == Qt::NoModifier && !typing && pnlVaja->TakeKey(event->key())) return;
  QWidget::keyPressEvent(event);
}

void TfrmHierarhija::ShowHelp() {
  ShowKeysHelp(*this, QStringLiteral("Tipke hierarhije predpomnilnikov"), Keys);
}
