#include "simulation/ResultsBox.h"

#include "explain/Figures.h"
#include "simulation/LayoutParts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVarLengthArray>

#include <algorithm>

using namespace LayoutParts;

namespace {
// The smallest size to which a value shrinks in its own place; beyond it the value also takes
// room to the right. The window's text is this size.
constexpr qreal PlaceFloorPoints = 8;
constexpr qreal PointStep = 0.5;

// The advance rounded, and one pixel for the label's own rounding up of its text's width.
int NeededWidth(const QFontMetrics &metrics, const QString &text) {
  return metrics.horizontalAdvance(text) + 1;
}
int NeededWidth(const QFont &font, const QString &text) {
  return NeededWidth(QFontMetrics(font), text);
}

// Sets the text; false when it was already shown.
bool SetText(QLabel *label, const QString &text) {
  if (label->text() == text) return false;
  label->setText(text);
  return true;
}

QFont WithPoints(QFont font, qreal points) {
  font.setPointSizeF(points);
  return font;
}

void Place(QLabel *label, const QFont &font, const QRect &place) {
  if (label->font() != font) label->setFont(font);
  if (label->geometry() != place) label->setGeometry(place);
}
} // namespace

TResultsBox::TResultsBox(QWidget *window, QPoint at)
    : QGroupBox(QStringLiteral("Rezultati"), window), ValueFont(WithSize(font(), 12)),
      ValueMetrics(ValueFont) {
  setObjectName(QStringLiteral("grbRezultati"));
  const QFontMetrics &valueMetrics = ValueMetrics;

  struct TRow {
    const char *CaptionName;
    const char *Caption;
    const char *ValueName;
    TValue *Value;
  };
  const TRow rows[] = {
      {"lblAddressesCaption", "Število naslovov (pisanje):", "lblAddresses", &Addresses},
      {"lblHitsCaption", "Število zadetkov v predpomnilniku:", "lblHits", &Hits},
      {"lblMemAccCaption", "Število dostopov do pomnilnika:", "lblMemAcc", &MemAccesses},
      {"lblHitRatioCaption", "Verjetnost zadetka:", "lblHitRatio", &HitRatio},
      {"lblAvAccessCaption", "Povprečen čas dostopa:", "lblAvAccess", &AvAccess},
  };
  QLabel *captions[5];
  int captionRight = 0;
  for (int r = 0; r < 5; ++r) {
    captions[r] = PlainLabel(this, rows[r].CaptionName, QString::fromUtf8(rows[r].Caption),
                             QPoint(16, 20 + 20 * r));
    captionRight = std::max(captionRight, captions[r]->geometry().right());
  }
  // Values end at one right edge with room for seven digits (a batch of a million addresses).
  const int valueRight =
      std::max(246, captionRight + 6 + valueMetrics.horizontalAdvance(QStringLiteral("8888888")));
  const int valueHeight = std::max(20, valueMetrics.height());
  for (int r = 0; r < 5; ++r) {
    auto *label = new QLabel(QStringLiteral("0"), this);
    label->setObjectName(QString::fromLatin1(rows[r].ValueName));
    label->setFont(ValueFont);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // From just right of its own caption, so that a long figure has all the room there is.
    const int left = captions[r]->geometry().right() + 4;
    label->setGeometry(left, 16 + 20 * r + (20 - valueHeight) / 2 - 1, valueRight - left + 1,
                       valueHeight);
    label->setAccessibleDescription(captions[r]->text());
    *rows[r].Value = {label, label->geometry()};
  }
  AvAccessCaption = captions[4];

  auto *writes = new QLabel(QStringLiteral("(0)"), this);
  writes->setObjectName(QStringLiteral("lblWriteAccesses"));
  writes->setFont(ValueFont);
  writes->setAccessibleDescription(QStringLiteral("Število pisanj"));
  const int writesWidth = valueMetrics.horizontalAdvance(QStringLiteral("(8888888)")) + 2;
  writes->setGeometry(valueRight + 7, Addresses.Place.y(), writesWidth, valueHeight);
  WriteAccesses = {writes, writes->geometry()};

  // Room below the last row for a message in two lines of small text (an access time that is
  // not a whole number).
  const int height =
      std::max(123, AvAccess.Place.y() + 2 * QFontMetrics(font()).lineSpacing() + 10);
  setGeometry(at.x(), at.y(), std::max(351, WriteAccesses.Place.right() + 8), height);
}

void TResultsBox::SetWidth(int width) {
  resize(width, height());
}

