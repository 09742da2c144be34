#pragma once
// A flat rectangle with a one-pixel frame, a fill and an optional centred text: a cache slot, a
// memory cell, the requested-address panel, a legend cell. It repaints only when its look changes.

#include <QColor>
#include <QString>
#include <QWidget>

class TColourPanel : public QWidget {
  Q_OBJECT

public:
  explicit TColourPanel(QWidget *parent = nullptr);

  // Fill, text colour and text in one call; nothing is repainted when all three are unchanged.
  void SetLook(QColor fill, QColor textColour, const QString &text);
  void SetFill(QColor fill);
  // Tooltip and accessible name together, set only when the text changes.
  void SetHint(const QString &hint);

  QColor Fill() const { return FFill; }
  QColor TextColour() const { return FTextColour; }
  const QString &Text() const { return FText; }
  const QString &Hint() const { return FHint; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QColor FFill = Qt::white;
  QColor FTextColour = Qt::black;
  QColor FFrame = Qt::black;
  QString FText;
  QString FHint;
};
