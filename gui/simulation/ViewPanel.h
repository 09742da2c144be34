#pragma once
// The frame that the cache view and the memory view share: a lowered panel with its title strip,
// the page title, the paging buttons above and below the sixteen rows, and the two containers
// that hold the rows.

#include <QFrame>

#include <cstdint>

class QLabel;
class QToolButton;
class TTextLabel;

class TViewPanel : public QFrame {
  Q_OBJECT

public:
  // The names and texts of one view panel.
  struct TTexts {
    const char *Panel, *TitleStrip, *Title, *PageTitle, *Up, *UpText, *Down, *DownText;
  };

  // The panel at `left` in the window, its paging buttons spanning the rows' content from
  // rowsLeft, rowsWidth wide.
  TViewPanel(QWidget *window, const TTexts &texts, int left, int rowsLeft, int rowsWidth);

  // Widens the panel with its title strips (the memory view takes the results box's width).
  void SetWidth(int width);

  QToolButton *UpButton() const { return Up; }
  QToolButton *DownButton() const { return Down; }

protected:
  // The rows stand in two containers, the address labels in one and the slots or cells in the
  // other: a widget repaints by walking its siblings, and 256 cells as siblings of the labels
  // would make every new row address repaint them all.
  struct TRowContainers {
    QWidget *Labels;
    QWidget *Rows;
  };
  TRowContainers CreateRowContainers(const char *labelsName, const char *labelsAccessibleName,
                                     const char *rowsName, const char *rowsAccessibleName);
  // The address label of a row, with its hint, in the labels' container.
  TTextLabel *CreateRowLabel(QWidget *labels, const QString &name, const QString &hint, int row);

  // "page od pages", or "1 od 1" for a view of fewer than sixteen rows (no whole page).
  void SetPageTitle(std::uint64_t page, std::uint32_t pages);
  // The paging buttons shown when they lead to a page.
  void SetPaging(bool up, bool down);

private:
  QLabel *TitleStrip;
  QLabel *PageTitle;
  QToolButton *Up;
  QToolButton *Down;
};
