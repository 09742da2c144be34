/*
 * Lets the user edit a list of addresses and reads the whole of it again on each change. The
 * constructor lays out the grammar, the editor, a status line and the buttons, then runs the first
 * check itself. edtSeznamChanged hands the text to ListTrace and keeps either the list read or
 * nothing, and the status line and the OK button follow from that. The caller takes the result
 * from List() after the dialog is accepted.
 */
#include "settings/AccessListDialog.h"

#include "settings/Main.h"
#include "trace/AccessList.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <variant>

TfrmSeznam::TfrmSeznam(const std::string &text, std::uint32_t memorySize, QWidget *parent)
    : QDialog(parent), MemorySize(memorySize) {
  setObjectName(QStringLiteral("frmSeznam"));
  setWindowTitle(QStringLiteral("Vnesi naslove"));
  auto *layout = new QVBoxLayout(this);

  auto *lblSlovnica = new QLabel(
      QStringLiteral("Dostop v vsaki vrstici ali ločeni z vejicami: naslov šestnajstiško (0x1A4, "
                     "$1A4, 1A4h) ali desetiško, za presledkom vrsta R ali B (branje) ali W ali "
                     "P (pisanje), brez nje branje; za # opomba. Pomnilnik: %1.")
          .arg(TfrmMain::MegaKiloText(memorySize)),
      this);
  lblSlovnica->setObjectName(QStringLiteral("lblSlovnica"));
  lblSlovnica->setWordWrap(true);
  layout->addWidget(lblSlovnica);

  auto *lblSeznam = new QLabel(QStringLiteral("&Naslovi:"), this);
  layout->addWidget(lblSeznam);
  edtSeznam = new QPlainTextEdit(QString::fromStdString(text), this);
  edtSeznam->setObjectName(QStringLiteral("edtSeznam"));
  edtSeznam->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Tab moves on to the next control instead of going into the text, so the dialog can be used
  // from the keyboard.
  edtSeznam->setTabChangesFocus(true);
  edtSeznam->setLineWrapMode(QPlainTextEdit::NoWrap); // a line as typed, so its columns read true
  edtSeznam->setMinimumSize(320, 160);
  // The buddy makes the "&" in the label work: its shortcut puts the focus in the editor.
  lblSeznam->setBuddy(edtSeznam);
  layout->addWidget(edtSeznam, 1);

  lblStanje = new QLabel(this);
  lblStanje->setObjectName(QStringLiteral("lblStanje"));
  lblStanje->setWordWrap(true);
  // Keeps a message with characters such as "<" from being taken for markup.
  lblStanje->setTextFormat(Qt::PlainText);
  layout->addWidget(lblStanje);

  auto *buttons = new QDialogButtonBox(this);
  btnOK = buttons->addButton(QStringLiteral("V redu"), QDialogButtonBox::AcceptRole);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  QPushButton *cancel =
      buttons->addButton(QStringLiteral("Prekliči"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnPreklici"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(edtSeznam, &QPlainTextEdit::textChanged, this, &TfrmSeznam::edtSeznamChanged);

  // The text was set before textChanged was connected, so the first check is called by hand. It
  // must come after lblStanje and btnOK are created, as it writes to both.
  edtSeznamChanged();
  edtSeznam->setFocus();
}

void TfrmSeznam::edtSeznamChanged() {
  std::variant<TLoadedTrace, QString> read =
      ListTrace(edtSeznam->toPlainText().toStdString(), MemorySize);
  if (auto *list = std::get_if<TLoadedTrace>(&read)) {
    // The list is moved out of the local result, so the count below is read from FList and not
    // from list.
    FList = std::move(*list);
    lblStanje->setText(QStringLiteral("Seznam je veljaven: ") +
                       QString::fromStdString(AccessCountText(
                           static_cast<std::size_t>(FList->Trace->Counts.AccessesKept))) +
                       QLatin1Char('.'));
  } else {
    // Drops the list of an earlier valid text, so that List() does not return one that no longer
    // matches the editor.
    FList.reset();
    lblStanje->setText(std::get<QString>(read));
  }
  // Set after both branches, so the button is enabled exactly when there is a list to return.
  btnOK->setEnabled(FList.has_value());
}
