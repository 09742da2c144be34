/*
 * Builds the settings window, keeps the record Settings in step with its controls, and opens the
 * windows that run on those settings. The constructor creates the groups, fills them from
 * Settings, lays them out and only then connects them. From then on the controls write their own
 * fields: the arrows go through StepSize, which also rewrites the labels, and the choices that
 * decide what else can be used go through ApplyEnabling. OpenSimulation commits the spin boxes and
 * checks the settings before it shows the simulation. ModalOpen is shared by the commands, so that
 * none of those testing it starts while a modal window is open.
 */
#include "settings/Main.h"

#include "AppWindows.h"
#include "about/Vizitka.h"
#include "compare/Comparison.h"
#include "hierarchy/HierarchyWindow.h"
#include "settings/ReplacementLabels.h"
#include "settings/SettingsFaultText.h"
#include "settings/Ways.h"
#include "simulation/Simulation.h"
#include "widgets/ArrowButton.h"
#include "widgets/FitOnScreen.h"
#include "widgets/FixedLayout.h"
#include "widgets/RadioTabStop.h"
#include "widgets/Resources.h"
#include "widgets/SpinEdit.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

#include <limits>

namespace L = SettingsLimits;

namespace {

// The design: a client area (below the menu bar) of 687 x 526 pixels at an 8-point font, and
// the replacement group's four later policies as rows of its own below its first three. Inside a
// group box the controls stand in rows 24 pixels apart, all centred on the same line.
constexpr int RowTop(int row) {
  // Row 1 starts 24 pixels from the top of its group box and row 5 at 120; rows count from 1,
  // which leaves row 0 to the box's title.
  return 24 * row;
}
constexpr int FirstReplacementRows = 3;
// The groups below the replacement group in its column, and the buttons below both columns,
// stand lower by the rows it has gained.
constexpr int ReplacementGrowth = RowTop(ReplacementCount - FirstReplacementRows);
// With seven policies the replacement group gains 24 * (7 - 3) = 96 pixels, so the client area is
// 687 x 622.
const QSize ClientDesign(687, 526 + ReplacementGrowth);
// The differing offsets make up for the differing heights: in row 1 a radio button spans 21 to 41
// and a label 23 to 39, both centred on 31, and an arrow spans 24 to 37, half a pixel off. A new
// height here needs a new offset.
QRect RadioRect(int left, int row, int width) {
  return {left, RowTop(row) - 3, width, 20};
}
QRect LabelRect(int left, int row, int width) {
  return {left, RowTop(row) - 1, width, 16};
}
// Takes the right edge, not the left, as the values are right-aligned before their arrows:
// ValueRect(178, 4, 36) spans 142 to 178.
QRect ValueRect(int right, int row, int width) {
  return {right - width, RowTop(row) - 1, width, 16};
}
QRect ArrowRect(int left, int row) {
  return {left, RowTop(row), 14, 13};
}
// The right edge is fixed at 265 so that spin boxes of different widths line up: a width of 57
// starts at 208, one of 77 at 188. The unit labels follow at 272.
QRect SpinRect(int width, int row) {
  return {265 - width, RowTop(row) - 4, width, 21};
}
QRect EditRect(int row) {
  return {188, RowTop(row) - 4, 45, 21};
}

// With a trace loaded the address group holds six rows in the room of five, 21 pixels apart and
// as far from the frame above as below.
constexpr int TracedRowTop(int row) {
  return 23 + 21 * (row - 1);
}
// A control's design moved from its row to another row of the group with a trace.
QRect ToTracedRow(const QRect &plain, int plainRow, int tracedRow) {
  // Only the difference of the row tops is applied, so a control keeps its own offset within the
  // row: row 4 to row 4 moves up by 96 - 86 = 10, row 5 to row 6 down by 128 - 120 = 8.
  return plain.translated(0, TracedRowTop(tracedRow) - RowTop(plainRow));
}

// Every text a value label can show that is wider than its others, so that the layout leaves room.
const QStringList SizeTexts{QStringLiteral("512 kb"), QStringLiteral("256 Mb")};
const QStringList BlockTexts{QStringLiteral("512 b"), QStringLiteral("16 kb")};
const QStringList WordTexts{QStringLiteral("256 bit")};
const QStringList LineTexts{QStringLiteral("16384 besed"), QStringLiteral("4 besede")};
// A file may hold more sets than the arrows reach, up to the largest cache's block count.
const QStringList SetsTexts{QStringLiteral("16"), QStringLiteral("32768")};
const QStringList WaysTexts{QStringLiteral("= 32768 poti")};
const QStringList SegTexts{QStringLiteral("256 kb")};

QRadioButton *NewRadio(const char *name, const QString &text, QWidget *parent) {
  auto *radio = new QRadioButton(text, parent);
  radio->setObjectName(QLatin1String(name));
  return radio;
}

QLabel *NewLabel(const char *name, const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

// Starts without text, which WriteValueLabel supplies through ShowValue; the right alignment keeps
// the gap to the arrows the same for short and long values.
QLabel *NewValueLabel(const char *name, QWidget *parent) {
  QLabel *label = NewLabel(name, {}, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QGroupBox *NewGroupBox(const char *name, const QString &title, QWidget *parent) {
  auto *group = new QGroupBox(title, parent);
  group->setObjectName(QLatin1String(name));
  return group;
}

// A pair of arrow buttons for one value; what names the value in "Zmanjšaj ..." / "Povečaj ...".
void NewArrowPair(TArrowButton *&halve, TArrowButton *&twice, const char *halveName,
                  const char *twiceName, const QString &what, QWidget *parent) {
  // The parameters are references to the window's members, so these assignments set the members
  // themselves; the parent owns the buttons. The left arrow halves and the right one doubles, once
  // ConnectControls has tied them to their handlers.
  halve = new TArrowButton(TArrowButton::TDirection::Left, parent);
  halve->setObjectName(QLatin1String(halveName));
  halve->setAccessibleName(QStringLiteral("Zmanjšaj ") + what);
  twice = new TArrowButton(TArrowButton::TDirection::Right, parent);
  twice->setObjectName(QLatin1String(twiceName));
  twice->setAccessibleName(QStringLiteral("Povečaj ") + what);
}

void PlaceArrowPair(TFixedLayout &layout, TArrowButton *halve, TArrowButton *twice, int left,
                    int row) {
  layout.Place(halve, ArrowRect(left, row));
  layout.Place(twice, ArrowRect(left + 14, row));
}

QLineEdit *NewEdit(const char *name, const QString &accessibleName, QWidget *parent) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  // QLineEdit stops at 32767 characters by default and would cut a longer text, and the cut text
  // would then go on into Settings.
  edit->setMaxLength(std::numeric_limits<int>::max());
  edit->setAccessibleName(accessibleName);
  return edit;
}

TSpinEdit *NewSpin(const char *name, int minimum, int maximum, int arrowStep,
                   const QString &accessibleName, QWidget *parent) {
  auto *spin = new TSpinEdit(minimum, maximum, arrowStep, minimum, parent);
  spin->setObjectName(QLatin1String(name));
  spin->setAccessibleName(accessibleName);
  return spin;
}

// Writes a value label and its accessible name, which also says what the value is.
void ShowValue(QLabel *label, const QString &what, const QString &text) {
  label->setText(text);
  label->setAccessibleName(what + QStringLiteral(": ") + text);
}

// The fold runs setEnabled on each argument in turn, so one call takes labels, arrows and spin
// boxes of different types together.
template <class... TWidgets> void SetEnabled(bool enabled, TWidgets *...widgets) {
  (widgets->setEnabled(enabled), ...);
}

} // namespace

// The order of the steps matters: the Create methods make the controls that FormCreate fills,
// Layout.Apply measures the filled texts, and ConnectControls and SetTabOrder need the controls to
// exist. The explicit window flags give the dialog a title bar with minimise and maximise buttons.
TfrmMain::TfrmMain(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
  InitResources();
  frmMain = this;
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Simulacija delovanja predpomnilnika"));
  QFont windowFont = font();
  windowFont.setPointSize(8);
  setFont(windowFont);

  CreateMenu();
  Client = new QWidget(this);
  Client->setObjectName(QStringLiteral("Client"));
  CreateOrganisationGroup(Layout);
  CreateReplacementGroup(Layout);
  CreateWritePolicyGroup(Layout);
  CreateTimesGroup(Layout);
  CreateSizesGroup(Layout);
  CreateAddressGroup(Layout);
  CreateRunModeGroup(Layout);
  CreateButtons(Layout);
  FormCreate(); // the value labels have their texts before the layout measures them
  Layout.Apply();
  ArrangeAddressGroup();
  // Connected only now, so that the values FormCreate has put in have run none of the handlers set
  // here.
  ConnectControls();
  SetTabOrder();
  TabToSelectedRadio(this);

  // No Qt layout manages the window, so the menu bar and the client area below it are placed by
  // hand from the menu's own height and the scaled design.
  const int menuHeight = mnuGlavni->sizeHint().height();
  const QSize client = Layout.Scaled(ClientDesign);
  mnuGlavni->setGeometry(0, 0, client.width(), menuHeight);
  Client->setGeometry(0, menuHeight, client.width(), client.height());
  setMinimumSize(client.width(), menuHeight + client.height());
  resize(minimumSize());
  FitOnScreen(*this);
}

TfrmMain::~TfrmMain() {
  // Cleared only when it still points here: a window created later has put its own address in
  // frmMain, and that must survive this one.
  if (frmMain == this) frmMain = nullptr;
}

// Shows Settings in the controls. The settings' enumerators serve as indexes, so the buttons in
// each array must stand in the order of their enumerators' values; a button out of place would
// show another choice than the one stored.
void TfrmMain::FormCreate() {
  QRadioButton *const organizations[] = {rbDirect, rbAssociative, rbSetAssociative};
  const auto replacements = ReplacementRadios();
  QRadioButton *const writeHits[] = {rbMP_WriteThrough, rbMP_WriteBack};
  QRadioButton *const writeMisses[] = {rbMP_WriteAllocate, rbMP_WriteAround};
  QRadioButton *const patterns[] = {rbNakljucno, rbZaporedno, rbDelnoZaporedno};
  QRadioButton *const runModes[] = {rbKoracno, rbAvtkoracno, rbAvtomatskoAnim, rbAvtomatsko};
  // Copied first: a radio button or box that is already connected writes its field as it changes.
  const TSimSettings shown = Settings;
  organizations[shown.Organization]->setChecked(true);
  replacements[shown.Replacement]->setChecked(true);
  writeHits[shown.WriteHit]->setChecked(true);
  writeMisses[shown.WriteMiss]->setChecked(true);
  patterns[shown.AddressPattern]->setChecked(true);
  runModes[shown.RunMode]->setChecked(true);
  spnWritePercent->setValue(shown.WritePercent);
  spnKorak->setValue(shown.StepInterval);
  spnNaslovov->setValue(shown.AddressCount);
  edtDostopPom->setText(QString::fromStdString(shown.MemAccessTime));
  edtDostopPredP->setText(QString::fromStdString(shown.CacheAccessTime));
  // The labels and the enabling are derived from Settings, not from the controls, and therefore
  // come after it has its values back.
  Settings = shown;
  for (const TSizeSetting &size : SizeSettings)
    WriteValueLabel(size.Field);
  ApplyEnabling();
}

void TfrmMain::CreateMenu() {
  mnuGlavni = new QMenuBar(this);
  mnuGlavni->setObjectName(QStringLiteral("MainMenu1"));
  miSimulacija = mnuGlavni->addAction(QStringLiteral("&Simulacija"));
  miSimulacija->setObjectName(QStringLiteral("miSimulacija"));
  miVizitka = mnuGlavni->addAction(QStringLiteral("&Vizitka"));
  miVizitka->setObjectName(QStringLiteral("miVizitka"));
  miVizitka->setShortcut(Qt::Key_F1);

  // Its letters are its own: the window's are S (Simulacija), V (Vizitka) and K (Konec).
  mnuOrodja = mnuGlavni->addMenu(QStringLiteral("&Orodja"));
  mnuOrodja->setObjectName(QStringLiteral("mnuOrodja"));
  const auto item = [this](const char *name, const QString &text) {
    QAction *action = mnuOrodja->addAction(text);
    action->setObjectName(QLatin1String(name));
    return action;
  };
  // Each & letter must occur once in this menu, or its key would no longer pick one entry
  // directly: s, V, g, n, r, P, H, j and k are taken.
  mnuOdpriSled = item("mnuOdpriSled", QStringLiteral("Odpri &sled ..."));
  mnuVnesiNaslove = item("mnuVnesiNaslove", QStringLiteral("&Vnesi naslove ..."));
  mnuIzPrograma = item("mnuIzPrograma", QStringLiteral("Iz pro&grama ..."));
  mnuOdpriNastavitve = item("mnuOdpriNastavitve", QStringLiteral("Odpri &nastavitve ..."));
  mnuShraniNastavitve = item("mnuShraniNastavitve", QStringLiteral("Sh&rani nastavitve ..."));
  mnuOrodja->addSeparator();
  mnuPrimerjava = item("mnuPrimerjava", QStringLiteral("&Primerjava konfiguracij ..."));
  mnuHierarhija = item("mnuHierarhija", QStringLiteral("&Hierarhija predpomnilnikov ..."));
  mnuIzvoziVajo = item("mnuIzvoziVajo", QStringLiteral("Izvozi va&jo ..."));
  QAction *seedSeparator = mnuOrodja->addSeparator();
  // Made without text and disabled: an entry to read, not to choose.
  mnuSeme = item("mnuSeme", {});
  mnuSeme->setEnabled(false);
  mnuNakljucnoSeme = item("mnuNakljucnoSeme", QStringLiteral("Na&ključno seme"));
  // Shown together with the seed.
  connect(mnuSeme, &QAction::visibleChanged, seedSeparator,
          [this, seedSeparator] { seedSeparator->setVisible(mnuSeme->isVisible()); });
  // Called after the connection above, so that a change of visibility made here reaches the
  // separator too.
  ShowSeed();
}

void TfrmMain::CreateOrganisationGroup(TFixedLayout &layout) {
  grbAsociativnost = NewGroupBox("GroupBox1", QStringLiteral("Asociativnost"), Client);
  layout.Place(grbAsociativnost, {20, 7, 281, 125});
  rbDirect = NewRadio("rbDirect", QStringLiteral("direktni"), grbAsociativnost);
  rbAssociative = NewRadio("rbAssociative", QStringLiteral("asociativni"), grbAsociativnost);
  rbSetAssociative =
      NewRadio("rbSetAssociative", QStringLiteral("set asociativni"), grbAsociativnost);
  layout.Place(rbDirect, RadioRect(20, 1, 253));
  layout.Place(rbAssociative, RadioRect(20, 2, 253));
  // Narrower than its row, so that the ways stand beside it, above the sets they follow from.
  layout.Place(rbSetAssociative, RadioRect(20, 3, 122));
  lblSets_Text = NewLabel("lblSets_Text", QStringLiteral("število setov:"), grbAsociativnost);
  lblSets = NewValueLabel("lblSets", grbAsociativnost);
  NewArrowPair(sbSets1, sbSets2, "sbSets1", "sbSets2", QStringLiteral("število setov"),
               grbAsociativnost);
  layout.Place(lblSets_Text, LabelRect(40, 4, 100));
  layout.Place(lblSets, ValueRect(178, 4, 36), SetsTexts);
  PlaceArrowPair(layout, sbSets1, sbSets2, 192, 4);
  lblWays = NewLabel("lblWays", {}, grbAsociativnost);
  lblWays->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblWays->setToolTip(QStringLiteral("število poti v setu: bloki predpomnilnika na set"));
  // The label spans 144 to 220: it begins just after the radio button, which ends at 20 + 122 =
  // 142, and ends level with the right arrow of the row below, at 192 + 14 + 14 = 220.
  layout.Place(lblWays, LabelRect(144, 3, 76), WaysTexts);
}

void TfrmMain::CreateReplacementGroup(TFixedLayout &layout) {
  grbZamenjava = NewGroupBox("GroupBox2", QStringLiteral("Zamenjalna strategija"), Client);
  layout.Place(grbZamenjava, {20, 142, 281, 104 + ReplacementGrowth});
  const auto radio = [this](const char *name, TReplacement replacement) {
    return NewRadio(name, ReplacementCaption(replacement), grbZamenjava);
  };
  rbRP_Random = radio("rbRP_Random", rpRandom);
  rbRP_FIFO = radio("rbRP_FIFO", rpFIFO);
  // The button named rbRP_LRU stands for rpLFU; rpLRU has rbRP_TrueLRU. Go by the enumerator when
  // looking for a policy's button.
  rbRP_LRU = radio("rbRP_LRU", rpLFU);
  rbRP_TrueLRU = radio("rbRP_TrueLRU", rpLRU);
  rbRP_PLRU = radio("rbRP_PLRU", rpPLRU);
  rbRP_SRRIP = radio("rbRP_SRRIP", rpSRRIP);
  rbRP_OPT = radio("rbRP_OPT", rpOPT);
  int row = 1;
  // The rows follow the order of ReplacementRadios, so a policy moved in that list moves on the
  // screen as well.
  for (QRadioButton *each : ReplacementRadios())
    layout.Place(each, RadioRect(20, row++, 253));
}

// The one list of the policy buttons, in the order of the TReplacement values: FormCreate indexes
// it with the stored policy and ConnectControls turns an index back into a policy. A new policy
// needs its button at the matching place.
std::array<QRadioButton *, ReplacementCount> TfrmMain::ReplacementRadios() const {
  return {rbRP_Random, rbRP_FIFO, rbRP_LRU, rbRP_TrueLRU, rbRP_PLRU, rbRP_SRRIP, rbRP_OPT};
}

void TfrmMain::CreateWritePolicyGroup(TFixedLayout &layout) {
  grbPisanje = NewGroupBox("GroupBox3", QStringLiteral("Pisalna strategija"), Client);
  layout.Place(grbPisanje, {20, 256 + ReplacementGrowth, 281, 97});
  // Two borderless panels, so that each holds a radio group of its own.
  auto *panel1 = new QFrame(grbPisanje);
  panel1->setObjectName(QStringLiteral("Panel1"));
  layout.Place(panel1, {2, 16, 138, 79});
  auto *bevel1 = new QFrame(panel1);
  bevel1->setObjectName(QStringLiteral("Bevel1"));
  bevel1->setFrameStyle(QFrame::VLine | QFrame::Sunken);
  bevel1->setAccessibleName(QStringLiteral("Ločilna črta med zadetki in zgrešitvami"));
  layout.Place(bevel1, {136, 6, 2, 67});
  layout.Place(NewLabel("Label12", QStringLiteral("zadetki:"), panel1), {20, 3, 110, 16});
  // Radio buttons exclude one another only among children of one parent, so these two must have
  // panel1 as parent and the pair for misses panel2; under one parent, choosing a hit policy would
  // clear the miss policy.
  rbMP_WriteThrough = NewRadio("rbMP_WriteThrough", QStringLiteral("pisanje skozi"), panel1);
  rbMP_WriteBack = NewRadio("rbMP_WriteBack", QStringLiteral("pisanje nazaj"), panel1);
  layout.Place(rbMP_WriteThrough, {20, 23, 114, 20});
  layout.Place(rbMP_WriteBack, {20, 47, 114, 20});

  auto *panel2 = new QFrame(grbPisanje);
  panel2->setObjectName(QStringLiteral("Panel2"));
  layout.Place(panel2, {140, 16, 139, 79});
  layout.Place(NewLabel("Label13", QStringLiteral("zgrešitve:"), panel2), {20, 3, 110, 16});
  rbMP_WriteAllocate = NewRadio("rbMP_WriteAllocate", QStringLiteral("pisalna zamenjava"), panel2);
  rbMP_WriteAround = NewRadio("rbMP_WriteAround", QStringLiteral("pisanje naokrog"), panel2);
  layout.Place(rbMP_WriteAllocate, {8, 23, 129, 20});
  layout.Place(rbMP_WriteAround, {8, 47, 129, 20});
}

void TfrmMain::CreateTimesGroup(TFixedLayout &layout) {
  grbCas = NewGroupBox("GroupBox6", QStringLiteral("Čas"), Client);
  layout.Place(grbCas, {20, 363 + ReplacementGrowth, 281, 83});
  QLabel *label4 = NewLabel("Label4", QStringLiteral("dostopa do pomnilnika:"), grbCas);
  QLabel *label5 = NewLabel("Label5", QStringLiteral("dostopa do predpomnilnika:"), grbCas);
  // No validator limits these boxes: ConnectControls copies each change to Settings as text, and
  // CheckSettings gets it when a simulation is opened.
  edtDostopPom = NewEdit("edtDostopPom", QStringLiteral("Čas dostopa do pomnilnika v ns"), grbCas);
  edtDostopPredP =
      NewEdit("edtDostopPredP", QStringLiteral("Čas dostopa do predpomnilnika v ns"), grbCas);
  label4->setBuddy(edtDostopPom);
  label5->setBuddy(edtDostopPredP);
  layout.Place(label4, LabelRect(20, 1, 164));
  layout.Place(edtDostopPom, EditRect(1));
  layout.Place(NewLabel("Label6", QStringLiteral("ns"), grbCas), LabelRect(244, 1, 30));
  layout.Place(label5, LabelRect(20, 2, 164));
  layout.Place(edtDostopPredP, EditRect(2));
  layout.Place(NewLabel("Label7", QStringLiteral("ns"), grbCas), LabelRect(244, 2, 30));
}

void TfrmMain::CreateSizesGroup(TFixedLayout &layout) {
  grbVelikost = NewGroupBox("GroupBox4", QStringLiteral("Velikost"), Client);
  layout.Place(grbVelikost, {312, 7, 325, 149});
  // A row of the table below. The references let the loop create a control and store it in the
  // window's member; LaterTexts refers to a list that lives as long as the program.
  struct TRow {
    const char *CaptionName;
    QString Caption;
    QLabel *&Value;
    const char *ValueName;
    const QStringList &LaterTexts;
    TArrowButton *&Halve;
    TArrowButton *&Twice;
    const char *HalveName;
    const char *TwiceName;
    QString What;
  };
  const TRow rows[] = {
      {"Label1", QStringLiteral("predpomnilnika:"), lblCacheSize, "lblCacheSize", SizeTexts,
       sbCacheSize1, sbCacheSize2, "sbCacheSize1", "sbCacheSize2",
       QStringLiteral("velikost predpomnilnika")},
      {"Label2", QStringLiteral("pomnilnika:"), lblMemorySize, "lblMemorySize", SizeTexts,
       sbMemorySize1, sbMemorySize2, "sbMemorySize1", "sbMemorySize2",
       QStringLiteral("velikost pomnilnika")},
      {"Label8", QStringLiteral("bloka:"), lblBlockSize, "lblBlockSize", BlockTexts, sbBlockSize1,
       sbBlockSize2, "sbBlockSize1", "sbBlockSize2", QStringLiteral("velikost bloka")},
      {"Label10", QStringLiteral("Dolžina besede:"), lblWordSize, "lblWordSize", WordTexts,
       sbWordSize1, sbWordSize2, "sbWordSize1", "sbWordSize2", QStringLiteral("dolžino besede")},
      {"Label11", QStringLiteral("Širina vodila:"), lblLineWidth, "lblLineWidth", LineTexts,
       sbLineWidth1, sbLineWidth2, "sbLineWidth1", "sbLineWidth2", QStringLiteral("širino vodila")},
  };
  int row = 1;
  for (const TRow &r : rows) {
    QLabel *caption = NewLabel(r.CaptionName, r.Caption, grbVelikost);
    r.Value = NewValueLabel(r.ValueName, grbVelikost);
    NewArrowPair(r.Halve, r.Twice, r.HalveName, r.TwiceName, r.What, grbVelikost);
    layout.Place(caption, LabelRect(20, row, 86));
    layout.Place(r.Value, ValueRect(178, row, 70), r.LaterTexts);
    PlaceArrowPair(layout, r.Halve, r.Twice, 192, row);
    // Row 5 is the bus width; the test goes by position, so a row added above it in the table must
    // change this number too.
    if (row == 5)
      caption->setToolTip(QStringLiteral("Širina vodila med predpomnilnikom in pomnilnikom"));
    ++row;
  }
}

void TfrmMain::CreateAddressGroup(TFixedLayout &layout) {
  grbGeneriranje = NewGroupBox("GroupBox5", QStringLiteral("Generiranje naslovov"), Client);
  layout.Place(grbGeneriranje, {312, 166, 325, 153});
  rbNakljucno = NewRadio("rbNakljucno", QStringLiteral("naključno"), grbGeneriranje);
  rbZaporedno = NewRadio("rbZaporedno", QStringLiteral("zaporedno"), grbGeneriranje);
  rbDelnoZaporedno = NewRadio("rbDelnoZaporedno", QStringLiteral("zaporedno v naključnem segmentu"),
                              grbGeneriranje);
  QRadioButton *const radios[] = {rbNakljucno, rbZaporedno, rbDelnoZaporedno};
  // Each control's row without a trace and with one.
  const auto place = [&](QWidget *widget, const QRect &design, int plainRow, int tracedRow,
                         const QStringList &laterTexts = {}) {
    // The layout gets the plain place, while AddressRows keeps both, so that the group can be
    // arranged either way. A control placed without this function or an entry of its own would be
    // left out of AddressRows.
    layout.Place(widget, design, laterTexts);
    AddressRows.push_back({widget, design, ToTracedRow(design, plainRow, tracedRow)});
  };
  for (int row = 1; row <= 3; ++row)
    place(radios[row - 1], RadioRect(20, row, 297), row, row);

  lblMaxSegSize_Text = NewLabel("lblMaxSegSize_Text",
                                QStringLiteral("Maksimalna velikost segmenta:"), grbGeneriranje);
  lblMaxSegSize = NewValueLabel("lblMaxSegSize", grbGeneriranje);
  NewArrowPair(sbMaxSegSize1, sbMaxSegSize2, "sbMaxSegSize1", "sbMaxSegSize2",
               QStringLiteral("maksimalno velikost segmenta"), grbGeneriranje);
  place(lblMaxSegSize_Text, LabelRect(40, 4, 150), 4, 4);
  place(lblMaxSegSize, ValueRect(234, 4, 42), 4, 4, SegTexts);
  place(sbMaxSegSize1, ArrowRect(248, 4), 4, 4);
  place(sbMaxSegSize2, ArrowRect(262, 4), 4, 4);

  // Its caption, the file's name, is written when a trace is loaded; the layout does not measure
  // it, as the name is elided to the room the row gives.
  rbIzSledi = NewRadio("rbIzSledi", {}, grbGeneriranje);
  rbIzSledi->hide();
  const QRect traceRow = RadioRect(20, 1, 297);
  // Row 1 only serves as the start of the move: the top of 21 moved by 107 - 24 = 83 gives 104,
  // which is where a radio button of traced row 5 belongs.
  AddressRows.push_back({rbIzSledi, traceRow, ToTracedRow(traceRow, 1, 5)});

  Label14 = NewLabel("Label14", QStringLiteral("Delež pisalnih dostopov:"), grbGeneriranje);
  spnWritePercent = NewSpin("spnWritePercent", L::MinWritePercent, L::MaxWritePercent, 10,
                            QStringLiteral("Delež pisalnih dostopov v odstotkih"), grbGeneriranje);
  Label14->setBuddy(spnWritePercent);
  place(Label14, LabelRect(20, 5, 184), 5, 6);
  place(spnWritePercent, SpinRect(57, 5), 5, 6);
  Label15 = NewLabel("Label15", QStringLiteral("%"), grbGeneriranje);
  Label15->setAccessibleName(QStringLiteral("odstotkov"));
  place(Label15, LabelRect(272, 5, 40), 5, 6);
}

void TfrmMain::CreateRunModeGroup(TFixedLayout &layout) {
  grbIzvajanje = NewGroupBox("GroupBox7", QStringLiteral("Izvajanje"), Client);
  layout.Place(grbIzvajanje, {312, 329, 325, 129});
  rbKoracno = NewRadio("rbKoracno", QStringLiteral("koračno"), grbIzvajanje);
  rbAvtkoracno =
      NewRadio("rbAvtkoracno", QStringLiteral("avtomatsko koračno z razmakom"), grbIzvajanje);
  rbAvtomatskoAnim =
      NewRadio("rbAvtomatskoAnim", QStringLiteral("avtomatsko z animacijo"), grbIzvajanje);
  rbAvtomatsko =
      NewRadio("rbAvtomatsko", QStringLiteral("avtomatsko brez animacije"), grbIzvajanje);
  spnKorak = NewSpin("spnKorak", L::MinStepInterval, L::MaxStepInterval, 10,
                     QStringLiteral("Razmak med koraki v milisekundah"), grbIzvajanje);
  spnNaslovov = NewSpin("spnNaslovov", L::MinAddressCount, L::MaxAddressCount, 1000,
                        QStringLiteral("Število naslovov"), grbIzvajanje);
  layout.Place(rbKoracno, RadioRect(20, 1, 297));
  layout.Place(rbAvtkoracno, RadioRect(20, 2, 184));
  layout.Place(spnKorak, SpinRect(57, 2));
  layout.Place(NewLabel("Label3", QStringLiteral("ms"), grbIzvajanje), LabelRect(272, 2, 45));
  layout.Place(rbAvtomatskoAnim, RadioRect(20, 3, 297));
  layout.Place(rbAvtomatsko, RadioRect(20, 4, 164));
  layout.Place(spnNaslovov, SpinRect(77, 4));
  layout.Place(NewLabel("Label9", QStringLiteral("naslovov"), grbIzvajanje), LabelRect(272, 4, 49));
}

void TfrmMain::CreateButtons(TFixedLayout &layout) {
  btnSimulation = new QPushButton(QStringLiteral("&Simulacija"), Client);
  btnSimulation->setObjectName(QStringLiteral("btnSimulation"));
  btnSimulation->setIcon(QIcon(QStringLiteral(":/settings/simulation.svg")));
  btnSimulation->setIconSize({16, 16});
  // Enter runs the simulation unless the focus is on another push button, which then takes the
  // key.
  btnSimulation->setDefault(true);
  // Alt+S belongs to the menu item of the same caption, which does the same.
  btnSimulation->setShortcut(QKeySequence());
  layout.Place(btnSimulation, {148, 488 + ReplacementGrowth, 93, 25});

  btnClose = new QPushButton(QStringLiteral("&Konec"), Client);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setIcon(QIcon(QStringLiteral(":/settings/close.svg")));
  btnClose->setIconSize({17, 17});
  layout.Place(btnClose, {368, 488 + ReplacementGrowth, 75, 25});
}

void TfrmMain::ConnectControls() {
  // A radio button sets its field when it becomes selected, by the mouse or the keyboard.
  const auto onSelect = [this](QRadioButton *radio, auto handler) {
    // A change of choice sends toggled twice, once from the button that goes off and once from the
    // one that goes on; only the latter may write, since the former would store the choice just
    // given up.
    connect(radio, &QRadioButton::toggled, this, [this, handler](bool selected) {
      if (selected) handler(this);
    });
  };
  onSelect(rbDirect, [](TfrmMain *w) { w->rbDirectClick(); });
  onSelect(rbAssociative, [](TfrmMain *w) { w->rbAssociativeClick(); });
  onSelect(rbSetAssociative, [](TfrmMain *w) { w->rbSetAssociativeClick(); });
  const auto replacements = ReplacementRadios();
  for (int replacement = 0; replacement < ReplacementCount; ++replacement)
    connect(replacements[replacement], &QRadioButton::toggled, this, [this, replacement](bool on) {
      // The captured index is the policy's value because ReplacementRadios keeps the order of the
      // enumeration. It is captured by value, as the loop variable is gone by the time the button
      // is used.
      if (on) Settings.Replacement = static_cast<TReplacement>(replacement);
    });
  onSelect(rbMP_WriteThrough, [](TfrmMain *w) { w->Settings.WriteHit = mpWriteThrough; });
  onSelect(rbMP_WriteBack, [](TfrmMain *w) { w->Settings.WriteHit = mpWriteBack; });
  onSelect(rbMP_WriteAllocate, [](TfrmMain *w) { w->Settings.WriteMiss = mpWriteAllocate; });
  onSelect(rbMP_WriteAround, [](TfrmMain *w) { w->Settings.WriteMiss = mpWriteAround; });
  onSelect(rbNakljucno, [](TfrmMain *w) { w->rbNakljucnoClick(); });
  onSelect(rbZaporedno, [](TfrmMain *w) { w->rbZaporednoClick(); });
  onSelect(rbDelnoZaporedno, [](TfrmMain *w) { w->rbDelnoZaporednoClick(); });
  onSelect(rbIzSledi, [](TfrmMain *w) { w->rbIzSlediClick(); });
  onSelect(rbKoracno, [](TfrmMain *w) { w->rbKoracnoClick(); });
  onSelect(rbAvtkoracno, [](TfrmMain *w) { w->rbAvtkoracnoClick(); });
  onSelect(rbAvtomatskoAnim, [](TfrmMain *w) { w->rbAvtomatskoAnimClick(); });
  onSelect(rbAvtomatsko, [](TfrmMain *w) { w->rbAvtomatskoClick(); });

  connect(sbCacheSize1, &TArrowButton::clicked, this, &TfrmMain::sbCacheSize1Click);
  connect(sbCacheSize2, &TArrowButton::clicked, this, &TfrmMain::sbCacheSize2Click);
  connect(sbMemorySize1, &TArrowButton::clicked, this, &TfrmMain::sbMemorySize1Click);
  connect(sbMemorySize2, &TArrowButton::clicked, this, &TfrmMain::sbMemorySize2Click);
  connect(sbBlockSize1, &TArrowButton::clicked, this, &TfrmMain::sbBlockSize1Click);
  connect(sbBlockSize2, &TArrowButton::clicked, this, &TfrmMain::sbBlockSize2Click);
  connect(sbWordSize1, &TArrowButton::clicked, this, &TfrmMain::sbWordSize1Click);
  connect(sbWordSize2, &TArrowButton::clicked, this, &TfrmMain::sbWordSize2Click);
  connect(sbLineWidth1, &TArrowButton::clicked, this, &TfrmMain::sbLineWidth1Click);
  connect(sbLineWidth2, &TArrowButton::clicked, this, &TfrmMain::sbLineWidth2Click);
  connect(sbSets1, &TArrowButton::clicked, this, &TfrmMain::sbSets1Click);
  connect(sbSets2, &TArrowButton::clicked, this, &TfrmMain::sbSets2Click);
  connect(sbMaxSegSize1, &TArrowButton::clicked, this, &TfrmMain::sbMaxSegSize1Click);
  connect(sbMaxSegSize2, &TArrowButton::clicked, this, &TfrmMain::sbMaxSegSize2Click);

  // Settings follows the changes of the boxes, so the windows opened from here can be given it
  // without asking the controls; text still being typed in a spin box may be missing, which is
  // what CommitSpinEdits is for.
  connect(spnWritePercent, &TSpinEdit::valueChanged, this,
          [this](int value) { Settings.WritePercent = value; });
  connect(spnKorak, &TSpinEdit::valueChanged, this,
          [this](int value) { Settings.StepInterval = value; });
  connect(spnNaslovov, &TSpinEdit::valueChanged, this,
          [this](int value) { Settings.AddressCount = value; });
  connect(edtDostopPom, &QLineEdit::textChanged, this,
          [this](const QString &text) { Settings.MemAccessTime = text.toStdString(); });
  connect(edtDostopPredP, &QLineEdit::textChanged, this,
          [this](const QString &text) { Settings.CacheAccessTime = text.toStdString(); });

  connect(btnSimulation, &QPushButton::clicked, this, &TfrmMain::btnSimulationClick);
  connect(btnClose, &QPushButton::clicked, this, &TfrmMain::btnCloseClick);
  connect(miSimulacija, &QAction::triggered, this, &TfrmMain::miSimulacijaClick);
  connect(miVizitka, &QAction::triggered, this, &TfrmMain::miVizitkaClick);
  connect(mnuOdpriSled, &QAction::triggered, this, &TfrmMain::mnuOdpriSledClick);
  connect(mnuVnesiNaslove, &QAction::triggered, this, &TfrmMain::mnuVnesiNasloveClick);
  connect(mnuIzPrograma, &QAction::triggered, this, &TfrmMain::mnuIzProgramaClick);
  connect(mnuOdpriNastavitve, &QAction::triggered, this, &TfrmMain::mnuOdpriNastavitveClick);
  connect(mnuShraniNastavitve, &QAction::triggered, this, &TfrmMain::mnuShraniNastavitveClick);
  connect(mnuPrimerjava, &QAction::triggered, this, &TfrmMain::mnuPrimerjavaClick);
  connect(mnuHierarhija, &QAction::triggered, this, &TfrmMain::mnuHierarhijaClick);
  connect(mnuIzvoziVajo, &QAction::triggered, this, &TfrmMain::mnuIzvoziVajoClick);
  connect(mnuNakljucnoSeme, &QAction::triggered, this, &TfrmMain::mnuNakljucnoSemeClick);
  // The comparison starts from the settings and the stream of this window as they are now; it
  // is a window of its own and closes with this one.
  connect(this, &TfrmMain::ComparisonRequested, this,
          [this] { (new TfrmPrimerjava(Settings, SimulationSource(), this))->show(); });
}

void TfrmMain::SetTabOrder() {
  // The group boxes in the order of their rows, each from its first row to its last; the trace's
  // choice goes with the other patterns, as Tab visits only the selected one of them.
  QWidget *const order[] = {
      rbDirect,         rbAssociative, rbSetAssociative,  sbSets1,          sbSets2,
      rbRP_Random,      rbRP_FIFO,     rbRP_LRU,          rbRP_TrueLRU,     rbRP_PLRU,
      rbRP_SRRIP,       rbRP_OPT,      rbMP_WriteThrough, rbMP_WriteBack,   rbMP_WriteAllocate,
      rbMP_WriteAround, edtDostopPom,  edtDostopPredP,    sbCacheSize1,     sbCacheSize2,
      sbMemorySize1,    sbMemorySize2, sbBlockSize1,      sbBlockSize2,     sbWordSize1,
      sbWordSize2,      sbLineWidth1,  sbLineWidth2,      rbNakljucno,      rbZaporedno,
      rbDelnoZaporedno, rbIzSledi,     sbMaxSegSize1,     sbMaxSegSize2,    spnWritePercent,
      rbKoracno,        rbAvtkoracno,  spnKorak,          rbAvtomatskoAnim, rbAvtomatsko,
      spnNaslovov,      btnSimulation, btnClose,
  };
  // Each call puts one control right after its neighbour, so the calls must run from first to last
  // for the chain to hold together.
  for (std::size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);
}

// Step rules: the engine's, one button each.

void TfrmMain::StepSize(TSettingsField field, TSimSettings (*rule)(TSimSettings, TSettingsField)) {
  // The rule, Halve or Double, takes the settings by value and returns a whole new record, so the
  // limits of a step lie with the rule and none are tested here. Only the labels named below are
  // rewritten: if a rule came to change yet another field, that field's label would go on showing
  // the old value.
  Settings = rule(Settings, field);
  WriteValueLabel(field);
  // The ways follow the sets, the cache size and the block size.
  lblWays->setText(WaysText(Settings));
  // The bus label counts words, so a new word size changes it as well.
  if (field == TSettingsField::WordSize) WriteValueLabel(TSettingsField::LineWidth);
}

// The arrow handlers name only their field and rule; what follows from a step, the labels
// included, is in StepSize. A new size needs two such handlers, their connections and a case in
// WriteValueLabel.
void TfrmMain::sbCacheSize1Click() {
  StepSize(TSettingsField::CacheSize, Halve);
}
void TfrmMain::sbCacheSize2Click() {
  StepSize(TSettingsField::CacheSize, Double);
}
void TfrmMain::sbMemorySize1Click() {
  StepSize(TSettingsField::MemorySize, Halve);
}
void TfrmMain::sbMemorySize2Click() {
  StepSize(TSettingsField::MemorySize, Double);
}
void TfrmMain::sbBlockSize1Click() {
  StepSize(TSettingsField::BlockSize, Halve);
}
void TfrmMain::sbBlockSize2Click() {
  StepSize(TSettingsField::BlockSize, Double);
}
void TfrmMain::sbWordSize1Click() {
  StepSize(TSettingsField::WordSize, Halve);
}
void TfrmMain::sbWordSize2Click() {
  StepSize(TSettingsField::WordSize, Double);
}
void TfrmMain::sbLineWidth1Click() {
  StepSize(TSettingsField::LineWidth, Halve);
}
void TfrmMain::sbLineWidth2Click() {
  StepSize(TSettingsField::LineWidth, Double);
}
void TfrmMain::sbSets1Click() {
  StepSize(TSettingsField::Sets, Halve);
}
void TfrmMain::sbSets2Click() {
  StepSize(TSettingsField::Sets, Double);
}
void TfrmMain::sbMaxSegSize1Click() {
  StepSize(TSettingsField::MaxSegSize, Halve);
}
void TfrmMain::sbMaxSegSize2Click() {
  StepSize(TSettingsField::MaxSegSize, Double);
}

// Value labels.

QString TfrmMain::MegaKiloText(std::uint32_t bytes) {
  // Whole division drops any remainder: 524288 gives "512 kb" and 1048576 gives "1 Mb", while
  // 1572864 would give "1 Mb" as well, so the text is exact only for whole multiples of the unit.
  // TraceNote uses it for the memory size too.
  return bytes >= 1048576 ? QString::number(bytes / 1048576) + QStringLiteral(" Mb")
                          : QString::number(bytes / 1024) + QStringLiteral(" kb");
}

// The unit changes at 1024: 512 stays "512 b" and 16384 becomes "16 kb".
QString TfrmMain::BlockSizeText(std::uint32_t bytes) {
  return bytes >= 1024 ? QString::number(bytes / 1024) + QStringLiteral(" kb")
                       : QString::number(bytes) + QStringLiteral(" b");
}

QString TfrmMain::WordSizeText(std::uint32_t bytes) {
  return QString::number(bytes * 8) + QStringLiteral(" bit");
}

QString TfrmMain::SegSizeText(std::uint32_t bytes) {
  return QString::number(bytes / 1024) + QStringLiteral(" kb");
}

QString TfrmMain::WaysText(const TSimSettings &settings) {
  // More sets than blocks would leave a set without a block, so there are no ways to show and the
  // text is empty; 0 sets is caught before BlocksPerSet is called. The leading :: below picks the
  // free function, as the plain name would find this member.
  if (settings.Sets == 0 || settings.Sets > CacheBlockCount(settings)) return {};
  return QStringLiteral("= ") + QString::fromStdString(::WaysText(BlocksPerSet(settings)));
}

// The number of sets counts only for a set associative cache; in the other organisations Sets may
// hold a left-over value and must not block the window. OpenSimulation asks this after
// CheckSettings has reported no error.
bool TfrmMain::SimulationWindowShows(const TSimSettings &settings) {
  return settings.Organization != orSetAssociative || settings.Sets <= L::MaxSets;
}

QString TfrmMain::SetsBeyondSimulationText(std::uint32_t sets) {
  return QStringLiteral("Okno simulacije kaže največ %1 setov, ta predpomnilnik pa jih ima %2. "
                        "Simulirate ga lahko v oknu »Primerjava konfiguracij« (meni Orodja) ali "
                        "z ukazom predpomnilnik-cli.")
      .arg(L::MaxSets)
      .arg(sets);
}

// Both arguments are in the same unit, and the label shows their quotient in words: 16 and 4 give
// "4 besede", 16 and 8 give "2 besedi". A word size of 0 counts as 0 words, which avoids a
// division by zero.
QString TfrmMain::LineWidthText(std::uint32_t lineWidth, std::uint32_t wordSize) {
  // The dual and the plural forms of "beseda"; every other count, 0 included, takes "besed".
  const std::uint32_t words = wordSize == 0 ? 0 : lineWidth / wordSize;
  const char *form = words == 1   ? " beseda"
                     : words == 2 ? " besedi"
                     : words == 4 ? " besede"
                                  : " besed";
  return QString::number(words) + QLatin1String(form);
}

// Shows one field of Settings in its label, computed afresh from the stored value; through
// ShowValue the accessible name gets the caption along with the value. FormCreate calls it for the
// entries of SizeSettings, StepSize for the field just stepped.
void TfrmMain::WriteValueLabel(TSettingsField field) {
  switch (field) {
  case TSettingsField::CacheSize:
    ShowValue(lblCacheSize, QStringLiteral("Velikost predpomnilnika"),
              MegaKiloText(Settings.CacheSize));
    break;
  case TSettingsField::MemorySize:
    ShowValue(lblMemorySize, QStringLiteral("Velikost pomnilnika"),
              MegaKiloText(Settings.MemorySize));
    break;
  case TSettingsField::BlockSize:
    ShowValue(lblBlockSize, QStringLiteral("Velikost bloka"), BlockSizeText(Settings.BlockSize));
    break;
  case TSettingsField::WordSize:
    ShowValue(lblWordSize, QStringLiteral("Dolžina besede"), WordSizeText(Settings.WordSize));
    break;
  case TSettingsField::LineWidth:
    ShowValue(lblLineWidth, QStringLiteral("Širina vodila"),
              LineWidthText(Settings.LineWidth, Settings.WordSize));
    break;
  case TSettingsField::Sets:
    ShowValue(lblSets, QStringLiteral("Število setov"), QString::number(Settings.Sets));
    lblWays->setText(WaysText(Settings));
    break;
  case TSettingsField::MaxSegSize:
    ShowValue(lblMaxSegSize, QStringLiteral("Maksimalna velikost segmenta"),
              SegSizeText(Settings.MaxSegSize));
    break;
  default: // not a size: no value label
    break;
  }
}

// Enabling rules: the engine's, applied to every dependent control at once.

void TfrmMain::ApplyEnabling() {
  // The engine decides from Settings alone, which does not say whether the trace is chosen, so the
  // trace's effect is added here. This must run after a change of organisation, pattern or run
  // mode, once the new value is stored.
  const TEnabledControls enabled = EnabledControls(Settings);
  // A trace says where and what it writes: neither the segment bound nor the share of writes
  // plays a part in it.
  const bool traced = TraceChosen();
  SetEnabled(enabled.Sets, lblSets_Text, lblSets, sbSets1, sbSets2, lblWays);
  // The policies are switched together, whichever is selected; a disabled selection stays in
  // Settings and comes back as it was.
  for (QRadioButton *radio : ReplacementRadios())
    radio->setEnabled(enabled.Replacement);
  // The segment bound needs both the engine's consent and no trace chosen, while the share of
  // writes depends on the trace alone.
  SetEnabled(enabled.MaxSegSize && !traced, lblMaxSegSize_Text, lblMaxSegSize, sbMaxSegSize1,
             sbMaxSegSize2);
  SetEnabled(!traced, Label14, spnWritePercent, Label15);
  SetEnabled(enabled.StepInterval, spnKorak);
  SetEnabled(enabled.AddressCount, spnNaslovov);
}

void TfrmMain::rbDirectClick() {
  // The field is set first because ApplyEnabling reads it; the other way round the controls would
  // follow the previous choice.
  Settings.Organization = orDirect;
  ApplyEnabling();
}

void TfrmMain::rbAssociativeClick() {
  Settings.Organization = orAssociative;
  ApplyEnabling();
}

void TfrmMain::rbSetAssociativeClick() {
  Settings.Organization = orSetAssociative;
  ApplyEnabling();
}

void TfrmMain::rbNakljucnoClick() {
  Settings.AddressPattern = apRandom;
  ApplyEnabling();
}

void TfrmMain::rbZaporednoClick() {
  Settings.AddressPattern = apSequential;
  ApplyEnabling();
}

void TfrmMain::rbDelnoZaporednoClick() {
  Settings.AddressPattern = apSegment;
  ApplyEnabling();
}

// Writes no field: AddressPattern keeps the last generated pattern while the enabling turns to the
// trace.
void TfrmMain::rbIzSlediClick() {
  ApplyEnabling();
}

void TfrmMain::rbKoracnoClick() {
  Settings.RunMode = rmStep;
  ApplyEnabling();
}

void TfrmMain::rbAvtkoracnoClick() {
  Settings.RunMode = rmAutoStep;
  ApplyEnabling();
}

void TfrmMain::rbAvtomatskoAnimClick() {
  Settings.RunMode = rmAnimated;
  ApplyEnabling();
}

void TfrmMain::rbAvtomatskoClick() {
  Settings.RunMode = rmBatch;
  ApplyEnabling();
}

// Windows.

void TfrmMain::CommitSpinEdits() {
  // A box still being typed into holds text its value does not show yet.
  Settings.WritePercent = spnWritePercent->Commit();
  // The result of Commit is stored directly, so Settings holds the number even if no valueChanged
  // signal comes with it.
  Settings.StepInterval = spnKorak->Commit();
  Settings.AddressCount = spnNaslovov->Commit();
}

// Both ways in, the button and the menu, end here. The checks run in turn: the settings
// themselves, then what the simulation window can show, then the trace if one is chosen; the first
// that fails ends the attempt without a simulation window.
void TfrmMain::OpenSimulation() {
  if (ModalOpen) return;
  // Set for as long as this method runs and put back on every return, the early ones included, so
  // a refused attempt does not lock the window's other commands.
  const QScopedValueRollback<bool> modal(ModalOpen, true);
  // Must come before CheckSettings, or a number still being typed could be neither checked nor
  // simulated.
  CommitSpinEdits();
  if (const std::optional<TSettingsError> error = CheckSettings(Settings)) {
    Tell(QMessageBox::Warning, "msgSettingsProblem",
         QString::fromStdString(SettingsFaultText(Settings, *error)));
    return;
  }
  if (!SimulationWindowShows(Settings)) {
    Tell(QMessageBox::Warning, "msgSettingsProblem", SetsBeyondSimulationText(Settings.Sets));
    return;
  }
  if (TraceChosen() && !TraceReadyForSimulation()) return;
  // The window gets the stream from SimulationSource as well as the settings. exec returns only
  // when the simulation has closed, and the object is not deleted here.
  frmSimulation = new TfrmSimulation(Settings, this, SimulationSource());
  frmSimulation->exec();
  ReturnFromModal();
}

void TfrmMain::btnSimulationClick() {
  OpenSimulation();
}

void TfrmMain::miSimulacijaClick() {
  OpenSimulation();
}

void TfrmMain::miVizitkaClick() {
  if (ModalOpen) return;
  const QScopedValueRollback<bool> modal(ModalOpen, true);
  // Released as soon as it has closed.
  {
    TfrmVizitka about(this);
    frmVizitka = &about;
    about.exec();
  }
  ReturnFromModal();
}

void TfrmMain::ReturnFromModal() {
  // Without a window manager nothing else would give the keyboard back to this window.
  activateWindow();
}

void TfrmMain::btnCloseClick() {
  if (ModalOpen) return;
  // A simulation opened from the comparison window is not modal, yet ending the program under it
  // would leave it running alone: it is brought forward instead, as the modal one stays in front.
  for (TfrmSimulation *simulation : findChildren<TfrmSimulation *>())
    if (simulation->isVisible()) {
      // findChildren looks through descendants of every depth, not just direct children, so a
      // simulation that belongs to another window of this one is found too.
      simulation->raise();
      simulation->activateWindow();
      return;
    }
  close();
}

// QDialog calls reject on Escape, and its own version would just hide the dialog; sent through
// btnCloseClick, the key obeys the same conditions as the Konec button.
void TfrmMain::reject() {
  btnCloseClick();
}

// The closeEvent of QDialog calls reject, which here leads to btnCloseClick and from there back to
// close(); accepting the event directly keeps closing out of that circle. Closed is emitted for
// whoever waits for the end of this window.
void TfrmMain::closeEvent(QCloseEvent *event) {
  // A plain close: the window hides and the program ends.
  event->accept();
  emit Closed();
}

void TfrmMain::mnuHierarhijaClick() {
  if (ModalOpen) return;
  // Settings and stream are handed over only when no hierarchy window exists yet; otherwise the
  // click brings the existing one forward and passes it nothing new. The comparison differs in
  // this, as each request for it creates another window.
  if (!frmHierarhija) frmHierarhija = new TfrmHierarhija(Settings, SimulationSource(), this);
  frmHierarhija->show();
  frmHierarhija->raise();
  frmHierarhija->activateWindow();
}
