#pragma once
// The settings page of one level of the hierarchy window: the cache's own settings (organisation,
// size, block size, sets, replacement, the two write policies, access time). The stream, the
// memory, the word and the bus are the settings window's and stay as it gives them. A page offers
// every geometry a model takes, more sets than the settings window steps to among them; whether the
// hierarchy takes the whole is CheckHierarchy's to say.

#include "settings/SimSettings.h"

#include <QGroupBox>

class QComboBox;
class QLineEdit;

class TLevelPage : public QGroupBox {
  Q_OBJECT

public:
  // title names the level ("L1", "L2", "L3", "L1I"); the controls' object names begin with it.
  TLevelPage(const QString &title, QWidget *parent = nullptr);

  void SetSettings(const TSimSettings &settings);
  // settings with the cache's own fields as the page has them.
  TSimSettings Applied(TSimSettings settings) const;

  QComboBox *Organization() const { return cbOrganizacija; }
  QComboBox *CacheSize() const { return cbVelikost; }
  QComboBox *BlockSize() const { return cbBlok; }
  QComboBox *Sets() const { return cbMnozice; }
  QComboBox *Replacement() const { return cbZamenjava; }
  QLineEdit *AccessTime() const { return edtCas; }

signals:
  void Changed();

private:
  QComboBox *Combo(const QString &title, const char *name, const QString &caption);

  QComboBox *cbOrganizacija = nullptr;
  QComboBox *cbVelikost = nullptr;
  QComboBox *cbBlok = nullptr;
  QComboBox *cbMnozice = nullptr;
  QComboBox *cbZamenjava = nullptr;
  QComboBox *cbPisanjeZadetek = nullptr;
  QComboBox *cbPisanjeZgresitev = nullptr;
  QLineEdit *edtCas = nullptr;
};
