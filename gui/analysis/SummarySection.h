#pragma once
// "Povzetek": the replacement policy as the settings window names it, the misses by class, the
// evictions and write-backs, the hit ratio of reads and of writes, the seed of the run, and what
// the three classes of misses mean.

#include "analysis/AnalysisSection.h"

#include <cstdint>

class QLabel;
class TAccessSeries;
class TCacheModel;

class TSummarySection : public TAnalysisSection {
  Q_OBJECT

public:
  TSummarySection(const TCacheModel &model, TAccessSeries &series, std::uint32_t seed,
                  QWidget *parent = nullptr);

  void Refresh() override;

private:
  const TCacheModel &Model;
  TAccessSeries &Series;
  QLabel *lblObvezne = nullptr;
  QLabel *lblKapacitetne = nullptr;
  QLabel *lblKonfliktne = nullptr;
  QLabel *lblIzrinjeni = nullptr;
  QLabel *lblZapisiNazaj = nullptr;
  QLabel *lblOpravljeni = nullptr;
  QLabel *lblBranje = nullptr;
  QLabel *lblPisanje = nullptr;
  QLabel *lblSeme = nullptr;
};
