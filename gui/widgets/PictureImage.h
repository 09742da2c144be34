#pragma once
// An image that shows one picture of a TPictureList, chosen by index. Each index has its own
// accessible name, so a screen reader says what the picture shows where it stands.

#include <QStringList>
#include <QWidget>

class TPictureList;

class TPictureImage : public QWidget {
  Q_OBJECT

public:
  // names[i] is read out while picture i is shown; the widget takes the size of the pictures.
  TPictureImage(const TPictureList &pictures, QStringList names, QWidget *parent = nullptr);

  // Shows picture index (and the widget); nothing is repainted when it is already shown.
  void ShowPicture(int index);
  // Hidden and holding no picture, as when it was made.
  void ClearPicture();
  // The index of the picture shown, -1 before the first.
  int PictureIndex() const { return Index; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  const TPictureList &Pictures;
  const QStringList Names;
  int Index = -1;
};
