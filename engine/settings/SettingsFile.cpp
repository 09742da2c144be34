/*
 * Reads and writes settings files as JSON. Reading goes from LoadSettingsFile (path to bytes)
 * through ReadSettingsFile (bytes to a JSON tree) to ReadDocument, which fills one TSettingsFile
 * in a fixed order. The version comes first because it decides which keys and names are valid; the
 * first level's settings come before the access list, which is read against their memory size, and
 * before the other levels, which start as copies of them. The first fault ends the reading with
 * its key and place, and the partly filled result is dropped. Writing uses the latest version and
 * stores for other levels only what differs.
 */
#include "settings/SettingsFile.h"

#include "base/Json.h"
#include "base/SentenceCase.h"
#include "base/SystemReason.h"
#include "settings/SettingNames.h"
#include "settings/SettingsFaultText.h"
#include "settings/Ways.h"
#include "trace/AccessList.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <limits>
#include <span>
#include <system_error>

namespace {

// The keys of the latest version; the earlier versions know the first five.
constexpr std::array<const char *, 10> TopLevelKeys{
    "format",     "version", "settings", "trace",        "seed",
    "accessList", "program", "levels",   "instructions", "inclusion"};
// Used as the length of a prefix of TopLevelKeys, so new keys belong at the end of that array. One
// put among the first five would become valid in old files and push another key out.
constexpr std::size_t Version2KeyCount = 5;

// The error at the place of a value or key in the text (line 0: nowhere in particular), told
// after the place and afterPlace. What starts in lower case is capitalised when there is no place.
TSettingsFileError Refuse(std::string key, std::size_t line, std::size_t column, std::string what,
                          const char *afterPlace = ": ") {
  std::string message;
  if (line > 0) {
    message =
        "Vrstica " + std::to_string(line) + ", stolpec " + std::to_string(column) + afterPlace;
  } else if (!what.empty() && what[0] >= 'a' && what[0] <= 'z') {
    // Only ASCII letters are changed. A text that starts with » or another multi-byte character
    // keeps its first byte, since altering it would break the UTF-8.
    what[0] = static_cast<char>(what[0] - 'a' + 'A');
  }
  return {std::move(key), line, column, message + what};
}
// Points at the value. Faults of a key itself, such as an unknown name, pass the member's own line
// and column instead.
TSettingsFileError Refuse(std::string key, const TJsonValue &at, std::string what) {
  return Refuse(std::move(key), at.Line, at.Column, std::move(what));
}

// A setting's fault, told as the sentence why: "Vrstica 3, stolpec 16, nastavitev »CacheSize«:
// Velikost predpomnilnika (512 b) je zunaj dovoljenih meja, ...".
TSettingsFileError RefuseSetting(const TSettingName &setting, std::size_t line, std::size_t column,
                                 const std::string &why) {
  return Refuse(setting.Name, line, column,
                "nastavitev »" + std::string(setting.Name) + "«: " + AfterColon(why), ", ");
}

// Version 1 knew the first three policies, and its rpLRU was the slot with the fewest uses: rpLFU
// since version 2, where rpLRU is the slot used longest ago.
constexpr std::array<const char *, 3> Version1ReplacementNames{"rpRandom", "rpFIFO", "rpLRU"};
// Matched to the names by index: "rpLRU" is found at index 2 and gives rpLFU. Both arrays must
// keep the same length and order.
constexpr std::array<TReplacement, 3> Version1Replacements{rpRandom, rpFIFO, rpLFU};

// Keeps the contract of SetChoice, so ReadSetting can use either: nothing on success, or a
// sentence with settings left untouched.
std::optional<std::string> SetVersion1Replacement(TSimSettings &settings, std::string_view name) {
  const auto *found = std::ranges::find(Version1ReplacementNames, name);
  if (found == Version1ReplacementNames.end())
    return "Vrednost »" + std::string(name) + "« ni znana; datoteke različice 1 poznajo " +
           JoinedNames(Version1ReplacementNames) + ".";
  settings.Replacement =
      Version1Replacements.at(static_cast<std::size_t>(found - Version1ReplacementNames.begin()));
  return std::nullopt;
}

// An unknown name is reported at the key, a bad value at the value. Only the setting's own limits
// are checked here, so members may come in any order; ReadSettings checks the relations once all
// are in.
std::optional<TSettingsFileError> ReadSetting(TSimSettings &settings, const TJsonMember &member,
                                              std::int64_t version) {
  const TSettingName *setting = FindSetting(member.Key);
  if (!setting)
    return Refuse(member.Key, member.Line, member.Column,
                  "nastavitev »" + member.Key + "« ni znana; znane so " + KnownSettingNames() +
                      ".");
  const TJsonValue &value = member.Value;
  std::optional<std::string> why;
  switch (setting->Kind) {
  case TSettingKind::Choice:
    if (const auto *name = std::get_if<std::string>(&value.Data)) {
      // Only the replacement policy changed its meaning between versions. "rpLRU" becomes rpLFU in
      // a version 1 file, while from version 2 on the name goes to SetChoice like any other
      // choice.
      why = version == 1 && setting->Field == TSettingsField::Replacement
                ? SetVersion1Replacement(settings, *name)
                : SetChoice(settings, *setting, *name);
    } else {
      why = "Vrednost mora biti ena od možnosti v narekovajih: " + JoinedNames(setting->Choices) +
            ".";
    }
    break;
  case TSettingKind::Bytes:
  case TSettingKind::Number:
    if (const auto *number = std::get_if<std::int64_t>(&value.Data)) {
      // No limits are passed, so the default TLimits::Windows applies.
      why = SetNumber(settings, *setting, *number);
    } else {
      why = "Vrednost mora biti celo število.";
    }
    break;
  case TSettingKind::Text:
    if (const auto *text = std::get_if<std::string>(&value.Data)) {
      // Texts are copied as typed, without a check; TSettingName gives them no field that
      // CheckSettings could refuse.
      settings.*(setting->TextValue) = *text;
    } else {
      why = "Vrednost mora biti besedilo v narekovajih.";
    }
    break;
  }
  if (why) return RefuseSetting(*setting, value.Line, value.Column, *why);
  return std::nullopt;
}

// key names the object in the messages ("settings", "levels").
std::optional<TSettingsFileError> ReadSettings(TSimSettings &settings, const TJsonValue &value,
                                               std::int64_t version,
                                               const std::string &key = "settings") {
  const auto *object = std::get_if<TJsonObject>(&value.Data);
  if (!object)
    return Refuse(key, value, "vrednost ključa »" + key + "« mora biti objekt JSON { }.");
  // Ways last, whatever the order in the text: they make the organisation set-associative.
  for (const TJsonMember &member : *object)
    if (member.Key != WaysSetting.Name)
      if (auto error = ReadSetting(settings, member, version)) return error;
  // The other members are in by now, so the organisation and sizes that the ways depend on no
  // longer change under them.
  if (const TJsonMember *ways = FindMember(*object, WaysSetting.Name)) {
    if (auto error = ReadSetting(settings, *ways, version)) return error;
    // Only an organisation written in this same object can contradict Ways. One that is a default
    // or comes from the first level gives way and is replaced by orSetAssociative below.
    if (FindMember(*object, "Organization") && settings.Organization != orSetAssociative)
      return Refuse(WaysSetting.Name, ways->Line, ways->Column,
                    "nastavitev »Ways« velja le za organizacijo orSetAssociative, »Organization« "
                    "pa je " +
                        std::string(*ChoiceName(*FindSetting("Organization"), settings)) + ".");
    settings.Organization = orSetAssociative;
    // The flag tells whether this object itself names Sets. Sets that a level took over from the
    // first level do not count as given.
    ResolveWays(settings, FindMember(*object, "Sets") != nullptr);
  }
  // Relations, and the own limits once more. See the header for why more sets than blocks pass;
  // a policy is one the file names (SetChoice), and whether a simulation runs it is for the
  // simulation to tell, as the settings window holds every policy.
  TSimSettings checked = settings;
  // Any policy would do that CheckSettings accepts; a fixed one keeps the policy from being
  // reported as the fault. The copy also keeps Ways, which is cleared in settings next but still
  // needed for the message.
  checked.Replacement = rpFIFO;
  const std::optional<TSettingsError> fault = CheckSettings(checked);
  // Files store the sets that the ways give.
  settings.Ways = 0;
  if (!fault || fault->Fault == TSettingsFault::MoreSetsThanBlocks) return std::nullopt;
  const TSettingName *setting = SettingOfField(fault->Field);
  const TJsonMember *member = FindMember(*object, setting->Name);
  return RefuseSetting(*setting, member ? member->Value.Line : 0, member ? member->Value.Column : 0,
                       SettingsFaultText(checked, *fault));
}

// "format" and "version" first: a file of another kind is told so, not that its keys are unknown.
// The version goes to read.
std::optional<TSettingsFileError> ReadFormat(const TJsonObject &root, std::int64_t &read) {
  const TJsonMember *format = FindMember(root, "format");
  if (!format)
    return Refuse("format", 0, 0,
                  "ključ »format« manjka, zato to ni datoteka z nastavitvami tega programa.");
  const auto *name = std::get_if<std::string>(&format->Value.Data);
  if (!name || *name != SettingsFormatName)
    return Refuse("format", format->Value,
                  "ključ »format« nima vrednosti »" + std::string(SettingsFormatName) +
                      "«, zato to ni datoteka z nastavitvami tega programa.");
  const TJsonMember *version = FindMember(root, "version");
  if (!version) return Refuse("version", 0, 0, "ključ »version« manjka.");
  const auto *number = std::get_if<std::int64_t>(&version->Value.Data);
  if (!number)
    return Refuse("version", version->Value, "vrednost ključa »version« mora biti celo število.");
  // Checked before the other keys are looked at, so a file from a newer program is told about its
  // version and not about a key unknown here.
  if (*number < 1 || *number > SettingsFormatVersion)
    return Refuse("version", version->Value,
                  "različica " + std::to_string(*number) +
                      " datotek z nastavitvami (ključ »version«) ni podprta; program bere "
                      "različice od 1 do " +
                      std::to_string(SettingsFormatVersion) + ".");
  read = *number;
  return std::nullopt;
}

// The text of a key that holds one, or why not.
std::variant<const std::string *, TSettingsFileError> TextOf(const TJsonMember &member,
                                                             const char *what) {
  // The result points into the JSON tree and is not a copy, so it may be used only while the
  // document in ReadSettingsFile lives.
  const auto *text = std::get_if<std::string>(&member.Value.Data);
  if (!text)
    return Refuse(member.Key, member.Value,
                  "vrednost ključa »" + member.Key + "« mora biti " + what +
                      ", besedilo v narekovajih.");
  return text;
}

// The typed list and the program, each exclusive with the other sources.
std::optional<TSettingsFileError> ReadSources(TSettingsFile &file, const TJsonObject &root) {
  // The second source in the text is the one at fault.
  const TJsonMember *source = nullptr;
  // Walks the members in text order instead of looking each key up, because the order decides
  // which one is blamed. With "trace" first and "program" after it, the error points at "program"
  // and names both.
  for (const TJsonMember &member : root) {
    if (member.Key != "trace" && member.Key != "accessList" && member.Key != "program") continue;
    if (source)
      return Refuse(member.Key, member.Line, member.Column,
                    "ključa »" + source->Key + "« in »" + member.Key +
                        "« se izključujeta: naslovi pridejo iz enega samega vira.");
    source = &member;
  }
  if (const TJsonMember *list = FindMember(root, "accessList")) {
    const auto text = TextOf(*list, "seznam naslovov");
    if (const auto *error = std::get_if<TSettingsFileError>(&text)) return *error;
    const std::string &typed = *std::get<const std::string *>(text);
    // The list is parsed only to check it; the parsed result is dropped and the typed text is
    // kept, so writing the file gives back the same text.
    const TAccessListResult read =
        ReadAccessList(typed, "seznam", {.MemorySize = file.Settings.MemorySize});
    if (const auto *error = std::get_if<TAccessListError>(&read))
      return Refuse("accessList", list->Value, "ključ »accessList«: " + error->Message + ".");
    file.AccessList = typed;
  }
  if (const TJsonMember *program = FindMember(root, "program")) {
    const auto text = TextOf(*program, "program z vrednostmi, na primer »transpose:n=64«");
    if (const auto *error = std::get_if<TSettingsFileError>(&text)) return *error;
    // Unlike the access list, the program is stored in its parsed form, and WriteSettingsFile
    // turns it back into text.
    auto request = ParseKernelRequest(*std::get<const std::string *>(text));
    if (const auto *why = std::get_if<std::string>(&request))
      return Refuse("program", program->Value, "ključ »program«: " + *why + ".");
    file.Program = std::get<TKernelRequest>(std::move(request));
  }
  return std::nullopt;
}

// A level starts from the first level's settings, so that it names only what is its own.
std::optional<TSettingsFileError> ReadLevel(const TSettingsFile &file, TSimSettings &level,
                                            const TJsonValue &value, std::int64_t version,
                                            const std::string &key) {
  // The first level has been through ReadSettings, which left its Ways at 0, so a level takes over
  // the sets but never the ways. A level that holds only "CacheSize" gets everything else from the
  // first level.
  level = file.Settings;
  return ReadSettings(level, value, version, key);
}

// ReadDocument has already refused these keys in files older than version 3. A key that is absent
// leaves its field of file as it was.
std::optional<TSettingsFileError> ReadLevels(TSettingsFile &file, const TJsonObject &root,
                                             std::int64_t version) {
  if (const TJsonMember *levels = FindMember(root, "levels")) {
    const auto *array = std::get_if<TJsonArray>(&levels->Value.Data);
    if (!array)
      return Refuse("levels", levels->Value,
                    "vrednost ključa »levels« mora biti seznam JSON [ ] nivojev L2 in L3.");
    // Checked before the resize, so the length of the list in the file cannot decide how much is
    // allocated. An empty list passes and gives no lower levels.
    if (array->size() > MaxFileLowerLevels)
      return Refuse("levels", levels->Value,
                    "ključ »levels« ima " + std::to_string(array->size()) +
                        " nivojev, hierarhija pa ima pod L1 največ " +
                        std::to_string(MaxFileLowerLevels) + " (L2 in L3).");
    file.Levels.resize(array->size());
    for (std::size_t i = 0; i < array->size(); ++i)
      if (auto error = ReadLevel(file, file.Levels[i], (*array)[i], version, "levels"))
        return error;
  }
  if (const TJsonMember *instructions = FindMember(root, "instructions")) {
    // Created first so that ReadLevel has an object to fill. An empty object { } therefore still
    // means separate instructions settings, equal to the first level's.
    file.Instructions.emplace();
    if (auto error =
            ReadLevel(file, *file.Instructions, instructions->Value, version, "instructions"))
      return error;
  }
  if (const TJsonMember *inclusion = FindMember(root, "inclusion")) {
    const auto *name = std::get_if<std::string>(&inclusion->Value.Data);
    // A value that is not a text and a name that is not known both end up as nothing, and so get
    // the same message.
    const std::optional<TInclusion> read = name ? ParseInclusion(*name) : std::nullopt;
    if (!read)
      return Refuse("inclusion", inclusion->Value,
                    "vrednost ključa »inclusion« mora biti ena od možnosti v narekovajih: " +
                        std::string(InclusionName(TInclusion::NonInclusive)) + ", " +
                        std::string(InclusionName(TInclusion::Inclusive)) + " ali " +
                        std::string(InclusionName(TInclusion::Exclusive)) + ".");
    file.Inclusion = *read;
  }
  return std::nullopt;
}

std::optional<TSettingsFileError> ReadDocument(TSettingsFile &file, const TJsonValue &document) {
  const auto *root = std::get_if<TJsonObject>(&document.Data);
  if (!root)
    return Refuse("", document, "datoteka z nastavitvami mora biti objekt JSON v oklepajih { }.");
  std::int64_t version = SettingsFormatVersion;
  if (auto error = ReadFormat(*root, version)) return error;
  const std::span<const char *const> known =
      version >= 3 ? std::span<const char *const>(TopLevelKeys)
                   : std::span<const char *const>(TopLevelKeys).first(Version2KeyCount);
  // Unknown keys are refused rather than skipped, so a misspelt one is noticed. "levels" in a
  // version 2 file is refused too, with a message that lists just the five keys of that version.
  for (const TJsonMember &member : *root)
    if (std::ranges::find(known, member.Key) == known.end())
      return Refuse(member.Key, member.Line, member.Column,
                    "ključ »" + member.Key + "« ni znan; dovoljeni so " + JoinedNames(known) + ".");

  const TJsonMember *settings = FindMember(*root, "settings");
  if (!settings) return Refuse("settings", 0, 0, "ključ »settings« manjka.");
  if (auto error = ReadSettings(file.Settings, settings->Value, version)) return error;

  if (const TJsonMember *trace = FindMember(*root, "trace")) {
    const auto *path = std::get_if<std::string>(&trace->Value.Data);
    if (!path)
      return Refuse("trace", trace->Value,
                    "vrednost ključa »trace« mora biti pot do sledi, besedilo v narekovajih.");
    // Only the form of the path is checked; the trace itself is not opened here, so a path to a
    // file that does not exist still reads.
    if (path->empty()) return Refuse("trace", trace->Value, "ključ »trace« ima prazno pot.");
    // The system would cut the path short there.
    if (path->find('\0') != std::string::npos)
      return Refuse("trace", trace->Value, "pot ključa »trace« vsebuje znak NUL (\\u0000).");
    file.TracePath = *path;
  }
  if (const TJsonMember *seed = FindMember(*root, "seed")) {
    const auto *number = std::get_if<std::int64_t>(&seed->Value.Data);
    if (!number)
      return Refuse("seed", seed->Value, "vrednost ključa »seed« mora biti celo število.");
    // The range is tested in 64 bits before the cast. Cast first, -1 would turn into 4294967295
    // and pass as a seed.
    constexpr std::int64_t MaxSeed = std::numeric_limits<std::uint32_t>::max();
    if (*number < 0 || *number > MaxSeed)
      return Refuse("seed", seed->Value,
                    "vrednost ključa »seed« (" + std::to_string(*number) +
                        ") je zunaj dovoljenih meja, od 0 do " + std::to_string(MaxSeed) + ".");
    file.RandomSeed = static_cast<std::uint32_t>(*number);
  }
  if (auto error = ReadSources(file, *root)) return error;
  return ReadLevels(file, *root, version);
}

// Shared by both size checks, so a file that is too large gives the same message whether it is
// loaded from disk or passed as text.
TSettingsFileError TooLarge() {
  return Refuse("", 0, 0,
                "datoteka z nastavitvami je prevelika: dovoljenih je največ " +
                    std::to_string(MaxSettingsFileBytes) + " bajtov.");
}

// The settings by name; with a base, only those that differ from it (a level below the first).
TJsonObject SettingsObject(const TSimSettings &written, const TSimSettings *base = nullptr) {
  TJsonObject settings;
  // Ways is not among SettingNames, so an object written here holds only Sets and never both.
  for (const TSettingName &setting : SettingNames) {
    // Texts are compared through their member pointer, the other kinds through Get. What is left
    // out here is what ReadLevel fills in again: a level that differs only in its cache size is
    // written with that one member.
    if (base && (setting.Kind == TSettingKind::Text
                     ? written.*(setting.TextValue) == base->*(setting.TextValue)
                     : setting.Get(written) == setting.Get(*base)))
      continue;
    TJsonValue value;
    switch (setting.Kind) {
    case TSettingKind::Choice:
      if (const auto name = ChoiceName(setting, written)) {
        value.Data = std::string(*name);
      } else {
        // A value outside the enumeration has no name and is written as a number. ReadSetting
        // refuses a number for a choice, so such a file is turned down instead of being read as
        // some other choice.
        value.Data = setting.Get(written);
      }
      break;
    case TSettingKind::Bytes:
    case TSettingKind::Number:
      value.Data = setting.Get(written);
      break;
    case TSettingKind::Text:
      value.Data = written.*(setting.TextValue);
      break;
    }
    settings.push_back({setting.Name, std::move(value)});
  }
  return settings;
}

} // namespace

