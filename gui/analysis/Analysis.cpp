#include "analysis/Analysis.h"

#include "analysis/AddressSection.h"
#include "analysis/AnalysisPlacement.h"
#include "analysis/ChartSection.h"
#include "analysis/HistorySection.h"
#include "analysis/PaceSection.h"
#include "analysis/QuizSection.h"
#include "analysis/ReplacementSection.h"
#include "analysis/ReuseSection.h"
#include "analysis/SummarySection.h"
#include "model/CacheModel.h"
#include "widgets/KeysHelp.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A page is drawn at most once per frame: a run of thousands of half-steps a second draws about
// thirty times a second, and a step by hand at once.
constexpr int FrameMs = 33;
} // namespace

TfrmAnaliza::TfrmAnaliza(const TCacheModel &model, std::uint32_t seed, QWidget *parent)
    : QWidget(parent, Qt::Tool), Model(model) {
  setObjectName(QStringLiteral("frmAnaliza"));
  setWindowTitle(QStringLiteral("Analiza"));
  setAccessibleName(QStringLiteral("Analiza"));

  // On a screen too small for the pages beside the simulation window, the window is made smaller
  // than they are, and they scroll.
  scrAnaliza = new QScrollArea(this);
  scrAnaliza->setObjectName(QStringLiteral("scrAnaliza"));
  scrAnaliza->setFrameShape(QFrame::NoFrame);
  scrAnaliza->setFocusPolicy(Qt::NoFocus); // the focus goes to the tabs, where Ctrl+Tab works
  scrAnaliza->setWidgetResizable(true);
  tabAnaliza = new QTabWidget;
  scrAnaliza->setWidget(tabAnaliza); // first in the focus chain, as the tabs come first
  tabAnaliza->setObjectName(QStringLiteral("tabAnaliza"));
  tabAnaliza->setAccessibleName(QStringLiteral("Razdelki analize"));
  History = new THistorySection(model, Reuse);
  auto *pace = new TPaceSection;
  Quiz = new TQuizSection(model, seed);
  // Each tab and step button has a letter of its own; a page's controls take letters none of
  // them has ("Izvozi &graf ..." on "Potek" keeps G).
  struct TPage {
    TAnalysisSection *Section;
    const char *Caption, *Tip; // UTF-8
  };
  const TPage pages[] = {
      {new TAddressSection(model), "&Naslov",
       "Trenutni naslov, njegova polja in kam v predpomnilniku se lahko preslika."},
      {new TReplacementSection(model), "&Zamenjava",
       "Reže, v katere gre blok trenutnega naslova, in katero bo zamenjalna strategija izbrala."},
      {History, "Zgo&dovina", "Vsi opravljeni dostopi po vrsti, z izidom in vrsto zgrešitve."},
      {new TChartSection(model, Series), "&Potek",
       "Verjetnost zadetka in vrste zgrešitev skozi dostope."},
      {new TReuseSection(model, Reuse), "P&onovna uporaba",
       "Razdalje ponovne uporabe blokov in krivulja zgrešitev polno asociativnega LRU."},
      {pace, "&Hitrost", "Hitrost teka: koliko polkorakov v sekundi naredi simulacija."},
      {new TSummarySection(model, Series, seed), "Po&vzetek",
       "Zgrešitve po vrstah, izrinjeni bloki, zapisi nazaj in verjetnosti zadetka."},
      {Quiz, "Va&ja", "Napovej, nato poglej: vprašanja o vsakem dostopu, preden se pokaže."},
  };
  for (const TPage &page : pages) {
    const int index = tabAnaliza->addTab(page.Section, QString::fromUtf8(page.Caption));
    tabAnaliza->setTabToolTip(index, QString::fromUtf8(page.Tip));
  }

  btnKorakNazaj = new QPushButton(QStringLiteral("Korak n&azaj"), this);
  btnKorakNazaj->setObjectName(QStringLiteral("btnKorakNazaj"));
  btnKorakNazaj->setToolTip(QStringLiteral("Prekliče zadnji polkorak simulacije."));
  btnKorakNaprej = new QPushButton(QStringLiteral("Korak nap&rej"), this);
  btnKorakNaprej->setObjectName(QStringLiteral("btnKorakNaprej"));
  btnKorakNaprej->setToolTip(QStringLiteral("Naredi en polkorak simulacije."));

  // E: no tab, button or page of this window has it, nor the simulation window, whose letters
  // answer while this tool window of it is active.
  chkVaja = new QCheckBox(QStringLiteral("Vaja: napov&ej pred korakom"), this);
  chkVaja->setObjectName(QStringLiteral("chkVaja"));
  chkVaja->setToolTip(QStringLiteral(
      "Pred vsakim dostopom, narejenim s korakom, vpraša, kaj se bo zgodilo, in ga šele nato "
      "pokaže."));

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(chkVaja);
  buttons->addStretch();
  buttons->addWidget(btnKorakNazaj);
  buttons->addWidget(btnKorakNaprej);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(scrAnaliza, 1);
  layout->addLayout(buttons);

  tmrOsvezi = new QTimer(this);
  tmrOsvezi->setObjectName(QStringLiteral("tmrOsvezi"));
  tmrOsvezi->setSingleShot(true);
  connect(tmrOsvezi, &QTimer::timeout, this, &TfrmAnaliza::tmrOsveziTimer);
  connect(tabAnaliza, &QTabWidget::currentChanged, this, &TfrmAnaliza::tabAnalizaChanged);
  connect(btnKorakNazaj, &QPushButton::clicked, this, &TfrmAnaliza::btnKorakNazajClick);
  connect(btnKorakNaprej, &QPushButton::clicked, this, &TfrmAnaliza::btnKorakNaprejClick);
  connect(History, &THistorySection::StepBackToRequested, this, &TfrmAnaliza::StepBackToRequested);
  connect(pace, &TPaceSection::PaceChanged, this, &TfrmAnaliza::PaceChanged);
  connect(Quiz, &TQuizSection::AnswersIn, this, &TfrmAnaliza::AnswersIn);
  connect(chkVaja, &QCheckBox::toggled, this, [this](bool on) {
    Quiz->SetOn(on);
    if (on) tabAnaliza->setCurrentWidget(Quiz);
    emit PredictModeChanged(on && isVisible());
  });

  // Wider where the pages need it (the history's columns).
  resize(ContentMinimum().expandedTo(QSize(660, 540)));
  UpdateButtons();
}

