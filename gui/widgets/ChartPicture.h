#pragma once
// Charts saved as a picture: the given widgets one under the other, as they are drawn on the
// screen, in a PNG or SVG file written whole or not at all.

#include <QList>
#include <QString>

class QWidget;

enum class TPictureFormat { Png, Svg };

// The format a file name asks for by its suffix: SVG for ".svg", PNG otherwise.
TPictureFormat PictureFormatOf(const QString &path);

// Writes parts, stacked at their own widths, to path; returns an empty text when written, else
// why not (in Slovenian), and the file as it was before.
QString SaveChartPicture(const QList<QWidget *> &parts, const QString &path, TPictureFormat format);
