/*
 * Builds a page of labels above a table that shows where the next block mapping to the current
 * address will go, and why. The constructor words what depends only on the cache's settings, and
 * Refresh words the rest. Refresh first has RangeSlots fetch the policy's state for the current
 * address, then every label reads that same state, so the text and the table agree.
 */
#include "analysis/ReplacementSection.h"

#include "analysis/AnalysisTexts.h"
#include "analysis/ReplacementSlots.h"
#include "analysis/ReplacementTree.h"
#include "analysis/SectionParts.h"
#include "model/CacheModel.h"
#include "policies/LookAhead.h"
#include "widgets/GroupedNumber.h"
#include "widgets/HexText.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The limit itself still counts as small: a range of 1024 slots is not slowed down, one of 1025
// is.
constexpr std::uint32_t SlotsDrawnAtOnce = 1024;
// "med 1 režo", "med 2 režama", "med 5 režami".
constexpr AnalysisTexts::TNounForms SlotsAmong{"režo", "režama", "režami", "režami"};

} // namespace

using SectionParts::SetText;

// The section keeps a reference to the model, so the model must outlive it. The widgets and
// RangeSlots get this section as parent, and Qt deletes them with it.
TReplacementSection::TReplacementSection(const TCacheModel &model, QWidget *parent)
    : TAnalysisSection(parent), Model(model) {
  setObjectName(QStringLiteral("tabZamenjava"));
  setAccessibleName(QStringLiteral("Zamenjava blokov"));
  RangeSlots = new TReplacementSlots(model, this);

  lblPolitika = new QLabel(PolicyText(model), this);
  lblPolitika->setObjectName(QStringLiteral("lblPolitika"));
  lblPolitika->setWordWrap(true);
  lblObseg = new QLabel(this);
  lblObseg->setObjectName(QStringLiteral("lblObseg"));
  lblObseg->setWordWrap(true);
  lblNaslednja = new QLabel(this);
  lblNaslednja->setObjectName(QStringLiteral("lblNaslednja"));
  lblNaslednja->setWordWrap(true);
  SectionParts::MakeBold(lblNaslednja);
  lblRazlog = new QLabel(this);
  lblRazlog->setObjectName(QStringLiteral("lblRazlog"));
  lblRazlog->setWordWrap(true);
  lblDrevo = new QLabel(this);
  lblDrevo->setObjectName(QStringLiteral("lblDrevo"));
  lblDrevo->setAccessibleName(QStringLiteral("Drevo PLRU"));
  lblDrevo->setTextFormat(Qt::RichText);
  lblDrevo->setWordWrap(true);
  // Decided once from the settings; Refresh later reads this visibility to know whether the tree
  // needs a text. A direct cache has no choice to make, so it shows no tree whatever its
  // Replacement says.
  lblDrevo->setVisible(model.Settings().Organization != orDirect &&
                       model.Settings().Replacement == rpPLRU);

  tblReze = new QTableView(this);
  tblReze->setObjectName(QStringLiteral("tblReze"));
  tblReze->setAccessibleName(QStringLiteral("Reže obsega"));
  tblReze->setToolTip(QStringLiteral("Reže, v katere se lahko preslika blok trenutnega naslova."));
  tblReze->setModel(RangeSlots);
  tblReze->setSelectionMode(QAbstractItemView::NoSelection);
  SectionParts::SetUpRowTable(tblReze);
  // Measured in the current font, so the column grows with it; the sample gives room for five
  // digits, with some pixels to spare.
  tblReze->setColumnWidth(TReplacementSlots::colSlot,
                          fontMetrics().horizontalAdvance(QStringLiteral("65535")) + 24);
  tblReze->setColumnWidth(
      TReplacementSlots::colBlock,
      fontMetrics().horizontalAdvance(QStringLiteral("$00000000 (spremenjen)")) + 16);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lblPolitika);
  layout->addWidget(lblObseg);
  layout->addWidget(lblNaslednja);
  layout->addWidget(lblRazlog);
  layout->addWidget(lblDrevo);
  // Only the table has a stretch factor, so it takes the height that the labels leave.
  layout->addWidget(tblReze, 1);
  // Comes last because Refresh writes to the labels and scrolls the table, which must all exist by
  // then.
  Refresh();
}

