/*
 * Shows the keys in a dialog that does not block the window, with a rich-text table to look at and
 * plain lines as its accessible description. No pointer to the dialog is kept: it is found again
 * by its object name among the window's direct children. Closing deletes it, so the next call
 * builds a new one.
 */
#include "widgets/KeysHelp.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString HelpName = QStringLiteral("frmTipke");

QString KeysTable(std::span<const TKeyHelp> keys) {
  QString rows;
  // Both texts are escaped, so a key such as "<" shows as itself. They go into one arg call, which
  // fills both places at once and leaves a "%2" inside a key's own text alone.
  for (const TKeyHelp &key : keys)
    rows += QStringLiteral("<tr><td style=\"padding-right:12px; white-space:nowrap\"><b>%1</b></td>"
                           "<td>%2</td></tr>")
                .arg(QString::fromUtf8(key.Keys).toHtmlEscaped(),
                     QString::fromUtf8(key.Does).toHtmlEscaped());
  return QStringLiteral("<table cellspacing=\"2\">%1</table>").arg(rows);
}

// The same as a screen reader reads it: a line per key.
QString KeysLines(std::span<const TKeyHelp> keys) {
  QStringList lines;
  for (const TKeyHelp &key : keys)
    lines << QString::fromUtf8(key.Keys) + QStringLiteral(": ") + QString::fromUtf8(key.Does);
  return lines.join(QLatin1Char('\n'));
}
} // namespace

void ShowKeysHelp(QWidget &window, const QString &title, std::span<const TKeyHelp> keys) {
  auto *help = window.findChild<QDialog *>(HelpName, Qt::FindDirectChildrenOnly);
  // The title and keys are used only when a dialog is built; one that is already open keeps those
  // it was made with.
  if (!help) {
    help = new QDialog(&window);
    help->setObjectName(HelpName);
    help->setAttribute(Qt::WA_DeleteOnClose);
    help->setWindowTitle(title);
    help->setAccessibleName(title);
    auto *text = new QLabel(KeysTable(keys), help);
    text->setObjectName(QStringLiteral("lblTipke"));
    text->setTextFormat(Qt::RichText);
    text->setAccessibleName(title);
    text->setAccessibleDescription(KeysLines(keys));
    auto *buttons = new QDialogButtonBox(help);
    QPushButton *ok = buttons->addButton(QStringLiteral("V redu"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    ok->setAccessibleDescription(QStringLiteral("Zapre pomoč."));
    QObject::connect(buttons, &QDialogButtonBox::accepted, help, &QDialog::accept);
    auto *layout = new QVBoxLayout(help);
    layout->addWidget(text);
    layout->addWidget(buttons);
    // The dialog keeps to the size the layout asks for, so fixing the label's size below also
    // settles the width of the dialog.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // On a screen narrower than the table, what the keys do wraps, so that the help stands
    // whole on it; the allowance leaves room for the window's borders.
    constexpr int BorderAllowancePx = 16;
    const QMargins margins = layout->contentsMargins();
    // On a screen 800 wide with margins of 9 on each side, the room is 800 - 18 - 16 = 766.
    const int room = window.screen()->availableGeometry().width() - margins.left() -
                     margins.right() - BorderAllowancePx;
    if (text->sizeHint().width() > room) {
      // Wrapping is turned on before the height is asked for, so that the height is that of the
      // wrapped text.
      text->setWordWrap(true);
      text->setFixedSize(room, text->heightForWidth(room));
    }
  }
  help->show();
  help->raise();
  help->activateWindow();
}