// At most one of TracePath, AccessList and Program should be set: each one that is set is written,
// and ReadSources refuses a file with two of them.
std::string WriteSettingsFile(const TSettingsFile &file) {
  TJsonObject root;
  root.push_back({"format", {std::string(SettingsFormatName)}});
  root.push_back({"version", {SettingsFormatVersion}});
  root.push_back({"settings", {SettingsObject(file.Settings)}});
  if (file.TracePath) root.push_back({"trace", {*file.TracePath}});
  // Widened because the JSON tree holds whole numbers as 64-bit signed integers; each 32-bit seed
  // fits.
  if (file.RandomSeed) root.push_back({"seed", {std::int64_t{*file.RandomSeed}}});
  if (file.AccessList) root.push_back({"accessList", {*file.AccessList}});
  if (file.Program) root.push_back({"program", {KernelRequestText(*file.Program)}});
  if (!file.Levels.empty()) {
    TJsonArray levels;
    for (const TSimSettings &level : file.Levels)
      levels.push_back({SettingsObject(level, &file.Settings)});
    root.push_back({"levels", {std::move(levels)}});
  }
  if (file.Instructions)
    root.push_back({"instructions", {SettingsObject(*file.Instructions, &file.Settings)}});
  // Left out only when there are no lower levels and the value is NonInclusive. With levels it is
  // written even then, so the file states it openly.
  if (file.Inclusion != TInclusion::NonInclusive || !file.Levels.empty())
    root.push_back({"inclusion", {std::string(InclusionName(file.Inclusion))}});
  return WriteJson({std::move(root)});
}

