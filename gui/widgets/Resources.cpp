#include "widgets/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace, so it is called from one.
static void InitOnce() {
  Q_INIT_RESOURCE(pictures);
}

void InitResources() {
  static const bool registered = (InitOnce(), true);
  (void)registered;
}