bool TResultsBox::ShowFigures(const TFigureTable &figures) {
  ShowCounts({figures[TFigureId::Addresses].Part, figures[TFigureId::Writes].Part,
              figures[TFigureId::Hits].Part, figures[TFigureId::MemoryAccesses].Part});
  ShowHitRatio(QString::fromStdString(figures[TFigureId::HitRatio].Text));
  const TLevelFigure &average = figures[TFigureId::AverageAccessTime];
  if (average.HasValue()) {
    ShowAverageAccess(average.Part);
  } else if (figures[TFigureId::CacheAccesses].Part + figures[TFigureId::MemoryAccesses].Part ==
             0) {
    ShowAverageAccess(0);
  } else {
    return false;
  }
  return true;
}

void TResultsBox::ShowCounts(const TResultCounts &counts) {
  // Both labels of the first row are set before either is fitted.
  const bool addressesChanged = SetText(Addresses.Label, QString::number(counts.Addresses));
  if (SetText(WriteAccesses.Label,
              QLatin1Char('(') + QString::number(counts.WriteAccesses) + QLatin1Char(')')) ||
      addressesChanged)
    FitRow({&Addresses, &WriteAccesses});
  if (SetText(Hits.Label, QString::number(counts.Hits))) FitRow({&Hits});
  if (SetText(MemAccesses.Label, QString::number(counts.MemAccesses))) FitRow({&MemAccesses});
}

void TResultsBox::ShowHitRatio(const QString &text) {
  if (SetText(HitRatio.Label, text)) FitRow({&HitRatio});
}

void TResultsBox::ShowAverageAccess(std::int64_t nanoseconds) {
  const bool wasProblem = AvAccessProblem;
  SetAvAccessProblem(false);
  if (SetText(AvAccess.Label, QString::number(nanoseconds) + QStringLiteral(" ns")) || wasProblem)
    FitRow({&AvAccess});
}

void TResultsBox::ShowAverageAccessProblem(const QString &shortText, const QString &fullText) {
  SetAvAccessProblem(true);
  AvAccess.Label->setText(shortText);
  AvAccess.Label->setToolTip(fullText);
}

void TResultsBox::ShowOpeningTexts() {
  ShowCounts({});
  ShowHitRatio(QStringLiteral("0"));
  SetAvAccessProblem(false);
  if (SetText(AvAccess.Label, QStringLiteral("0"))) FitRow({&AvAccess});
}

// Each label first keeps its place and takes the largest size, from the designed one down to
// the floor, at which its text fits. When one does not fit even at the floor, the whole row
// goes on shrinking below it, and each label that needs more room widens to the right, pushing
// the labels right of it along, until the row ends within the box.
void TResultsBox::FitRow(std::initializer_list<TValue *> row) {
  const qreal designPoints = ValueFont.pointSizeF();
  bool allFit = true;
  for (TValue *value : row) {
    const QString &text = value->Label->text();
    const int room = value->Place.width();
    if (NeededWidth(ValueMetrics, text) <= room) {
      Place(value->Label, ValueFont, value->Place);
      continue;
    }
    qreal points = designPoints - PointStep;
    while (points > PlaceFloorPoints && NeededWidth(WithPoints(ValueFont, points), text) > room)
      points -= PointStep;
    const QFont font = WithPoints(ValueFont, points);
    if (NeededWidth(font, text) > room) {
      allFit = false;
      break;
    }
    Place(value->Label, font, value->Place);
  }
  if (allFit) return;

  const int rowRight = std::max(width() - 8, row.end()[-1]->Place.right());
  for (qreal points = PlaceFloorPoints;; points -= PointStep) {
    const QFont font = WithPoints(ValueFont, points);
    QVarLengthArray<QRect, 2> places;
    int shift = 0;
    for (const TValue *value : row) {
      QRect place = value->Place.translated(shift, 0);
      place.setWidth(std::max(place.width(), NeededWidth(font, value->Label->text())));
      shift += place.width() - value->Place.width();
      places.append(place);
    }
    if (places.back().right() <= rowRight || points <= PointStep) {
      for (qsizetype i = 0; i < places.size(); ++i)
        Place(row.begin()[i]->Label, font, places[i]);
      return;
    }
  }
}

// A message takes the room right of its caption down to the box's bottom, in the window's small
// text, wrapped; the figure stands in the column of the other values.
void TResultsBox::SetAvAccessProblem(bool problem) {
  if (problem == AvAccessProblem) return;
  AvAccessProblem = problem;
  QLabel *label = AvAccess.Label;
  if (problem) {
    const int left = AvAccessCaption->geometry().right() + 6;
    label->setFont(font());
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(left, AvAccessCaption->y(), width() - 8 - left,
                       height() - 4 - AvAccessCaption->y());
  } else {
    label->setFont(ValueFont);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(AvAccess.Place);
    label->setToolTip(QString());
  }
}
