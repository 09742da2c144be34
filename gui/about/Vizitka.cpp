/*
 * Builds a small dialog of fixed size whose widgets sit at design coordinates. The constructor
 * creates each widget under the panel or window that owns it, hands its rectangle to one shared
 * layout object, and applies that layout only after the last widget has been placed. A click on
 * the button and the Esc key both end in BitBtn1Click, which accepts the dialog.
 */
#include "about/Vizitka.h"

#include "AppWindows.h"
#include "widgets/FitOnScreen.h"
#include "widgets/FixedLayout.h"
#include "widgets/LinkLabel.h"
#include "widgets/LogoPicture.h"
#include "widgets/Resources.h"
#include "widgets/SvgPicture.h"
#include "widgets/SvgPixmap.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

const QString ProgramName = QStringLiteral("Predpomnilnik");
const QString AuthorName = QStringLiteral("Ekipa Predpomnilnik");
const QString OwnershipNotice = QStringLiteral("© 2026, vse pravice pridržane.");
const QString EmailAddress = QStringLiteral("predpomnilnik@example.org");

const QColor Maroon(128, 0, 0);

// Design: a client area of 247 x 201 pixels at an 8-point font.
const QSize ClientDesign(247, 201);

QFrame *NewPanel(const char *name, QWidget *parent) {
  auto *panel = new QFrame(parent);
  panel->setObjectName(QLatin1String(name));
  // Raised outer line, lowered inner line.
  panel->setFrameStyle(QFrame::Box | QFrame::Raised);
  panel->setLineWidth(1);
  return panel;
}

QLabel *NewLabel(const char *name, const QString &text, QWidget *parent,
                 const QColor &colour = Qt::black) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  QPalette colours = label->palette();
  // Only the active and inactive groups take the colour: the text looks the same when the window
  // loses focus, while a disabled label keeps the palette's own disabled colour.
  colours.setColor(QPalette::Active, QPalette::WindowText, colour);
  colours.setColor(QPalette::Inactive, QPalette::WindowText, colour);
  label->setPalette(colours);
  return label;
}

} // namespace

TfrmVizitka::TfrmVizitka(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  // Comes before any picture is created, because a ":/settings" path resolves only once its
  // resource file is registered.
  InitResources();
  setObjectName(QStringLiteral("frmVizitka"));
  setWindowTitle(QStringLiteral("Vizitka"));
  // The design rectangles assume this point size, and the child widgets inherit the font from the
  // window.
  QFont windowFont = font();
  windowFont.setPointSize(8);
  setFont(windowFont);

  TFixedLayout layout;

  QFrame *panel1 = NewPanel("Panel1", this);
  layout.Place(panel1, {4, 4, 238, 69});
  auto *logo = new TLogoPicture(ProgramName, panel1);
  logo->setObjectName(QStringLiteral("Image3"));
  logo->setAccessibleName(QStringLiteral("Logotip: ") + ProgramName);
  // Counted from the panel's corner, not the window's: 51 + 135 leaves 52 of the panel's 238 on
  // the right, so the logo is centred to within one unit.
  layout.Place(logo, {51, 8, 135, 30});
  QLabel *version = NewLabel("Label1", QStringLiteral("Inačica 1.1"), panel1);
  version->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  layout.Place(version, {8, 43, 221, 16});

  QFrame *panel2 = NewPanel("Panel2", this);
  layout.Place(panel2, {4, 80, 238, 77});
  // The cubes stand to the left of the author's name and the notice, which share their height.
  auto *cubes = new TSvgPicture(QStringLiteral(":/settings/cubes.svg"), panel2);
  cubes->setObjectName(QStringLiteral("Image4"));
  cubes->setAccessibleName(
      QStringLiteral("Tri zložene kocke: rumena zgoraj, modra in rdeča spodaj"));
  layout.Place(cubes, {10, 9, 34, 33});
  QLabel *author = NewLabel("LMDSimpleLabel3", AuthorName, panel2, Maroon);
  layout.Place(author, {54, 11, 178, 16});
  QLabel *notice = NewLabel("LMDSimpleLabel1", OwnershipNotice, panel2);
  layout.Place(notice, {54, 27, 178, 16});
  auto *envelope = new TSvgPicture(QStringLiteral(":/settings/envelope.svg"), panel2);
  envelope->setObjectName(QStringLiteral("Image2"));
  envelope->setAccessibleName(QStringLiteral("Ovojnica"));
  layout.Place(envelope, {16, 53, 16, 13});
  QLabel *emailCaption = NewLabel("LMDSimpleLabel2", QStringLiteral("E-pošta:"), panel2);
  layout.Place(emailCaption, {43, 51, 56, 16});
  lblEmail = new TLinkLabel(EmailAddress, QUrl(QStringLiteral("mailto:") + EmailAddress), panel2);
  lblEmail->setObjectName(QStringLiteral("LMDSimpleLabel4"));
  lblEmail->setAccessibleName(QStringLiteral("E-poštni naslov: ") + EmailAddress);
  lblEmail->setAccessibleDescription(QStringLiteral("Odpre poštni program"));
  layout.Place(lblEmail, {103, 51, 129, 16});
  // The caption has no "&", so this adds no shortcut key; it ties the caption to the link for
  // assistive tools.
  emailCaption->setBuddy(lblEmail);

  btnOk = new QPushButton(QStringLiteral("V redu"), this);
  btnOk->setObjectName(QStringLiteral("BitBtn1"));
  btnOk->setIcon(SvgIcon(QStringLiteral(":/settings/check.svg"), QSize(16, 16),
                         QStringLiteral(":/settings/check-disabled.svg")));
  btnOk->setIconSize({16, 16});
  btnOk->setDefault(true);
  layout.Place(btnOk, {84, 168, 75, 25});
  connect(btnOk, &QPushButton::clicked, this, &TfrmVizitka::BitBtn1Click);

  layout.Apply();
  // The client size is scaled by the same layout object as the rectangles, so window and contents
  // keep their proportions.
  setFixedSize(layout.Scaled(ClientDesign));
  FitOnScreen(*this);
  // The link was created before the button and would otherwise come first in the tab order.
  setTabOrder(btnOk, lblEmail);
  btnOk->setFocus();
}

TfrmVizitka::~TfrmVizitka() {
  // Clears the reference only when it points to this window, so destroying one instance leaves a
  // reference to another intact.
  if (frmVizitka == this) frmVizitka = nullptr;
}

void TfrmVizitka::BitBtn1Click() {
  accept();
}

void TfrmVizitka::keyPressEvent(QKeyEvent *event) {
  if (event->matches(QKeySequence::Cancel)) {
    // Without this, QDialog would treat Esc as a rejection; going through the button gives the
    // accepted result, as a click does.
    btnOk->click();
    return;
  }
  QDialog::keyPressEvent(event);
}
