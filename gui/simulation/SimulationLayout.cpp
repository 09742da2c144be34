// The fixed layout of the simulation window: every control, named, at its place. Places follow
// the window's design at 8-point text and move apart only where the font needs more room, so the
// arrangement stays: processor left, cache middle, memory right, the arrows in the gaps, segment
// box and set indicator below the processor, results below the memory, buttons along the bottom.

#include "simulation/Simulation.h"

#include "simulation/CacheView.h"
#include "simulation/LayoutParts.h"
#include "simulation/MemoryView.h"
#include "simulation/ResultsBox.h"
#include "widgets/ColourPanel.h"
#include "widgets/PictureImage.h"
#include "widgets/PictureList.h"
#include "widgets/SetLabel.h"
#include "widgets/SvgPixmap.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace LayoutParts;

namespace {
constexpr int ArrowWidth = 64;
constexpr int ArrowTop = 192;
constexpr int DesignClientWidth = 772;
constexpr int DesignClientHeight = 513;
} // namespace

void TfrmSimulation::CreateControls() {
  QFont windowFont = font();
  windowFont.setPointSize(8);
  setFont(windowFont);

  lstSlikice = new TPictureList(this);
  lstSlikice->setObjectName(QStringLiteral("lstSlikice"));
  tmrStep = new QTimer(this);
  tmrStep->setObjectName(QStringLiteral("tmrStep"));

  CreateProcessorPanel();
  // The arrow between processor and cache stands in the gap right of the processor panel.
  imgCPUCache = new TPictureImage(
      *lstSlikice,
      {QString(), QString(), QStringLiteral("Prenos podatkov iz predpomnilnika v procesor"),
       QStringLiteral("Neuspešno iskanje v predpomnilniku"),
       QStringLiteral("Uspešno iskanje v predpomnilniku"),
       QStringLiteral("Prenos podatkov iz procesorja v predpomnilnik"), QString(), QString(),
       QString(), QString(), QStringLiteral("Prenos podatkov iz procesorja mimo predpomnilnika")},
      this);
  imgCPUCache->setObjectName(QStringLiteral("imgCPUCache"));
  imgCPUCache->move(pnlCPE->geometry().right() + 6, ArrowTop);
  imgCPUCache->hide();

  CacheView = new TCacheView(this, imgCPUCache->geometry().left() + ArrowWidth + 4);
  connect(CacheView->UpButton(), &QToolButton::clicked, this, &TfrmSimulation::btnCacheUpClick);
  connect(CacheView->DownButton(), &QToolButton::clicked, this, &TfrmSimulation::btnCacheDownClick);
  imgCacheMem = new TPictureImage(*lstSlikice,
                                  {QString(), QString(),
                                   QStringLiteral("Prenos podatkov iz pomnilnika v predpomnilnik"),
                                   QStringLiteral("Neuspešno iskanje v pomnilniku"),
                                   QStringLiteral("Uspešno iskanje v pomnilniku"),
                                   QStringLiteral("Prenos podatkov iz predpomnilnika v pomnilnik"),
                                   QString(), QString(), QString(), QString(), QString()},
                                  this);
  imgCacheMem->setObjectName(QStringLiteral("imgCacheMem"));
  imgCacheMem->move(CacheView->geometry().right() + 8, ArrowTop);
  imgCacheMem->hide();

  MemoryView = new TMemoryView(this, imgCacheMem->geometry().left() + ArrowWidth + 4);
  connect(MemoryView->UpButton(), &QToolButton::clicked, this, &TfrmSimulation::btnMemoryUpClick);
  connect(MemoryView->DownButton(), &QToolButton::clicked, this,
          &TfrmSimulation::btnMemoryDownClick);
  CreateSegmentBox();
  CreateSetIndicator();
  ResultsBox = new TResultsBox(
      this, QPoint(MemoryView->x(), std::max(371, MemoryView->geometry().bottom() + 9)));
  CreateButtons();

  // The memory panel and the results box share their left and right edges.
  const int memoryWidth = std::max(MemoryView->width(), ResultsBox->width());
  MemoryView->SetWidth(memoryWidth);
  ResultsBox->SetWidth(memoryWidth);
  const int clientWidth = std::max(DesignClientWidth, MemoryView->geometry().right() + 12);
  const int clientHeight = std::max({DesignClientHeight, ResultsBox->geometry().bottom() + 12,
                                     btnKonec->geometry().bottom() + 16});
  setFixedSize(clientWidth, clientHeight);
  SetTabOrder();
}

