/*
 * Lets the user pick one or two cache parameters to vary, runs each resulting configuration on the
 * same accesses, and shows the results as a chart and a sortable table. A start turns the ticked
 * values into rows, resets the results table and creates a run, whose signals bring outcomes back
 * by row index to the table, the progress line and the chart. That index is the row in the results
 * table, while the view sorts through a proxy, so view rows are mapped back before use. The stream
 * of the last run is kept apart from the controls, and opening a row in the simulation uses it. On
 * closing, the run is ended first and then choices and results are stored with the parent widget,
 * from which the next window's constructor restores them.
 */
#include "compare/Comparison.h"

#include "base/Random.h"
#include "compare/ComparisonChart.h"
#include "compare/ComparisonRun.h"
#include "compare/ComparisonSession.h"
#include "compare/ComparisonTable.h"
#include "policies/LookAhead.h"
#include "settings/Main.h"
#include "simulation/Simulation.h"
#include "widgets/FileDialogs.h"
#include "widgets/GroupedNumber.h"
#include "widgets/GroupedSpinBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <span>

namespace {

// Limits and starting value of the number of accesses for each configuration. The largest, 100 000
// 000, still fits the int of a spin box.
constexpr int MinAccesses = 1000, MaxAccesses = 100000000, DefaultAccesses = 1000000;
// How long the chart waits for more results before it is drawn again.
constexpr int ChartRedrawMs = 40;
// The window's size where the screen holds it.
constexpr int DesignWidthPx = 1180, DesignHeightPx = 780;

// Names a widget within the expression that creates it. It returns the pointer in its own type, so
// the result can go straight into a member or on to further calls.
template <typename T> T *Named(T *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The parameters in a combo box, each with its enumeration value as data.
void AddParameter(QComboBox &box, TComparisonParameter parameter) {
  // The number of the enumerator travels as the item's data. Readers cast currentData() back and
  // look items up with findData(), so they don't depend on an item's position, which shifts when
  // the curve box leaves out a parameter.
  box.addItem(ParameterTitle(parameter), static_cast<int>(parameter));
}

// Gives the values stored under Qt::UserRole, which are indexes into the parameter's Values and
// not the labels. They come in list order, and the result is empty when nothing is ticked, which
// btnZazeniClick turns down before a run.
std::vector<std::size_t> Ticked(const QListWidget &list) {
  std::vector<std::size_t> values;
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->checkState() == Qt::Checked)
      values.push_back(list.item(i)->data(Qt::UserRole).value<std::size_t>());
  return values;
}

// The offered values of parameter in list, ticked as they were; a value new to the list ticked.
void FillList(QListWidget &list, const std::vector<std::size_t> &offered,
              TComparisonParameter parameter, bool sameParameter) {
  // Remembers what was unticked rather than what was ticked, so that a value the list did not have
  // before comes in ticked. With 1, 2, 3 listed and 2 unticked, an offer of 2, 3, 4 leaves 2
  // unticked and ticks 3 and 4. For another parameter the same index means another value, so the
  // set stays empty and everything is ticked.
  std::set<std::size_t> unticked;
  if (sameParameter)
    for (int i = 0; i < list.count(); ++i)
      if (list.item(i)->checkState() != Qt::Checked)
        unticked.insert(list.item(i)->data(Qt::UserRole).value<std::size_t>());
  // Deletes the items, so their check states must have been read by now.
  list.clear();
  for (const std::size_t value : offered) {
    // Constructed with the list as parent, the item appends itself and belongs to the list.
    auto *item = new QListWidgetItem(ParameterInfo(parameter).Values.at(value).Label, &list);
    item->setData(Qt::UserRole, QVariant::fromValue(value));
    // Without ItemIsSelectable a line can be ticked but not highlighted, so the tick is the one
    // mark a line carries.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(unticked.contains(value) ? Qt::Unchecked : Qt::Checked);
  }
  // Tells the next FillValues whose indexes these are, and so whether the ticks may be carried
  // over.
  list.setProperty("parameter", static_cast<int>(parameter));
}

// Sets each item one way or the other, so earlier ticks don't survive. A value that is no longer
// offered is passed over.
void TickOnly(QListWidget &list, const std::vector<std::size_t> &values) {
  for (int i = 0; i < list.count(); ++i) {
    const auto value = list.item(i)->data(Qt::UserRole).value<std::size_t>();
    list.item(i)->setCheckState(std::ranges::find(values, value) != values.end() ? Qt::Checked
                                                                                 : Qt::Unchecked);
  }
}

// The layout of the window's content inside its scroll area. It tells the area no height for
// its width: the status line's wrapping would make the area ask for the height of every part at
// its preferred size, and scroll on a screen that holds the content at its minimum.
class TScrolledLayout : public QHBoxLayout {
public:
  using QHBoxLayout::QHBoxLayout;
  bool hasHeightForWidth() const override { return false; }
};

} // namespace

