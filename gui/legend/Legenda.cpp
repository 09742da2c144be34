/*
 * Builds a small fixed-size window from two tables: rows with arrow pictures above a dividing line
 * and rows with coloured cells below it, each with its text. CreateControls places the rows by the
 * tables' coordinates, measures the texts, and only then sizes the frame and the window to hold
 * them. The global frmLegenda is cleared when the window closes or is destroyed, so that it does
 * not point to a window that is gone.
 */
#include "legend/Legenda.h"

#include "AppWindows.h"
#include "widgets/ColourPanel.h"
#include "widgets/FitOnScreen.h"
#include "widgets/Resources.h"
#include "widgets/SvgPixmap.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

namespace {
constexpr int PictureLeft = 12;
constexpr int TextLeft = 102;

// One arrow row; Top is in pixels from the top of the frame. AccessibleName and Text are UTF-8,
// the object names and the path plain Latin-1.
struct TBarRow {
  const char *Name;
  const char *Picture;
  const char *AccessibleName;
  int Top;
  const char *LabelName;
  const char *Text;
};

const TBarRow BarRows[] = {
    {"Image1", ":/simulation/legend-red.svg", "Rdeča puščica", 12, "Label1",
     "...   neuspešno iskanje"},
    {"Image2", ":/simulation/legend-blue.svg", "Modra puščica", 38, "Label2",
     "...   uspešno iskanje"},
    {"Image3", ":/simulation/legend-green.svg", "Zelena puščica", 64, "Label3",
     "...   prenos podatkov"},
};

// One cell row: a filled box with CellText inside, and Text beside it.
struct TCellRow {
  const char *Name;
  QColor Fill;
  const char *CellText;
  const char *AccessibleName;
  int Top;
  const char *LabelName;
  const char *Text;
};

// The colours of the cells are the legend's own shades of the cache view's fills.
const TCellRow CellRows[] = {
    {"Image6", QColor(0xFF, 0xFF, 0xFF), "", "Bel blok", 100, "Label4", "...   prazen blok"},
    {"Image4", QColor(0x7B, 0xFF, 0xFF), "$00000000", "Svetlo moder blok", 126, "Label5",
     "...   poln blok"},
    {"Image5", QColor(0x00, 0xCE, 0xCE), "$00000020", "Temno turkizen blok", 152, "Label6",
     "...   poln in spremenjen blok"},
};
} // namespace

TfrmLegenda::TfrmLegenda(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmLegenda"));
  // Comes before CreateControls, which loads its pictures from resource paths (":/...").
  InitResources();
  // Closing deletes the object, so it must be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Legenda"));
  QFont windowFont = font();
  windowFont.setPointSize(8);
  // Set before the controls exist, as their sizes are measured with the font they take from the
  // window.
  setFont(windowFont);
  // No control takes the focus: the keys reach the window.
  setFocusPolicy(Qt::StrongFocus);
  CreateControls();
  // Comes last, since the window has its final size only after CreateControls.
  FitOnScreen(*this);
}

TfrmLegenda::~TfrmLegenda() {
  // Covers a window destroyed without being closed, as when its parent goes. The comparison leaves
  // the pointer alone if it already names another window.
  if (frmLegenda == this) frmLegenda = nullptr;
}

void TfrmLegenda::CreateControls() {
  auto *pictureFrame = new QFrame(this);
  pictureFrame->setObjectName(QStringLiteral("y"));
  pictureFrame->setFrameStyle(QFrame::Box |
                              QFrame::Sunken); // a groove: lowered outside, raised inside

  int textRight = 0;
  auto addText = [&](const char *name, const char *text, int top, int height) {
    auto *label = new QLabel(QString::fromUtf8(text), pictureFrame);
    label->setObjectName(QString::fromLatin1(name));
    // The label needs its real size before it is centred and before its right edge is measured. A
    // label of 9 in a row of 13 moves down by 2; one higher than the row starts at the row's top.
    label->adjustSize();
    // Centred on the picture's row, starting at its top.
    label->move(TextLeft, top + std::max(0, (height - label->height()) / 2));
    textRight = std::max(textRight, label->geometry().right());
    return label;
  };

  for (const TBarRow &row : BarRows) {
    auto *image = new QLabel(pictureFrame);
    image->setObjectName(QString::fromLatin1(row.Name));
    image->setPixmap(SvgPixmap(QString::fromLatin1(row.Picture), QSize(46, 13)));
    image->setGeometry(PictureLeft, row.Top, 46, 13);
    image->setAccessibleName(QString::fromUtf8(row.AccessibleName));
    addText(row.LabelName, row.Text, row.Top, 13);
  }

  auto *bevel = new QFrame(pictureFrame);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);

  for (const TCellRow &row : CellRows) {
    auto *cell = new TColourPanel(pictureFrame);
    cell->setObjectName(QString::fromLatin1(row.Name));
    cell->SetLook(row.Fill, Qt::black, QString::fromLatin1(row.CellText));
    cell->setAccessibleName(QString::fromUtf8(row.AccessibleName));
    // Wide enough for the text at the font in use with 3 pixels to spare on each side; the minimum
    // of 70 also gives the cell without text its width.
    const int width = std::max(70, cell->fontMetrics().horizontalAdvance(cell->Text()) + 6);
    cell->setGeometry(PictureLeft, row.Top, width, std::max(15, cell->fontMetrics().height() + 2));
    addText(row.LabelName, row.Text, row.Top, cell->height());
  }

  // The given sizes are minimums: larger fonts push the window wider and higher, so no text is cut
  // off.
  const int clientWidth = std::max(255, textRight + 12);
  // The last row is found by its object name, so "Label6" must remain the name in the last entry
  // of CellRows; findChild gives null for a name it does not find.
  const int clientHeight =
      std::max(179, findChild<QLabel *>(QStringLiteral("Label6"))->geometry().bottom() + 14);
  // Lies between the two groups: the last arrow ends at 64 + 13 = 77 and the first cell starts at
  // 100.
  bevel->setGeometry(8, 88, clientWidth - 16, 2);
  pictureFrame->setGeometry(0, 0, clientWidth, clientHeight);
  setFixedSize(clientWidth, clientHeight);
}

void TfrmLegenda::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Escape:
    // Goes through closeEvent, just as the title bar's button does.
    close();
    return;
  default:
    QWidget::keyPressEvent(event);
  }
}

void TfrmLegenda::closeEvent(QCloseEvent *event) {
  // Cleared at once, because the deletion that follows a close is deferred and the pointer would
  // name a closed window until then.
  if (frmLegenda == this) frmLegenda = nullptr;
  event->accept();
}
