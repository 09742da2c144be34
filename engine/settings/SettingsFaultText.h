#pragma once
// What the user is told when settings cannot be simulated: one Slovenian text (UTF-8) per setting
// and kind of fault, the same in every window. TSettingsError::Message stays the developers'
// English account of the same fault.

#include "settings/SimSettings.h"

#include <cstdint>
#include <string>

// A setting's value as these texts write it: a size as the settings window writes it ("2 kb",
// "24 b"), the word and the bus in bits ("16 bit"), a share with " %", an interval with " ms",
// and a count or a choice as a plain number.
std::string SettingValueText(TSettingsField field, std::int64_t value);

// A sentence or two that name the setting at fault as the settings window calls it, its value
// and what is wrong with it; a range is told as the limits the settings were checked under.
std::string SettingsFaultText(const TSimSettings &settings, const TSettingsError &error,
                              TLimits limits = TLimits::Windows);
