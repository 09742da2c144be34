#include "hierarchy/HierarchyQuiz.h"

#include "hierarchy/HierarchyStep.h"
#include "model/CacheBlock.h"
#include "quiz/QuizReport.h"
#include "quiz/QuizSentences.h"
#include "widgets/HexText.h"
#include "widgets/QuizTexts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {
// The pages of stkVprasanje: the one between questions, one per kind of L1 question in the order
// of TQuestionKind, then where the access is served.
enum TQuestionPage : std::uint8_t {
  pgBetween,
  pgFields,
  pgHit,
  pgSlot,
  pgWriteBack,
  pgClass,
  pgServed
};

TQuestionPage PageOf(TQuestionKind kind) {
  return static_cast<TQuestionPage>(IndexOf(kind) + 1);
}

// A range of at most this many slots gets a button per slot; a larger one is typed.
constexpr std::uint32_t MaxSlotButtons = 16;
constexpr int SlotButtonColumns = 8;

const QString ServedKindName = QStringLiteral("postrežba");

QString Utf8(const std::string &text) {
  return QString::fromStdString(text);
}

QPushButton *Button(const char *caption, const char *name, QWidget *parent) {
  auto *button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  return button;
}

QLabel *Question(const char *text, QWidget *parent) {
  auto *label = new QLabel(QString::fromUtf8(text), parent);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}
} // namespace

TServedFacts ServedFactsOf(const THierarchyStep &step) {
  TServedFacts facts{step.BlockAddress, step.Levels.size(), step.ServedBy, std::nullopt};
  if (step.ServedBy) {
    // The visit that found the block: the fetch for the miss above, or the word itself for a
    // write around the first level; not a block written back before the fetch.
    const bool around = step.Levels.front().Slot < 0;
    for (const TLevelVisit &visit : step.Levels[static_cast<std::size_t>(*step.ServedBy)].Visits)
      if (visit.Hit && (visit.Kind == TVisitKind::Fetch || around)) {
        facts.Slot = visit.Slot;
        break;
      }
  }
  return facts;
}

THierarchyQuiz::THierarchyQuiz(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlVaja"));
  setAccessibleName(QStringLiteral("Vaja: napovej pred korakom"));

  auto *question = new QGroupBox(QStringLiteral("Vprašanje"), this);
  question->setObjectName(QStringLiteral("grbVprasanje"));
  lblVajaStanje = new QLabel(question);
  lblVajaStanje->setObjectName(QStringLiteral("lblVajaStanje"));
  lblVajaStanje->setWordWrap(true);
  stkVprasanje = new QStackedWidget(question);
  stkVprasanje->setObjectName(QStringLiteral("stkVprasanje"));
  auto *questionLayout = new QVBoxLayout(question);
  questionLayout->setContentsMargins(6, 2, 6, 2);
  questionLayout->addWidget(lblVajaStanje);
  questionLayout->addWidget(stkVprasanje);
  CreatePages();

  lblOdgovori = new QLabel(this);
  lblOdgovori->setObjectName(QStringLiteral("lblOdgovori"));
  lblOdgovori->setAccessibleName(QStringLiteral("Odgovori in razlogi"));
  lblOdgovori->setWordWrap(true);
  lblOdgovori->setTextFormat(Qt::RichText);
  lblOdgovori->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblOdgovori->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblOdgovori->setFrameShape(QFrame::StyledPanel);

  auto *score = new QGroupBox(QStringLiteral("Rezultat"), this);
  score->setObjectName(QStringLiteral("grbRezultatVaje"));
  lblRezultat = new QLabel(score);
  lblRezultat->setObjectName(QStringLiteral("lblRezultat"));
  lblRezultat->setTextFormat(Qt::RichText);
  auto *reset = Button("Ponasta&vi", "btnPonastavi", score);
  reset->setToolTip(QStringLiteral("Začne šteti pravilne odgovore znova."));
  auto *scoreLayout = new QVBoxLayout(score);
  scoreLayout->setContentsMargins(6, 2, 6, 2);
  scoreLayout->addWidget(lblRezultat);
  scoreLayout->addWidget(reset, 0, Qt::AlignRight);
  connect(reset, &QPushButton::clicked, this, &THierarchyQuiz::btnPonastaviClick);

  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(question, 3);
  layout->addWidget(lblOdgovori, 4);
  layout->addWidget(score);
  ShowQuestion();
  ShowScore();
}

