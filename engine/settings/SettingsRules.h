#pragma once
// The rules by which the settings window changes the settings, as data: which sizes may be halved
// or doubled from a given record, and which controls the record's choices enable. CheckSettings
// checks the same limits and order relations before a model is built.

#include "settings/SimSettings.h"

#include <array>
#include <cstdint>
#include <optional>

// One of the seven sizes: a power of two within its limits, stepped only by halving or doubling.
struct TSizeSetting {
  TSettingsField Field;
  const char *Name; // the field's name in code and in developers' messages
  std::uint32_t TSimSettings::*Value;
  std::uint32_t Min, Max; // the steps' limits, which the windows keep
  // The largest value a model takes, which CheckSettings checks: Max, except for Sets, which a
  // model takes up to its block count and the windows show only up to MaxSets.
  std::uint32_t ModelMax;
  // The smallest value exercises take: Min, except for a cache and a block of a few bytes.
  std::uint32_t ExerciseMin;
};

// The range a model takes a size in under the limits: from Min (or ExerciseMin) to ModelMax.
struct TSizeRange {
  std::uint32_t Min, Max;
};
TSizeRange ModelRange(const TSizeSetting &size, TLimits limits);

// The seven sizes, in field order.
extern const std::array<TSizeSetting, 7> SizeSettings;

// Smaller <= Larger between two sizes. Fault is what CheckSettings reports, at the smaller
// size, when settings break it; an order without a fault is one no model needs, which only the
// steps keep.
struct TSizeOrder {
  TSettingsField Smaller, Larger;
  std::optional<TSettingsFault> Fault;
};

// BlockSize <= CacheSize <= MemorySize, WordSize <= BlockSize, LineWidth <= BlockSize, and
// WordSize <= LineWidth, which keeps the bus at least one word wide and no model needs. Listed in
// the order in which CheckSettings reports them.
extern const std::array<TSizeOrder, 5> SizeOrders;

// The size setting of a field; nothing for a field that is not a size.
std::optional<TSizeSetting> SizeSettingOf(TSettingsField field);

// Step rules. A size is halved only while it is above its minimum and above every size that must
// not exceed it; it is doubled only while below its maximum and below every size it must not
// exceed. All comparisons are strict, so a size equal to a bound stays. No step moves another
// field. A field that is not a size is never stepped.
bool CanHalve(const TSimSettings &settings, TSettingsField field);
bool CanDouble(const TSimSettings &settings, TSettingsField field);
// The record after the step, or the same record when the rule refuses it.
TSimSettings Halve(TSimSettings settings, TSettingsField field);
TSimSettings Double(TSimSettings settings, TSettingsField field);

// Enabling rules: which dependent controls the choices of a record enable. A disabled control
// keeps its value, and so does its field.
struct TEnabledControls {
  bool Sets;         // number of sets: only in the set-associative organisation
  bool Replacement;  // replacement policy: in both associative organisations
  bool MaxSegSize;   // segment bound: only with addresses in random segments
  bool StepInterval; // only when stepping by a timer
  bool AddressCount; // only in a batch run

  bool operator==(const TEnabledControls &) const = default;
};
TEnabledControls EnabledControls(const TSimSettings &settings);
