#pragma once
// The small parts of the simulation window's fixed layout, shared by the window and its views:
// fonts by size, the blue of titles, title strips, lowered panels, labels sized to their text,
// and the pitch of the view rows.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

class QFontMetrics;
class QFrame;
class QLabel;
class QWidget;

namespace LayoutParts {
inline constexpr QColor TitleBlue(0, 0, 255);
// Rows of the cache and memory views start at this top inside their panels, 16 pixels apart;
// a memory cell is 15 pixels square, 17 from the next.
inline constexpr int RowsTop = 72;
inline constexpr int RowPitch = 16;
inline constexpr int CellPitch = 17;
inline constexpr int CellSize = 15;

QFont WithSize(QFont font, int points, bool bold = false);
void SetTextColour(QWidget *widget, QColor colour);
// Width of "$" and `digits` of the widest hexadecimal digit.
int HexWidth(const QFontMetrics &metrics, int digits);
QFrame *LoweredPanel(QWidget *parent, const char *name);
// A raised title strip in bold 10-point blue.
QLabel *TitlePanel(QWidget *parent, const char *name, const char *text, QRect place);
QLabel *PlainLabel(QWidget *parent, const char *name, const QString &text, QPoint at);
} // namespace LayoutParts
