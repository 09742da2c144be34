/*
 * Helpers that set up or update labels and table views in place, without owning them.
 */
#include "analysis/SectionParts.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace SectionParts {
void SetText(QLabel *label, const QString &text) {
  if (label->text() != text) label->setText(text);
}

void SetUpRowTable(QTableView *table) {
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setTabKeyNavigation(false);
  table->setWordWrap(false);
  table->verticalHeader()->hide();
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Takes the view's font as it is now, plus 6 pixels; a later font change does not alter the row
  // height.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->horizontalHeader()->setStretchLastSection(true);
}

void MakeBold(QLabel *label) {
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
}
} // namespace SectionParts