THierarchyQuiz::~THierarchyQuiz() = default;

void THierarchyQuiz::CreatePages() {
  auto *between = new QLabel(stkVprasanje);
  between->setObjectName(QStringLiteral("lblMedDostopi"));
  between->setWordWrap(true);
  stkVprasanje->addWidget(between);

  // Tag, index and offset, checked together; Enter in any field checks them.
  auto *fields = new QWidget(stkVprasanje);
  auto *fieldsLayout = new QGridLayout(fields);
  fieldsLayout->setContentsMargins(0, 0, 0, 0);
  fieldsLayout->addWidget(Question("Kako se naslov razdeli na polja?", fields), 0, 0, 1, 6);
  const auto field = [&](const char *caption, const char *name, int column) {
    auto *edit = new QLineEdit(fields);
    edit->setObjectName(QLatin1String(name));
    edit->setAccessibleName(QString::fromUtf8(caption));
    edit->setToolTip(QStringLiteral("Desetiško ali šestnajstiško (0x1A4, $1A4)."));
    auto *label = new QLabel(QString::fromUtf8(caption) + QLatin1Char(':'), fields);
    label->setBuddy(edit);
    fieldsLayout->addWidget(label, 1, column);
    fieldsLayout->addWidget(edit, 1, column + 1);
    connect(edit, &QLineEdit::returnPressed, this, &THierarchyQuiz::btnPreveriPoljaClick);
    return edit;
  };
  edtOznaka = field("Oznaka", "edtOznaka", 0);
  edtIndeks = field("Indeks", "edtIndeks", 2);
  edtOdmik = field("Odmik", "edtOdmik", 4);
  auto *check = Button("Preveri pol&ja", "btnPreveriPolja", fields);
  fieldsLayout->addWidget(check, 2, 5);
  connect(check, &QPushButton::clicked, this, &THierarchyQuiz::btnPreveriPoljaClick);
  stkVprasanje->addWidget(fields);

  // A question answered by one of a row of buttons; returns the page's layout.
  const auto choice = [&](const char *text, std::initializer_list<QPushButton *> buttons) {
    auto *page = new QWidget(stkVprasanje);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(Question(text, page));
    auto *row = new QHBoxLayout;
    for (QPushButton *button : buttons) {
      button->setParent(page);
      row->addWidget(button);
    }
    row->addStretch();
    pageLayout->addLayout(row);
    pageLayout->addStretch();
    stkVprasanje->addWidget(page);
    return pageLayout;
  };

  btnZadetek = Button("Z&adetek", "btnZadetek", nullptr);
  btnZadetek->setToolTip(QStringLiteral("Blok je v L1 (tipka Z)."));
  btnZgresitev = Button("Z&grešitev", "btnZgresitev", nullptr);
  btnZgresitev->setToolTip(QStringLiteral("Bloka ni v L1 (tipka G)."));
  choice("L1: zadetek ali zgrešitev?", {btnZadetek, btnZgresitev});
  connect(btnZadetek, &QPushButton::clicked, this, [this] { AnswerHit(true); });
  connect(btnZgresitev, &QPushButton::clicked, this, [this] { AnswerHit(false); });

  // The slot: a button per slot of a small range, or its number typed.
  spnReza = new QSpinBox;
  spnReza->setObjectName(QStringLiteral("spnReza"));
  spnReza->setAccessibleName(QStringLiteral("Številka reže"));
  auto *choose = Button("Izberi re&žo", "btnIzberiRezo", nullptr);
  QVBoxLayout *slotPage = choice("Katero režo L1 zamenja?", {});
  auto *slotRow = new QHBoxLayout;
  auto *slotLabel = new QLabel(QStringLiteral("Reža:"));
  slotLabel->setBuddy(spnReza);
  slotRow->addWidget(slotLabel);
  slotRow->addWidget(spnReza);
  slotRow->addWidget(choose);
  slotRow->addStretch();
  SlotGrid = new QGridLayout;
  SlotGrid->setSpacing(2);
  slotPage->insertLayout(1, SlotGrid);
  slotPage->insertLayout(2, slotRow);
  connect(choose, &QPushButton::clicked, this, [this] { AnswerSlot(spnReza->value()); });

  btnZapiseNazaj = Button("Da, najprej zapi&še nazaj", "btnZapiseNazaj", nullptr);
  auto *clean = Button("Ne, blok je &čist", "btnNeZapise", nullptr);
  choice("Ali se izrinjeni blok najprej zapiše nazaj?", {btnZapiseNazaj, clean});
  connect(btnZapiseNazaj, &QPushButton::clicked, this, [this] { AnswerWriteBack(true); });
  connect(clean, &QPushButton::clicked, this, [this] { AnswerWriteBack(false); });

  ClassButtons = {Button("o&bvezna", "btnObvezna", nullptr),
                  Button("kapa&citetna", "btnKapacitetna", nullptr),
                  Button("kon&fliktna", "btnKonfliktna", nullptr)};
  choice("Katere vrste je zgrešitev v L1?", {ClassButtons[0], ClassButtons[1], ClassButtons[2]});
  const TMissClass classes[] = {mcCompulsory, mcCapacity, mcConflict};
  for (std::size_t i = 0; i < ClassButtons.size(); ++i)
    connect(ClassButtons[i], &QPushButton::clicked, this,
            [this, c = classes[i]] { AnswerClass(c); });

  ServedButtons = {Button("L&2", "btnPostrezeL2", nullptr), Button("L&3", "btnPostrezeL3", nullptr),
                   Button("po&mnilnik", "btnPostrezePomnilnik", nullptr)};
  choice("Kje bo dostop postrežen?", {ServedButtons[0], ServedButtons[1], ServedButtons[2]});
  const std::optional<TLevel> levels[] = {TLevel::L2, TLevel::L3, std::nullopt};
  for (std::size_t i = 0; i < ServedButtons.size(); ++i)
    connect(ServedButtons[i], &QPushButton::clicked, this,
            [this, level = levels[i]] { AnswerServed(level); });
}

