#include "SettingsResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitResourceFile() {
  Q_INIT_RESOURCE(settings);
}

void InitSettingsResources() {
  static const bool Registered = (InitResourceFile(), true);
  (void)Registered;
}
