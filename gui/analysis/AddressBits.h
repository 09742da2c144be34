#pragma once
// An address in binary, one box per bit from the most significant, the boxes of each field in
// the field's colour, and under each field its name and width. Drawn in one widget, as the bits
// change with every access.

#include "explain/AddressFields.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class TAddressBits : public QWidget {
  Q_OBJECT

public:
  struct TField {
    QString Name;
    std::uint8_t Bits = 0;
    QColor Colour;
  };
  // The fields from the most significant; those of no bits are left out.
  TAddressBits(const std::array<TField, 4> &fields, QWidget *parent = nullptr);

  // Repaints only when the address changes; the accessible name reads the bits by field.
  void SetAddress(std::uint32_t address);
  std::uint32_t Address() const { return Value; }
  int BitCount() const { return Bits; }
  // The colour of bit i, counted from the most significant (0) on.
  QColor BitColour(int i) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  static QString Caption(const TField &field);
  int FieldWidth(const TField &field) const;
  int BoxWidth() const;
  int BoxHeight() const;

  std::array<TField, 4> Fields;
  int Bits = 0;
  std::uint32_t Value = 0;
  bool Shown = false;
};
