/*
 * Asks the user to predict what an access will do before it is drawn, judges each answer and keeps
 * a score. Ask builds a quiz from the facts at the look-up and shows its first question; every
 * answer goes through Judged, which counts it and shows the next question or, after the last one,
 * emits AnswersIn so that the access can be drawn. Quiz holds the questions in progress and
 * LastQuiz the ones just ended, whose verdicts stay readable until the next Ask. Apart from this,
 * SetRunning compares a hit ratio typed before a run with the one reached. ShowQuestion,
 * ShowVerdicts and ShowScore redraw from this state and can be called at any time.
 */
#include "analysis/QuizSection.h"

#include "model/CacheModel.h"
#include "quiz/AccessFacts.h"
#include "quiz/QuizReport.h"
#include "quiz/QuizSentences.h"
#include "widgets/FileDialogs.h"
#include "widgets/HexText.h"
#include "widgets/MessageBoxes.h"
#include "widgets/QuizTexts.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The pages of stkVprasanje, one per kind of question after the page between questions.
enum TQuestionPage : std::uint8_t { pgBetween, pgFields, pgHit, pgSlot, pgWriteBack, pgClass };

// Page 0 is the one between questions, so the kind with index 0 is on page 1. This holds only
// while TQuestionPage keeps the order of the kinds.
TQuestionPage PageOf(TQuestionKind kind) {
  return static_cast<TQuestionPage>(IndexOf(kind) + 1);
}

// A range of at most this many slots gets a button per slot; a larger one is typed.
constexpr std::uint32_t MaxSlotButtons = 16;
// The largest range with buttons, 16 slots, fills two rows.
constexpr int SlotButtonColumns = 8;

QString Utf8(const std::string &text) {
  return QString::fromStdString(text);
}

// In a dialog, an auto-default button would react to Enter pressed in a field; turned off, Enter
// is left to the field's own handler.
QPushButton *Button(const char *caption, const char *name, QWidget *parent) {
  auto *button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  return button;
}

QLabel *Question(const char *text, const char *name, QWidget *parent) {
  auto *label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(QLatin1String(name));
  label->setWordWrap(true);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// Three decimals with the decimal sign of the default locale: 0.85 becomes "0,850" where that sign
// is a comma.
QString Ratio(double value) {
  return QLocale().toString(value, 'f', 3);
}
} // namespace

