#include "widgets/KeysHelp.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString HelpName = QStringLiteral("frmTipke");

QString KeysTable(std::span<const TKeyHelp> keys) {
  QString rows;
  for (const TKeyHelp &key : keys)
    rows += QStringLiteral("<tr><td style=\"padding-right:12px\"><b>%1</b></td><td>%2</td></tr>")
                .arg(QString::fromUtf8(key.Keys).toHtmlEscaped(),
                     QString::fromUtf8(key.Does).toHtmlEscaped());
  return QStringLiteral("<table cellspacing=\"2\">%1</table>").arg(rows);
}
} // namespace

void ShowKeysHelp(QWidget &window, const QString &title, std::span<const TKeyHelp> keys) {
  auto *help = window.findChild<QDialog *>(HelpName, Qt::FindDirectChildrenOnly);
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
    auto *buttons = new QDialogButtonBox(help);
    QPushButton *ok = buttons->addButton(QStringLiteral("V redu"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, help, &QDialog::accept);
    auto *layout = new QVBoxLayout(help);
    layout->addWidget(text);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
  }
  help->show();
  help->raise();
  help->activateWindow();
}