bool THierarchyQuiz::AsksServed() const {
  return Quiz && !Quiz->Facts().IsHit && LevelCount > 1;
}

void THierarchyQuiz::Ask(TAccessFacts facts, const std::vector<TCacheBlock> &blocks,
                         std::size_t levelCount) {
  Quiz = std::make_unique<TAccessQuiz>(std::move(facts), TQuestionKinds{});
  LastQuiz.reset();
  LevelCount = levelCount;
  ServedAnswer.reset();
  ServedVerdict.reset();
  for (QLineEdit *edit : {edtOznaka, edtIndeks, edtOdmik})
    edit->clear();
  edtIndeks->setEnabled(Quiz->Facts().Fields.IndexBits > 0);
  ServedButtons[1]->setVisible(levelCount > 2);
  FillSlotButtons(blocks);
  ShowVerdicts();
  ShowQuestion();
}

void THierarchyQuiz::FillSlotButtons(const std::vector<TCacheBlock> &blocks) {
  for (QToolButton *button : SlotButtons)
    delete button;
  SlotButtons.clear();
  const TPolicyState &range = Quiz->Facts().Policy;
  spnReza->setRange(static_cast<int>(range.FirstSlot),
                    static_cast<int>(range.FirstSlot + range.SlotCount - 1));
  spnReza->setValue(static_cast<int>(range.FirstSlot));
  if (range.SlotCount > MaxSlotButtons) return;
  QWidget *page = stkVprasanje->widget(pgSlot);
  for (std::uint32_t i = 0; i < range.SlotCount; ++i) {
    const std::uint32_t slot = range.FirstSlot + i;
    const TCacheBlock &block = blocks[slot];
    auto *button = new QToolButton(page);
    button->setObjectName(QStringLiteral("btnReza%1").arg(slot));
    button->setText(QString::number(slot) + QLatin1Char('\n') +
                    (block.Valid ? HexText(block.Address, 8) : QStringLiteral("prazna")));
    button->setAccessibleName(QStringLiteral("Reža %1").arg(slot));
    connect(button, &QToolButton::clicked, this,
            [this, slot] { AnswerSlot(static_cast<std::int32_t>(slot)); });
    SlotGrid->addWidget(button, static_cast<int>(i) / SlotButtonColumns,
                        static_cast<int>(i) % SlotButtonColumns);
    SlotButtons.push_back(button);
  }
}