// Builds all the controls first and sets the state last: SetOn and ShowScore at the end write into
// widgets that must exist by then. The seed is kept for the saved report.
TQuizSection::TQuizSection(const TCacheModel &model, std::uint32_t seed, QWidget *parent)
    : TAnalysisSection(parent), Model(model), Seed(seed) {
  setObjectName(QStringLiteral("tabVaja"));
  setAccessibleName(QStringLiteral("Vaja: napovej pred korakom"));

  lblVajaStanje = new QLabel(this);
  lblVajaStanje->setObjectName(QStringLiteral("lblVajaStanje"));
  lblVajaStanje->setWordWrap(true);

  auto *question = new QGroupBox(QStringLiteral("Vprašanje"), this);
  question->setObjectName(QStringLiteral("grbVprasanje"));
  stkVprasanje = new QStackedWidget(question);
  stkVprasanje->setObjectName(QStringLiteral("stkVprasanje"));
  auto *questionLayout = new QVBoxLayout(question);
  questionLayout->addWidget(stkVprasanje);
  // Needs stkVprasanje, which becomes the parent of the pages.
  CreateQuestionPages();

  lblOdgovori = new QLabel(this);
  lblOdgovori->setObjectName(QStringLiteral("lblOdgovori"));
  lblOdgovori->setAccessibleName(QStringLiteral("Odgovori in razlogi"));
  lblOdgovori->setWordWrap(true);
  // The label reads its text as markup, so plain sentences put into it have to be escaped.
  lblOdgovori->setTextFormat(Qt::RichText);
  lblOdgovori->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblOdgovori->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // The hit ratio expected of a run, typed before it.
  auto *guessRow = new QHBoxLayout;
  auto *guessLabel = new QLabel(QStringLiteral("Pričakovana verjetnost zadetka teka:"), this);
  edtNapoved = new QLineEdit(this);
  edtNapoved->setObjectName(QStringLiteral("edtNapoved"));
  edtNapoved->setAccessibleName(QStringLiteral("Pričakovana verjetnost zadetka"));
  edtNapoved->setToolTip(QStringLiteral(
      "Pred paketnim tekom (ali tekom do konca seznama) vpišite, kakšno verjetnost zadetka "
      "pričakujete: razmerje (0,85) ali odstotek (85 %)."));
  edtNapoved->setPlaceholderText(QStringLiteral("npr. 0,85"));
  edtNapoved->setMaximumWidth(
      edtNapoved->fontMetrics().horizontalAdvance(QStringLiteral("0,0000 %")) + 16);
  guessLabel->setBuddy(edtNapoved);
  lblNapovedIzid = new QLabel(this);
  lblNapovedIzid->setObjectName(QStringLiteral("lblNapovedIzid"));
  lblNapovedIzid->setWordWrap(true);
  guessRow->addWidget(guessLabel);
  guessRow->addWidget(edtNapoved);
  guessRow->addWidget(lblNapovedIzid, 1);

  // The score, per kind of question.
  auto *score = new QGroupBox(QStringLiteral("Rezultat"), this);
  score->setObjectName(QStringLiteral("grbRezultatVaje"));
  lblRezultat = new QLabel(score);
  lblRezultat->setObjectName(QStringLiteral("lblRezultat"));
  lblRezultat->setTextFormat(Qt::RichText);
  btnPonastavi = Button("Pona&stavi", "btnPonastavi", score);
  btnPonastavi->setToolTip(QStringLiteral("Začne šteti pravilne odgovore znova."));
  btnShrani = Button("Shran&i rezultat ...", "btnShraniRezultat", score);
  btnShrani->setToolTip(
      QStringLiteral("Zapiše rezultat, nastavitve in seme v besedilno datoteko."));
  btnVprasanja = new QToolButton(score);
  btnVprasanja->setObjectName(QStringLiteral("btnVprasanja"));
  btnVprasanja->setText(QStringLiteral("Vprašanja"));
  btnVprasanja->setToolTip(QStringLiteral("Katera vprašanja vaja postavlja."));
  btnVprasanja->setPopupMode(QToolButton::InstantPopup);
  auto *kindsMenu = new QMenu(btnVprasanja);
  // One checkable entry per kind, stored at the kind's own number so that TakeScoreOf can find it
  // again.
  for (int k = 0; k < QuestionKindCount; ++k) {
    const auto kind = static_cast<TQuestionKind>(k);
    QAction *action = kindsMenu->addAction(Utf8(QuestionKindName(kind)));
    action->setCheckable(true);
    // Set before the connection, so showing the initial choice does not write it back into Kinds.
    action->setChecked(Kinds.Asks(kind));
    connect(action, &QAction::toggled, this, [this, kind](bool on) { Kinds.Set(kind, on); });
    KindActions[static_cast<std::size_t>(k)] = action;
  }
  btnVprasanja->setMenu(kindsMenu);
  auto *scoreLayout = new QGridLayout(score);
  scoreLayout->addWidget(lblRezultat, 0, 0, 1, 4);
  scoreLayout->addWidget(btnVprasanja, 1, 0);
  scoreLayout->setColumnStretch(1, 1);
  scoreLayout->addWidget(btnPonastavi, 1, 2);
  scoreLayout->addWidget(btnShrani, 1, 3);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lblVajaStanje);
  layout->addWidget(question);
  layout->addWidget(lblOdgovori, 1);
  layout->addLayout(guessRow);
  layout->addWidget(score);

  connect(btnPonastavi, &QPushButton::clicked, this, &TQuizSection::btnPonastaviClick);
  connect(btnShrani, &QPushButton::clicked, this, &TQuizSection::btnShraniClick);
  // The page starts switched off, with the field for the guess disabled.
  SetOn(false);
  ShowScore();
}

// Deleting the quizzes needs the complete type TAccessQuiz, which is known here.
TQuizSection::~TQuizSection() = default;