// The order matters. The table model and its proxy must exist before CreateControls, which hands
// the proxy to the view, and the controls must exist before the calls that fill and enable them.
// RestoreState comes last because it overwrites the default choices, the empty chart and the empty
// status.
TfrmPrimerjava::TfrmPrimerjava(const TSimSettings &base, TSimulationSource source, QWidget *parent)
    : QWidget(parent, Qt::Window), Base(base), Source(std::move(source)) {
  setObjectName(QStringLiteral("frmPrimerjava"));
  // Closing destroys the window, so whatever should outlast it is stored in closeEvent.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Primerjava konfiguracij"));
  Results = new TComparisonTable(this);
  SortedResults = new QSortFilterProxyModel(this);
  SortedResults->setSourceModel(Results);
  // The proxy compares what the model returns for SortRole instead of the displayed text.
  SortedResults->setSortRole(TComparisonTable::SortRole);
  tmrGraf = Named(new QTimer(this), "tmrGraf");
  // A single shot that RowFinished starts only when it is idle: a burst of results within 40 ms
  // costs one redraw of the chart.
  tmrGraf->setSingleShot(true);
  tmrGraf->setInterval(ChartRedrawMs);
  connect(tmrGraf, &QTimer::timeout, this, &TfrmPrimerjava::ShowChart);
  CreateControls();
  FillValues();
  SetRunning(false);
  CurrentRowChanged();
  ShowChart();
  ShowStatus(QString());
  RestoreState();

  auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Goes through closeEvent like the title bar's button, so Escape during a run asks first as
  // well.
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

TfrmPrimerjava::~TfrmPrimerjava() {
  Run.reset(); // cancels and waits for the worker before the table goes
}

void TfrmPrimerjava::CreateControls() {
  auto *left = new QVBoxLayout;
  left->addWidget(CreateParameterBox(), 1);
  left->addWidget(CreateStreamBox());
  btnZazeni = Named(new QPushButton(QStringLiteral("&Zaženi")), "btnZazeni");
  btnPrekini = Named(new QPushButton(QStringLiteral("&Prekini")), "btnPrekini");
  connect(btnZazeni, &QPushButton::clicked, this, &TfrmPrimerjava::btnZazeniClick);
  connect(btnPrekini, &QPushButton::clicked, this, &TfrmPrimerjava::btnPrekiniClick);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(btnZazeni);
  buttons->addWidget(btnPrekini);
  left->addLayout(buttons);
  pbNapredek = Named(new QProgressBar, "pbNapredek");
  pbNapredek->setAccessibleName(QStringLiteral("Napredek primerjave"));
  // Qt puts the current value for %v and the maximum for %m, for example "3 od 12".
  pbNapredek->setFormat(QStringLiteral("%v od %m"));
  pbNapredek->setToolTip(QStringLiteral("Opravljene konfiguracije od vseh."));
  btnZazeni->setToolTip(QStringLiteral("Požene vse izbrane konfiguracije na istih dostopih."));
  btnPrekini->setToolTip(
      QStringLiteral("Ustavi primerjavo; opravljene konfiguracije ostanejo v tabeli."));
  left->addWidget(pbNapredek);
  lblStanje = Named(new QLabel, "lblStanje");
  lblStanje->setWordWrap(true);
  // Room for three lines from the start, so that a status wrapping to two or three lines doesn't
  // push the controls above it about.
  lblStanje->setMinimumHeight(lblStanje->fontMetrics().height() * 3);
  lblStanje->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  left->addWidget(lblStanje);

  auto *leftPart = new QWidget;
  // The controls were made without a parent, and setting the layout gives them to leftPart. It has
  // to come before the width is limited, since minimumSizeHint measures the finished layout.
  leftPart->setLayout(left);
  // No wider than its controls need: the rest goes to the chart, whose axis labels need it.
  leftPart->setMaximumWidth(leftPart->minimumSizeHint().width());
  auto *face = Named(new QWidget, "ScrolledFace");
  auto *all = new TScrolledLayout(face);
  all->addWidget(leftPart);
  all->addWidget(CreateResultsPart(), 1);
  // On a screen smaller than the controls need, the window keeps to the screen and its content
  // scrolls.
  auto *area = Named(new QScrollArea, "ScrollArea");
  area->setFrameShape(QFrame::NoFrame);
  area->setFocusPolicy(Qt::NoFocus); // Tab goes to the controls inside
  // Lets the content grow with the window; scroll bars appear only once the viewport is smaller
  // than the content's minimum.
  area->setWidgetResizable(true);
  area->setWidget(face);
  area->horizontalScrollBar()->setAccessibleName(QStringLiteral("Vodoravni drsnik"));
  area->verticalScrollBar()->setAccessibleName(QStringLiteral("Navpični drsnik"));
  auto *window = new QVBoxLayout(this);
  window->setContentsMargins(0, 0, 0, 0);
  window->addWidget(area);
}

// Builds the two boxes and their two lists, then calls cbOsXChange by hand to fill the curve box
// and both lists for the first time.
QWidget *TfrmPrimerjava::CreateParameterBox() {
  auto *box = Named(new QGroupBox(QStringLiteral("Parametri")), "grbParametri");
  auto *layout = new QVBoxLayout(box);
  cbOsX = Named(new QComboBox, "cbOsX");
  cbOsX->setAccessibleName(QStringLiteral("Os x"));
  cbOsX->setToolTip(QStringLiteral("Nastavitev, ki se spreminja vzdolž osi x."));
  for (const TComparisonParameter parameter : ComparisonParameters)
    AddParameter(*cbOsX, parameter);
  auto *xLabel = new QLabel(QStringLiteral("Os &x:"));
  xLabel->setBuddy(cbOsX);
  lstVrednostiX = Named(new QListWidget, "lstVrednostiX");
  lstVrednostiX->setAccessibleName(QStringLiteral("Vrednosti na osi x"));
  lstVrednostiX->setToolTip(QStringLiteral("Označene vrednosti so točke na osi x."));
  cbKrivulje = Named(new QComboBox, "cbKrivulje");
  cbKrivulje->setAccessibleName(QStringLiteral("Krivulje"));
  cbKrivulje->setToolTip(
      QStringLiteral("Druga nastavitev, ki se spreminja: vsaka njena vrednost je svoja krivulja."));
  auto *curveLabel = new QLabel(QStringLiteral("&Krivulje:"));
  curveLabel->setBuddy(cbKrivulje);
  lstVrednostiKrivulj = Named(new QListWidget, "lstVrednostiKrivulj");
  lstVrednostiKrivulj->setAccessibleName(QStringLiteral("Vrednosti krivulj"));
  lstVrednostiKrivulj->setToolTip(QStringLiteral("Označene vrednosti so krivulje grafa."));
  // Four lines at least; they grow with the window.
  for (QListWidget *list : {lstVrednostiX, lstVrednostiKrivulj})
    list->setMinimumHeight(list->fontMetrics().height() * 4 + 2 * list->frameWidth());
  // The element type is written out because pointers to different widget classes give the compiler
  // no common type to deduce.
  for (QWidget *w : std::initializer_list<QWidget *>{xLabel, cbOsX, lstVrednostiX, curveLabel,
                                                     cbKrivulje, lstVrednostiKrivulj})
    layout->addWidget(w);
  // Connected once everything the handlers touch exists. Filling cbOsX earlier changed its current
  // index from -1 to 0, which would have called cbOsXChange before there was a curve box.
  connect(cbOsX, &QComboBox::currentIndexChanged, this, &TfrmPrimerjava::cbOsXChange);
  connect(cbKrivulje, &QComboBox::currentIndexChanged, this, &TfrmPrimerjava::cbKrivuljeChange);
  // The curves offer every parameter but the one across.
  cbOsXChange();
  return box;
}

// Builds the choice of the accesses that every configuration gets: their source, the seed and
// their number. Stream() reads these controls when a run starts.
QWidget *TfrmPrimerjava::CreateStreamBox() {
  auto *box = Named(new QGroupBox(QStringLiteral("Dostopi")), "grbDostopi");
  auto *layout = new QFormLayout(box);
  rbGenerator =
      Named(new QRadioButton(QStringLiteral("&generator naslovov iz nastavitev")), "rbGenerator");
  // Both buttons become children of the group box, which is what makes them exclude each other.
  // Without a trace this one only says so and stays disabled; SetRunning repeats the condition
  // after each run.
  rbSled = Named(new QRadioButton(Source.Trace ? QStringLiteral("s&led: ") + Source.TraceName
                                               : QStringLiteral("sled: ni naložena")),
                 "rbSled");
  rbSled->setEnabled(Source.Trace != nullptr);
  rbGenerator->setToolTip(QStringLiteral(
      "Vse konfiguracije dobijo iste naslove iz generatorja, z vzorcem iz nastavitev."));
  rbSled->setToolTip(QStringLiteral("Vse konfiguracije berejo dostope iz naložene sledi."));
  (Source.Trace ? rbSled : rbGenerator)->setChecked(true);
  layout->addRow(rbGenerator);
  layout->addRow(rbSled);
  // A text field, because a spin box holds an int that ends at 2 147 483 647 while the seed goes
  // up to 4 294 967 295. The text is checked in Stream() and not while typing.
  edtSeme = Named(new QLineEdit(QString::number(Source.Seed.value_or(RandomState()))), "edtSeme");
  edtSeme->setToolTip(QStringLiteral("Stanje generatorja naključnih števil pred prvim dostopom, "
                                     "enako za vse konfiguracije: od 0 do 4 294 967 295."));
  layout->addRow(QStringLiteral("&seme:"), edtSeme);
  spnDostopov = Named(new TGroupedSpinBox, "spnDostopov");
  spnDostopov->setRange(MinAccesses, MaxAccesses);
  spnDostopov->setSingleStep(1000);
  spnDostopov->setValue(DefaultAccesses);
  spnDostopov->setToolTip(
      QStringLiteral("Koliko dostopov izvede vsaka konfiguracija; sled se lahko konča prej."));
  layout->addRow(QStringLiteral("število &dostopov:"), spnDostopov);
  for (QWidget *w : {static_cast<QWidget *>(edtSeme), static_cast<QWidget *>(spnDostopov)})
    if (auto *label = qobject_cast<QLabel *>(layout->labelForField(w))) label->setBuddy(w);
  return box;
}

// Builds the right side: the choice of measure with the chart exports, the chart over the table,
// and the table's buttons. It needs SortedResults, which the constructor makes beforehand.
QWidget *TfrmPrimerjava::CreateResultsPart() {
  cbOsY = Named(new QComboBox, "cbOsY");
  cbOsY->setAccessibleName(QStringLiteral("Os y"));
  // Its longest measure may be shortened on a small screen; the list shows it whole.
  cbOsY->setMinimumWidth(
      cbOsY->fontMetrics().horizontalAdvance(MeasureName(ComparisonMeasures[0])) +
      cbOsY->fontMetrics().height() * 3);
  cbOsY->setToolTip(QStringLiteral("Kaj graf kaže navpično."));
  // The spans let one loop walk two arrays that may differ in length. The measures of the
  // hierarchy follow the others in the box.
  for (const auto &measures : {std::span<const TComparisonMeasure>(ComparisonMeasures),
                               std::span<const TComparisonMeasure>(HierarchyMeasures)})
    for (const TComparisonMeasure measure : measures)
      cbOsY->addItem(MeasureName(measure), static_cast<int>(measure));
  // Here the enumerator's number serves as the item's position, so the two arrays together must
  // list the measures in the order of the enumeration. Otherwise the tooltip would land on another
  // measure.
  cbOsY->setItemData(static_cast<int>(TComparisonMeasure::Traffic), TrafficDefinition(),
                     Qt::ToolTipRole);
  // Connected after the items are in: the first item added changes the current index, and the
  // handler would draw on chrGraf before it exists.
  connect(cbOsY, &QComboBox::currentIndexChanged, this, &TfrmPrimerjava::cbOsYChange);
  auto *yLabel = new QLabel(QStringLiteral("Os &y:"));
  yLabel->setBuddy(cbOsY);
  auto *yRow = new QHBoxLayout;
  yRow->addWidget(yLabel);
  yRow->addWidget(cbOsY);
  yRow->addStretch(1);
  // The chart's exports above the chart, the table's below the table: neither row is wider than
  // a small screen leaves for them.

  chrGraf = new TComparisonChart;
  tblRezultati = Named(new QTableView, "tblRezultati");
  tblRezultati->setAccessibleName(QStringLiteral("Rezultati primerjave"));
  // The view sees the sorted proxy, so its row numbers are not those of Results. CurrentRow and
  // ShownOrder translate them.
  tblRezultati->setModel(SortedResults);
  tblRezultati->setSortingEnabled(true);
  tblRezultati->sortByColumn(-1, Qt::AscendingOrder); // the run's order until a header is clicked
  tblRezultati->setSelectionBehavior(QAbstractItemView::SelectRows);
  tblRezultati->setSelectionMode(QAbstractItemView::SingleSelection);
  tblRezultati->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tblRezultati->verticalHeader()->hide();
  // Tab moves on to the buttons below; the arrows move within the table.
  tblRezultati->setTabKeyNavigation(false);
  // Rows as tall as a line of text, so that many of them show at once.
  tblRezultati->verticalHeader()->setMinimumSectionSize(0);
  tblRezultati->verticalHeader()->setDefaultSectionSize(tblRezultati->fontMetrics().height() + 6);
  tblRezultati->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // The selection model comes with setModel, so this must follow it. Setting another model later
  // would replace the selection model and lose this connection.
  connect(tblRezultati->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TfrmPrimerjava::CurrentRowChanged);
  // The click has already made its row the current one. The handler checks that row itself, so a
  // double click on a row that can't be opened does nothing, just like the disabled button.
  connect(tblRezultati, &QTableView::doubleClicked, this, [this] { btnOdpriVSimulacijiClick(); });

  auto *splitter = new QSplitter(Qt::Vertical);
  splitter->addWidget(chrGraf);
  splitter->addWidget(tblRezultati);
  // Height gained later is shared 3 to 2, while setSizes below gives the first division. If the
  // real height is not 700, Qt takes 440 and 260 as weights, about 63 % for the chart.
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  splitter->setSizes({440, 260});
  // Handle 1 is the one between the two parts; Qt keeps handle 0, before the first part, hidden.
  splitter->handle(1)->setAccessibleName(QStringLiteral("Meja med grafom in tabelo"));

  btnIzvoziCsv = Named(new QPushButton(QStringLiteral("Izvozi &tabelo (CSV) ...")), "btnIzvoziCsv");
  btnIzvoziPng = Named(new QPushButton(QStringLiteral("Izvozi graf (P&NG) ...")), "btnIzvoziPng");
  btnIzvoziSvg = Named(new QPushButton(QStringLiteral("Izvozi graf (S&VG) ...")), "btnIzvoziSvg");
  btnOdpriVSimulaciji =
      Named(new QPushButton(QStringLiteral("&Odpri v simulaciji")), "btnOdpriVSimulaciji");
  btnOdpriVSimulaciji->setToolTip(
      QStringLiteral("Odpre izbrano vrstico v oknu simulacije, z istimi dostopi."));
  btnIzvoziCsv->setToolTip(
      QStringLiteral("Zapiše tabelo v datoteko CSV, v vrstnem redu, kot ga kaže tabela."));
  btnIzvoziPng->setToolTip(QStringLiteral("Shrani graf kot sliko PNG."));
  btnIzvoziSvg->setToolTip(QStringLiteral("Shrani graf kot vektorsko sliko SVG."));
  connect(btnIzvoziCsv, &QPushButton::clicked, this, &TfrmPrimerjava::btnIzvoziCsvClick);
  connect(btnIzvoziPng, &QPushButton::clicked, this, &TfrmPrimerjava::btnIzvoziPngClick);
  connect(btnIzvoziSvg, &QPushButton::clicked, this, &TfrmPrimerjava::btnIzvoziSvgClick);
  connect(btnOdpriVSimulaciji, &QPushButton::clicked, this, [this] { btnOdpriVSimulacijiClick(); });
  yRow->addWidget(btnIzvoziPng);
  yRow->addWidget(btnIzvoziSvg);
  auto *exports = new QHBoxLayout;
  exports->addWidget(btnIzvoziCsv);
  exports->addStretch(1);
  exports->addWidget(btnOdpriVSimulaciji);

  auto *part = new QWidget;
  auto *layout = new QVBoxLayout(part);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(yRow);
  layout->addWidget(splitter, 1);
  layout->addLayout(exports);
  return part;
}

// The item "(brez)" is added without data, so its QVariant is invalid and means no curves. An
// empty box, as on the first call from cbOsXChange, gives the same answer.
std::optional<TComparisonParameter> TfrmPrimerjava::CurveParameter() const {
  const QVariant chosen = cbKrivulje->currentData();
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<TComparisonParameter>(chosen.toInt());
}

// Rebuilds the curve box so that a parameter is never offered on both axes, keeping the chosen
// curve where it can.
void TfrmPrimerjava::cbOsXChange() {
  const auto x = static_cast<TComparisonParameter>(cbOsX->currentData().toInt());
  // Read before clear(), which would lose the choice.
  const std::optional<TComparisonParameter> curve = CurveParameter();
  // Clearing and refilling would each report a new index and call FillValues with a half-built
  // box. The signals are held back, and FillValues runs once at the end instead.
  const QSignalBlocker block(cbKrivulje);
  cbKrivulje->clear();
  cbKrivulje->addItem(QStringLiteral("(brez)"));
  for (const TComparisonParameter parameter : ComparisonParameters)
    if (parameter != x) AddParameter(*cbKrivulje, parameter);
  // When the new x is the parameter the curves had, the box stays at item 0, "(brez)". Any other
  // choice is found again by its data, as its position may have moved.
  if (curve && *curve != x)
    cbKrivulje->setCurrentIndex(cbKrivulje->findData(static_cast<int>(*curve)));
  FillValues();
}

void TfrmPrimerjava::cbKrivuljeChange() {
  FillValues();
}

// Refills both lists from the two boxes. Changing either parameter refills both, because the
// values offered for one are worked out with the other in hand.
void TfrmPrimerjava::FillValues() {
  if (!lstVrednostiX) return;
  const auto x = static_cast<TComparisonParameter>(cbOsX->currentData().toInt());
  const std::optional<TComparisonParameter> curve = CurveParameter();
  // True only when the list last held this very parameter. A list that was emptied has an invalid
  // property, so curves chosen again after "(brez)" start with everything ticked.
  const auto same = [](const QListWidget &list, TComparisonParameter parameter) {
    return list.property("parameter").isValid() &&
           list.property("parameter").toInt() == static_cast<int>(parameter);
  };
  FillList(*lstVrednostiX, OfferedValues(Base, x, curve), x, same(*lstVrednostiX, x));
  if (curve)
    FillList(*lstVrednostiKrivulj, OfferedValues(Base, *curve, x), *curve,
             same(*lstVrednostiKrivulj, *curve));
  else {
    lstVrednostiKrivulj->clear();
    // Forgets the parameter along with the items, so that the next fill doesn't take the empty
    // list for a list of the same parameter.
    lstVrednostiKrivulj->setProperty("parameter", QVariant());
  }
  lstVrednostiKrivulj->setEnabled(curve.has_value() && !IsRunning());
}

// Reads the accesses for a run from the controls. A bad seed is reported in the status line, takes
// the focus and gives nullopt, so the caller has no message of its own to show.
std::optional<TRunStream> TfrmPrimerjava::Stream() {
  bool ok = false;
  // toUInt fails on empty text, a minus sign, other characters and values past 32 bits: 4294967295
  // passes and 4294967296 does not. Spaces around the number are allowed.
  const std::uint32_t seed = edtSeme->text().trimmed().toUInt(&ok);
  if (!ok) {
    ShowStatus(
        QStringLiteral("Seme »%1« ni celo število od 0 do 4 294 967 295.").arg(edtSeme->text()));
    edtSeme->setFocus();
    return std::nullopt;
  }
  TRunStream stream;
  // With the generator chosen, Trace keeps its initial value; btnZazeniClick tests it to decide
  // whether there is a trace name to keep.
  if (rbSled->isChecked()) stream.Trace = Source.Trace;
  stream.Seed = seed;
  stream.Accesses = spnDostopov->value();
  return stream;
}

// A cancelled run counts as not running even while its worker is still finishing, so the controls
// are free again at once.
bool TfrmPrimerjava::IsRunning() const {
  return Run && Run->IsRunning() && !Run->IsCancelled();
}

// Checks everything that can fail before it touches the old run or the table, so a refused start
// leaves the earlier results in place.
void TfrmPrimerjava::btnZazeniClick() {
  if (IsRunning()) return;
  const TComparisonAxis x{static_cast<TComparisonParameter>(cbOsX->currentData().toInt()),
                          Ticked(*lstVrednostiX)};
  std::optional<TComparisonAxis> curves;
  if (const std::optional<TComparisonParameter> curve = CurveParameter())
    curves = TComparisonAxis{*curve, Ticked(*lstVrednostiKrivulj)};
  // An axis without values would give no rows. Curves count only when a second parameter is
  // chosen.
  if (x.Values.empty() || (curves && curves->Values.empty())) {
    ShowStatus(QStringLiteral("Označite vsaj eno vrednost na osi x") +
               (curves ? QStringLiteral(" in vsaj eno vrednost krivulj.") : QStringLiteral(".")));
    return;
  }
  const std::optional<TRunStream> stream = Stream();
  if (!stream) return;
  // Holds either the rows or the error that stopped them from being built, whose message goes to
  // the status line.
  auto rows = ComparisonRows(Base, x, curves);
  if (const auto *error = std::get_if<TAssignmentError>(&rows)) {
    ShowStatus(QString::fromStdString(error->Message));
    return;
  }
  // A reference into the variant. The settings are copied out of it below, before the rows are
  // moved into the table.
  auto &list = std::get<std::vector<TComparisonRow>>(rows);
  std::vector<TSimSettings> configurations;
  std::vector<THierarchySettings> hierarchies; // with a level's parameter, one for each row
  // Configuration i belongs to table row i; the run reports its results by that index, so the loop
  // must neither skip nor reorder rows.
  configurations.reserve(list.size());
  for (const TComparisonRow &row : list) {
    configurations.push_back(row.Settings);
    if (row.Hierarchy) hierarchies.push_back(*row.Hierarchy);
  }

  Run.reset(); // a cancelled run still winding down is waited for here
  // What these rows run on, kept apart from the controls: the seed or the source may be changed
  // afterwards, and opening a row must still use the accesses it was measured with.
  ShownStream = *stream;
  ShownTraceName = stream->Trace ? Source.TraceName : QString();
  // Must follow the end of the old run, whose late results would otherwise land in rows of the new
  // comparison.
  Results->Reset(x, curves, std::move(list));
  tblRezultati->sortByColumn(-1, Qt::AscendingOrder);
  // The stack property gives a fully associative LRU cache's hits at every size from one pass,
  // so a curve of hit or miss ratios over the cache size needs no run of each of its points.
  const auto measure = static_cast<TComparisonMeasure>(cbOsY->currentData().toInt());
  // The shortcut serves one case: no levels below, the cache size along x, and a hit or miss ratio
  // on y at the moment of starting. With associativity along x, or with another measure, it is
  // false.
  const bool fromMissCurve =
      hierarchies.empty() && x.Parameter == TComparisonParameter::CacheSize &&
      (measure == TComparisonMeasure::HitRatio || measure == TComparisonMeasure::MissRatio);
  Run = std::make_unique<TComparisonRun>(std::move(configurations), *stream, 0, fromMissCurve,
                                         std::move(hierarchies));
  connect(Run.get(), &TComparisonRun::LevelsFinished, Results, &TComparisonTable::SetLevels);
  connect(Run.get(), &TComparisonRun::Finished, this, &TfrmPrimerjava::RowFinished);
  connect(Run.get(), &TComparisonRun::Ended, this, &TfrmPrimerjava::RunFinished);
  pbNapredek->setRange(0, static_cast<int>(Results->RowCount()));
  // Comes after Run is set, because ShowProgress asks the run for its state to choose the text.
  // The chart is then drawn at once, so the former comparison's curves don't linger until the
  // first result.
  SetRunning(true);
  ShowProgress();
  ShowChart();
}

// Frees the window without waiting for the worker. The wait comes later, when Run is reset by a
// new start, by closing or by the destructor.
void TfrmPrimerjava::btnPrekiniClick() {
  if (!IsRunning()) return;
  Run->Cancel();
  disconnect(Run.get(), nullptr, this, nullptr); // nothing of this run comes any more
  // Called by hand, since the run's own Ended no longer reaches this window. Cancel has to come
  // before it, as ShowProgress picks "Prekinjeno" by asking the run.
  RunFinished(true);
}

// Stores one outcome under its row and brings the rest of the window up to date.
void TfrmPrimerjava::RowFinished(std::size_t index, const TRunOutcome &outcome) {
  Results->SetOutcome(index, outcome);
  ShowProgress();
  // A timer already waiting is left alone: restarting it with each result would put the redraw off
  // for as long as results arrive faster than every 40 ms.
  if (!tmrGraf->isActive()) tmrGraf->start();
  // False when no row is current. Otherwise the outcome may have changed the row's state, and the
  // button that opens it must follow.
  if (CurrentRow() == index) CurrentRowChanged();
}

void TfrmPrimerjava::RunFinished(bool cancelled) {
  // Before the progress and the chart are shown, so that both see the final state of the rows.
  if (cancelled) Results->MarkCancelled();
  SetRunning(false);
  ShowProgress();
  // Drops a redraw still waiting, as the chart is drawn in full right here.
  tmrGraf->stop();
  ShowChart();
  // Comes last, when the table, the status and the chart are already final for whoever listens.
  emit RunEnded();
}

// Locks what defines a run while it lasts. The measure, the table and the button that opens a row
// stay usable.
void TfrmPrimerjava::SetRunning(bool running) {
  btnZazeni->setEnabled(!running);
  btnPrekini->setEnabled(running);
  for (QWidget *w : std::initializer_list<QWidget *>{cbOsX, lstVrednostiX, cbKrivulje, rbGenerator,
                                                     edtSeme, spnDostopov})
    w->setEnabled(!running);
  // The list needs a curve parameter as well as a stopped run. FillValues applies the same rule
  // when the parameter changes.
  lstVrednostiKrivulj->setEnabled(!running && CurveParameter().has_value());
  rbSled->setEnabled(!running && Source.Trace != nullptr);
  // Exports wait for the end of the run and for at least one row, so a half-finished comparison
  // isn't written out.
  for (QPushButton *b : {btnIzvoziCsv, btnIzvoziPng, btnIzvoziSvg})
    b->setEnabled(!running && Results->RowCount() > 0);
}

// Sets the bar and words the status by the state of the run. Without a run, as in a window just
// opened, the status line is left as it is.
void TfrmPrimerjava::ShowProgress() {
  const auto done = static_cast<int>(Results->FinishedCount());
  pbNapredek->setValue(done);
  const QString count =
      QStringLiteral("%1 od %2")
          .arg(GroupedNumber(done), GroupedNumber(static_cast<std::int64_t>(Results->RowCount())));
  if (IsRunning())
    ShowStatus(QStringLiteral("Teče. Opravljene konfiguracije: ") + count + QLatin1Char('.'));
  else if (Run && Run->IsCancelled())
    ShowStatus(QStringLiteral("Prekinjeno. Opravljene konfiguracije: ") + count +
               QStringLiteral("; ostanejo v tabeli."));
  else if (Run)
    ShowStatus(QStringLiteral("Končano. Opravljene konfiguracije: ") + count + QLatin1Char('.') +
               MissCurveNote() + OptNote());
}

// One finished row taken from the miss curve is enough for the note. The state is checked first,
// so an outcome is consulted only for a row that is done.
QString TfrmPrimerjava::MissCurveNote() const {
  for (std::size_t i = 0; i < Results->RowCount(); ++i)
    if (Results->State(i) == TComparisonTable::TRowState::Done && Results->Outcome(i).FromMissCurve)
      return QStringLiteral(" Krivulja LRU iz enega prehoda; za druge osi y zaženite znova.");
  return {};
}

// Says how far ahead OPT looks, if at least one row uses it; otherwise the text is empty and adds
// nothing to the status.
QString TfrmPrimerjava::OptNote() const {
  for (std::size_t i = 0; i < Results->RowCount(); ++i)
    if (Results->Row(i).Settings.Replacement == rpOPT)
      return QStringLiteral(" Dostopi, ki jih OPT vidi naprej: %1; za krajši tok je točen.")
          .arg(GroupedNumber(OptLookAheadAccesses));
  return {};
}

// Draws from the table as it stands, with the measure chosen now, so it may be called in the
// middle of a run or with an empty table.
void TfrmPrimerjava::ShowChart() {
  chrGraf->Show(*Results, static_cast<TComparisonMeasure>(cbOsY->currentData().toInt()));
}

void TfrmPrimerjava::cbOsYChange() {
  ShowChart();
}

void TfrmPrimerjava::ShowStatus(const QString &text) {
  lblStanje->setText(text);
  // A screen reader says the status as its name; before there is one, what the line is for.
  lblStanje->setAccessibleName(text.isEmpty() ? QStringLiteral("Stanje primerjave") : QString());
}

// The current row as an index into Results, or nullopt without one. After a sort the view's row 0
// may be row 7 of the table, and Results must be asked for 7.
std::optional<std::size_t> TfrmPrimerjava::CurrentRow() const {
  const QModelIndex current = tblRezultati->currentIndex();
  if (!current.isValid()) return std::nullopt;
  return static_cast<std::size_t>(SortedResults->mapToSource(current).row());
}

bool TfrmPrimerjava::Simulable(std::size_t row) const {
  // The simulation window shows one cache: a row with lower levels is not its to show.
  const std::optional<THierarchySettings> &hierarchy = Results->Row(row).Hierarchy;
  // Only a refused row is held back by its state. One still waiting or cut short may be opened,
  // since the simulation takes its settings and not its outcome.
  return Results->State(row) != TComparisonTable::TRowState::Refused &&
         (!hierarchy || hierarchy->Lower.empty());
}

// Also called from the constructor and from RowFinished, as the button depends on the row's state
// and not only on which row is current.
void TfrmPrimerjava::CurrentRowChanged() {
  const std::optional<std::size_t> row = CurrentRow();
  btnOdpriVSimulaciji->setEnabled(row && Simulable(*row));
}

// The table's row indexes in the order now on screen, so that the CSV follows the user's sorting.
std::vector<std::size_t> TfrmPrimerjava::ShownOrder() const {
  std::vector<std::size_t> order;
  order.reserve(Results->RowCount());
  for (int row = 0; row < SortedResults->rowCount(); ++row)
    order.push_back(
        static_cast<std::size_t>(SortedResults->mapToSource(SortedResults->index(row, 0)).row()));
  return order;
}

// Opens the current row in a simulation window and returns that window, or nullptr when there is
// no suitable row or the settings are beyond what the window shows.
TfrmSimulation *TfrmPrimerjava::btnOdpriVSimulacijiClick() {
  const std::optional<std::size_t> row = CurrentRow();
  if (!row || !Simulable(*row)) return nullptr;
  namespace L = SettingsLimits;
  // A copy, as the number of accesses is changed below and the table's row must stay as it ran.
  TSimSettings settings = Results->Row(*row).Settings;
  if (!TfrmMain::SimulationWindowShows(settings)) {
    ShowStatus(TfrmMain::SetsBeyondSimulationText(settings.Sets));
    return nullptr;
  }
  // What the row ran: fewer than asked where its trace ended; as asked for a row cut short.
  const std::int64_t accesses = Results->State(*row) == TComparisonTable::TRowState::Done
                                    ? Results->Outcome(*row).Figures.Addresses
                                    : ShownStream.Accesses;
  // Clamped in 64 bits before narrowing, so a large count becomes MaxAddressCount instead of
  // wrapping. A finished row whose trace ended after 5 000 of 1 000 000 accesses enters here with
  // 5 000.
  settings.AddressCount = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(accesses, L::MinAddressCount, L::MaxAddressCount));
  // The simulation belongs to the window this one was opened from, so that it outlives this one.
  auto *simulation =
      new TfrmSimulation(settings, parentWidget(),
                         TSimulationSource{ShownStream.Trace, ShownTraceName, ShownStream.Seed});
  // Compared with the number asked for, so the title shows both numbers whenever the simulation
  // gets fewer, whether by its limit or by the end of the trace.
  if (ShownStream.Accesses > settings.AddressCount)
    simulation->setWindowTitle(
        simulation->windowTitle() +
        QStringLiteral(" · dostopi: največ %1, v primerjavi %2")
            .arg(GroupedNumber(settings.AddressCount), GroupedNumber(ShownStream.Accesses)));
  simulation->show();
  return simulation;
}

