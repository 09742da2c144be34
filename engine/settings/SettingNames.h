#pragma once
// The settings by their own names, as settings files and command lines write them: each field of
// TSimSettings by its field name, each enumeration value by its own name (orDirect, rpLFU, ...).
// Reading a value by name checks it against the setting's own limits; the relations between
// settings are left to CheckSettings, which sees them all at once.

#include "settings/SimSettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class TSettingKind : std::uint8_t {
  Choice, // an enumeration, written by its values' names
  Bytes,  // a size in bytes
  Number, // a whole number that is not a size in bytes (Sets is a count)
  Text,   // kept as typed (the two access times)
};

struct TSettingName {
  const char *Name;
  TSettingKind Kind;
  std::optional<TSettingsField> Field;  // nothing for a text, which CheckSettings never refuses
  std::span<const char *const> Choices; // the values' names in the enumeration's order; Choice
  std::int64_t TypeMin, TypeMax;        // what the field's type holds; Bytes and Number
  std::int64_t Min, Max;                // the limits of SettingsLimits; Bytes and Number
  std::int64_t (*Get)(const TSimSettings &); // Choice (the value's index), Bytes, Number
  void (*Set)(TSimSettings &, std::int64_t); // the same, for a value the type holds
  std::string TSimSettings::*TextValue;      // Text
};

// Every field of TSimSettings that settings files store, in field order: all but Ways.
extern const std::array<TSettingName, 18> SettingNames;
// The ways of a set, given in place of Sets (Ways.h); files store the sets they imply.
extern const TSettingName WaysSetting;

// The setting with that exact name (Ways included), or nothing.
const TSettingName *FindSetting(std::string_view name);

// The setting of a field that CheckSettings may refuse (every field but the two texts).
const TSettingName *SettingOfField(TSettingsField field);

// The name of the setting's value in settings, or nothing for a value outside its enumeration.
std::optional<std::string_view> ChoiceName(const TSettingName &setting,
                                           const TSimSettings &settings);

// Each of these sets one setting of settings and returns nothing, or leaves settings as they were
// and returns a Slovenian sentence (capitalised, with its full stop) that says why the value is
// refused. Only the setting's own limits are checked: its enumeration's names, its type, a
// power of two and its range; a relation to another setting is not.
std::optional<std::string> SetChoice(TSimSettings &settings, const TSettingName &setting,
                                     std::string_view valueName);
// A number is checked against the setting's range under the limits.
std::optional<std::string> SetNumber(TSimSettings &settings, const TSettingName &setting,
                                     std::int64_t value, TLimits limits = TLimits::Windows);
// Why a Bytes or Number value outside the setting's limits is refused, for a value shown as given
// (one that not even 64 bits hold, say); the limits are written in the setting's unit.
std::string OutOfRangeText(const TSettingName &setting, std::string_view shown,
                           TLimits limits = TLimits::Windows);

// "a, b in c": names joined as a Slovenian list.
std::string JoinedNames(std::span<const char *const> names);
// Every setting's name, Ways last, joined so.
std::string KnownSettingNames();
