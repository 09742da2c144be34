#include "SvgPixmap.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

QPixmap SvgPixmap(const QString &path, QSize size) {
  const qreal scale = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(QSize(static_cast<int>(std::lround(size.width() * scale)),
                       static_cast<int>(std::lround(size.height() * scale))));
  pixmap.fill(Qt::transparent);
  QSvgRenderer renderer(path);
  if (renderer.isValid()) {
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
  }
  pixmap.setDevicePixelRatio(scale);
  return pixmap;
}

QIcon SvgIcon(const QString &path, QSize size) {
  return QIcon(SvgPixmap(path, size));
}

QIcon TwoStateIcon(const QPixmap &glyph) {
  const int halfWidth = glyph.width() / 2;
  QIcon icon;
  icon.addPixmap(glyph.copy(0, 0, halfWidth, glyph.height()), QIcon::Normal);
  icon.addPixmap(glyph.copy(halfWidth, 0, halfWidth, glyph.height()), QIcon::Disabled);
  return icon;
}