void TfrmSimulation::CreateProcessorPanel() {
  const QFont addressFont = WithSize(font(), 10, true);
  const int innerWidth = std::max(97, HexWidth(QFontMetrics(addressFont), 8) + 10);
  pnlCPE = LoweredPanel(this, "pnlCPE");
  pnlCPE->setGeometry(10, 124, innerWidth + 16, 145);
  pnlCPE->setAccessibleName(QStringLiteral("Procesor"));

  TitlePanel(pnlCPE, "Panel2", "CPE", QRect(8, 8, innerWidth, 19));
  const QFont indicatorFont = WithSize(font(), 12);
  const int indicatorHeight = std::max(20, QFontMetrics(indicatorFont).height());
  auto indicator = [&](const char *name, const char *text, int top) {
    auto *label = new QLabel(QString::fromUtf8(text), pnlCPE);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(indicatorFont);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(8, top, innerWidth, indicatorHeight);
    label->hide();
    return label;
  };
  lblIndRead = indicator("lblIndRead", "Branje", 35);
  pnlRequestedAddress = new TColourPanel(pnlCPE);
  pnlRequestedAddress->setObjectName(QStringLiteral("pnlRequestedAddress"));
  pnlRequestedAddress->setFont(addressFont);
  pnlRequestedAddress->setGeometry(8, 64, innerWidth, 41);
  pnlRequestedAddress->SetHint(QStringLiteral("Zahtevani naslov"));
  lblIndWrite = indicator("lblIndWrite", "Pisanje", 114);
}

void TfrmSimulation::CreateSegmentBox() {
  grbSegment = new QGroupBox(QStringLiteral("Segment pomnilnika"), this);
  grbSegment->setObjectName(QStringLiteral("grbSegment"));
  auto *startCaption =
      PlainLabel(grbSegment, "lblStartAddrCaption", QStringLiteral("Naslov:"), QPoint(16, 20));
  auto *sizeCaption =
      PlainLabel(grbSegment, "lblSizeCaption", QStringLiteral("Velikost:"), QPoint(16, 40));
  const int valueLeft =
      std::max(78, std::max(startCaption->geometry().right(), sizeCaption->geometry().right()) + 6);
  const int valueWidth = std::max(54, HexWidth(QFontMetrics(font()), 8) + 2);
  auto value = [&](const char *name, int top, QLabel *caption) {
    auto *label = new QLabel(QStringLiteral("$00000000"), grbSegment);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(valueLeft, top, valueWidth, caption->height());
    label->setAccessibleDescription(caption->text());
    return label;
  };
  lblStartAddr = value("lblStartAddr", 20, startCaption);
  lblSize = value("lblSize", 40, sizeCaption);
  grbSegment->setGeometry(10, 296, std::max(153, valueLeft + valueWidth + 21),
                          std::max(65, sizeCaption->geometry().bottom() + 12));
}

void TfrmSimulation::CreateSetIndicator() {
  lblSetAsociative =
      PlainLabel(this, "lblSetAsociative", QStringLiteral("Trenutni set:"), QPoint(10, 382));
  lblSetAsociative->hide();
  const int left = std::max(114, lblSetAsociative->geometry().right() + 8);
  for (int n = 0; n < static_cast<int>(SettingsLimits::MaxSets); ++n) {
    auto *label = new TSetLabel(n, this);
    label->setObjectName(QStringLiteral("sb%1").arg(n));
    label->setGeometry(left + 28 * (n % 8), n < 8 ? 376 : 404, 25, 25);
    label->hide();
  }
}

