#pragma once
// An exercise sheet: a cache's configuration, a short list of accesses, and for each access what
// a student works out by hand (the address's fields, hit or miss, the slot, the class of a miss),
// filled in from the engine's own records for the solution.
//
//   settings + TSheetAccesses ──MakeExerciseSheet (a model runs them)──> TExerciseSheet
//   TExerciseSheet ──SheetHtml: the empty table / SolutionHtml: the filled one──> printable pages

#include "explain/AccessRecord.h"
#include "explain/AddressFields.h"
#include "settings/SimSettings.h"
#include "trace/Trace.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// A sheet is worked by hand: a table of more rows than this is no exercise.
inline constexpr std::size_t MaxSheetAccesses = 256;

struct TSheetAccesses {
  // The accesses in order (a typed list, a program's loop, a trace); null for the generator.
  std::shared_ptr<const TTrace> Trace = nullptr;
  // The random source's state before the first draw: the generator's addresses and writes, and
  // random replacement's choices, follow from it.
  std::uint32_t Seed = 0;
  // The first Count accesses: of the trace (all of it when it has fewer), or of the generator.
  std::size_t Count = 0;
  // Where they come from, as the sheet tells it: "iz seznama: 12 dostopov".
  std::string Source = {};
};

struct TSheetRow {
  TAccessRecord Record; // what the engine did: the address, read or write, hit, slot, class
  TAddressSplit Split;  // the address's fields
  std::uint32_t OffsetBytes = 0; // the byte within the block: the word and byte fields together
};

struct TExerciseSheet {
  std::string Title = "Vaja: predpomnilnik";
  TSimSettings Settings;
  TAddressFields Fields;
  std::string Source;
  // One per access, in order; at most MaxSheetAccesses.
  std::vector<TSheetRow> Rows;
};

// The sheet of the accesses run by a model of settings, or a Slovenian sentence that says why
// there is none: settings that the limits refuse, no accesses, or more than MaxSheetAccesses.
// The thread's random state is as it was before.
std::variant<TExerciseSheet, std::string> MakeExerciseSheet(const TSimSettings &settings,
                                                            const TSheetAccesses &accesses,
                                                            TLimits limits = TLimits::Windows);