// The common end of every export: reports the result and passes the success on. The text in done
// must hold %1 for the path.
bool TfrmPrimerjava::Exported(bool written, const QString &path, const QString &done,
                              const QString &reason) {
  // The arg with two values replaces both places in one pass, so a path that itself contains "%2"
  // comes out unchanged.
  ShowStatus(written ? done.arg(path)
                     : QStringLiteral("Datoteke »%1« ni mogoče zapisati: %2").arg(path, reason));
  return written;
}

bool TfrmPrimerjava::ExportCsv(const QString &path) {
  QFile file(path);
  // Each step runs only if the one before succeeded. write gives -1 on failure, and flush is part
  // of the test because QFile buffers: a full disk may show only there. Opening with Truncate has
  // by then emptied an existing file.
  const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                       file.write(Results->Csv(ShownOrder())) >= 0 && file.flush();
  return Exported(written, path, QStringLiteral("Tabela je zapisana v »%1«."), file.errorString());
}

bool TfrmPrimerjava::ExportPng(const QString &path) {
  // SavePng tells only whether it worked, so the reason is a fixed text, unlike the file's own
  // error for the CSV.
  return Exported(chrGraf->SavePng(path), path, QStringLiteral("Graf je zapisan v »%1«."),
                  QStringLiteral("slike PNG ni bilo mogoče shraniti."));
}