// Reads nothing but the settings, so the text holds for the whole life of a model whose settings
// stay the same. The organization is tested first because the replacement policy plays no part
// when a block has a single slot.
QString TReplacementSection::PolicyText(const TCacheModel &model) {
  if (model.Settings().Organization == orDirect)
    return QStringLiteral("Direktni predpomnilnik: vsak blok ima eno samo režo, zato ob "
                          "zgrešitvi ni kaj izbirati – blok v tej reži se zamenja.");
  switch (model.Settings().Replacement) {
  case rpFIFO:
    return QStringLiteral("Zamenjava FIFO: zamenja se blok, ki je v obsegu najdlje, ne glede na "
                          "to, kolikokrat je bil uporabljen. Vrsta je urejena od najstarejšega.");
  case rpLFU:
    return QStringLiteral(
        "Zamenjava LFU (po režah): zamenja se blok v reži, ki je bila uporabljena najmanjkrat (ob "
        "enakem številu tista, ki je prva po vrsti). Števci pripadajo režam, ne blokom: nikoli se "
        "ne ponastavijo in ostanejo ob zamenjavi, zato nov blok začne s številom uporab žrtve, "
        "povečanim za ena. Vsaka polnitev, zadetek in izbira reže doda eno uporabo.");
  case rpLRU:
    return QStringLiteral("Zamenjava LRU: zamenja se blok, ki najdlje ni bil uporabljen. Vsak "
                          "zadetek in vsaka polnitev postavi blok na prvo mesto vrstnega reda, "
                          "zamenja se zadnji.");
  case rpPLRU:
    return QStringLiteral(
        "Zamenjava PLRU (drevo) približa LRU z drevesom bitov nad obsegom, z enim bitom v vsakem "
        "notranjem vozlišču: 0 pomeni, da je žrtev v spodnji polovici, 1, da je v zgornji. "
        "Zadetek ali polnitev nastavi vse bite na poti do svoje reže, da kažejo v drugo "
        "polovico. Na začetku so vsi biti 0.");
  // For example, values 1, 0, 2, 1 have no 3 and a highest value of 2, so 1 is added to each: 2,
  // 1, 3, 2, and the third slot is replaced.
  case rpSRRIP:
    return QStringLiteral(
        "Zamenjava SRRIP: vsaka reža ima dvobitno napoved ponovne uporabe (0 kmalu, 3 daleč). "
        "Polnitev jo nastavi na 2, zadetek na 0. Ko je treba izbrati in nobena reža obsega nima "
        "3, se vsem prišteje toliko, da najvišja doseže 3; zamenja se prva reža z vrednostjo 3.");
  case rpOPT:
    // The number of accesses read ahead comes from the policy's own constant, so the sentence
    // follows when that constant changes.
    return QStringLiteral(
               "Zamenjava OPT (Bélády): zamenja se blok, ki bo znova uporabljen najpozneje ali "
               "nikoli več (ob enakem prva reža po vrsti). Nobena strategija nima manj zgrešitev; "
               "ker mora poznati prihodnje dostope, jih program bere vnaprej, do %1 dostopov.")
        .arg(GroupedNumber(OptLookAheadAccesses));
  case rpRandom:
    return QStringLiteral("Naključna zamenjava: ko je obseg poln, režo izbere žreb; zadnja reža "
                          "obsega pri tem ni nikoli izbrana.");
  }
  // Reached only by a value that no case names; the label is then empty.
  return {};
}

