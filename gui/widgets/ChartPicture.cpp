#include "widgets/ChartPicture.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QWidget>

#include <algorithm>

namespace {
QSize StackedSize(const QList<QWidget *> &parts) {
  QSize size(0, 0);
  for (const QWidget *part : parts)
    size = QSize(std::max(size.width(), part->width()), size.height() + part->height());
  return size;
}

void DrawStacked(QPainter &painter, const QList<QWidget *> &parts) {
  int top = 0;
  for (QWidget *part : parts) {
    part->render(&painter, QPoint(0, top));
    top += part->height();
  }
}

// Draws into file; false when the picture could not be drawn whole.
bool Draw(const QList<QWidget *> &parts, TPictureFormat format, QSaveFile &file) {
  const QSize size = StackedSize(parts);
  if (format == TPictureFormat::Svg) {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    DrawStacked(painter, parts);
    return painter.end();
  }
  // At the screen's density, so that the picture is as sharp as the window.
  const qreal ratio = parts.isEmpty() ? 1.0 : parts.front()->devicePixelRatioF();
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    DrawStacked(painter, parts);
  }
  return image.save(&file, "PNG");
}
} // namespace

TPictureFormat PictureFormatOf(const QString &path) {
  return QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0
             ? TPictureFormat::Svg
             : TPictureFormat::Png;
}

QString SaveChartPicture(const QList<QWidget *> &parts, const QString &path,
                         TPictureFormat format) {
  QSaveFile file(path);
  // A file left unfinished is dropped by QSaveFile, and what was there stays.
  if (file.open(QIODevice::WriteOnly) && Draw(parts, format, file) && file.commit()) return {};
  const QString reason = file.errorString();
  return QStringLiteral("Slike ni mogoče zapisati v »%1«: %2")
      .arg(path, reason.isEmpty() ? QStringLiteral("risanje ni uspelo.") : reason);
}
