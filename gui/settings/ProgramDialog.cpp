/*
 * Lets the user pick a kernel and its parameters and turns them into a loaded trace. The controls
 * hold the state: Request reads them back into a kernel request, from which ParameterChanged
 * redraws the arrays, the access counts and the C code. Choosing another kernel rebuilds the spin
 * boxes through ShowParameters, which ends in the same redraw. The memory size matters only on
 * accept, which either stores the trace and closes the dialog or shows the reason and leaves it
 * open.
 */
#include "settings/ProgramDialog.h"

#include "base/HexText.h"
#include "widgets/GroupedNumber.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <variant>

QString KernelArraysText(const TKernelRequest &request) {
  QStringList arrays;
  for (const TKernelArray &array : KernelArrays(request))
    arrays << QStringLiteral("%1: od %2, %3 bajtov")
                  .arg(QString::fromUtf8(array.Name.data(),
                                         static_cast<qsizetype>(array.Name.size())),
                       QString::fromStdString(HexText(array.Base)),
                       GroupedNumber(static_cast<std::int64_t>(array.Bytes)));
  return arrays.join(QStringLiteral("; "));
}

namespace {

// A view need not end in a null character, so its length is passed along.
QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A spin box holds an int; the larger limits lie beyond every memory size anyway.
int SpinValue(std::uint64_t value) {
  // The limit is applied in 64 bits, before the cast: 4294967296 becomes 2147483647, where a bare
  // cast would give 0.
  return static_cast<int>(std::min<std::uint64_t>(value, std::numeric_limits<int>::max()));
}

} // namespace