// Goes by the range last shown, so the answer is current only after a Refresh.
int TReplacementSection::RefreshIntervalMs() const {
  return RangeSlots->State().SlotCount > SlotsDrawnAtOnce ? 100 : 0;
}

QString TReplacementSection::NextText() const {
  const TPolicyState &state = RangeSlots->State();
  // A negative NextSlot means that no slot is fixed yet and a draw will decide. The draw takes the
  // first DrawAmong slots of the range: from slot 8 among 3, the text says 8 to 10.
  if (state.NextSlot < 0)
    return QStringLiteral("Naslednjo režo bo izbral žreb med %1 (%2 do %3).")
        .arg(AnalysisTexts::WithNoun(state.DrawAmong, SlotsAmong))
        .arg(GroupedNumber(state.FirstSlot))
        .arg(GroupedNumber(state.FirstSlot + state.DrawAmong - 1));
  // Must be ruled out before the victim is read, since filling an empty slot replaces no block.
  if (state.NextIsEmpty)
    return QStringLiteral("Naslednji blok gre v prazno režo %1.")
        .arg(GroupedNumber(state.NextSlot));
  // NextSlot counts from the start of the cache, not of the range, so it indexes Blocks directly.
  const TCacheBlock &victim = Model.Blocks()[static_cast<std::size_t>(state.NextSlot)];
  return QStringLiteral("Ob naslednji zgrešitvi bo zamenjan blok %2 v reži %1.")
      .arg(GroupedNumber(state.NextSlot))
      .arg(HexText(victim.Address, 8));
}

// Show has to run before anything else here, because the range, the next slot, the reason and the
// tree are all read from the state it stores.
void TReplacementSection::Refresh() {
  RangeSlots->Show(static_cast<std::uint32_t>(Model.CurAddress()));
  const TPolicyState &state = RangeSlots->State();
  // The last slot is included, so a range of 4 slots from 8 ends at 11. This relies on the range
  // having at least one slot.
  const std::uint32_t last = state.FirstSlot + state.SlotCount - 1;
  QString range;
  // A set number of 0 or more marks a range that is one set; a negative one is left for the case
  // where the range is the whole cache, which is why that text starts at 0.
  if (Model.Settings().Organization == orDirect)
    range =
        QStringLiteral("Trenutni blok se preslika v režo %1.").arg(GroupedNumber(state.FirstSlot));
  else if (state.Set >= 0)
    range = QStringLiteral("Trenutni blok se preslika v set %1: reže %2 do %3.")
                .arg(GroupedNumber(state.Set))
                .arg(GroupedNumber(state.FirstSlot))
                .arg(GroupedNumber(last));
  else
    range = QStringLiteral("Trenutni blok gre lahko v katero koli režo: reže 0 do %1.")
                .arg(GroupedNumber(last));
  SetText(lblObseg, range);
  SetText(lblNaslednja, NextText());
  SetText(lblRazlog, QString::fromStdString(state.Sentence));
  // A policy that gives no reason leaves the sentence empty, and hiding the label then closes its
  // gap in the layout.
  lblRazlog->setVisible(!state.Sentence.empty());
  // isVisibleTo asks whether the label would show if this page did, so the tree is kept up to date
  // even while the page itself is hidden. isVisible would be false then.
  if (lblDrevo->isVisibleTo(this)) SetText(lblDrevo, ReplacementTree::Text(state));
  // Scrolls only when the next slot has changed, so a refresh with the same victim leaves the
  // table where the user scrolled it. A pending draw has no single row to scroll to and keeps the
  // remembered slot.
  if (state.NextSlot >= 0 && state.NextSlot != ScrolledTo) {
    ScrolledTo = state.NextSlot;
    // Table rows count from the start of the range: slot 10 in a range from 8 is row 2.
    tblReze->scrollTo(
        RangeSlots->index(state.NextSlot - static_cast<std::int32_t>(state.FirstSlot), 0));
  }
}
