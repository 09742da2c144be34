/*
 * Draws the picture at Index from a list held by reference, which must outlive the widget; an
 * Index of -1 means no picture.
 */
#include "widgets/PictureImage.h"

#include "widgets/PictureList.h"

#include <QPainter>

TPictureImage::TPictureImage(const TPictureList &pictures, QStringList names, QWidget *parent)
    : QWidget(parent), Pictures(pictures), Names(std::move(names)) {
  resize(pictures.At(Picture::RedRight).deviceIndependentSize().toSize());
}

void TPictureImage::ShowPicture(int index) {
  if (index != Index) {
    Index = index;
    // An index past the last name clears the name, so that of the previous picture does not
    // linger.
    setAccessibleName(index < Names.size() ? Names[index] : QString());
    update();
  }
  show();
}

void TPictureImage::ClearPicture() {
  Index = -1;
  setAccessibleName(QString());
  hide();
}

void TPictureImage::paintEvent(QPaintEvent *) {
  if (Index < 0) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, Pictures.At(Index));
}
