#pragma once
// Pixmaps and icons drawn from the SVG files compiled into the program, sharp at any screen scale,
// each drawn once for the process. Windows come and go, one simulation window per simulation, and
// their pictures are always the same: sharing one pixmap per picture also shares the copies that
// Qt keeps of it (an icon puts each size it is painted at into QPixmapCache, under the pixmap's
// key), which new pixmaps for every window would pile up.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The SVG resource at `path` drawn into a pixmap of `size` device-independent pixels, for the
// scale of the program's screens. A picture that cannot be read gives a transparent pixmap.
QPixmap SvgPixmap(const QString &path, QSize size);

// A button icon from an SVG glyph; Qt derives the disabled look, unless `disabledPath` gives one.
QIcon SvgIcon(const QString &path, QSize size, const QString &disabledPath = {});

// A button icon from a two-state glyph of `size` whose left half is the normal picture and whose
// right half the disabled one.
QIcon TwoStateIcon(const QString &path, QSize size);
