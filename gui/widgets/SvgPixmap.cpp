/*
 * Draws SVG resources into pixmaps and keeps them in one cache for the process, keyed by path,
 * size and screen scale. SvgIcon and TwoStateIcon build their icons from the pixmaps that
 * SvgPixmap returns, and cache the icons under prefixed keys of their own. Both caches are emptied
 * by a routine that Qt runs as the application object is destroyed.
 */
#include "widgets/SvgPixmap.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace {
QPixmap Render(const QString &path, QSize size, qreal scale) {
  // Counted in physical pixels: 24 x 24 at scale 1.5 gives 36 x 36.
  QPixmap pixmap(QSize(static_cast<int>(std::lround(size.width() * scale)),
                       static_cast<int>(std::lround(size.height() * scale))));
  pixmap.fill(Qt::transparent);
  QSvgRenderer renderer(path);
  if (renderer.isValid()) {
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
  }
  // Makes Qt lay the pixmap out at size again, not at its larger pixel count.
  pixmap.setDevicePixelRatio(scale);
  return pixmap;
}

// What has been drawn, by what it was drawn from: resource, size and screen scale (and for icons
// their kind). Emptied as the application ends, while the pixmaps can still be released.
struct TPictureCache {
  TPictureCache() { qAddPostRoutine(&ReleaseAll); }
  static void ReleaseAll();
  QHash<QString, QPixmap> Pixmaps;
  QHash<QString, QIcon> Icons;
};

TPictureCache &Cache() {
  static TPictureCache cache;
  return cache;
}

void TPictureCache::ReleaseAll() {
  Cache().Icons.clear();
  Cache().Pixmaps.clear();
}

qreal ScreenScale() {
  return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QString Key(const QString &path, QSize size, qreal scale) {
  return QStringLiteral("%1|%2x%3@%4").arg(path).arg(size.width()).arg(size.height()).arg(scale);
}
} // namespace

QPixmap SvgPixmap(const QString &path, QSize size) {
  const qreal scale = ScreenScale();
  const QString key = Key(path, size, scale);
  auto found = Cache().Pixmaps.constFind(key);
  if (found == Cache().Pixmaps.cend())
    found = Cache().Pixmaps.insert(key, Render(path, size, scale));
  return *found;
}

QIcon SvgIcon(const QString &path, QSize size, const QString &disabledPath) {
  // The disabled picture is part of the key, so one glyph can have several icons that differ only
  // in it.
  const QString key = QStringLiteral("icon|") + Key(path, size, ScreenScale()) + disabledPath;
  auto found = Cache().Icons.constFind(key);
  if (found == Cache().Icons.cend()) {
    QIcon icon(SvgPixmap(path, size));
    if (!disabledPath.isEmpty()) icon.addPixmap(SvgPixmap(disabledPath, size), QIcon::Disabled);
    found = Cache().Icons.insert(key, icon);
  }
  return *found;
}

QIcon TwoStateIcon(const QString &path, QSize size) {
  const QString key = QStringLiteral("two-state|") + Key(path, size, ScreenScale());
  auto found = Cache().Icons.constFind(key);
  if (found == Cache().Icons.cend()) {
    const QPixmap glyph = SvgPixmap(path, size);
    // Both width and copy count physical pixels: a 32 x 16 glyph at scale 2 is 64 wide, so each
    // half is 32.
    const int halfWidth = glyph.width() / 2;
    QIcon icon;
    icon.addPixmap(glyph.copy(0, 0, halfWidth, glyph.height()), QIcon::Normal);
    icon.addPixmap(glyph.copy(halfWidth, 0, halfWidth, glyph.height()), QIcon::Disabled);
    found = Cache().Icons.insert(key, icon);
  }
  return *found;
}
