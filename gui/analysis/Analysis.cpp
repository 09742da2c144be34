#include "Analysis.h"

#include "AddressSection.h"
#include "CacheModel.h"
#include "ChartSection.h"
#include "HistorySection.h"
#include "KeysHelp.h"
#include "PaceSection.h"
#include "ReplacementSection.h"
#include "SummarySection.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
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

  tabAnaliza = new QTabWidget(this);
  tabAnaliza->setObjectName(QStringLiteral("tabAnaliza"));
  tabAnaliza->setAccessibleName(QStringLiteral("Razdelki analize"));
  History = new THistorySection(model);
  auto *pace = new TPaceSection;
  tabAnaliza->addTab(new TAddressSection(model), QStringLiteral("Naslov"));
  tabAnaliza->addTab(new TReplacementSection(model), QStringLiteral("Zamenjava"));
  tabAnaliza->addTab(History, QStringLiteral("Zgodovina"));
  tabAnaliza->addTab(new TChartSection(model, Series), QStringLiteral("Potek"));
  tabAnaliza->addTab(pace, QStringLiteral("Hitrost"));
  tabAnaliza->addTab(new TSummarySection(model, Series, seed), QStringLiteral("Povzetek"));

  btnKorakNazaj = new QPushButton(QStringLiteral("Korak nazaj"), this);
  btnKorakNazaj->setObjectName(QStringLiteral("btnKorakNazaj"));
  btnKorakNazaj->setToolTip(QStringLiteral("Prekliče zadnji polkorak simulacije."));
  btnKorakNaprej = new QPushButton(QStringLiteral("Korak naprej"), this);
  btnKorakNaprej->setObjectName(QStringLiteral("btnKorakNaprej"));
  btnKorakNaprej->setToolTip(QStringLiteral("Naredi en polkorak simulacije."));

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnKorakNazaj);
  buttons->addWidget(btnKorakNaprej);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(tabAnaliza, 1);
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

  resize(660, 540);
  UpdateButtons();
}

TfrmAnaliza::~TfrmAnaliza() = default;

TAnalysisSection *TfrmAnaliza::CurrentSection() const {
  return static_cast<TAnalysisSection *>(tabAnaliza->currentWidget());
}

void TfrmAnaliza::Follow() {
  UpdateButtons();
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
}

void TfrmAnaliza::RefreshNow() {
  tmrOsvezi->stop();
  ChangePending = false;
  SinceRefresh.start();
  CurrentSection()->Refresh();
}

void TfrmAnaliza::SetRunning(bool running) {
  Running = running;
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
  QWidget::keyPressEvent(event);
}

void TfrmAnaliza::ShowKeys() {
  static constexpr TKeyHelp Keys[] = {
      {"Alt+črka", "zavihek ali gumb s to podčrtano črko"},
      {"Ctrl+Tab, Ctrl+Shift+Tab", "naslednji, prejšnji zavihek"},
      {"Tab, Shift+Tab", "naslednja, prejšnja kontrola"},
      {"F2, Esc", "zapre analizo"},
      {"F1", "ta pomoč"},
  };
  ShowKeysHelp(*this, QStringLiteral("Tipke analize"), Keys);
}

void TfrmAnaliza::closeEvent(QCloseEvent *event) {
  tmrOsvezi->stop();
  event->accept();
  emit Closed();
}

void TfrmAnaliza::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) {
    if (!Placed) PlaceBesideParent();
    RefreshNow();
  }
}

void TfrmAnaliza::PlaceBesideParent() {
  Placed = true;
  const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!owner) return;
  const QScreen *screen = owner->screen();
  if (!screen) return;
  const QRect free = screen->availableGeometry();
  const QRect beside = owner->frameGeometry();
  const QSize size = frameGeometry().size();
  QPoint at(beside.right() + 1, beside.top());
  if (at.x() + size.width() > free.right() + 1) at.setX(beside.left() - size.width());
  at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - size.width())));
  at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - size.height())));
  move(at);
}