bool TfrmPrimerjava::ExportSvg(const QString &path) {
  return Exported(chrGraf->SaveSvg(path), path, QStringLiteral("Graf je zapisan v »%1«."),
                  QStringLiteral("slike SVG ni bilo mogoče shraniti."));
}

// An empty path ends it without writing and leaves the status line as it was. The two chart
// exports do the same.
void TfrmPrimerjava::btnIzvoziCsvClick() {
  if (const QString path =
          SavePath(QStringLiteral("primerjava.csv"), QStringLiteral("Datoteke CSV (*.csv)"));
      !path.isEmpty())
    ExportCsv(path);
}

void TfrmPrimerjava::btnIzvoziPngClick() {
  if (const QString path =
          SavePath(QStringLiteral("primerjava.png"), QStringLiteral("Slike PNG (*.png)"));
      !path.isEmpty())
    ExportPng(path);
}

void TfrmPrimerjava::btnIzvoziSvgClick() {
  if (const QString path =
          SavePath(QStringLiteral("primerjava.svg"), QStringLiteral("Slike SVG (*.svg)"));
      !path.isEmpty())
    ExportSvg(path);
}

QString TfrmPrimerjava::SavePath(const QString &name, const QString &filter) {
  // The suffix is taken from the suggested name: "primerjava.csv" gives "csv". The name therefore
  // has to carry the right extension.
  return AskFilePath(this, "dlgIzvozi", QStringLiteral("Izvozi"), filter, TFileDialogMode::Save,
                     QFileInfo(name).suffix(), name);
}

