/*
 * Lets the user choose the pace of a run with a slider whose positions are indices into a table of
 * paces. Pace translates the position into half-steps a second, and the change handler shows that
 * value and passes it on by a signal. The constructor calls the handler once itself, so the label
 * is right before the slider is first moved.
 */
#include "analysis/PaceSection.h"

#include "analysis/AnalysisTexts.h"
#include "analysis/SectionParts.h"
#include "widgets/GroupedNumber.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSlider>
#include <QVBoxLayout>

#include <array>

namespace {
// Slowest first. The 0 stands for no fixed pace and must stay last, because the slider starts at
// its right end and the label there is written for 0.
constexpr std::array<int, 10> PaceTable{2, 5, 10, 20, 50, 100, 200, 500, 1000, 0};
}

std::span<const int> TPaceSection::Paces() {
  return PaceTable;
}

// The 0 is taken out first, since it is not a count and "0 half-steps a second" would say the
// opposite.
QString TPaceSection::PaceText(int halfStepsPerSecond) {
  if (halfStepsPerSecond == 0) return QStringLiteral("največja");
  return GroupedNumber(halfStepsPerSecond) + QLatin1Char(' ') +
         AnalysisTexts::Counted(halfStepsPerSecond, AnalysisTexts::HalfSteps) +
         QStringLiteral(" na sekundo");
}

TPaceSection::TPaceSection(QWidget *parent) : TAnalysisSection(parent) {
  setObjectName(QStringLiteral("tabHitrost"));
  setAccessibleName(QStringLiteral("Hitrost teka"));

  auto *explanation = new QLabel(
      QStringLiteral("Hitrost samodejnega teka simulacije: koliko polkorakov naredi v sekundi. "
                     "Pri največji hitrosti gre tek tako hitro, kot ga okno sproti nariše."),
      this);
  explanation->setObjectName(QStringLiteral("lblHitrostRazlaga"));
  explanation->setWordWrap(true);

  sldHitrost = new QSlider(Qt::Horizontal, this);
  sldHitrost->setObjectName(QStringLiteral("sldHitrost"));
  sldHitrost->setAccessibleName(QStringLiteral("Hitrost"));
  sldHitrost->setToolTip(
      QStringLiteral("Levo počasneje, desno hitreje; skrajno desno tako hitro, kot okno riše."));
  // Positions 0 to 9 for the ten entries, which is what keeps the index in Pace within the table.
  sldHitrost->setRange(0, static_cast<int>(PaceTable.size()) - 1);
  sldHitrost->setPageStep(1);
  sldHitrost->setTickPosition(QSlider::TicksBelow);
  sldHitrost->setTickInterval(1);
  // Set before the signal is connected, so the handler does not run while lblHitrost is still
  // null.
  sldHitrost->setValue(sldHitrost->maximum());

  auto *slow = new QLabel(PaceText(PaceTable.front()), this);
  slow->setObjectName(QStringLiteral("lblHitrostNajmanjsa"));
  auto *fast = new QLabel(PaceText(0), this);
  fast->setObjectName(QStringLiteral("lblHitrostNajvecja"));
  lblHitrost = new QLabel(this);
  lblHitrost->setObjectName(QStringLiteral("lblHitrost"));
  SectionParts::MakeBold(lblHitrost);

  auto *ends = new QHBoxLayout;
  ends->addWidget(slow);
  ends->addStretch();
  ends->addWidget(fast);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(explanation);
  layout->addSpacing(8);
  layout->addWidget(sldHitrost);
  layout->addLayout(ends);
  layout->addWidget(lblHitrost);
  layout->addStretch(1);

  connect(sldHitrost, &QSlider::valueChanged, this, &TPaceSection::sldHitrostChanged);
  sldHitrostChanged(sldHitrost->value());
}

// Position 4 gives 50 half-steps a second, position 9 gives 0.
int TPaceSection::Pace() const {
  return PaceTable[static_cast<std::size_t>(sldHitrost->value())];
}

// The position is not needed: Qt has stored the new value before it emits valueChanged, so Pace
// already reads it.
void TPaceSection::sldHitrostChanged(int /*position*/) {
  const QString text = QStringLiteral("Hitrost: ") + PaceText(Pace());
  lblHitrost->setText(text);
  sldHitrost->setAccessibleDescription(PaceText(Pace()));
  emit PaceChanged(Pace());
}
