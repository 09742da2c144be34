// Linked into every window test: what Qt itself remembers between runs (the file dialog's
// folders, among them) goes to a folder of tests, not to the user's configuration, also when a
// test is run by hand rather than by ctest, which gives each test a home of its own.

#include <QCoreApplication>
#include <QStandardPaths>

namespace {
void KeepSettingsApart() {
  QStandardPaths::setTestModeEnabled(true);
}
} // namespace

// Before the test makes its first window, as the application object is made.
Q_COREAPP_STARTUP_FUNCTION(KeepSettingsApart)