// Asks whether to break off the run. exec() keeps handling events, so results go on arriving and
// the run may end before the answer; the caller has to allow for that.
bool TfrmPrimerjava::MayCloseDuringRun() {
  QMessageBox question(QMessageBox::Question, windowTitle(),
                       QStringLiteral("Primerjava še teče. Jo prekinem in zaprem okno? "
                                      "Opravljene konfiguracije ostanejo v tabeli."),
                       QMessageBox::NoButton, this);
  question.setObjectName(QStringLiteral("msgZapriMedPrimerjavo"));
  QPushButton *yes = question.addButton(QStringLiteral("&Da"), QMessageBox::YesRole);
  QPushButton *no = question.addButton(QStringLiteral("&Ne"), QMessageBox::NoRole);
  question.setDefaultButton(no); // a second stray key keeps the run
  question.setEscapeButton(no);
  question.exec();
  return question.clickedButton() == yes;
}

void TfrmPrimerjava::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimized window
  // returns. Only the first show by the program places the window, so a size the user has chosen
  // is kept.
  if (!event->spontaneous() && !Placed) PlaceOnScreen();
}

void TfrmPrimerjava::PlaceOnScreen() {
  // Set before the check for a screen, so the placing is tried once even if there is none.
  Placed = true;
  const QScreen *shown = screen();
  if (!shown) return;
  // The area without taskbars and docks. With 1366 × 728 free and a frame of only a 30-pixel title
  // bar, the window is asked to be 1180 × 698: the design's width fits, its height doesn't.
  const QRect free = shown->availableGeometry();
  // The frame the window system adds; before it is known, a title bar of the style's height.
  QMargins frame(
      geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
      frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
  if (frame.isNull()) frame.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
  // As large as the design where the screen holds it, centred, the client area on the screen.
  resize(std::min(DesignWidthPx, free.width() - frame.left() - frame.right()),
         std::min(DesignHeightPx, free.height() - frame.top() - frame.bottom()));
  // Centres the window with its frame, since move() places the frame's corner and not the client
  // area's. In that example x becomes 683 - 590 = 93.
  const QPoint centred =
      QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size().grownBy(frame), free).topLeft();
  // If the window's minimum is larger than the screen, centring gives a corner above or left of
  // it; the limits keep the title bar in reach.
  move(std::max(centred.x(), free.left()), std::max(centred.y(), free.top()));
}

