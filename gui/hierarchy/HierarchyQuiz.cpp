/*
 * Asks about one cache access at a time and marks the answers. Ask takes the look-up's facts and
 * opens the questions, the answer handlers pass each answer to the TAccessQuiz, and Judged counts
 * the verdict and turns to the next page. Answered goes out when nothing is left to ask; Completed
 * then judges the answer about the serving level and moves the quiz to LastQuiz, while Drop
 * discards it. A non-null Quiz means a question is open, and the answer handlers do nothing
 * without it.
 */
#include "hierarchy/HierarchyQuiz.h"

#include "hierarchy/HierarchyStep.h"
#include "model/CacheBlock.h"
#include "quiz/QuizReport.h"
#include "quiz/QuizSentences.h"
#include "widgets/HexText.h"
#include "widgets/QuizTexts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextBrowser>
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

// The + 1 skips pgBetween, so a kind with index 0 gets page 1, pgFields. A new kind needs its page
// at the matching place both in TQuestionPage and in CreatePages, or another question's page would
// show.
TQuestionPage PageOf(TQuestionKind kind) {
  return static_cast<TQuestionPage>(IndexOf(kind) + 1);
}

// A range of at most this many slots gets a button per slot; a larger one is typed.
constexpr std::uint32_t MaxSlotButtons = 16;
// The largest range that gets buttons, 16 slots, fills two rows of 8.
constexpr int SlotButtonColumns = 8;

// The question about the serving level is not a TQuestionKind, so its name for the verdicts and
// the score is kept here instead of coming from QuestionKindName.
const QString ServedKindName = QStringLiteral("postrežba");

QString Utf8(const std::string &text) {
  return QString::fromStdString(text);
}

QPushButton *Button(const char *caption, const char *name, QWidget *parent) {
  auto *button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QLatin1String(name));
  // In a dialog, Enter would press an auto-default button; here Enter belongs to the fields, whose
  // returnPressed checks them.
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

// An empty ServedBy means memory, and the slot then stays empty. It also stays empty for a hit in
// L1, because StepOf records no visits for level 0.
TServedFacts ServedFactsOf(const THierarchyStep &step) {
  TServedFacts facts{step.BlockAddress, step.Levels.size(), step.ServedBy, std::nullopt};
  if (step.ServedBy) {
    // The visit that found the block: the fetch for the miss above, or the word itself for a
    // write around the first level; not a block written back before the fetch.
    const bool around = step.Levels.front().Slot < 0;
    // The kind matters because one access can hit the same level twice. If L1 writes a changed
    // block back into L2 and then fetches from L2, the WriteBack hit is passed over and the slot
    // of the Fetch hit is taken.
    for (const TLevelVisit &visit : step.Levels[static_cast<std::size_t>(*step.ServedBy)].Visits)
      if (visit.Hit && (visit.Kind == TVisitKind::Fetch || around)) {
        facts.Slot = visit.Slot;
        break;
      }
  }
  return facts;
}

