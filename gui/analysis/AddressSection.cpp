/*
 * Shows the model's current address split into its fields, with a sentence on the slots its block
 * may take. The constructor works out the field widths once from the model's settings and builds
 * the labels, whose width column never changes afterwards. Refresh then reads the model, returns
 * early when nothing shown would differ, and otherwise fills the address line, the bit boxes, the
 * field values and the placement sentence. Names, widths, colours, values and FieldRows run in
 * parallel in the order tag, index, word, byte, and must be changed together.
 */
#include "analysis/AddressSection.h"

#include "analysis/AddressBits.h"
#include "analysis/AnalysisColours.h"
#include "analysis/SectionParts.h"
#include "model/CacheModel.h"
#include "widgets/GroupedNumber.h"
#include "widgets/HexText.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QString IndexName(TOrganization organization) {
  switch (organization) {
  case orDirect:
    return QStringLiteral("indeks reže");
  case orSetAssociative:
    return QStringLiteral("indeks seta");
  case orAssociative:
    // A fully associative cache has no slot or set to name, so it takes the plain name after the
    // switch.
    break;
  }
  return QStringLiteral("indeks");
}

// A field's value in as many hexadecimal digits as its width needs.
QString FieldHex(std::uint32_t value, std::uint8_t bits) {
  // Rounds up to whole digits: 5 bits give (5 + 3) / 4 = 2, and 4 bits give 1. The lower bound
  // keeps one digit for a width of 0.
  return HexText(value, std::max(1, (bits + 3) / 4));
}

} // namespace

using SectionParts::SetText;

// Model is held by reference and must outlive the section. Fields is a constant copy of the split,
// so it holds for the settings the model had at construction.
TAddressSection::TAddressSection(const TCacheModel &model, QWidget *parent)
    : TAnalysisSection(parent), Model(model), Fields(AddressFieldsOf(model.Settings())) {
  setObjectName(QStringLiteral("tabNaslov"));
  setAccessibleName(QStringLiteral("Naslov in njegova polja"));

  const QString names[4] = {QStringLiteral("oznaka"), IndexName(model.Settings().Organization),
                            QStringLiteral("beseda v bloku"), QStringLiteral("bajt v besedi")};
  const std::uint8_t widths[4] = {Fields.TagBits, Fields.IndexBits, Fields.WordBits,
                                  Fields.ByteBits};
  const QColor colours[4] = {AnalysisColours::TagField, AnalysisColours::IndexField,
                             AnalysisColours::WordField, AnalysisColours::ByteField};
  const char *rowNames[4] = {"Oznaka", "Indeks", "Beseda", "Bajt"};

  lblNaslov = new QLabel(this);
  lblNaslov->setObjectName(QStringLiteral("lblNaslov"));
  // The first element names its type so that the braces are read as four fields; a bare brace
  // there would be taken for the array inside std::array.
  imgBiti = new TAddressBits({TAddressBits::TField{names[0], widths[0], colours[0]},
                              {names[1], widths[1], colours[1]},
                              {names[2], widths[2], colours[2]},
                              {names[3], widths[3], colours[3]}},
                             this);
  imgBiti->setObjectName(QStringLiteral("imgBiti"));

  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  const char *titles[4] = {"Polje", "Širina (bitov)", "Šestnajstiško", "Desetiško"};
  for (int c = 0; c < 4; ++c) {
    auto *title = new QLabel(QString::fromUtf8(titles[c]), this);
    title->setObjectName(QStringLiteral("lblPolja%1").arg(c));
    SectionParts::MakeBold(title);
    grid->addWidget(title, 0, c, c == 0 ? Qt::AlignLeft : Qt::AlignRight);
  }
  for (int r = 0; r < 4; ++r) {
    const QString base = QStringLiteral("lbl") + QLatin1String(rowNames[r]);
    auto *name = new QLabel(names[r], this);
    name->setObjectName(base);
    // A label does not paint its Window colour by itself; without this the swatch set below would
    // not show. Black text goes with it, so the caption does not depend on the theme's text
    // colour.
    name->setAutoFillBackground(true);
    QPalette swatch = name->palette();
    swatch.setColor(QPalette::Window, colours[r]);
    swatch.setColor(QPalette::WindowText, Qt::black);
    name->setPalette(swatch);
    name->setContentsMargins(4, 1, 4, 1);
    grid->addWidget(name, r + 1, 0, Qt::AlignLeft);
    TFieldRow &row = FieldRows[static_cast<std::size_t>(r)];
    row.Width = new QLabel(QString::number(widths[r]), this);
    row.Hex = new QLabel(this);
    row.Decimal = new QLabel(this);
    row.Width->setObjectName(base + QStringLiteral("Sirina"));
    row.Hex->setObjectName(base + QStringLiteral("Hex"));
    row.Decimal->setObjectName(base + QStringLiteral("Dec"));
    // A field of no bits shows a dash, which a screen reader would not say.
    if (widths[r] == 0)
      for (QLabel *value : {row.Hex, row.Decimal})
        value->setAccessibleName(QStringLiteral("brez polja"));
    grid->addWidget(row.Width, r + 1, 1, Qt::AlignRight);
    grid->addWidget(row.Hex, r + 1, 2, Qt::AlignRight);
    grid->addWidget(row.Decimal, r + 1, 3, Qt::AlignRight);
  }
  // Column 4 is empty and takes all the spare width, which keeps the four real columns together at
  // the left.
  grid->setColumnStretch(4, 1);

  lblPreslikava = new QLabel(this);
  lblPreslikava->setObjectName(QStringLiteral("lblPreslikava"));
  lblPreslikava->setWordWrap(true);
  lblPreslikava->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lblNaslov);
  layout->addWidget(imgBiti, 0, Qt::AlignLeft);
  layout->addLayout(grid);
  layout->addSpacing(8);
  layout->addWidget(lblPreslikava);
  layout->addStretch(1);
  // Comes last because Refresh writes to the labels made above. Shown and RangeKnown are still
  // false, so this first call fills everything.
  Refresh();
}

