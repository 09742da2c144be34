#pragma once
// The pictures of the simulation window, by index: the arrows, the glyphs of the play button, the
// hatched pictures and the green bar. Index meanings are fixed (see the table in PictureList.cpp).

#include <QIcon>
#include <QObject>
#include <QPixmap>

#include <array>

namespace Picture {
inline constexpr int GreenLeft = 2;  // data moves towards the processor
inline constexpr int RedRight = 3;   // failed search in the cache
inline constexpr int BlueRight = 4;  // successful search
inline constexpr int GreenRight = 5; // data moves away from the processor
inline constexpr int Play = 6;       // play button while stopped
inline constexpr int Pause = 7;      // play button while running
inline constexpr int GreenBar = 10;  // a write passing the cache on its way to memory
inline constexpr int Count = 11;
} // namespace Picture

class TPictureList : public QObject {
  Q_OBJECT

public:
  explicit TPictureList(QObject *parent = nullptr);
  // Precondition: 0 <= index < Picture::Count.
  const QPixmap &At(int index) const { return Pictures[index]; }
  // A button icon from one of the two-state glyphs. Precondition: index is Play or Pause.
  QIcon Icon(int index) const;

private:
  std::array<QPixmap, Picture::Count> Pictures;
};
