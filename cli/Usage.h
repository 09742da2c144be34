#pragma once
// What --help and --version print.

#include <string_view>

// Every option, the settings' names, the three outputs and the exit statuses.
std::string_view UsageText();
// The program's name and version, on one line.
std::string_view VersionText();