// Builds all the controls once; later calls just fill, show or hide them. CreatePages has to run
// before ShowQuestion, which reads the first page of stkVprasanje, and lblRezultat has to exist
// before ShowScore.
THierarchyQuiz::THierarchyQuiz(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlVaja"));
  setAccessibleName(QStringLiteral("Vaja: napovej pred korakom"));

  // Low, as the window has little height to spare: the access and its question in a few rows,
  // the verdicts beside them, the score in a row below.
  auto *question = new QFrame(this);
  question->setObjectName(QStringLiteral("frmVprasanje"));
  question->setFrameShape(QFrame::StyledPanel);
  lblVajaStanje = new QLabel(question);
  lblVajaStanje->setObjectName(QStringLiteral("lblVajaStanje"));
  lblVajaStanje->setWordWrap(true);
  stkVprasanje = new QStackedWidget(question);
  stkVprasanje->setObjectName(QStringLiteral("stkVprasanje"));
  auto *questionLayout = new QVBoxLayout(question);
  questionLayout->setContentsMargins(6, 4, 6, 4);
  questionLayout->setSpacing(2);
  questionLayout->addWidget(lblVajaStanje);
  questionLayout->addWidget(stkVprasanje);
  CreatePages();

  txtOdgovori = new QTextBrowser(this);
  txtOdgovori->setObjectName(QStringLiteral("txtOdgovori"));
  txtOdgovori->setAccessibleName(QStringLiteral("Odgovori in razlogi"));
  txtOdgovori->setMinimumHeight(fontMetrics().height() * 3);
  // Ignored makes the layout disregard the browser's own height hint, so the verdicts take the
  // height of the question beside them, with three text lines as the least, and scroll when they
  // are longer.
  txtOdgovori->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

  lblRezultat = new QLabel(this);
  lblRezultat->setObjectName(QStringLiteral("lblRezultat"));
  lblRezultat->setTextFormat(Qt::RichText);
  auto *reset = Button("Ponasta&vi", "btnPonastavi", this);
  reset->setToolTip(QStringLiteral("Začne šteti pravilne odgovore znova."));
  connect(reset, &QPushButton::clicked, this, &THierarchyQuiz::btnPonastaviClick);

  auto *top = new QHBoxLayout;
  top->addWidget(question, 1);
  top->addWidget(txtOdgovori, 1);
  auto *score = new QHBoxLayout;
  score->addWidget(new QLabel(QStringLiteral("Rezultat:"), this));
  score->addWidget(lblRezultat);
  score->addStretch();
  score->addWidget(reset);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addLayout(top);
  layout->addLayout(score);
  ShowQuestion();
  ShowScore();
}

THierarchyQuiz::~THierarchyQuiz() = default;