void TfrmPrimerjava::closeEvent(QCloseEvent *event) {
  if (IsRunning()) {
    if (!MayCloseDuringRun()) {
      event->ignore();
      return;
    }
    btnPrekiniClick(); // the run may have ended while the question was asked
  }
  Run.reset(); // cancels, and waits for the worker: no result can come after the close
  // After the run has gone, so the rows can't change while they are copied, and before the event
  // is accepted, since the window is then deleted.
  SaveState();
  event->accept();
}

void TfrmPrimerjava::SaveState() {
  // The state is kept with the parent; a window without one starts afresh each time.
  if (!parentWidget()) return;
  TComparisonState state;
  state.X = static_cast<TComparisonParameter>(cbOsX->currentData().toInt());
  state.Curve = CurveParameter();
  state.XTicked = Ticked(*lstVrednostiX);
  state.CurveTicked = Ticked(*lstVrednostiKrivulj);
  // Saved as a position, not as an enumerator, so it relies on CreateResultsPart filling the box
  // in the same order each time.
  state.MeasureIndex = cbOsY->currentIndex();
  state.TraceChosen = rbSled->isChecked();
  state.SeedText = edtSeme->text();
  state.Accesses = spnDostopov->value();
  if (Results->RowCount() > 0) {
    // Set only when there are rows, so its presence tells RestoreState that there are results to
    // put back.
    state.ResultX = Results->XAxis();
    state.ResultCurves = Results->CurveAxis();
    // Four vectors filled in step: index i means the same row in each of them, and RestoreState
    // counts on it.
    for (std::size_t i = 0; i < Results->RowCount(); ++i) {
      state.Rows.push_back(Results->Row(i));
      state.States.push_back(Results->State(i));
      state.Outcomes.push_back(Results->Outcome(i));
      // The levels are copied, because the table they belong to goes with this window.
      state.Levels.push_back(Results->Levels(i) ? std::optional(*Results->Levels(i))
                                                : std::nullopt);
    }
  }
  state.Stream = ShownStream;
  state.TraceName = ShownTraceName;
  state.Status = lblStanje->text();
  state.SortColumn = tblRezultati->horizontalHeader()->sortIndicatorSection();
  state.SortOrder = tblRezultati->horizontalHeader()->sortIndicatorOrder();
  TComparisonSession::Of(*parentWidget()).State = std::move(state);
}