// The pages are added in the order of TQuestionPage, since ShowQuestion picks a page by that
// number. A page added elsewhere in the sequence would show the wrong question.
void TQuizSection::CreateQuestionPages() {
  auto *between = new QLabel(stkVprasanje);
  between->setObjectName(QStringLiteral("lblMedDostopi"));
  between->setWordWrap(true);
  stkVprasanje->addWidget(between);

  // Tag, index and offset, checked together; Enter in any field checks them.
  auto *fields = new QWidget(stkVprasanje);
  auto *fieldsLayout = new QGridLayout(fields);
  fieldsLayout->addWidget(Question("Kako se naslov razdeli na polja?", "lblVprasanjePolja", fields),
                          0, 0, 1, 6);
  // Puts the caption at the given column and the field beside it: columns 0, 2 and 4 give fields
  // at 1, 3 and 5, which is why the question above spans six columns and the button below stands
  // in column 5.
  const auto field = [&](const char *caption, const char *name, int column) {
    auto *edit = new QLineEdit(fields);
    edit->setObjectName(QLatin1String(name));
    edit->setAccessibleName(QString::fromUtf8(caption));
    edit->setToolTip(QStringLiteral("Desetiško ali šestnajstiško (0x1A4, $1A4)."));
    auto *label = new QLabel(QString::fromUtf8(caption) + QLatin1Char(':'), fields);
    label->setBuddy(edit);
    fieldsLayout->addWidget(label, 1, column);
    fieldsLayout->addWidget(edit, 1, column + 1);
    connect(edit, &QLineEdit::returnPressed, this, &TQuizSection::btnPreveriPoljaClick);
    return edit;
  };
  edtOznaka = field("Oznaka", "edtOznaka", 0);
  edtIndeks = field("Indeks", "edtIndeks", 2);
  edtOdmik = field("Odmik", "edtOdmik", 4);
  btnPreveriPolja = Button("Preveri po&lja", "btnPreveriPolja", fields);
  fieldsLayout->addWidget(btnPreveriPolja, 2, 5);
  connect(btnPreveriPolja, &QPushButton::clicked, this, &TQuizSection::btnPreveriPoljaClick);
  stkVprasanje->addWidget(fields);

  // Adds a page with a question and a row of buttons. The buttons come without a parent and get
  // the page as theirs here. The layout is returned so that the slot page can insert more rows.
  const auto choice = [&](const char *text, const char *name,
                          std::initializer_list<QPushButton *> buttons) {
    auto *page = new QWidget(stkVprasanje);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(Question(text, name, page));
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

  btnZadetek = Button("Zade&tek", "btnZadetek", nullptr);
  btnZadetek->setToolTip(QStringLiteral("Blok je v predpomnilniku (tipka Z)."));
  btnZgresitev = Button("Z&grešitev", "btnZgresitev", nullptr);
  btnZgresitev->setToolTip(QStringLiteral("Bloka ni v predpomnilniku (tipka G)."));
  choice("Zadetek ali zgrešitev?", "lblVprasanjeZadetek", {btnZadetek, btnZgresitev});
  connect(btnZadetek, &QPushButton::clicked, this, [this] { AnswerHit(true); });
  connect(btnZgresitev, &QPushButton::clicked, this, [this] { AnswerHit(false); });

  // The slot: a button per slot of a small range, or its number typed.
  spnReza = new QSpinBox;
  spnReza->setObjectName(QStringLiteral("spnReza"));
  spnReza->setAccessibleName(QStringLiteral("Številka reže"));
  btnIzberiRezo = Button("Izberi re&žo", "btnIzberiRezo", nullptr);
  // No fixed buttons: those for the slots depend on the access and are made anew by
  // FillSlotButtons.
  QVBoxLayout *slotPage = choice("Katero režo zamenja?", "lblVprasanjeReza", {});
  auto *slotRow = new QHBoxLayout;
  auto *slotLabel = new QLabel(QStringLiteral("Reža:"));
  slotLabel->setBuddy(spnReza);
  slotRow->addWidget(slotLabel);
  slotRow->addWidget(spnReza);
  slotRow->addWidget(btnIzberiRezo);
  slotRow->addStretch();
  SlotGrid = new QGridLayout;
  SlotGrid->setSpacing(2);
  // Index 0 is the question, so the grid of slots comes directly below it and the row for typing a
  // number below the grid.
  slotPage->insertLayout(1, SlotGrid);
  slotPage->insertLayout(2, slotRow);
  connect(btnIzberiRezo, &QPushButton::clicked, this, [this] { AnswerSlot(spnReza->value()); });
  // Qt emits editingFinished on Enter and also when the box loses the focus. The check for the
  // focus lets only Enter answer; otherwise clicking elsewhere would give an answer the user had
  // not decided on.
  connect(spnReza, &QSpinBox::editingFinished, this, [this] {
    if (spnReza->hasFocus()) AnswerSlot(spnReza->value());
  });

  btnZapiseNazaj = Button("Da, najprej v po&mnilnik", "btnZapiseNazaj", nullptr);
  btnNeZapise = Button("Ne, blok je &čist", "btnNeZapise", nullptr);
  choice("Ali se izrinjeni blok najprej zapiše nazaj v pomnilnik?", "lblVprasanjeNazaj",
         {btnZapiseNazaj, btnNeZapise});
  connect(btnZapiseNazaj, &QPushButton::clicked, this, [this] { AnswerWriteBack(true); });
  connect(btnNeZapise, &QPushButton::clicked, this, [this] { AnswerWriteBack(false); });

  ClassButtons = {Button("o&bvezna", "btnObvezna", nullptr),
                  Button("kapa&citetna", "btnKapacitetna", nullptr),
                  Button("kon&fliktna", "btnKonfliktna", nullptr)};
  choice("Katere vrste je zgrešitev?", "lblVprasanjeVrsta",
         {ClassButtons[0], ClassButtons[1], ClassButtons[2]});
  // In the order of ClassButtons, since button and class are paired by index. Each lambda copies
  // its class, because this array ends with the function.
  const TMissClass classes[] = {mcCompulsory, mcCapacity, mcConflict};
  for (std::size_t i = 0; i < ClassButtons.size(); ++i)
    connect(ClassButtons[i], &QPushButton::clicked, this,
            [this, c = classes[i]] { AnswerClass(c); });
}

void TQuizSection::Refresh() {
  ShowScore();
}

// On is set first because ShowQuestion reads it. Switching off gives up an open question;
// switching on asks nothing until the next Ask.
void TQuizSection::SetOn(bool on) {
  On = on;
  if (!on) DropQuestion();
  edtNapoved->setEnabled(on);
  ShowQuestion();
}

// Ends the quiz with questions unanswered: the verdicts given so far stay visible, the rest are
// not counted. AnswersIn is still emitted, as whoever waits for the answers would otherwise wait
// on. Without a quiz nothing happens and no signal goes out.
void TQuizSection::DropQuestion() {
  if (!Quiz) return;
  LastQuiz = std::move(Quiz);
  ShowVerdicts();
  ShowQuestion();
  emit AnswersIn();
}

// A quiz can be held and already done: when there was nothing to ask, it stays in Quiz until the
// timer set in Ask calls Judged.
bool TQuizSection::QuestionOpen() const {
  return Quiz && !Quiz->Done();
}

// The caller can count on AnswersIn in either case: at once when the exercise is off, after the
// answers when it is on. The argument holds the statistics from before this access, which the
// facts are built with.
void TQuizSection::Ask(const TLevelStatistics &before) {
  if (!On) {
    emit AnswersIn();
    return;
  }
  Quiz = std::make_unique<TAccessQuiz>(FactsAtLookup(Model, before), Kinds);
  LastQuiz.reset();
  // The window the step was made from, remembered before the question takes the focus; Judged
  // activates it again.
  ReturnTo = QApplication::activeWindow();
  for (QLineEdit *edit : {edtOznaka, edtIndeks, edtOdmik})
    edit->clear();
  // With no index bits there is no index to type; the disabled field also tells
  // btnPreveriPoljaClick to leave it out of the answer.
  edtIndeks->setEnabled(Quiz->Facts().Fields.IndexBits > 0);
  // After Quiz is set, whose range of slots it reads, and before ShowQuestion, which may give the
  // focus to the first of these buttons.
  FillSlotButtons();
  ShowVerdicts();
  ShowQuestion();
  // Asked inside the simulation's half-step: with nothing to ask, the access is drawn once that
  // half-step is over.
  if (Quiz->Done()) QTimer::singleShot(0, this, [this] { Judged(std::nullopt); });
}

// The quiz still fits only if an access is under way and its number is the one asked about; both
// are checked because a step back may end at another access.
void TQuizSection::ModelChanged() {
  // The look-up asked about was taken back (a step back): its questions go with it.
  if (Quiz && (!Model.AccessUnderWay() || Model.Addresses() != Quiz->Facts().Number)) {
    // Discarded, not moved to LastQuiz as in DropQuestion, and no AnswersIn is emitted: the access
    // no longer stands, so there is nothing to draw or to sum up. Ask had cleared LastQuiz, so the
    // verdicts disappear too.
    Quiz.reset();
    ShowVerdicts();
    ShowQuestion();
  }
}

// Offers the slots the policy may choose from, with what each holds now. The buttons of the
// previous question are deleted first; a deleted widget also leaves its layout.
void TQuizSection::FillSlotButtons() {
  for (QToolButton *button : SlotButtons)
    delete button;
  SlotButtons.clear();
  const TPolicyState &range = Quiz->Facts().Policy;
  // The last slot is included: first slot 12 with 4 slots gives 12 to 15.
  spnReza->setRange(static_cast<int>(range.FirstSlot),
                    static_cast<int>(range.FirstSlot + range.SlotCount - 1));
  spnReza->setValue(static_cast<int>(range.FirstSlot));
  // The number box is already set by now, so a large range can still be answered by typing.
  if (range.SlotCount > MaxSlotButtons) return;
  QWidget *page = stkVprasanje->widget(pgSlot);
  for (std::uint32_t i = 0; i < range.SlotCount; ++i) {
    // The number within the whole cache, not within the range, because it indexes the model's
    // blocks and is what AnswerSlot takes.
    const std::uint32_t slot = range.FirstSlot + i;
    const TCacheBlock &block = Model.Blocks()[slot];
    auto *button = new QToolButton(page);
    button->setObjectName(QStringLiteral("btnReza%1").arg(slot));
    button->setText(QString::number(slot) + QLatin1Char('\n') +
                    (block.Valid ? HexText(block.Address, 8) : QStringLiteral("prazna")));
    button->setAccessibleName(QStringLiteral("Reža %1").arg(slot));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(button, &QToolButton::clicked, this,
            [this, slot] { AnswerSlot(static_cast<std::int32_t>(slot)); });
    // Filled row by row: the tenth button, i = 9, goes to row 1, column 1.
    SlotGrid->addWidget(button, static_cast<int>(i) / SlotButtonColumns,
                        static_cast<int>(i) % SlotButtonColumns);
    SlotButtons.push_back(button);
  }
}

// Chooses among three states in this order: switched off, no open question, a question to answer.
// The first two share the page between questions and differ in their texts.
void TQuizSection::ShowQuestion() {
  auto *between = static_cast<QLabel *>(stkVprasanje->widget(pgBetween));
  if (!On) {
    lblVajaStanje->setText(QStringLiteral(
        "Vklopite »Vaja: napovej pred korakom«: pred vsakim dostopom, ki ga naredite s korakom, "
        "vas vaja vpraša, kaj se bo zgodilo, in šele nato pokaže dostop."));
    between->setText(QStringLiteral("Vaja je izklopljena."));
    stkVprasanje->setCurrentIndex(pgBetween);
    return;
  }
  if (!QuestionOpen()) {
    lblVajaStanje->setText(
        Running ? QStringLiteral("Med tekom vaja ne sprašuje; napoved verjetnosti zadetka se "
                                 "preveri ob koncu paketnega teka ali seznama.")
                : QStringLiteral("Naredite korak (F5 ali »Korak«): vaja vas vpraša o naslednjem "
                                 "dostopu, preden ga pokaže."));
    // LastQuiz tells a quiz just ended from none asked yet.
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
  // Current has a value here, because QuestionOpen has ruled out a quiz that is done.
  const TQuestionPage page = PageOf(*Quiz->Current());
  stkVprasanje->setCurrentIndex(page);
  // The keys go to the question, so that the answer can be typed or pressed at once.
  QWidget *first = page == pgFields      ? static_cast<QWidget *>(edtOznaka)
                   : page == pgHit       ? btnZadetek
                   : page == pgSlot      ? (SlotButtons.empty() ? static_cast<QWidget *>(spnReza)
                                                                : SlotButtons.front())
                   : page == pgWriteBack ? btnZapiseNazaj
                                         : ClassButtons[0];
  // A hidden page must not take the keys from the control the user is working in.
  if (isVisible()) first->setFocus(Qt::OtherFocusReason);
}

// Reached from the button and from Enter in each of the three fields, so it first makes sure that
// the fields are what is being asked.
void TQuizSection::btnPreveriPoljaClick() {
  if (!Quiz || Quiz->Current() != TQuestionKind::Fields) return;
  // A disabled index field is passed as no value, which differs from an empty text typed by the
  // user.
  const auto answer = QuizTexts::FieldsAnswer(
      edtOznaka->text(), edtIndeks->isEnabled() ? std::optional(edtIndeks->text()) : std::nullopt,
      edtOdmik->text());
  // Text that is not a number is not a wrong answer: nothing is counted and the question stays
  // open for another try.
  if (!answer) {
    lblVajaStanje->setText(QuizTexts::FieldsNotNumbers());
    return;
  }
  Judged(Quiz->AnswerFields(*answer));
}

// This and the next three methods hand the answer to the quiz and its verdict to Judged. Without a
// quiz they do nothing, so a click that comes too late is harmless.
void TQuizSection::AnswerHit(bool hit) {
  if (Quiz) Judged(Quiz->AnswerHit(hit));
}

void TQuizSection::AnswerSlot(std::int32_t slot) {
  if (Quiz) Judged(Quiz->AnswerSlot(slot));
}

void TQuizSection::AnswerWriteBack(bool writtenBack) {
  if (Quiz) Judged(Quiz->AnswerWriteBack(writtenBack));
}

void TQuizSection::AnswerClass(TMissClass missClass) {
  if (Quiz) Judged(Quiz->AnswerClass(missClass));
}

// Returns whether the key was used. Z and G answer only while the question is hit or miss; at
// other times they are left to the caller, so they can be typed elsewhere.
bool TQuizSection::TakeKey(int key) {
  if (!Quiz || Quiz->Current() != TQuestionKind::HitOrMiss) return false;
  if (key != Qt::Key_Z && key != Qt::Key_G) return false;
  AnswerHit(key == Qt::Key_Z);
  return true;
}

// The one way on after an answer. It is called without a verdict when there is nothing to count,
// as Ask does for an access with no questions.
void TQuizSection::Judged(const std::optional<TVerdict> &verdict) {
  if (!Quiz) return;
  // Counted while Quiz still holds the number of the access, before it is moved away below.
  if (verdict) FScore.Count(Quiz->Facts().Number, verdict->Kind, verdict->Right);
  if (!Quiz->Done()) {
    ShowVerdicts();
    ShowScore();
    ShowQuestion();
    return;
  }
  // Moved before the signal goes out, so that a listener finds no open question, and a new quiz it
  // might start through Ask is not overwritten here.
  LastQuiz = std::move(Quiz);
  ShowVerdicts();
  ShowScore();
  ShowQuestion();
  // Drawn now; the keys go back to where they were, to step on.
  emit AnswersIn();
  // Nothing to activate if no window of the application was active at Ask, or if it was the one
  // this page is in.
  if (ReturnTo && ReturnTo != window()) ReturnTo->activateWindow();
}

// The quiz in progress goes before the last one; with neither, the label is emptied.
void TQuizSection::ShowVerdicts() {
  const TAccessQuiz *quiz = Quiz ? Quiz.get() : LastQuiz.get();
  if (!quiz) {
    lblOdgovori->clear();
    return;
  }
  QString html;
  for (const TVerdict &v : quiz->Verdicts())
    html += QuizTexts::VerdictHtml(Utf8(QuestionKindName(v.Kind)), v.Right, Utf8(v.Sentence));
  // The summary tells what the access did and would give away the remaining answers, so it waits
  // until all are in. A quiz dropped halfway gets none.
  if (quiz->Done())
    html += QStringLiteral("<p><b>Dostop %1:</b> %2</p>")
                .arg(quiz->Facts().Number)
                .arg(Utf8(QuizSentences::Summary(quiz->Facts())).toHtmlEscaped());
  lblOdgovori->setText(html);
}

// One row for each kind and a last one for the total. The accessible name repeats the total in
// words, since the label's text is an HTML table.
void TQuizSection::ShowScore() {
  std::vector<std::pair<QString, TTally>> rows;
  rows.reserve(QuestionKindCount + 1);
  for (int k = 0; k < QuestionKindCount; ++k)
    rows.emplace_back(Utf8(QuestionKindName(static_cast<TQuestionKind>(k))),
                      FScore.Of(static_cast<TQuestionKind>(k)));
  rows.emplace_back(QStringLiteral("skupaj"), FScore.Total());
  lblRezultat->setText(QuizTexts::ScoreTableHtml(rows));
  lblRezultat->setAccessibleName(QStringLiteral("Rezultat: %1 od %2 pravilnih")
                                     .arg(FScore.Total().Right)
                                     .arg(FScore.Total().Asked));
}

// At the start of a run the typed guess is read and kept; at its end it is compared with the hit
// ratio reached. The comparison is made only if the model has at least one access and the run was
// a batch run or reached the end of the trace, because a run stopped midway says little about the
// guess.
void TQuizSection::SetRunning(bool running) {
  Running = running;
  if (running) {
    // A guess left from a run that ended without a comparison must not be judged against this one.
    ArmedGuess.reset();
    const QString text = edtNapoved->text().trimmed();
    if (On && !text.isEmpty()) {
      // An unreadable guess is reported beside the field and the run goes on without one. An empty
      // field is no error and is skipped above.
      ArmedGuess = ParseHitRatioGuess(text.toStdString());
      if (!ArmedGuess)
        lblNapovedIzid->setText(QStringLiteral("Napovedi ni mogoče prebrati: vpišite razmerje "
                                               "od 0 do 1 (0,85) ali odstotek (85 %)."));
    }
  } else if (ArmedGuess && Model.Addresses() > 0 &&
             (Model.Settings().RunMode == rmBatch || Model.TraceEnded())) {
    // The ratio is stored with the guess, so the result shown and saved stays that of this run
    // even if the model moves on.
    LastGuess = THitRatioGuess{*ArmedGuess, Model.HitRatio()};
    ArmedGuess.reset();
    ShowGuess();
  }
  ShowQuestion();
}

void TQuizSection::ShowGuess() {
  if (!LastGuess) {
    lblNapovedIzid->clear();
    return;
  }
  const double difference = LastGuess->Difference();
  // With three decimals, anything under 0.0005 is shown as zero and gets no plus: 0.0004 reads
  // 0,000, while 0.05 reads +0,050. A minus comes from the number itself.
  const QString sign = difference >= 0.0005 ? QStringLiteral("+") : QString();
  lblNapovedIzid->setText(
      QStringLiteral("napoved %1, dosežena %2, razlika %3%4")
          .arg(Ratio(LastGuess->Guessed), Ratio(LastGuess->Reached), sign, Ratio(difference)));
}

// Carries the score, the chosen kinds, the typed guess and the last result over from another
// section. Its open question and a guess waiting for the end of a run are not taken.
void TQuizSection::TakeScoreOf(const TQuizSection &other) {
  FScore = other.FScore;
  Kinds = other.Kinds;
  // Checking an action calls its handler, which only sets in Kinds the value just copied.
  for (int k = 0; k < QuestionKindCount; ++k)
    KindActions[static_cast<std::size_t>(k)]->setChecked(Kinds.Asks(static_cast<TQuestionKind>(k)));
  edtNapoved->setText(other.edtNapoved->text());
  LastGuess = other.LastGuess;
  ShowGuess();
  ShowScore();
}

// Clears the score and the last comparison. The verdicts on display, the chosen kinds and the
// typed guess remain.
void TQuizSection::btnPonastaviClick() {
  FScore.Reset();
  LastGuess.reset();
  ShowGuess();
  ShowScore();
}

void TQuizSection::btnShraniClick() {
  const QString path =
      AskFilePath(this, "dlgShraniRezultat", QStringLiteral("Shrani rezultat vaje"),
                  QStringLiteral("Besedilne datoteke (*.txt)"), TFileDialogMode::Save,
                  QStringLiteral("txt"), QStringLiteral("vaja.txt"));
  if (path.isEmpty()) return;
  // Turned into bytes before writing, so that the size compared with the result of write is in
  // bytes and not in characters.
  const QByteArray text = QByteArray::fromStdString(QuizReportText(
      FScore, Model.Settings(), Seed, LastGuess, QLocale().decimalPoint().front().toLatin1()));
  const QString shown = QDir::toNativeSeparators(path);
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed save
  // leaves an existing file as it was. That is why a failed commit is reported like a failed
  // write.
  QSaveFile file(path);
  QString problem;
  if (!file.open(QIODevice::WriteOnly))
    problem = QStringLiteral("Datoteke »%1« ni mogoče odpreti za pisanje: %2.")
                  .arg(shown, file.errorString());
  else if (file.write(text) != text.size() || !file.commit())
    problem = QStringLiteral("Rezultata ni bilo mogoče shraniti v »%1«: %2.")
                  .arg(shown, file.errorString());
  // Success is silent; only a problem opens a box.
  if (problem.isEmpty()) return;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Shranjevanje ni uspelo"), problem,
                  QMessageBox::NoButton, this);
  box.setObjectName(QStringLiteral("msgShranjevanjeNiUspelo"));
  AddOkButton(box);
  box.exec();
}
