/*
 * Shows the simulation's totals as a form of labels, with notes explaining them. The constructor
 * creates the labels, fills in the strategy and the seed, which stay as they are, and calls
 * Refresh for the rest. Refresh draws on two sources: miss classes, evictions and write-backs come
 * from the model's statistics, while the completed accesses and the read and write hit ratios come
 * from the tally of the shared TAccessSeries. The two can therefore differ by an access that is
 * still under way.
 */
#include "analysis/SummarySection.h"

#include "analysis/AccessSeries.h"
#include "analysis/AnalysisTexts.h"
#include "analysis/SectionParts.h"
#include "explain/Figures.h"
#include "model/CacheModel.h"
#include "settings/ReplacementLabels.h"
#include "widgets/GroupedNumber.h"

#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {
using SectionParts::SetText;

// "0.750 (3 od 4)".
QString RatioOf(std::int64_t part, std::int64_t whole) {
  // Before the first read or write there is nothing to divide by, so a dash with an explanation
  // takes the place of the ratio.
  if (whole == 0) return QStringLiteral("— (ni dostopov)");
  return QStringLiteral("%1 (%2 od %3)")
      .arg(AnalysisTexts::Ratio(part, whole))
      .arg(GroupedNumber(part))
      .arg(GroupedNumber(whole));
}
} // namespace

TSummarySection::TSummarySection(const TCacheModel &model, TAccessSeries &series,
                                 std::uint32_t seed, QWidget *parent)
    : TAnalysisSection(parent), Model(model), Series(series) {
  setObjectName(QStringLiteral("tabPovzetek"));
  setAccessibleName(QStringLiteral("Povzetek simulacije"));

  auto *form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignLeft);
  // Adds a caption and an empty value label to the form and returns the value label. The caption
  // goes through fromUtf8 because it holds non-ASCII letters, while the object name is plain
  // ASCII.
  auto row = [&](const char *name, const char *caption) {
    auto *value = new QLabel(this);
    value->setObjectName(QString::fromLatin1(name));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *label = new QLabel(QString::fromUtf8(caption), this);
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Caption"));
    label->setBuddy(value);
    form->addRow(label, value);
    return value;
  };
  // In a direct mapping each block has just one possible slot, so the replacement setting has no
  // effect and is not shown. The label is not kept in a member, as Refresh never changes it.
  row("lblStrategija", "Zamenjalna strategija:")
      ->setText(model.Settings().Organization == orDirect
                    ? QStringLiteral("brez izbire (direktni predpomnilnik)")
                    : ReplacementLabel(model.Settings().Replacement));
  lblObvezne = row("lblObvezne", "Obvezne zgrešitve:");
  lblKapacitetne = row("lblKapacitetne", "Kapacitetne zgrešitve:");
  lblKonfliktne = row("lblKonfliktne", "Konfliktne zgrešitve:");
  lblIzrinjeni = row("lblIzrinjeni", "Izrinjeni bloki:");
  lblZapisiNazaj = row("lblZapisiNazaj", "Pisanja nazaj v pomnilnik:");
  // The ratios count the completed accesses, one fewer than the results box while one is under way.
  lblOpravljeni = row("lblOpravljeni", "Opravljenih dostopov:");
  lblBranje = row("lblBranje", "Verjetnost zadetka pri branju:");
  lblPisanje = row("lblPisanje", "Verjetnost zadetka pri pisanju:");
  lblSeme = row("lblSeme", "Seme generatorja naključnih števil:");
  // Written without grouping, unlike the counts, so that the selectable text is the bare number.
  lblSeme->setText(QString::number(seed));

  auto *note = new QLabel(
      QStringLiteral("Zgrešitve, izrinjeni bloki in pisanja nazaj so šteti do trenutnega "
                     "polkoraka; verjetnosti zadetka pri branju in pisanju so izračunane iz "
                     "zgodovine opravljenih dostopov."),
      this);
  note->setObjectName(QStringLiteral("lblPovzetekOpomba"));
  note->setWordWrap(true);

  auto *help = new QLabel(
      QStringLiteral(
          "<p><b>Obvezna</b> zgrešitev je prvi dostop do bloka, branje ali pisanje: takega "
          "bloka ne bi imel v sebi noben predpomnilnik, še tako velik.</p>"
          "<p><b>Kapacitetna</b> zgrešitev bi se zgodila tudi v polno asociativnem "
          "predpomnilniku LRU z enakim številom rež, ki zamenjuje najdlje neuporabljeni blok: "
          "predpomnilnik je premajhen za bloke, ki jih je program uporabil od zadnje uporabe "
          "tega bloka. Ta primerjalni predpomnilnik vidi vsak dostop, zadetke pravega "
          "predpomnilnika prav tako kot zgrešitve: blok, ki ga nima, naloži, blok, ki ga ima, "
          "pa označi kot nazadnje uporabljenega. Le pisanje pri pisanju naokrog ne naloži "
          "ničesar, ne v enem ne v drugem predpomnilniku.</p>"
          "<p><b>Konfliktna</b> zgrešitev je vsaka druga: tak predpomnilnik LRU bi blok še imel, "
          "izgubil pa ga je ta, ker se preveč blokov preslika v isto režo ali set, ali zaradi "
          "svoje zamenjalne strategije. Razredi so pri vsaki strategiji določeni glede na LRU: "
          "v polno asociativnem predpomnilniku z drugo strategijo so konfliktne tiste "
          "zgrešitve, ki jih LRU ne bi imel, ker jih je povzročila zamenjalna strategija "
          "sama.</p>"),
      this);
  help->setObjectName(QStringLiteral("lblPomoc"));
  help->setWordWrap(true);
  // The text is built of paragraph and bold tags, which have to be interpreted and not shown.
  help->setTextFormat(Qt::RichText);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(note);
  layout->addSpacing(6);
  layout->addWidget(help);
  // Takes up the spare height, so the form and the notes stay together at the top.
  layout->addStretch(1);
  // Fills the remaining value labels, so it must follow their creation.
  Refresh();
}

void TSummarySection::Refresh() {
  // Built anew from the current statistics on each refresh, so no figures are carried over from
  // the previous one.
  const TFigureTable figures(Model.Statistics(), AccessTimesOf(Model.Settings()),
                             QLocale().decimalPoint().toStdString());
  // Only the Part of a figure is shown here, as these rows are plain counts and not ratios.
  const auto count = [&](TFigureId id) { return GroupedNumber(figures[id].Part); };
  SetText(lblObvezne, count(TFigureId::CompulsoryMisses));
  SetText(lblKapacitetne, count(TFigureId::CapacityMisses));
  SetText(lblKonfliktne, count(TFigureId::ConflictMisses));
  SetText(lblIzrinjeni, count(TFigureId::Evictions));
  SetText(lblZapisiNazaj, count(TFigureId::WriteBacks));
  // The series has to catch up with the model before its tally is read; otherwise the three rows
  // below would lag behind the counts above.
  Series.Sync(Model);
  const TAccessTally tally = Series.Current().Tally;
  SetText(lblOpravljeni, GroupedNumber(tally.Accesses));
  // Reads and writes are each divided by their own number, not by all accesses: 3 hits in 4 reads
  // give 0.750 however many writes there were.
  SetText(lblBranje, RatioOf(tally.ReadHits, tally.Reads));
  SetText(lblPisanje, RatioOf(tally.WriteHits, tally.Writes));
}