void TfrmPrimerjava::RestoreState() {
  if (!parentWidget()) return;
  const std::optional<TComparisonState> &kept = TComparisonSession::Of(*parentWidget()).State;
  if (!kept) return;
  const TComparisonState &state = *kept;
  // A new x makes cbOsXChange rebuild the curve box and both lists, so x comes first, then the
  // curve, and the ticks only when the lists hold their final values.
  cbOsX->setCurrentIndex(cbOsX->findData(static_cast<int>(state.X)));
  // Item 0 is "(brez)", the choice without curves.
  cbKrivulje->setCurrentIndex(state.Curve ? cbKrivulje->findData(static_cast<int>(*state.Curve))
                                          : 0);
  TickOnly(*lstVrednostiX, state.XTicked);
  TickOnly(*lstVrednostiKrivulj, state.CurveTicked);
  cbOsY->setCurrentIndex(state.MeasureIndex);
  // A trace chosen before and since unloaded leaves the generator.
  (state.TraceChosen && Source.Trace ? rbSled : rbGenerator)->setChecked(true);
  edtSeme->setText(state.SeedText);
  spnDostopov->setValue(state.Accesses);
  if (state.ResultX) {
    // The table receives copies, so the kept state stays whole. After Reset only finished and
    // refused rows get their outcomes back.
    Results->Reset(*state.ResultX, state.ResultCurves, state.Rows);
    for (std::size_t i = 0; i < state.Rows.size(); ++i)
      if (state.States[i] == TComparisonTable::TRowState::Done ||
          state.States[i] == TComparisonTable::TRowState::Refused) {
        if (state.Levels[i]) Results->SetLevels(i, *state.Levels[i]);
        Results->SetOutcome(i, state.Outcomes[i]);
      }
    Results->MarkCancelled(); // the rows a closed window's run left waiting
  }
  // Restored along with the rows, so that opening one of them in the simulation uses the accesses
  // of its own run and not the current contents of the fields.
  ShownStream = state.Stream;
  ShownTraceName = state.TraceName;
  // A saved column of -1 brings back the run's order.
  tblRezultati->sortByColumn(state.SortColumn, state.SortOrder);
  ShowStatus(state.Status);
  // Called again because the table now has rows: the constructor's earlier call saw it empty and
  // left the exports disabled.
  SetRunning(false);
  ShowChart();
}