void TfrmSimulation::CreateButtons() {
  auto button = [&](const char *name, const char *caption, const QIcon &icon) {
    auto *b = new QPushButton(icon, QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setIconSize(QSize(16, 16));
    return b;
  };
  btnPlayPause = button("btnPlayPause", "&Poženi", lstSlikice->Icon(Picture::Play));
  btnNaprej = button("btnNaprej", "&Korak",
                     SvgIcon(QStringLiteral(":/simulation/glyph-step.svg"), QSize(16, 16)));
  btnKonec = button("btnKonec", "&Zapri",
                    SvgIcon(QStringLiteral(":/simulation/glyph-door.svg"), QSize(16, 16)));
  // Wide enough for either caption of the play button.
  const int playWidth = [&] {
    const int running = btnPlayPause->sizeHint().width();
    btnPlayPause->setText(QStringLiteral("&Ustavi"));
    const int stopped = btnPlayPause->sizeHint().width();
    btnPlayPause->setText(QStringLiteral("&Poženi"));
    return std::max(running, stopped);
  }();
  int left = 68;
  for (QPushButton *b : {btnPlayPause, btnNaprej, btnKonec}) {
    const int width = std::max({75, b->sizeHint().width(), b == btnPlayPause ? playWidth : 0});
    b->setGeometry(left, 472, width, std::max(25, b->sizeHint().height()));
    left += std::max(96, width + 21);
  }
  btnPlayPause->hide();

  btnLegend = new QToolButton(this);
  btnLegend->setObjectName(QStringLiteral("btnLegend"));
  btnLegend->setIcon(SvgIcon(QStringLiteral(":/simulation/glyph-info.svg"), QSize(16, 16)));
  btnLegend->setIconSize(QSize(16, 16));
  // Reached with Tab after the other controls and pressed with the space bar; a click leaves the
  // focus where it is.
  btnLegend->setFocusPolicy(Qt::TabFocus);
  btnLegend->setAccessibleName(QStringLiteral("Legenda"));
  btnLegend->setToolTip(QStringLiteral("Legenda"));
  btnLegend->setGeometry(left, 472, 25, btnKonec->height());

  // The analysis of the accesses: in the free corner above the processor, aligned with the
  // processor panel and with the tops of the two views, where it moves none of the window's parts.
  btnAnaliza = button("btnAnaliza", "&Analiza",
                      SvgIcon(QStringLiteral(":/simulation/glyph-analysis.svg"), QSize(16, 16)));
  btnAnaliza->setAccessibleName(QStringLiteral("Analiza"));
  // Pressed with Alt+A or F2 from wherever the focus is; the tab order stays the design's, and a
  // click leaves the focus on the button that steps.
  btnAnaliza->setFocusPolicy(Qt::NoFocus);
  btnAnaliza->setToolTip(QStringLiteral("Analiza dostopov (F2)"));
  btnAnaliza->setGeometry(pnlCPE->x(), CacheView->y(), std::max(75, btnAnaliza->sizeHint().width()),
                          btnKonec->height());
  connect(btnAnaliza, &QPushButton::clicked, this, &TfrmSimulation::AnalysisToggleRequested);

  // The same simulation again from its start: under the analysis button, in the same free
  // corner, and like it outside the tab order (Alt+N; Alt+Z stays the close button's).
  btnZnova = button("btnZnova", "Z&nova",
                    SvgIcon(QStringLiteral(":/simulation/glyph-restart.svg"), QSize(16, 16)));
  btnZnova->setAccessibleName(QStringLiteral("Znova"));
  btnZnova->setFocusPolicy(Qt::NoFocus);
  btnZnova->setToolTip(QStringLiteral("Ista simulacija znova od začetka, z istim semenom"));
  btnZnova->setGeometry(btnAnaliza->x(), btnAnaliza->geometry().bottom() + 7,
                        std::max(btnAnaliza->width(), btnZnova->sizeHint().width()),
                        btnKonec->height());
  connect(btnZnova, &QPushButton::clicked, this, &TfrmSimulation::Restart);
  connect(this, &TfrmSimulation::RunningChanged, btnZnova,
          [this](bool running) { btnZnova->setEnabled(!running); });

  connect(btnPlayPause, &QPushButton::clicked, this, &TfrmSimulation::btnPlayPauseClick);
  connect(btnNaprej, &QPushButton::clicked, this, &TfrmSimulation::btnNaprejClick);
  connect(btnKonec, &QPushButton::clicked, this, &TfrmSimulation::btnKonecClick);
  connect(btnLegend, &QToolButton::clicked, this, &TfrmSimulation::btnLegendClick);
  connect(tmrStep, &QTimer::timeout, this, &TfrmSimulation::tmrStepTimer);
}

void TfrmSimulation::SetTabOrder() {
  // The order of the window's design, then the paging buttons of the two views and the legend
  // button, which a keyboard user reaches last.
  QWidget *order[] = {pnlCPE,
                      CacheView,
                      MemoryView,
                      btnPlayPause,
                      btnNaprej,
                      btnKonec,
                      grbSegment,
                      ResultsBox,
                      CacheView->UpButton(),
                      CacheView->DownButton(),
                      MemoryView->UpButton(),
                      MemoryView->DownButton(),
                      btnLegend};
  for (std::size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);
}