TfrmAnaliza::~TfrmAnaliza() = default;

TAnalysisSection *TfrmAnaliza::CurrentSection() const {
  return static_cast<TAnalysisSection *>(tabAnaliza->currentWidget());
}

void TfrmAnaliza::Follow() {
  UpdateButtons();
  Quiz->ModelChanged();
  if (!isVisible()) return;          // shown again, the page catches up
  if (tmrOsvezi->isActive()) return; // a drawing is due, and will show this change too
  const int interval = std::max(FrameMs, CurrentSection()->RefreshIntervalMs());
  const qint64 since = SinceRefresh.isValid() ? SinceRefresh.elapsed() : interval;
  if (since >= interval)
    RefreshNow();
  else
    tmrOsvezi->start(static_cast<int>(interval - since));
}

void TfrmAnaliza::tmrOsveziTimer() {
  // During a run the simulation window tells of each half-step before it paints it: the page is
  // drawn then, in the same round of painting, so that both windows show the same access.
  // Drawn here it would show the access before the one the simulation window paints next.
  if (Running)
    ChangePending = true;
  else
    RefreshNow();
}

void TfrmAnaliza::TakeViewOf(const TfrmAnaliza &other) {
  Placed = other.Placed;
  tabAnaliza->setCurrentIndex(other.tabAnaliza->currentIndex());
  const auto *pace = other.findChild<QSlider *>(QStringLiteral("sldHitrost"));
  if (auto *slider = findChild<QSlider *>(QStringLiteral("sldHitrost")); slider && pace)
    slider->setValue(pace->value());
  Quiz->TakeScoreOf(*other.Quiz);
  chkVaja->setChecked(other.chkVaja->isChecked());
}

void TfrmAnaliza::AskAbout(const TLevelStatistics &before) {
  tabAnaliza->setCurrentWidget(Quiz);
  if (isVisible()) {
    raise();
    activateWindow();
  }
  Quiz->Ask(before);
}

void TfrmAnaliza::RefreshNow() {
  tmrOsvezi->stop();
  ChangePending = false;
  SinceRefresh.start();
  CurrentSection()->Refresh();
}

