/*
 * Adds the button first, then makes it the box's default and escape button.
 */
#include "widgets/MessageBoxes.h"

#include <QPushButton>

void AddOkButton(QMessageBox &box) {
  QPushButton *ok = box.addButton(QStringLiteral("V redu"), QMessageBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnVRedu"));
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
}
