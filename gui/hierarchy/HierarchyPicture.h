#pragma once
// The levels of a hierarchy drawn side by side from the processor to memory, in one widget: each
// level as a compact picture of its sets and slots (LevelImage.h) with its current set enlarged
// below it, and between them the arrows of the last access's path in the simulation window's
// colours: the request going down as far as it went, the block coming back up from the level that
// had it, and the blocks written back.
//

#include "hierarchy/HierarchyStep.h"
#include "hierarchy/LevelImageCache.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

class THierarchy;

class THierarchyPicture : public QWidget {
  Q_OBJECT

public:
  explicit THierarchyPicture(QWidget *parent = nullptr);

  // What to draw: the hierarchy (null: nothing) and its last access (nothing before the first).
  void Show(const THierarchy *hierarchy, const std::optional<THierarchyStep> &step);
  // A level's picture as drawn last (L1 is 0), for the tests.
  QImage LevelPicture(std::size_t level) const {
    return level < Images.size() ? Images[level].Image() : QImage();
  }
  QImage FirstLevelImage() const { return LevelPicture(0); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // As high as the levels' square pictures at this width need, and no higher: a narrow picture
  // leaves no blank strip below its levels.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  // A level's column at a width of the whole picture.
  int LevelWidth(int width) const;
  void PaintLevel(QPainter &painter, std::size_t level, const QRect &area) const;
  void PaintArrows(QPainter &painter, std::size_t gap, const QRect &area) const;
  void PaintCurrentSet(QPainter &painter, const QRect &area) const;

  const THierarchy *Hierarchy = nullptr;
  std::optional<THierarchyStep> Step;
  // Each level's, L1 first, kept from one access to the next.
  std::vector<TLevelImageCache> Images;
};
