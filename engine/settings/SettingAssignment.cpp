/*
 * Applies one assignment to a copy of the settings. The text is split into name and value, the
 * name is looked up, and the setting's kind decides whether the value is read as a choice, a
 * number or plain text. Each path leaves either a changed copy or a reason in Slovenian; with a
 * reason, the copy is dropped and an error returned. Numbers are parsed here, but their limits are
 * judged by SetNumber.
 */
#include "settings/SettingAssignment.h"

#include "base/SentenceCase.h"
#include "settings/SettingNames.h"
#include "settings/Ways.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

// The power of two that a unit letter stands for; 0 for a letter that is none.
int UnitShift(char unit) {
  switch (unit) {
  case 'k':
  case 'K':
    return 10;
  case 'm':
  case 'M':
    return 20;
  case 'g':
  case 'G':
    return 30;
  default:
    return 0;
  }
}

// What a whole number with an optional unit gives.
struct TNumberText {
  bool Valid = false;    // digits, with a sign and a unit where allowed, and nothing else
  bool Overflow = false; // valid, but beyond 64 bits
  std::int64_t Value = 0;
};

TNumberText ParseNumber(std::string_view text, bool unitAllowed) {
  TNumberText result;
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  int shift = 0;
  // The unit comes off before the digits are read, so 4k leaves 4 with a shift of 10. Only one
  // letter is removed, so 4kk fails in the loop below.
  if (unitAllowed && !text.empty() && UnitShift(text.back()) > 0) {
    shift = UnitShift(text.back());
    text.remove_suffix(1);
  }
  if (text.empty()) return result;
  // Gathered as a negative number, whose range reaches one further than the positive.
  constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return result;
    const int digit = c - '0';
    // Tested before multiplying, since signed overflow is undefined. Division rounds towards zero,
    // so -922337203685477580 may still take the digit 8, which gives exactly Min, but not 9. After
    // an overflow the loop goes on, because a later stray character must still make the text
    // invalid.
    if (value < (Min + digit) / 10) result.Overflow = true;
    if (!result.Overflow) value = value * 10 - digit;
  }
  result.Valid = true;
  // Min is a power of two, so the shift gives the exact least value that can still take the unit.
  if (!result.Overflow && value < (Min >> shift)) result.Overflow = true;
  if (!result.Overflow) value *= std::int64_t{1} << shift;
  // Min has no positive counterpart, so it is accepted only with a minus sign.
  if (!negative && value == Min) result.Overflow = true;
  if (!result.Overflow) result.Value = negative ? value : -value;
  return result;
}

// The command line's short names of the policies, in the enumeration's order, beside their own.
constexpr std::array<const char *, ReplacementCount> ReplacementShortNames{
    "random", "fifo", "lfu", "lru", "plru", "srrip", "opt"};

std::optional<std::string> SetReplacement(TSimSettings &settings, const TSettingName &setting,
                                          std::string_view value) {
  // The position found is cast to the policy, so lru, at position 3, must stand where rpLRU does.
  const auto *shortName = std::ranges::find(ReplacementShortNames, value);
  if (shortName != ReplacementShortNames.end()) {
    settings.Replacement = static_cast<TReplacement>(shortName - ReplacementShortNames.begin());
    return std::nullopt;
  }
  // SetChoice's own message lists only the long names, so it is replaced by one that adds the
  // short ones.
  if (!SetChoice(settings, setting, value)) return std::nullopt;
  return "Vrednost »" + std::string(value) + "« ni znana; dovoljene so " +
         JoinedNames(setting.Choices) + " ter kratka imena " + JoinedNames(ReplacementShortNames) +
         ".";
}

TAssignmentError Refuse(std::string name, std::string message) {
  return {std::move(name), std::move(message)};
}

} // namespace

std::variant<TSimSettings, TAssignmentError>
ApplySettingAssignment(TSimSettings settings, std::string_view assignment, TLimits limits) {
  const std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos || equals == 0)
    return Refuse("", "»" + std::string(assignment) +
                          "« ni nastavitev v obliki IME=VREDNOST, na primer CacheSize=4k.");
  const std::string name(assignment.substr(0, equals));
  const std::string_view value = assignment.substr(equals + 1);
  const TSettingName *setting = FindSetting(name);
  if (!setting)
    return Refuse(name,
                  "Nastavitev »" + name + "« ni znana; znane so " + KnownSettingNames() + ".");

  std::optional<std::string> why;
  switch (setting->Kind) {
  case TSettingKind::Choice:
    why = setting->Field == TSettingsField::Replacement ? SetReplacement(settings, *setting, value)
                                                        : SetChoice(settings, *setting, value);
    if (!why) KeepWaysWithOrganization(settings);
    break;
  case TSettingKind::Bytes:
  case TSettingKind::Number: {
    const bool bytes = setting->Kind == TSettingKind::Bytes;
    const TNumberText number = ParseNumber(value, bytes);
    if (!number.Valid) {
      why = "Vrednost »" + std::string(value) + "« ni celo število" +
            (bytes ? "; velikost ima lahko enoto k, M ali G (k = 1024)." : ".");
    } else if (number.Overflow) {
      // The number did not fit in 64 bits, so the message shows the value as typed.
      why = OutOfRangeText(*setting, value, limits);
    } else {
      why = SetNumber(settings, *setting, number.Value, limits);
      // The ways are those of a set-associative cache.
      if (!why && setting->Field == TSettingsField::Ways) settings.Organization = orSetAssociative;
    }
    break;
  }
  case TSettingKind::Text:
    settings.*(setting->TextValue) = value;
    break;
  }
  if (why) return Refuse(name, "Nastavitev »" + name + "«: " + AfterColon(*why));
  return settings;
}