// Pages are added in the order of TQuestionPage, because ShowQuestion uses the enum's value as the
// index in the stack. Moving a page here without moving its enumerator would show the wrong
// question.
void THierarchyQuiz::CreatePages() {
  auto *between = new QLabel(stkVprasanje);
  between->setObjectName(QStringLiteral("lblMedDostopi"));
  between->setWordWrap(true);
  // The first widget added gets index 0, pgBetween. ShowQuestion casts it to QLabel, so it has to
  // stay one.
  stkVprasanje->addWidget(between);

  // A page of a question in bold, then its controls in a row; returns the row.
  const auto page = [&](const char *text) {
    auto *widget = new QWidget(stkVprasanje);
    auto *pageLayout = new QVBoxLayout(widget);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(2);
    pageLayout->addWidget(Question(text, widget));
    auto *row = new QHBoxLayout;
    pageLayout->addLayout(row);
    pageLayout->addStretch();
    stkVprasanje->addWidget(widget);
    return row;
  };
  // The buttons arrive without a parent. The row is already nested in its page's layout, so
  // parentWidget gives the page, which owns the buttons from then on.
  const auto buttons = [](QHBoxLayout *row, std::initializer_list<QPushButton *> list) {
    for (QPushButton *button : list) {
      button->setParent(row->parentWidget());
      row->addWidget(button);
    }
    row->addStretch();
  };

  // Tag, index and offset, checked together; Enter in any field checks them.
  QHBoxLayout *fields = page("Kako se naslov razdeli na polja?");
  // Makes one labelled field in the row of the first page and connects its Enter key to the same
  // handler as the check button.
  const auto field = [&](const char *caption, const char *name) {
    auto *edit = new QLineEdit(fields->parentWidget());
    edit->setObjectName(QLatin1String(name));
    edit->setAccessibleName(QString::fromUtf8(caption));
    edit->setToolTip(QStringLiteral("Desetiško ali šestnajstiško (0x1A4, $1A4)."));
    auto *label = new QLabel(QString::fromUtf8(caption) + QLatin1Char(':'), edit->parentWidget());
    label->setBuddy(edit);
    fields->addWidget(label);
    fields->addWidget(edit, 1);
    connect(edit, &QLineEdit::returnPressed, this, &THierarchyQuiz::btnPreveriPoljaClick);
    return edit;
  };
  edtOznaka = field("Oznaka", "edtOznaka");
  edtIndeks = field("Indeks", "edtIndeks");
  edtOdmik = field("Odmik", "edtOdmik");
  auto *check = Button("Preveri pol&ja", "btnPreveriPolja", nullptr);
  buttons(fields, {check});
  connect(check, &QPushButton::clicked, this, &THierarchyQuiz::btnPreveriPoljaClick);

  btnZadetek = Button("Z&adetek", "btnZadetek", nullptr);
  btnZadetek->setToolTip(QStringLiteral("Blok je v L1 (tipka Z)."));
  btnZgresitev = Button("Z&grešitev", "btnZgresitev", nullptr);
  btnZgresitev->setToolTip(QStringLiteral("Bloka ni v L1 (tipka G)."));
  buttons(page("L1: zadetek ali zgrešitev?"), {btnZadetek, btnZgresitev});
  connect(btnZadetek, &QPushButton::clicked, this, [this] { AnswerHit(true); });
  connect(btnZgresitev, &QPushButton::clicked, this, [this] { AnswerHit(false); });

  // The slot: a button per slot of a small range, or its number typed.
  QHBoxLayout *slotRow = page("Katero režo L1 zamenja?");
  QWidget *slotPage = slotRow->parentWidget();
  // Empty until FillSlotButtons puts in the buttons for the access asked about.
  SlotGrid = new QGridLayout;
  SlotGrid->setSpacing(2);
  slotRow->addLayout(SlotGrid);
  // The spin box stays beside the buttons even for a small range, so a slot can be chosen either
  // way; both ways end in AnswerSlot.
  spnReza = new QSpinBox(slotPage);
  spnReza->setObjectName(QStringLiteral("spnReza"));
  spnReza->setAccessibleName(QStringLiteral("Številka reže"));
  auto *slotLabel = new QLabel(QStringLiteral("Reža:"), slotPage);
  slotLabel->setBuddy(spnReza);
  slotRow->addWidget(slotLabel);
  slotRow->addWidget(spnReza);
  auto *choose = Button("Izberi re&žo", "btnIzberiRezo", nullptr);
  buttons(slotRow, {choose});
  connect(choose, &QPushButton::clicked, this, [this] { AnswerSlot(spnReza->value()); });

  btnZapiseNazaj = Button("Da, najprej zapi&še nazaj", "btnZapiseNazaj", nullptr);
  auto *clean = Button("Ne, blok je &čist", "btnNeZapise", nullptr);
  buttons(page("Ali se izrinjeni blok najprej zapiše nazaj?"), {btnZapiseNazaj, clean});
  connect(btnZapiseNazaj, &QPushButton::clicked, this, [this] { AnswerWriteBack(true); });
  connect(clean, &QPushButton::clicked, this, [this] { AnswerWriteBack(false); });

  ClassButtons = {Button("o&bvezna", "btnObvezna", nullptr),
                  Button("kapa&citetna", "btnKapacitetna", nullptr),
                  Button("kon&fliktna", "btnKonfliktna", nullptr)};
  buttons(page("Katere vrste je zgrešitev v L1?"),
          {ClassButtons[0], ClassButtons[1], ClassButtons[2]});
  // In the order of ClassButtons, as the loop pairs them by index. Each class is captured by
  // value, because this array is gone when a button is clicked.
  const TMissClass classes[] = {mcCompulsory, mcCapacity, mcConflict};
  for (std::size_t i = 0; i < ClassButtons.size(); ++i)
    connect(ClassButtons[i], &QPushButton::clicked, this,
            [this, c = classes[i]] { AnswerClass(c); });

  ServedButtons = {Button("L&2", "btnPostrezeL2", nullptr), Button("L&3", "btnPostrezeL3", nullptr),
                   Button("po&mnilnik", "btnPostrezePomnilnik", nullptr)};
  buttons(page("Kje bo dostop postrežen?"), {ServedButtons[0], ServedButtons[1], ServedButtons[2]});
  // Paired by index with ServedButtons; the empty level stands for memory, as it does in
  // THierarchyStep::ServedBy.
  const std::optional<TLevel> levels[] = {TLevel::L2, TLevel::L3, std::nullopt};
  for (std::size_t i = 0; i < ServedButtons.size(); ++i)
    connect(ServedButtons[i], &QPushButton::clicked, this,
            [this, level = levels[i]] { AnswerServed(level); });
}

// A hit in L1 already tells where the access is served, and with a single level a miss can go
// nowhere but to memory, so neither case leaves anything to ask.
bool THierarchyQuiz::AsksServed() const {
  return Quiz && !Quiz->Facts().IsHit && LevelCount > 1;
}

