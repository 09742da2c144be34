// The fixed layout of the simulation window: every control, named, at its place. Places follow
// the window's design at 8-point text and move apart only where the font needs more room, so the
// arrangement stays: processor left, cache middle, memory right, the arrows in the gaps, segment
// box and set indicator below the processor, results below the memory, buttons along the bottom.

#include "Simulation.h"

#include "ColourPanel.h"
#include "PictureImage.h"
#include "PictureList.h"
#include "SetLabel.h"
#include "SvgPixmap.h"
#include "TextLabel.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {
constexpr QColor TitleBlue(0, 0, 255);
constexpr int ArrowWidth = 64;
constexpr int ArrowTop = 192;
constexpr int DesignClientWidth = 772;
constexpr int DesignClientHeight = 513;
// Rows of the cache and memory views start at this top inside their panels, 16 pixels apart.
constexpr int RowsTop = 72;
constexpr int RowPitch = 16;
constexpr int CellPitch = 17;
constexpr int CellSize = 15;

QFont WithSize(QFont font, int points, bool bold = false) {
  font.setPointSize(points);
  font.setBold(bold);
  return font;
}

void SetTextColour(QWidget *widget, QColor colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

// Width of "$" and `digits` of the widest hexadecimal digit.
int HexWidth(const QFontMetrics &metrics, int digits) {
  int widest = 0;
  for (const QChar c : QStringLiteral("0123456789ABCDEF"))
    widest = std::max(widest, metrics.horizontalAdvance(c));
  return metrics.horizontalAdvance(QLatin1Char('$')) + digits * widest;
}

QFrame *LoweredPanel(QWidget *parent, const char *name) {
  auto *panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return panel;
}

// A raised title strip in bold 10-point blue.
QLabel *TitlePanel(QWidget *parent, const char *name, const char *text, QRect place) {
  auto *title = new QLabel(QString::fromUtf8(text), parent);
  title->setObjectName(QString::fromLatin1(name));
  title->setFrameStyle(QFrame::Panel | QFrame::Raised);
  title->setAlignment(Qt::AlignCenter);
  title->setFont(WithSize(parent->font(), 10, true));
  SetTextColour(title, TitleBlue);
  title->setGeometry(place.adjusted(0, 0, 0, std::max(0, title->sizeHint().height() - 19)));
  return title;
}

QLabel *PlainLabel(QWidget *parent, const char *name, const QString &text, QPoint at) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->adjustSize();
  label->move(at);
  return label;
}

QToolButton *PagingButton(QWidget *parent, const char *name, const char *picture,
                          const char *accessibleName, QRect place) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(SvgIcon(QString::fromLatin1(picture), QSize(9, 5)));
  button->setIconSize(QSize(9, 5));
  button->setFocusPolicy(Qt::NoFocus); // a speed button takes no focus
  button->setAccessibleName(QString::fromUtf8(accessibleName));
  button->setToolTip(QString::fromUtf8(accessibleName));
  button->setGeometry(place);
  return button;
}
// The names and texts of one view panel (cache or memory).
struct TViewPanelTexts {
  const char *Panel, *TitleStrip, *Title, *PageTitle, *Up, *UpText, *Down, *DownText;
};

struct TViewPanel {
  QFrame *Panel;
  QLabel *PageTitle;
  QToolButton *Up;
  QToolButton *Down;
};