void TfrmAnaliza::SetRunning(bool running) {
  Running = running;
  Quiz->SetRunning(running);
  History->SetRunning(running);
  UpdateButtons();
  if (!running && ChangePending && isVisible()) RefreshNow();
}

void TfrmAnaliza::UpdateButtons() {
  const bool back = !Running && Model.UndoableHalfSteps() > 0;
  const bool forward = !Running && !Model.TraceEnded();
  if (btnKorakNazaj->isEnabled() != back) btnKorakNazaj->setEnabled(back);
  if (btnKorakNaprej->isEnabled() != forward) btnKorakNaprej->setEnabled(forward);
}

void TfrmAnaliza::btnKorakNazajClick() {
  if (!Running) emit StepBackRequested();
}

void TfrmAnaliza::btnKorakNaprejClick() {
  if (!Running) emit StepForwardRequested();
}

void TfrmAnaliza::tabAnalizaChanged(int /*index*/) {
  if (isVisible()) RefreshNow();
}

void TfrmAnaliza::keyPressEvent(QKeyEvent *event) {
  // F2 closes it as it opened it, from the simulation window.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F2) {
    close();
    return;
  }
  if (event->key() == Qt::Key_F1) {
    ShowKeys();
    return;
  }
  // Z and G answer "Zadetek ali zgrešitev?" while no text field has the keys.
  const QWidget *focus = focusWidget();
  const bool typing =
      qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QAbstractSpinBox *>(focus);
  if (event->modifiers() == Qt::NoModifier && !typing && Quiz->TakeKey(event->key())) return;
  QWidget::keyPressEvent(event);
}

void TfrmAnaliza::ShowKeys() {
  static constexpr TKeyHelp Keys[] = {
      {"Alt+črka", "zavihek ali gumb s to podčrtano črko"},
      {"Ctrl+Tab, Ctrl+Shift+Tab", "naslednji, prejšnji zavihek"},
      {"Tab, Shift+Tab", "naslednja, prejšnja kontrola"},
      {"Z, G", "pri vaji: zadetek ali zgrešitev"},
      {"F2, Esc", "zapre analizo"},
      {"F1", "ta pomoč"},
  };
  ShowKeysHelp(*this, QStringLiteral("Tipke analize"), Keys);
}

void TfrmAnaliza::closeEvent(QCloseEvent *event) {
  tmrOsvezi->stop();
  event->accept();
  // No question waits unseen.
  Quiz->DropQuestion();
  if (chkVaja->isChecked()) emit PredictModeChanged(false);
  emit Closed();
}

void TfrmAnaliza::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) {
    if (!Placed) PlaceBesideParent();
    RefreshNow();
    if (chkVaja->isChecked()) emit PredictModeChanged(true);
  }
}

QSize TfrmAnaliza::ContentMinimum() const {
  const QMargins margins = layout()->contentsMargins();
  const int buttons = btnKorakNazaj->sizeHint().height() + layout()->spacing();
  return tabAnaliza->minimumSizeHint() +
         QSize(margins.left() + margins.right(), margins.top() + margins.bottom() + buttons);
}

void TfrmAnaliza::PlaceBesideParent() {
  Placed = true;
  QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!owner) return;
  const QScreen *screen = owner->screen();
  if (!screen) return;
  // The controls a user runs the simulation with and reads it by, as far as they are in sight.
  const QRect ownerClient(owner->mapToGlobal(QPoint(0, 0)), owner->size());
  QRect kept;
  for (const char *name : {"btnPlayPause", "btnNaprej", "btnKonec", "btnLegend", "grbRezultati"}) {
    if (const auto *control = owner->findChild<QWidget *>(QLatin1String(name)))
      kept |= QRect(control->mapToGlobal(QPoint(0, 0)), control->size()) & ownerClient;
  }
  const QSize border = frameGeometry().size() - size();
  const TAnalysisPlace place = PlaceAnalysis(screen->availableGeometry(), owner->frameGeometry(),
                                             size() + border, ContentMinimum() + border, kept);
  if (place.OwnerAt != owner->frameGeometry().topLeft()) owner->move(place.OwnerAt);
  resize(place.Frame.size() - border);
  move(place.Frame.topLeft());
}