// Replaces whatever was open or shown before. The new quiz must be in place before
// FillSlotButtons, which reads its facts, and the buttons before ShowQuestion, which may put the
// focus on the first of them.
void THierarchyQuiz::Ask(TAccessFacts facts, const std::vector<TCacheBlock> &blocks,
                         std::size_t levelCount) {
  Quiz = std::make_unique<TAccessQuiz>(std::move(facts), TQuestionKinds{});
  LastQuiz.reset();
  LevelCount = levelCount;
  ServedAnswer.reset();
  // Cleared before ShowVerdicts, or the previous access's verdict would be listed under the new
  // one.
  ServedVerdict.reset();
  for (QLineEdit *edit : {edtOznaka, edtIndeks, edtOdmik})
    edit->clear();
  // With no index bits there is no index to type. The disabled field also tells
  // btnPreveriPoljaClick to pass no index at all, rather than an empty text.
  edtIndeks->setEnabled(Quiz->Facts().Fields.IndexBits > 0);
  // The L3 button is hidden in a hierarchy of two levels.
  ServedButtons[1]->setVisible(levelCount > 2);
  FillSlotButtons(blocks);
  ShowVerdicts();
  ShowQuestion();
}

// Offers the slots among which the replaced one is chosen. The range has to hold at least one
// slot, and blocks must reach its last slot, as it is indexed by the slot's number in the whole
// cache.
void THierarchyQuiz::FillSlotButtons(const std::vector<TCacheBlock> &blocks) {
  // Deleting a button also takes it out of SlotGrid, so the new ones start from an empty grid.
  for (QToolButton *button : SlotButtons)
    delete button;
  SlotButtons.clear();
  const TPolicyState &range = Quiz->Facts().Policy;
  // The limits are inclusive: FirstSlot 4 with SlotCount 4 allows 4 to 7.
  spnReza->setRange(static_cast<int>(range.FirstSlot),
                    static_cast<int>(range.FirstSlot + range.SlotCount - 1));
  spnReza->setValue(static_cast<int>(range.FirstSlot));
  // SlotButtons is then left empty, which makes ShowQuestion put the focus on the spin box.
  if (range.SlotCount > MaxSlotButtons) return;
  QWidget *page = spnReza->parentWidget();
  for (std::uint32_t i = 0; i < range.SlotCount; ++i) {
    const std::uint32_t slot = range.FirstSlot + i;
    const TCacheBlock &block = blocks[slot];
    auto *button = new QToolButton(page);
    button->setObjectName(QStringLiteral("btnReza%1").arg(slot));
    button->setText(QString::number(slot));
    button->setToolTip(block.Valid ? QStringLiteral("Blok ") + HexText(block.Address, 8)
                                   : QStringLiteral("prazna"));
    button->setAccessibleName(QStringLiteral("Reža %1").arg(slot));
    connect(button, &QToolButton::clicked, this,
            [this, slot] { AnswerSlot(static_cast<std::int32_t>(slot)); });
    // The place follows the position in the range, not the slot's number: the tenth slot, i = 9,
    // goes to row 1, column 1.
    SlotGrid->addWidget(button, static_cast<int>(i) / SlotButtonColumns,
                        static_cast<int>(i) % SlotButtonColumns);
    SlotButtons.push_back(button);
  }
}

// Brings the panel in line with Quiz and LastQuiz. It changes neither of them, so it can be called
// after any change of state.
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
  // No current kind means that the questions about the look-up are done, so the page after theirs
  // is chosen.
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
  // A hidden panel does not ask for the focus, which stays where the user is working.
  if (isVisible()) first->setFocus(Qt::OtherFocusReason);
}

void THierarchyQuiz::btnPreveriPoljaClick() {
  // An empty Current also differs from Fields, so Enter or a click after the last question is
  // ignored too.
  if (!Quiz || Quiz->Current() != TQuestionKind::Fields) return;
  const auto answer = QuizTexts::FieldsAnswer(
      edtOznaka->text(), edtIndeks->isEnabled() ? std::optional(edtIndeks->text()) : std::nullopt,
      edtOdmik->text());
  // Text that cannot be read as numbers is not an answer: nothing is counted, the question stays
  // open, and the message takes the place of the line about the access.
  if (!answer) {
    lblVajaStanje->setText(QuizTexts::FieldsNotNumbers());
    return;
  }
  Judged(Quiz->AnswerFields(*answer));
}