// A lowered view panel at `left`: its title strip, its page title, and the paging buttons above
// and below the 16 rows, spanning the rows' content from rowsLeft, rowsWidth wide.
TViewPanel ViewPanel(QWidget *window, const TViewPanelTexts &texts, int left, int rowsLeft,
                     int rowsWidth) {
  const int width = rowsLeft + rowsWidth + 9;
  const int downTop = RowsTop + 16 * RowPitch + 4;
  TViewPanel view{};
  view.Panel = LoweredPanel(window, texts.Panel);
  view.Panel->setGeometry(left, 8, width, downTop + 15 + 8);
  view.Panel->setAccessibleName(QString::fromUtf8(texts.Title));
  TitlePanel(view.Panel, texts.TitleStrip, texts.Title, QRect(8, 8, width - 17, 19));
  view.PageTitle = new QLabel(view.Panel);
  view.PageTitle->setObjectName(QString::fromLatin1(texts.PageTitle));
  view.PageTitle->setAlignment(Qt::AlignCenter);
  SetTextColour(view.PageTitle, TitleBlue);
  view.PageTitle->setGeometry(8, 27, width - 17, 19);
  view.Up = PagingButton(view.Panel, texts.Up, ":/simulation/triangle-up.svg", texts.UpText,
                         QRect(rowsLeft, 52, rowsWidth, 15));
  view.Down = PagingButton(view.Panel, texts.Down, ":/simulation/triangle-down.svg", texts.DownText,
                           QRect(rowsLeft, downTop, rowsWidth, 15));
  return view;
}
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

  CreateCachePanel();
  imgCacheMem = new TPictureImage(*lstSlikice,
                                  {QString(), QString(),
                                   QStringLiteral("Prenos podatkov iz pomnilnika v predpomnilnik"),
                                   QStringLiteral("Neuspešno iskanje v pomnilniku"),
                                   QStringLiteral("Uspešno iskanje v pomnilniku"),
                                   QStringLiteral("Prenos podatkov iz predpomnilnika v pomnilnik"),
                                   QString(), QString(), QString(), QString(), QString()},
                                  this);
  imgCacheMem->setObjectName(QStringLiteral("imgCacheMem"));
  imgCacheMem->move(pnlCache->geometry().right() + 8, ArrowTop);
  imgCacheMem->hide();

  CreateMemoryPanel();
  CreateSegmentBox();
  CreateSetIndicator();
  CreateResultsBox();
  CreateButtons();

  // The memory panel and the results box share their left and right edges.
  const int memoryWidth = std::max(pnlMemory->width(), grbRezultati->width());
  pnlMemory->resize(memoryWidth, pnlMemory->height());
  grbRezultati->resize(memoryWidth, grbRezultati->height());
  for (const char *name : {"Panel3", "pnlMemoryTitle"}) {
    auto *strip = pnlMemory->findChild<QLabel *>(QString::fromLatin1(name));
    strip->resize(memoryWidth - 17, strip->height());
  }
  const int clientWidth = std::max(DesignClientWidth, pnlMemory->geometry().right() + 12);
  const int clientHeight = std::max({DesignClientHeight, grbRezultati->geometry().bottom() + 12,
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

void TfrmSimulation::CreateCachePanel() {
  const QFontMetrics metrics(font());
  const int blockLeft = std::max(60, 8 + HexWidth(metrics, 6) + 4);
  const int blockWidth = std::max(70, HexWidth(metrics, 8) + 6);
  const TViewPanel view =
      ViewPanel(this,
                {"pnlCache", "Panel1", "Predpomnilnik", "pnlCacheTitle", "btnCacheUp",
                 "Prejšnja stran predpomnilnika", "btnCacheDown", "Naslednja stran predpomnilnika"},
                imgCPUCache->geometry().left() + ArrowWidth + 4, blockLeft, blockWidth);
  pnlCache = view.Panel;
  pnlCacheTitle = view.PageTitle;
  btnCacheUp = view.Up;
  btnCacheDown = view.Down;
  connect(btnCacheUp, &QToolButton::clicked, this, &TfrmSimulation::btnCacheUpClick);
  connect(btnCacheDown, &QToolButton::clicked, this, &TfrmSimulation::btnCacheDownClick);
}

void TfrmSimulation::CreateMemoryPanel() {
  const QFontMetrics metrics(font());
  const int gridLeft = std::max(72, 8 + HexWidth(metrics, 8) + 4);
  const int gridWidth = 15 * CellPitch + CellSize;
  const TViewPanel view =
      ViewPanel(this,
                {"pnlMemory", "Panel3", "Pomnilnik", "pnlMemoryTitle", "btnMemoryUp",
                 "Prejšnja stran pomnilnika", "btnMemoryDown", "Naslednja stran pomnilnika"},
                imgCacheMem->geometry().left() + ArrowWidth + 4, gridLeft, gridWidth);
  pnlMemory = view.Panel;
  pnlMemoryTitle = view.PageTitle;
  btnMemoryUp = view.Up;
  btnMemoryDown = view.Down;
  btnMemoryUp->hide();
  btnMemoryDown->hide();
  connect(btnMemoryUp, &QToolButton::clicked, this, &TfrmSimulation::btnMemoryUpClick);
  connect(btnMemoryDown, &QToolButton::clicked, this, &TfrmSimulation::btnMemoryDownClick);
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
  for (int n = 0; n < MaxSetCount; ++n) {
    auto *label = new TSetLabel(n, this);
    label->setObjectName(QStringLiteral("sb%1").arg(n));
    label->setGeometry(left + 28 * (n % 8), n < 8 ? 376 : 404, 25, 25);
    label->hide();
  }
}

void TfrmSimulation::CreateResultsBox() {
  grbRezultati = new QGroupBox(QStringLiteral("Rezultati"), this);
  grbRezultati->setObjectName(QStringLiteral("grbRezultati"));
  const QFont valueFont = WithSize(font(), 12);
  const QFontMetrics valueMetrics(valueFont);

  struct TRow {
    const char *CaptionName;
    const char *Caption;
    const char *ValueName;
  };
  const TRow rows[] = {
      {"lblAddressesCaption", "Število naslovov (pisanje):", "lblAddresses"},
      {"lblHitsCaption", "Število zadetkov v predpomnilniku:", "lblHits"},
      {"lblMemAccCaption", "Število dostopov do pomnilnika:", "lblMemAcc"},
      {"lblHitRatioCaption", "Verjetnost zadetka:", "lblHitRatio"},
      {"lblAvAccessCaption", "Povprečen čas dostopa:", "lblAvAccess"},
  };
  QLabel *captions[5];
  int captionRight = 0;
  for (int r = 0; r < 5; ++r) {
    captions[r] = PlainLabel(grbRezultati, rows[r].CaptionName, QString::fromUtf8(rows[r].Caption),
                             QPoint(16, 20 + 20 * r));
    captionRight = std::max(captionRight, captions[r]->geometry().right());
  }
  // Values end at one right edge with room for seven digits (a batch of a million addresses).
  const int valueRight =
      std::max(246, captionRight + 6 + valueMetrics.horizontalAdvance(QStringLiteral("8888888")));
  const int valueHeight = std::max(20, valueMetrics.height());
  QLabel *values[5];
  for (int r = 0; r < 5; ++r) {
    auto *label = new QLabel(QStringLiteral("0"), grbRezultati);
    label->setObjectName(QString::fromLatin1(rows[r].ValueName));
    label->setFont(valueFont);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // From just right of its own caption, so that a long figure has all the room there is.
    const int left = captions[r]->geometry().right() + 4;
    label->setGeometry(left, 16 + 20 * r + (20 - valueHeight) / 2 - 1, valueRight - left + 1,
                       valueHeight);
    label->setAccessibleDescription(captions[r]->text());
    values[r] = label;
  }
  lblAddresses = values[0];
  lblHits = values[1];
  lblMemAcc = values[2];
  lblHitRatio = values[3];
  lblAvAccess = values[4];
  lblAvAccessCaption = captions[4];

  lblWriteAccesses = new QLabel(QStringLiteral("(0)"), grbRezultati);
  lblWriteAccesses->setObjectName(QStringLiteral("lblWriteAccesses"));
  lblWriteAccesses->setFont(valueFont);
  lblWriteAccesses->setAccessibleDescription(QStringLiteral("Število pisanj"));
  const int writesWidth = valueMetrics.horizontalAdvance(QStringLiteral("(8888888)")) + 2;
  lblWriteAccesses->setGeometry(valueRight + 7, lblAddresses->y(), writesWidth, valueHeight);

  // Room below the last row for a message in two lines of small text (an access time that is
  // not a whole number).
  const int height = std::max(123, lblAvAccess->y() + 2 * QFontMetrics(font()).lineSpacing() + 10);
  grbRezultati->setGeometry(pnlMemory->x(), std::max(371, pnlMemory->geometry().bottom() + 9),
                            std::max(351, lblWriteAccesses->geometry().right() + 8), height);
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
  btnLegend->setFocusPolicy(Qt::NoFocus);
  btnLegend->setAccessibleName(QStringLiteral("Legenda"));
  btnLegend->setToolTip(QStringLiteral("Legenda"));
  btnLegend->setGeometry(left, 472, 25, btnKonec->height());

  connect(btnPlayPause, &QPushButton::clicked, this, &TfrmSimulation::btnPlayPauseClick);
  connect(btnNaprej, &QPushButton::clicked, this, &TfrmSimulation::btnNaprejClick);
  connect(btnKonec, &QPushButton::clicked, this, &TfrmSimulation::btnKonecClick);
  connect(btnLegend, &QToolButton::clicked, this, &TfrmSimulation::btnLegendClick);
  connect(tmrStep, &QTimer::timeout, this, &TfrmSimulation::tmrStepTimer);
}

void TfrmSimulation::SetTabOrder() {
  QWidget *order[] = {pnlCPE,    pnlCache, pnlMemory,  btnPlayPause,
                      btnNaprej, btnKonec, grbSegment, grbRezultati};
  for (std::size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);
}

// The rows of a view stand in two containers, the address labels in one and the slots or cells
// in the other: a widget repaints by walking its siblings, and 256 cells as siblings of the
// labels would make every new row address repaint them all.
namespace {
QWidget *RowContainer(QWidget *panel, const char *name, const char *accessibleName, QRect place) {
  auto *container = new QWidget(panel);
  container->setObjectName(QString::fromLatin1(name));
  container->setAccessibleName(QString::fromUtf8(accessibleName));
  container->setGeometry(place);
  return container;
}
} // namespace

void TfrmSimulation::CreateCacheView() {
  const int rows = static_cast<int>(std::min<std::uint32_t>(FModel->BlockCount, 16));
  const QRect firstBlock = btnCacheUp->geometry();
  const int rowHeight = QFontMetrics(font()).height();
  QWidget *labels = RowContainer(pnlCache, "pnlCacheAddrs", "Naslovi v predpomnilniku",
                                 QRect(8, RowsTop, firstBlock.left() - 10, 16 * RowPitch));
  QWidget *blocks =
      RowContainer(pnlCache, "pnlCacheBlocks", "Bloki predpomnilnika",
                   QRect(firstBlock.left(), RowsTop, firstBlock.width(), 16 * RowPitch));
  for (int i = 0; i < rows; ++i) {
    auto *label = new TTextLabel(labels);
    label->setObjectName(QStringLiteral("lblCacheAddr%1").arg(i));
    label->setToolTip(QStringLiteral("Naslov v predpomnilniku"));
    label->setAccessibleDescription(QStringLiteral("Naslov v predpomnilniku"));
    label->setGeometry(0, 1 + RowPitch * i, labels->width(), rowHeight);
    CacheAddrLabels.append(label);

    auto *panel = new TColourPanel(blocks);
    panel->setObjectName(QStringLiteral("pnlCacheBlock%1").arg(i));
    panel->setGeometry(0, RowPitch * i, firstBlock.width(), CellSize);
    CacheBlockPanels.append(panel);
  }
}

void TfrmSimulation::CreateMemoryView() {
  const std::uint32_t rowBytes = 16 * FModel->Settings.BlockSize;
  const int rows =
      static_cast<int>(std::min<std::uint32_t>(FModel->Settings.MemorySize / rowBytes, 16));
  const QRect firstRow = btnMemoryUp->geometry();
  const int rowHeight = QFontMetrics(font()).height();
  QWidget *labels = RowContainer(pnlMemory, "pnlMemoryAddrs", "Naslovi v pomnilniku",
                                 QRect(8, RowsTop, firstRow.left() - 10, 16 * RowPitch));
  QWidget *grid = RowContainer(pnlMemory, "pnlMemoryBlocks", "Bloki pomnilnika",
                               QRect(firstRow.left(), RowsTop, firstRow.width(), 16 * RowPitch));
  for (int r = 0; r < rows; ++r) {
    auto *label = new TTextLabel(labels);
    label->setObjectName(QStringLiteral("lblMemoryAddr%1").arg(r));
    label->setToolTip(QStringLiteral("Naslov v pomnilniku"));
    label->setAccessibleDescription(QStringLiteral("Naslov v pomnilniku"));
    label->setGeometry(0, 1 + RowPitch * r, labels->width(), rowHeight);
    MemoryAddrLabels.append(label);
    for (int c = 0; c < 16; ++c) {
      auto *cell = new TColourPanel(grid);
      cell->setObjectName(QStringLiteral("shpMemoryBlock%1").arg(16 * r + c));
      cell->setGeometry(CellPitch * c, RowPitch * r, CellSize, CellSize);
      MemoryCells.append(cell);
    }
  }
}
