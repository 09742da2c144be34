#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include <memory>

bool InstallQtTranslations(QCoreApplication &application) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Newer releases split the catalogue by module; Debian's Slovenian one is still whole.
  for (const QString &name : {QStringLiteral("qtbase_sl"), QStringLiteral("qt_sl")}) {
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(name, folder) && QCoreApplication::installTranslator(translator.get())) {
      translator.release()->setParent(&application); // owned by the application from here on
      return true;
    }
  }
  return false;
}