void THierarchyQuiz::ShowQuestion() {
  auto *between = static_cast<QLabel *>(stkVprasanje->widget(pgBetween));
  if (!Quiz) {
    lblVajaStanje->setText(QStringLiteral("Naredite korak (F5 ali »Korak«): vaja vas vpraša o "
                                          "naslednjem dostopu, preden ga pokaže."));
    between->setText(LastQuiz ? QStringLiteral("Odgovorili ste; dostop je prikazan.")
                              : QStringLiteral("Ni odprtega vprašanja."));
    stkVprasanje->setCurrentIndex(pgBetween);
    return;
  }
  const TAccessFacts &f = Quiz->Facts();
  lblVajaStanje->setText(QStringLiteral("Dostop %1: %2 naslova %3.")
                             .arg(f.Number)
                             .arg(f.IsWrite ? QStringLiteral("pisanje") : QStringLiteral("branje"),
                                  HexText(f.Address, 8)));
  const TQuestionPage page = Quiz->Current() ? PageOf(*Quiz->Current()) : pgServed;
  stkVprasanje->setCurrentIndex(page);
  // The keys go to the question, so that the answer can be typed or pressed at once.
  QWidget *first = page == pgFields      ? static_cast<QWidget *>(edtOznaka)
                   : page == pgHit       ? btnZadetek
                   : page == pgSlot      ? (SlotButtons.empty() ? static_cast<QWidget *>(spnReza)
                                                                : SlotButtons.front())
                   : page == pgWriteBack ? btnZapiseNazaj
                   : page == pgClass     ? ClassButtons[0]
                                         : ServedButtons[0];
  if (isVisible()) first->setFocus(Qt::OtherFocusReason);
}

void THierarchyQuiz::btnPreveriPoljaClick() {
  if (!Quiz || Quiz->Current() != TQuestionKind::Fields) return;
  const auto tag = QuizTexts::FieldNumber(edtOznaka->text());
  const auto index = edtIndeks->isEnabled() ? QuizTexts::FieldNumber(edtIndeks->text()) : 0u;
  const auto offset = QuizTexts::FieldNumber(edtOdmik->text());
  if (!tag || !index || !offset) {
    lblVajaStanje->setText(QStringLiteral("Vpišite vsa polja kot števila, desetiško ali "
                                          "šestnajstiško (0x1A4, $1A4 ali 1A4h)."));
    return;
  }
  Judged(Quiz->AnswerFields({*tag, *index, *offset}));
}

void THierarchyQuiz::AnswerHit(bool hit) {
  if (Quiz) Judged(Quiz->AnswerHit(hit));
}

