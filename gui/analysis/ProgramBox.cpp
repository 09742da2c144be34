/*
 * Builds a group box with a program's text, its arrays and its C code and puts it on the summary
 * page, which it looks up among the window's children. If there is no such page, or its layout is
 * not a box layout, it returns without adding anything. Each call adds another box.
 */
#include "analysis/ProgramBox.h"

#include "analysis/Analysis.h"
#include "analysis/SummarySection.h"
#include "settings/ProgramDialog.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

void AddProgramBox(TfrmAnaliza &analysis, const TKernelRequest &request) {
  auto *summary = analysis.findChild<TSummarySection *>();
  // Inserting at a position needs a QBoxLayout; the cast gives null for another kind of layout and
  // for none.
  auto *layout = summary ? qobject_cast<QBoxLayout *>(summary->layout()) : nullptr;
  if (!layout) return;
  auto *box = new QGroupBox(QStringLiteral("Program"), summary);
  box->setObjectName(QStringLiteral("grbProgram"));
  auto *inside = new QVBoxLayout(box);
  auto *name = new QLabel(QString::fromStdString(KernelSourceText(request)), box);
  name->setObjectName(QStringLiteral("lblProgram"));
  name->setTextInteractionFlags(Qt::TextSelectableByMouse);
  inside->addWidget(name);
  auto *arrays = new QLabel(QStringLiteral("Polja: ") + KernelArraysText(request), box);
  arrays->setObjectName(QStringLiteral("lblProgramPolja"));
  arrays->setWordWrap(true);
  inside->addWidget(arrays);
  auto *code = new QPlainTextEdit(QString::fromStdString(KernelCode(request)), box);
  code->setObjectName(QStringLiteral("txtProgramKoda"));
  code->setAccessibleName(QStringLiteral("Koda programa v C"));
  code->setReadOnly(true);
  // Lets Tab move on to the next control, so the keyboard does not get caught in the code.
  code->setTabChangesFocus(true);
  code->setLineWrapMode(QPlainTextEdit::NoWrap);
  code->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Room for eight lines, measured after the fixed-width font is set because the metrics are that
  // font's.
  code->setMinimumHeight(code->fontMetrics().lineSpacing() * 8);
  inside->addWidget(code);
  // Above the stretch that closes the page.
  layout->insertWidget(layout->count() - 1, box);
}