TSettingsFileRead ReadSettingsFile(std::string_view text) {
  // Tested before parsing, so an oversized text costs no parse and builds no tree.
  if (text.size() > MaxSettingsFileBytes) return TooLarge();
  std::variant<TJsonValue, TJsonError> document = ParseJson(text);
  if (const auto *error = std::get_if<TJsonError>(&document))
    return Refuse("", error->Line, error->Column, "zapis JSON ni veljaven, " + error->Reason + ".");
  TSettingsFile file;
  // On an error only the error is returned; file, which may be half filled, goes out of scope
  // here.
  if (auto error = ReadDocument(file, std::get<TJsonValue>(document))) return std::move(*error);
  return file;
}

TSettingsFileRead LoadSettingsFile(const std::filesystem::path &path) {
  const std::string shown = "»" + path.string() + "«";
  std::error_code failure;
  // This overload reports through failure instead of throwing. When the path cannot be examined
  // the result is false, and opening the file below gives the reason.
  if (std::filesystem::is_directory(path, failure))
    return Refuse("", 0, 0, shown + " je mapa, ne datoteka z nastavitvami.");
  // The stream leaves the system's reason in errno, where it gives one.
  const auto failed = [&](std::string_view what) {
    // Read before the rest of the message is built, since later calls could change errno. A value
    // of 0 means that no reason is known, and the brackets are left out.
    const std::string why = errno != 0 ? " (" + SystemReason(errno) + ")" : "";
    return Refuse("", 0, 0, "datoteke " + shown + " ni mogoče " + std::string(what) + why + ".");
  };
  // Cleared so that an error left by an earlier call is not reported as the reason for this one;
  // the same is done again before the read.
  errno = 0;
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return failed("odpreti");
  // One byte past the limit tells a file that is too large, whatever its kind (a pipe, a device).
  std::string text(MaxSettingsFileBytes + 1, '\0');
  errno = 0;
  // A file shorter than the buffer is the normal case. The read then sets eofbit and failbit but
  // not badbit, so only bad() counts as a failure and gcount() tells the real length: a file of 10
  // bytes leaves 10.
  stream.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (stream.bad()) return failed("prebrati");
  text.resize(static_cast<std::size_t>(stream.gcount()));
  // Only a file past the limit can fill the extra byte, so one of exactly MaxSettingsFileBytes
  // bytes is still read.
  if (text.size() > MaxSettingsFileBytes) return TooLarge();
  return ReadSettingsFile(text);
}
