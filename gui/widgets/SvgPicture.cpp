/*
 * Parses the resource once, at construction, and renders it anew at every paint.
 */
#include "widgets/SvgPicture.h"

#include <QPainter>

TSvgPicture::TSvgPicture(const QString &resource, QWidget *parent)
    : QWidget(parent), Renderer(resource) {}

void TSvgPicture::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  Renderer.render(&painter, rect());
}
