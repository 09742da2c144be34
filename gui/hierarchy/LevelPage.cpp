/*
 * Builds a form of combo boxes and one text field for a cache's settings, and carries values both
 * ways between it and a TSimSettings. SetSettings puts settings into the controls, and Applied
 * writes the controls' values over a copy of the settings it is given. Sizes and sets travel as
 * numbers in the items' data, the other choices as item positions. Changed is emitted only for
 * what the user does, so filling the page from code stays silent.
 */
#include "hierarchy/LevelPage.h"

#include "settings/ReplacementLabels.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {
// "1 KiB", "64 B", "1 MiB".
QString BytesText(std::uint32_t bytes) {
  // Whole division drops any remainder, so the text is exact only for whole multiples of the unit:
  // 1536 would read "1 KiB".
  if (bytes >= 1048576) return QStringLiteral("%1 MiB").arg(bytes / 1048576);
  if (bytes >= 1024) return QStringLiteral("%1 KiB").arg(bytes / 1024);
  return QStringLiteral("%1 B").arg(bytes);
}

void AddPowers(QComboBox &combo, std::uint32_t from, std::uint32_t to, bool bytes) {
  // The counter has 64 bits so that doubling can pass a limit near the top of 32 bits; in 32 bits,
  // 2147483648 would double to 0 and the loop would not end. For the same reason from must not be
  // 0.
  for (std::uint64_t value = from; value <= to; value *= 2)
    combo.addItem(bytes ? BytesText(static_cast<std::uint32_t>(value)) : QString::number(value),
                  QVariant::fromValue(static_cast<uint>(value)));
}

void Choose(QComboBox &combo, std::uint32_t value) {
  const int index = combo.findData(QVariant::fromValue(static_cast<uint>(value)));
  // A value that is not among the items leaves the selection as it was.
  if (index >= 0) combo.setCurrentIndex(index);
}

std::uint32_t Chosen(const QComboBox &combo) {
  // With nothing selected the data is invalid and this gives 0.
  return combo.currentData().toUInt();
}
} // namespace

TLevelPage::TLevelPage(const QString &title, QWidget *parent) : QGroupBox(parent) {
  // The tab above the page names the level.
  setObjectName(QStringLiteral("grb") + title);
  setFlat(true);
  auto *form = new QFormLayout(this);
  form->setContentsMargins(6, 4, 6, 4);
  form->setVerticalSpacing(2);
  const auto add = [&](const char *name, const QString &caption) {
    QComboBox *combo = Combo(title, name, caption);
    form->addRow(caption + QLatin1Char(':'), combo);
    return combo;
  };
  cbOrganizacija = add("cbOrganizacija", QStringLiteral("Organizacija"));
  // The position of an item is cast to TOrganization and back, so the items must keep the order of
  // its values. The same holds for the replacement and the two write policies below.
  cbOrganizacija->addItems({QStringLiteral("direktni"), QStringLiteral("asociativni"),
                            QStringLiteral("set asociativni")});
  cbVelikost = add("cbVelikost", QStringLiteral("Velikost"));
  AddPowers(*cbVelikost, SettingsLimits::ExerciseMinCacheSize, SettingsLimits::MaxCacheSize, true);
  cbBlok = add("cbBlok", QStringLiteral("Blok"));
  AddPowers(*cbBlok, SettingsLimits::ExerciseMinBlockSize, SettingsLimits::MaxBlockSize, true);
  cbMnozice = add("cbMnozice", QStringLiteral("Množice"));
  AddPowers(*cbMnozice, SettingsLimits::MinSets, SettingsLimits::MaxModelSets, false);
  cbZamenjava = add("cbZamenjava", QStringLiteral("Zamenjava"));
  for (int r = 0; r < ReplacementCount; ++r)
    cbZamenjava->addItem(ReplacementLabel(static_cast<TReplacement>(r)));
  cbPisanjeZadetek = add("cbPisanjeZadetek", QStringLiteral("Pisanje ob zadetku"));
  cbPisanjeZadetek->addItems({QStringLiteral("pisanje skozi"), QStringLiteral("pisanje nazaj")});
  cbPisanjeZgresitev = add("cbPisanjeZgresitev", QStringLiteral("Pisanje ob zgrešitvi"));
  cbPisanjeZgresitev->addItems(
      {QStringLiteral("pisalna zamenjava"), QStringLiteral("pisanje naokrog")});
  edtCas = new QLineEdit(this);
  edtCas->setObjectName(title + QStringLiteral("_edtCas"));
  edtCas->setAccessibleName(title + QStringLiteral(": čas dostopa v ns"));
  form->addRow(QStringLiteral("Čas dostopa (ns):"), edtCas);
  // textEdited, unlike textChanged, does not fire on setText, so SetSettings causes no Changed.
  connect(edtCas, &QLineEdit::textEdited, this, &TLevelPage::Changed);
  // currentIndexChanged fires for changes from code as well, so the box of sets follows the
  // organisation however it is set.
  connect(cbOrganizacija, &QComboBox::currentIndexChanged, this,
          [this](int organisation) { cbMnozice->setEnabled(organisation == orSetAssociative); });
}

QComboBox *TLevelPage::Combo(const QString &title, const char *name, const QString &caption) {
  auto *combo = new QComboBox(this);
  combo->setObjectName(title + QLatin1Char('_') + QLatin1String(name));
  combo->setAccessibleName(title + QStringLiteral(": ") + caption.toLower());
  // activated fires only when the user picks an item, even the one already selected, and not on
  // setCurrentIndex.
  connect(combo, &QComboBox::activated, this, &TLevelPage::Changed);
  return combo;
}

void TLevelPage::SetSettings(const TSimSettings &s) {
  cbOrganizacija->setCurrentIndex(s.Organization);
  // Needed beside the connection in the constructor: the first item is already selected there
  // before the connection exists, so setting index 0 on a new page signals nothing and the sets
  // would stay enabled.
  cbMnozice->setEnabled(s.Organization == orSetAssociative);
  Choose(*cbVelikost, s.CacheSize);
  Choose(*cbBlok, s.BlockSize);
  Choose(*cbMnozice, s.Sets);
  cbZamenjava->setCurrentIndex(s.Replacement);
  cbPisanjeZadetek->setCurrentIndex(s.WriteHit);
  cbPisanjeZgresitev->setCurrentIndex(s.WriteMiss);
  edtCas->setText(QString::fromStdString(s.CacheAccessTime));
}

// s is a copy, so the caller's settings stay untouched and the fields not assigned here pass
// through.
TSimSettings TLevelPage::Applied(TSimSettings s) const {
  s.Organization = static_cast<TOrganization>(cbOrganizacija->currentIndex());
  s.CacheSize = Chosen(*cbVelikost);
  s.BlockSize = Chosen(*cbBlok);
  s.Sets = Chosen(*cbMnozice);
  // The page has no control for the ways, so a number that came with s is not kept beside the
  // newly chosen geometry.
  s.Ways = 0;
  s.Replacement = static_cast<TReplacement>(cbZamenjava->currentIndex());
  s.WriteHit = static_cast<TWriteHitPolicy>(cbPisanjeZadetek->currentIndex());
  s.WriteMiss = static_cast<TWriteMissPolicy>(cbPisanjeZgresitev->currentIndex());
  // Only the blanks at the ends are removed; the text is not checked as a number here.
  s.CacheAccessTime = edtCas->text().trimmed().toStdString();
  return s;
}
