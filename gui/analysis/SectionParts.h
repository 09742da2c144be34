#pragma once
// Small parts that the pages of the analysis window share: a label's text set only when it
// changes, a table view set up for many rows, a bold label.

class QLabel;
class QString;
class QTableView;

namespace SectionParts {
// A label laid out anew only when its text changes.
void SetText(QLabel *label, const QString &text);
// Rows of one height, read only, no grid of row numbers, Tab leaving the table: the view never
// measures its rows, however many there are.
void SetUpRowTable(QTableView *table);
void MakeBold(QLabel *label);
} // namespace SectionParts
