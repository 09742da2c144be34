#pragma once
// A one-line text that changes often (addresses of the view rows, the figures of the results
// box): laid out once per change and drawn from that layout, which a plain label does anew at
// every repaint. Screen readers read its text as its name.

#include <QStaticText>
#include <QWidget>

class TTextLabel : public QWidget {
  Q_OBJECT

public:
  explicit TTextLabel(QWidget *parent = nullptr, Qt::Alignment alignment = Qt::AlignLeft);

  // Repaints only when the text changes.
  void setText(const QString &text);
  const QString &text() const { return Text; }
  void setAlignment(Qt::Alignment alignment);
  Qt::Alignment alignment() const { return Alignment; }
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  QString Text;
  QStaticText Layout;
  Qt::Alignment Alignment;
};
