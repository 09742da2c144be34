#pragma once
// "Zamenjava": the slots that the current block maps to, in order, with what the replacement
// policy keeps about each, and where the next placement into them goes; under PLRU the tree of
// bits above them.

#include "analysis/AnalysisSection.h"

class QLabel;
class QTableView;
class TCacheModel;
class TReplacementSlots;

class TReplacementSection : public TAnalysisSection {
  Q_OBJECT

public:
  explicit TReplacementSection(const TCacheModel &model, QWidget *parent = nullptr);

  void Refresh() override;
  // Ranges of many slots are drawn at most ten times a second.
  int RefreshIntervalMs() const override;
  const TReplacementSlots &Slots() const { return *RangeSlots; }

  // How the policy of these settings chooses, in a sentence or two.
  static QString PolicyText(const TCacheModel &model);

private:
  QString NextText() const;

  const TCacheModel &Model;
  TReplacementSlots *RangeSlots = nullptr;
  QLabel *lblPolitika = nullptr;
  QLabel *lblObseg = nullptr;
  QLabel *lblNaslednja = nullptr;
  QLabel *lblRazlog = nullptr; // why the next victim is the one it is, where the policy says
  QLabel *lblDrevo = nullptr;  // PLRU: the tree's bits
  QTableView *tblReze = nullptr;
  int ScrolledTo = -1; // the next slot the table was last scrolled to
};