QString TAddressSection::PlacementText(TOrganization organization, std::uint32_t blockAddress,
                                       const TRangeOfIndex &range) {
  const QString block = HexText(blockAddress, 8);
  // SlotCount must be at least 1, as the subtraction is unsigned: slots from 8 with a count of 4
  // end at 11, but 0 with a count of 0 would wrap round.
  const std::uint32_t last = range.FirstSlot + range.SlotCount - 1;
  switch (organization) {
  case orDirect:
    return QStringLiteral("Blok %1 se preslika v režo %2.")
        .arg(block)
        .arg(GroupedNumber(range.FirstSlot));
  case orSetAssociative:
    if (range.SlotCount == 1)
      return QStringLiteral("Blok %1 se preslika v set %2: reža %3.")
          .arg(block)
          .arg(GroupedNumber(range.Set))
          .arg(GroupedNumber(range.FirstSlot));
    return QStringLiteral("Blok %1 se preslika v set %2: reže %3 do %4.")
        .arg(block)
        .arg(GroupedNumber(range.Set))
        .arg(GroupedNumber(range.FirstSlot))
        .arg(GroupedNumber(last));
  case orAssociative:
    break;
  }
  // Both sentences below write the first slot as a fixed 0, so for this organization the range has
  // to start there; FirstSlot enters only through last.
  if (range.SlotCount == 1) return QStringLiteral("Blok %1 gre lahko le v režo 0.").arg(block);
  return QStringLiteral("Blok %1 gre lahko v katero koli režo: reže 0 do %2.")
      .arg(block)
      .arg(GroupedNumber(last));
}

void TAddressSection::Refresh() {
  const auto address = static_cast<std::uint32_t>(Model.CurAddress());
  const bool beforeFirst = Model.Addresses() == 0;
  // The address alone is not enough: if the first access goes to the address already on show, only
  // beforeFirst changes, and the heading must still switch from "no access yet" to the current
  // address.
  if (Shown && address == ShownAddress && beforeFirst == ShownBeforeFirst) return;
  Shown = true;
  ShownAddress = address;
  ShownBeforeFirst = beforeFirst;

  SetText(
      lblNaslov,
      beforeFirst
          ? QStringLiteral("Še ni bilo dostopa; prikazan je naslov %1.").arg(HexText(address, 8))
          : QStringLiteral("Trenutni naslov: %1 (desetiško %2)")
                .arg(HexText(address, 8))
                .arg(GroupedNumber(address)));
  imgBiti->SetAddress(address);
  const TAddressSplit split = Split(Fields, address);
  const std::uint32_t values[4] = {split.Tag, split.Index, split.Word, split.Byte};
  const std::uint8_t widths[4] = {Fields.TagBits, Fields.IndexBits, Fields.WordBits,
                                  Fields.ByteBits};
  for (std::size_t r = 0; r < 4; ++r) {
    const bool none = widths[r] == 0;
    SetText(FieldRows[r].Hex, none ? QStringLiteral("—") : FieldHex(values[r], widths[r]));
    SetText(FieldRows[r].Decimal, none ? QStringLiteral("—") : GroupedNumber(values[r]));
  }
  // The index alone decides the range: the slot, the set, or (no index) the whole cache.
  if (!RangeKnown || split.Index != RangeIndex) {
    const TPolicyState state = Model.PolicyState(address);
    Range = {state.FirstSlot, state.SlotCount, state.Set};
    // Stored together with Range, as the pair is what later calls rely on: an address in another
    // block with the same index reuses the range without asking the model again.
    RangeIndex = split.Index;
    RangeKnown = true;
  }
  // Shifting down and back up clears the offset inside the block, giving the block's first
  // address: with 4 block bits, 0x1234 becomes 0x123 and then 0x1230.
  SetText(lblPreslikava, PlacementText(Model.Settings().Organization,
                                       address >> Model.BlockBits() << Model.BlockBits(), Range));
}
