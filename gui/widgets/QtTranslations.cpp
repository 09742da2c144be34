#include "widgets/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include <memory>

namespace {

// Qt 6 asks for the captions of its standard buttons ("OK", "Cancel", "&Yes") under the context
// "QPlatformTheme"; a catalogue made before they moved there has them, with the same English
// texts, under "QDialogButtonBox". This looks them up there.
class TMovedButtonTexts : public QTranslator {
public:
  TMovedButtonTexts(const QTranslator &catalogue, QObject *parent)
      : QTranslator(parent), Catalogue(catalogue) {}
  QString translate(const char *context, const char *source, const char *disambiguation,
                    int n) const override {
    if (qstrcmp(context, "QPlatformTheme") != 0) return {};
    return Catalogue.translate("QDialogButtonBox", source, disambiguation, n);
  }
  bool isEmpty() const override { return false; }

private:
  const QTranslator &Catalogue; // a sibling: the application owns both
};

} // namespace

bool InstallQtTranslations(QCoreApplication &application) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Newer releases split the catalogue by module; Debian's Slovenian one is still whole.
  for (const QString &name : {QStringLiteral("qtbase_sl"), QStringLiteral("qt_sl")}) {
    auto catalogue = std::make_unique<QTranslator>();
    if (!catalogue->load(name, folder) || !QCoreApplication::installTranslator(catalogue.get()))
      continue;
    const QTranslator &installed = *catalogue;
    catalogue.release()->setParent(&application); // owned by the application from here on
    // Asked first, it answers only what the catalogue does not hold under the new context.
    QCoreApplication::installTranslator(new TMovedButtonTexts(installed, &application));
    return true;
  }
  return false;
}