void THierarchyQuiz::AnswerSlot(std::int32_t slot) {
  if (Quiz) Judged(Quiz->AnswerSlot(slot));
}

void THierarchyQuiz::AnswerWriteBack(bool writtenBack) {
  if (Quiz) Judged(Quiz->AnswerWriteBack(writtenBack));
}

void THierarchyQuiz::AnswerClass(TMissClass missClass) {
  if (Quiz) Judged(Quiz->AnswerClass(missClass));
}

void THierarchyQuiz::AnswerServed(std::optional<TLevel> level) {
  if (!Quiz || !Quiz->Done() || !AsksServed() || ServedAnswer) return;
  ServedAnswer = level;
  emit Answered();
}

bool THierarchyQuiz::TakeKey(int key) {
  if (!Quiz || Quiz->Current() != TQuestionKind::HitOrMiss) return false;
  if (key != Qt::Key_Z && key != Qt::Key_G) return false;
  AnswerHit(key == Qt::Key_Z);
  return true;
}

void THierarchyQuiz::Judged(const std::optional<TVerdict> &verdict) {
  if (!Quiz || !verdict) return;
  FScore.Count(Quiz->Facts().Number, verdict->Kind, verdict->Right);
  ShowVerdicts();
  ShowScore();
  ShowQuestion();
  if (Quiz->Done() && !AsksServed()) emit Answered();
}

void THierarchyQuiz::Completed(const TServedFacts &served) {
  if (!Quiz) return;
  if (ServedAnswer) {
    ServedVerdict = JudgeServed(served, *ServedAnswer);
    FServed.Count(Quiz->Facts().Number, ServedVerdict->Right);
  }
  ServedAnswer.reset();
  LastQuiz = std::move(Quiz);
  ShowVerdicts();
  ShowScore();
  ShowQuestion();
}

void THierarchyQuiz::Drop() {
  if (!Quiz) return;
  Quiz.reset();
  ServedAnswer.reset();
  ServedVerdict.reset();
  ShowVerdicts();
  ShowQuestion();
}

void THierarchyQuiz::ShowVerdicts() {
  const TAccessQuiz *quiz = Quiz ? Quiz.get() : LastQuiz.get();
  if (!quiz) {
    lblOdgovori->clear();
    return;
  }
  QString html;
  for (const TVerdict &v : quiz->Verdicts())
    html += QuizTexts::VerdictHtml(Utf8(QuestionKindName(v.Kind)), v.Right, Utf8(v.Sentence));
  if (ServedVerdict)
    html +=
        QuizTexts::VerdictHtml(ServedKindName, ServedVerdict->Right, Utf8(ServedVerdict->Sentence));
  if (!Quiz)
    html += QStringLiteral("<p><b>Dostop %1:</b> %2</p>")
                .arg(quiz->Facts().Number)
                .arg(Utf8(QuizSentences::Summary(quiz->Facts())).toHtmlEscaped());
  lblOdgovori->setText(html);
}

void THierarchyQuiz::ShowScore() {
  std::vector<std::pair<QString, TTally>> rows;
  for (int k = 0; k < QuestionKindCount; ++k)
    rows.emplace_back(Utf8(QuestionKindName(static_cast<TQuestionKind>(k))),
                      FScore.Of(static_cast<TQuestionKind>(k)));
  rows.emplace_back(ServedKindName, FServed.Tally());
  TTally total = FScore.Total();
  total.Right += FServed.Tally().Right;
  total.Asked += FServed.Tally().Asked;
  rows.emplace_back(QStringLiteral("skupaj"), total);
  lblRezultat->setText(QuizTexts::ScoreTableHtml(rows));
  lblRezultat->setAccessibleName(
      QStringLiteral("Rezultat: %1 od %2 pravilnih").arg(total.Right).arg(total.Asked));
}

void THierarchyQuiz::btnPonastaviClick() {
  FScore.Reset();
  FServed.Reset();
  ShowScore();
}