// This handler and the next three do not check which question is open. If the quiz gives no
// verdict for the answer, Judged drops it and nothing changes.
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

// Taken once, after the look-up's questions are done. It is not judged here but stored until
// Completed brings the facts.
void THierarchyQuiz::AnswerServed(std::optional<TLevel> level) {
  if (!Quiz || !Quiz->Done() || !AsksServed() || ServedAnswer) return;
  // An empty level is stored as a given answer, memory, so the outer optional is set even then. A
  // bare std::nullopt would clear it instead, as if nothing had been answered.
  ServedAnswer = level;
  emit Answered();
}

// False leaves the key to the caller, as when Z or G is pressed while another question is open.
bool THierarchyQuiz::TakeKey(int key) {
  if (!Quiz || Quiz->Current() != TQuestionKind::HitOrMiss) return false;
  if (key != Qt::Key_Z && key != Qt::Key_G) return false;
  AnswerHit(key == Qt::Key_Z);
  return true;
}

// The common end of the answers about the look-up: counts the verdict, then redraws the verdicts,
// the score and the next question.
void THierarchyQuiz::Judged(const std::optional<TVerdict> &verdict) {
  if (!Quiz || !verdict) return;
  FScore.Count(Quiz->Facts().Number, verdict->Kind, verdict->Right);
  ShowVerdicts();
  ShowScore();
  ShowQuestion();
  // Last on purpose: a directly connected receiver may call Completed before emit returns, and
  // that moves Quiz away, so nothing after this may use it.
  if (Quiz->Done() && !AsksServed()) emit Answered();
}

// The verdict is made and counted while Quiz still holds the access's number, then the quiz moves
// to LastQuiz. ServedVerdict is kept, so ShowVerdicts goes on listing it until the next Ask.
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

// Answers already counted stay in the score. Ask emptied LastQuiz when it opened this quiz, so
// ShowVerdicts finds neither and clears the text.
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
    txtOdgovori->clear();
    return;
  }
  QString html;
  for (const TVerdict &v : quiz->Verdicts())
    html += QuizTexts::VerdictHtml(Utf8(QuestionKindName(v.Kind)), v.Right, Utf8(v.Sentence));
  if (ServedVerdict)
    html +=
        QuizTexts::VerdictHtml(ServedKindName, ServedVerdict->Right, Utf8(ServedVerdict->Sentence));
  // Added once the access is complete, when a summary can no longer give an answer away.
  if (!Quiz)
    html += QStringLiteral("<p><b>Dostop %1:</b> %2</p>")
                .arg(quiz->Facts().Number)
                .arg(Utf8(QuizSentences::Summary(quiz->Facts())).toHtmlEscaped());
  txtOdgovori->setHtml(html);
}

void THierarchyQuiz::ShowScore() {
  std::vector<std::pair<QString, TTally>> rows;
  // Two rows more than the kinds: the serving level and the total.
  rows.reserve(QuestionKindCount + 2);
  for (int k = 0; k < QuestionKindCount; ++k)
    rows.emplace_back(Utf8(QuestionKindName(static_cast<TQuestionKind>(k))),
                      FScore.Of(static_cast<TQuestionKind>(k)));
  rows.emplace_back(ServedKindName, FServed.Tally());
  // A copy, to which the separately kept tally is added: 5 right of 8 and 1 of 2 make 6 of 10.
  TTally total = FScore.Total();
  total.Right += FServed.Tally().Right;
  total.Asked += FServed.Tally().Asked;
  rows.emplace_back(QStringLiteral("skupaj"), total);
  lblRezultat->setText(QuizTexts::ScoreRowHtml(rows));
  lblRezultat->setAccessibleName(
      QStringLiteral("Rezultat: %1 od %2 pravilnih").arg(total.Right).arg(total.Asked));
}

// Both counters are cleared, as the total sums them. An open question and the verdicts shown are
// left as they are.
void THierarchyQuiz::btnPonastaviClick() {
  FScore.Reset();
  FServed.Reset();
  ShowScore();
}
