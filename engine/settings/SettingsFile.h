#pragma once
// Settings files: a configuration that a teacher saves and hands to the whole class, with the
// trace to run and the state the random source starts from, so that every run draws alike.
//
//   {
//     "format": "predpomnilnik-nastavitve",
//     "version": 3,
//     "settings": {
//       "Organization": "orSetAssociative",
//       "Replacement": "rpLFU",
//       "CacheSize": 4096,
//       "MemAccessTime": "100",
//       ...
//     },
//     "trace": "vaja3.trace",
//     "seed": 12345,
//     "levels": [ { "CacheSize": 65536, "BlockSize": 64 } ],
//     "inclusion": "inclusive"
//   }
//
// "format", "version" and "settings" are required; the rest is optional. The addresses come from
// at most one of "trace" (a path), "accessList" (a typed list's text, AccessList.h, checked
// against the memory size) and "program" (a kernel's request, "transpose:n=64", Kernels.h; whether
// its arrays fit the memory is for whoever makes its trace to tell, as it is for a trace's
// addresses). A hierarchy's lower levels (L2, then L3) are in "levels" and a split first level's
// instruction cache in "instructions": each an object with the keys of "settings", which a level
// leaves out where it is the first level's (the writer writes only what differs), checked as
// "settings" is; "inclusion" is InclusionName's. Whether the hierarchy runs is for whoever opens
// it to tell (CheckHierarchy). The settings
// carry their field names and the enumeration values their own names (SettingNames.h); sizes are
// whole numbers of bytes and the access times are texts. A setting the file leaves out has its
// default, as every settings window starts from the defaults; the writer always writes them all.
// Every limit and relation that CheckSettings checks holds in a file that is read, except that a
// set-associative cache may have more sets than blocks: the settings window holds such a
// configuration and refuses it only when a simulation opens, and so does whoever opens one from a
// file (CheckSettings again); and a policy the file names passes whether or not the engine runs it
// yet, for the same reason.
//
// Versions: the writer writes the latest, and the reader reads every one. Version 1 knew the
// policies rpRandom, rpFIFO and rpLRU, whose rpLRU replaced the slot with the fewest uses: it is
// read as rpLFU, which version 2 calls that policy, while version 2's rpLRU is the slot used
// longest ago. Version 2 also reads "Ways" in place of (or beside, agreeing with) "Sets": the
// set-associative organisation with CacheSize / BlockSize / Ways sets (Ways.h), which the file
// read holds as its Sets. Version 3 adds "accessList", "program", "levels", "instructions" and
// "inclusion", which the earlier versions refuse as unknown keys.

#include "hierarchy/Inclusion.h"
#include "model/Level.h"
#include "settings/SimSettings.h"
#include "trace/Kernels.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

inline constexpr std::string_view SettingsFormatName = "predpomnilnik-nastavitve";
inline constexpr std::int64_t SettingsFormatVersion = 3;
// A settings file is about a kilobyte; anything past this is refused before it is parsed.
inline constexpr std::size_t MaxSettingsFileBytes = 1U << 20U;
// L2 and L3.
inline constexpr std::size_t MaxFileLowerLevels = LevelCount - 1;

struct TSettingsFile {
  TSimSettings Settings;
  // At most one of the three address sources is given.
  // As written in the file; a relative path is for the reader to resolve (against the settings
  // file's folder, say). Never empty.
  std::optional<std::string> TracePath = {};
  // A typed list's text, as the user typed it, valid for Settings.MemorySize.
  std::optional<std::string> AccessList = {};
  std::optional<TKernelRequest> Program = {};
  std::optional<std::uint32_t> RandomSeed = {}; // the random source's state before the first draw
  // A hierarchy below Settings, as THierarchySettings has it: L2, then L3, at most
  // MaxFileLowerLevels; of each, the fields the file leaves out are Settings'.
  std::vector<TSimSettings> Levels = {};
  std::optional<TSimSettings> Instructions = {};
  TInclusion Inclusion = TInclusion::NonInclusive;

  bool operator==(const TSettingsFile &) const = default;
};

// Why a file is refused. Message is for the user, in Slovenian: it names the key and the reason,
// and the line and column where the text tells them.
struct TSettingsFileError {
  std::string Key;                  // "CacheSize", "seed", ...; empty when no one key is at fault
  std::size_t Line = 0, Column = 0; // counted from 1; 0 when the fault has no place in the text
  std::string Message;
};

using TSettingsFileRead = std::variant<TSettingsFile, TSettingsFileError>;

// The file's text, every setting included. An enumeration field outside its values (which no
// window holds) is written as its number, which reading refuses.
std::string WriteSettingsFile(const TSettingsFile &file);

// The file that text holds, or why it is refused.
TSettingsFileRead ReadSettingsFile(std::string_view text);

// The same, for the file at path; refuses a file it cannot read, and one that is too large
// without reading more of it than the limit.
TSettingsFileRead LoadSettingsFile(const std::filesystem::path &path);
