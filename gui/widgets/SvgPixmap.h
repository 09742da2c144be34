#pragma once
// Pixmaps and icons drawn from the SVG files compiled into the program, sharp at any screen scale.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The SVG resource at `path` drawn into a pixmap of `size` device-independent pixels, for the
// scale of the program's screens. A picture that cannot be read gives a transparent pixmap.
QPixmap SvgPixmap(const QString &path, QSize size);

// A button icon from an SVG glyph; Qt derives the disabled look.
QIcon SvgIcon(const QString &path, QSize size);

// A button icon from a two-state glyph whose left half is the normal picture and whose right half
// the disabled one.
QIcon TwoStateIcon(const QPixmap &glyph);
