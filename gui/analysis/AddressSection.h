#pragma once
// "Naslov": the current address in binary with its fields (tag, index, word in the block, byte
// in the word), each field's width and value, and where the address's block may go.

#include "analysis/AnalysisSection.h"
#include "explain/AddressFields.h"
#include "settings/SimSettings.h"

#include <array>
#include <cstdint>

class QLabel;
class TAddressBits;
class TCacheModel;

class TAddressSection : public TAnalysisSection {
  Q_OBJECT

public:
  explicit TAddressSection(const TCacheModel &model, QWidget *parent = nullptr);

  void Refresh() override;

  // The slots a block may take.
  struct TRangeOfIndex {
    std::uint32_t FirstSlot = 0;
    std::uint32_t SlotCount = 0;
    std::int32_t Set = -1;
  };
  // Where the block may go, as one sentence.
  static QString PlacementText(TOrganization organization, std::uint32_t blockAddress,
                               const TRangeOfIndex &range);

private:
  struct TFieldRow {
    QLabel *Width = nullptr;
    QLabel *Hex = nullptr;
    QLabel *Decimal = nullptr;
  };

  const TCacheModel &Model;
  const TAddressFields Fields;
  bool Shown = false;
  std::uint32_t ShownAddress = 0;
  bool ShownBeforeFirst = false;
  // The range of the blocks whose index is RangeIndex, once known.
  bool RangeKnown = false;
  std::uint32_t RangeIndex = 0;
  TRangeOfIndex Range;
  QLabel *lblNaslov = nullptr;
  TAddressBits *imgBiti = nullptr;
  std::array<TFieldRow, 4> FieldRows; // tag, index, word, byte
  QLabel *lblPreslikava = nullptr;
};
