#pragma once
// Qt's own Slovenian texts (the standard buttons, the file dialog's menus and tips), from the
// translations that the system's Qt installs.

class QCoreApplication;

// Installs them in application, which owns them from then on; false when they are not installed
// on this system, and Qt's own widgets then speak English.
bool InstallQtTranslations(QCoreApplication &application);
