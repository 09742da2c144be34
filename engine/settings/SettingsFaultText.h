#pragma once
// What the user is told when settings cannot be simulated: one Slovenian text (UTF-8) per setting
// and kind of fault, the same in every window. TSettingsError::Message stays the developers'
// English account of the same fault.

#include "settings/SimSettings.h"

#include <string>

// A sentence or two that name the setting at fault as the settings window calls it, its value
// and what is wrong with it.
std::string SettingsFaultText(const TSimSettings &settings, const TSettingsError &error);