TfrmProgram::TfrmProgram(const std::optional<TKernelRequest> &shown, std::uint32_t memorySize,
                         QWidget *parent)
    : QDialog(parent), MemorySize(memorySize) {
  setObjectName(QStringLiteral("frmProgram"));
  setWindowTitle(QStringLiteral("Naslovi iz programa"));
  auto *layout = new QVBoxLayout(this);

  auto *choice = new QFormLayout;
  cmbProgram = new QComboBox(this);
  cmbProgram->setObjectName(QStringLiteral("cmbProgram"));
  // The position in the list serves as the TKernel value, both in Request and when the shown
  // kernel is selected, so KernelInfos must keep the order of the enumeration.
  for (const TKernelInfo &info : KernelInfos())
    cmbProgram->addItem(FromView(info.Title) + QStringLiteral(" (") + FromView(info.Name) +
                        QLatin1Char(')'));
  choice->addRow(QStringLiteral("&Program:"), cmbProgram);
  layout->addLayout(choice);

  Parameters = new QFormLayout;
  layout->addLayout(Parameters);

  lblPolja = new QLabel(this);
  lblPolja->setObjectName(QStringLiteral("lblPolja"));
  lblPolja->setWordWrap(true);
  layout->addWidget(lblPolja);
  lblDostopi = new QLabel(this);
  lblDostopi->setObjectName(QStringLiteral("lblDostopi"));
  layout->addWidget(lblDostopi);

  auto *lblKoda = new QLabel(QStringLiteral("&Koda v C:"), this);
  layout->addWidget(lblKoda);
  txtKoda = new QPlainTextEdit(this);
  txtKoda->setObjectName(QStringLiteral("txtKoda"));
  txtKoda->setReadOnly(true);
  txtKoda->setTabChangesFocus(true);
  txtKoda->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  txtKoda->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtKoda->setMinimumSize(360, 120);
  lblKoda->setBuddy(txtKoda);
  layout->addWidget(txtKoda, 1);

  lblNapaka = new QLabel(this);
  lblNapaka->setObjectName(QStringLiteral("lblNapaka"));
  lblNapaka->setWordWrap(true);
  // Keeps a reason that contains "<" or "&" from being taken for rich text.
  lblNapaka->setTextFormat(Qt::PlainText);
  layout->addWidget(lblNapaka);

  auto *buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("V redu"), QDialogButtonBox::AcceptRole)
      ->setObjectName(QStringLiteral("btnOK"));
  buttons->addButton(QStringLiteral("Prekliči"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("btnPreklici"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmProgram::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  const TKernelRequest request = shown.value_or(DefaultKernelRequest(KernelInfos().front().Kernel));
  {
    const QSignalBlocker blocker(cmbProgram);
    cmbProgram->setCurrentIndex(static_cast<int>(request.Kernel));
  }
  // Connected only after the shown kernel is selected; a change of index reaching
  // cmbProgramChanged would replace the shown values with the defaults.
  connect(cmbProgram, &QComboBox::currentIndexChanged, this, &TfrmProgram::cmbProgramChanged);
  ShowParameters(request);
  cmbProgram->setFocus();
}

// The values come out in the order of ParameterBoxes. No box goes below 0, since its minimum comes
// from an unsigned limit, so the cast keeps the value.
TKernelRequest TfrmProgram::Request() const {
  TKernelRequest request{static_cast<TKernel>(cmbProgram->currentIndex()), {}};
  for (const QSpinBox *box : ParameterBoxes)
    request.Values.push_back(static_cast<std::uint64_t>(box->value()));
  return request;
}

// The request must hold a value for each parameter of its kernel, because they are read by index
// without a check.
void TfrmProgram::ShowParameters(const TKernelRequest &request) {
  // Removing a row also deletes its label and spin box, so the pointers in ParameterBoxes are dead
  // until the list is cleared; Request must not run in between.
  while (Parameters->rowCount() > 0)
    Parameters->removeRow(0);
  ParameterBoxes.clear();
  const auto parameters = InfoOf(request.Kernel).Parameters;
  QWidget *previous = cmbProgram;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const TKernelParameter &parameter = parameters[i];
    auto *box = new QSpinBox(this);
    box->setObjectName(QStringLiteral("spn_") + FromView(parameter.Name));
    // The range goes first: a new spin box ends at 99 and would cut a value of 256 down to that.
    box->setRange(SpinValue(parameter.Min), SpinValue(parameter.Max));
    box->setValue(SpinValue(request.Values[i]));
    box->setAccessibleName(FromView(parameter.Meaning));
    // Connected after the value is set, so that filling the boxes does not call ParameterChanged
    // while the list is still incomplete.
    connect(box, &QSpinBox::valueChanged, this, &TfrmProgram::ParameterChanged);
    Parameters->addRow(FromView(parameter.Meaning) + QStringLiteral(" (") +
                           FromView(parameter.Name) + QStringLiteral("):"),
                       box);
    // Boxes made after the buttons would otherwise come last in the tab order; the chain puts them
    // right behind the program list.
    setTabOrder(previous, box);
    previous = box;
    ParameterBoxes.push_back(box);
  }
  ParameterChanged();
}

void TfrmProgram::cmbProgramChanged() {
  // Values set for the previous kernel are dropped, since another kernel has its own parameters
  // and limits.
  ShowParameters(DefaultKernelRequest(static_cast<TKernel>(cmbProgram->currentIndex())));
}

void TfrmProgram::ParameterChanged() {
  const TKernelRequest request = Request();
  lblPolja->setText(QStringLiteral("Polja: ") + KernelArraysText(request));
  const TKernelCounts counts = KernelCounts(request);
  lblDostopi->setText(
      QStringLiteral("Dostopov: %1 (branj %2, pisanj %3)")
          .arg(GroupedNumber(static_cast<std::int64_t>(counts.Reads + counts.Writes)),
               GroupedNumber(static_cast<std::int64_t>(counts.Reads)),
               GroupedNumber(static_cast<std::int64_t>(counts.Writes))));
  txtKoda->setPlainText(QString::fromStdString(KernelCode(request)));
  // A refusal spoke of the earlier values, so it goes as soon as one of them changes.
  lblNapaka->clear();
}

void TfrmProgram::accept() {
  std::variant<TLoadedTrace, QString> made = ProgramTrace(Request(), MemorySize);
  if (const auto *why = std::get_if<QString>(&made)) {
    lblNapaka->setText(*why);
    // Returning without QDialog::accept keeps the dialog open with its values, and FProgram is
    // left as it was.
    return;
  }
  // Stored before the dialog closes, so a caller that gets Accepted from exec finds the trace in
  // Program.
  FProgram = std::get<TLoadedTrace>(std::move(made));
  QDialog::accept();
}
