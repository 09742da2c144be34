#pragma once
// Small helpers shared by the engine tests: keys that collide in an index, steering the random
// source to a wanted draw, running whole accesses, and building settings.

#include "base/HomeBucket.h"
#include "base/Random.h"
#include "model/CacheModel.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace test {

// Distinct keys from start, start + step, ... whose probes all start in bucket home of an index of
// bucketCount buckets, by the hash both indexes probe with.
inline std::vector<std::uint32_t> KeysWithHome(std::uint32_t bucketCount, std::uint32_t home,
                                               std::size_t count, std::uint32_t step = 1,
                                               std::uint32_t start = 0) {
  std::vector<std::uint32_t> found;
  for (std::uint32_t key = start; found.size() < count; key += step)
    if (HomeOf(KeyHash(key), HomeShift(bucketCount)) == home) found.push_back(key);
  return found;
}

inline constexpr std::uint32_t RandomMultiplier = 134775813u;

// The multiplicative inverse of the generator's multiplier modulo 2^32, by Newton's iteration
// (each round doubles the number of correct low bits).
constexpr std::uint32_t InverseMultiplier() {
  std::uint32_t x = RandomMultiplier;
  for (int i = 0; i < 5; ++i)
    x *= 2u - RandomMultiplier * x;
  return x;
}
static_assert(RandomMultiplier * InverseMultiplier() == 1u);

// The state from which one draw leads to state.
constexpr std::uint32_t StateBefore(std::uint32_t state) {
  return (state - 1u) * InverseMultiplier();
}

// The smallest state after a draw for which NextRandom(n) gives value (value < n).
constexpr std::uint32_t StateYielding(std::uint32_t value, std::uint32_t n) {
  return static_cast<std::uint32_t>(((static_cast<std::uint64_t>(value) << 32) + n - 1) / n);
}

// Sets the random source so that its next NextRandom(n) returns value.
inline void SetNextDraw(std::uint32_t value, std::uint32_t n) {
  SetRandomState(StateBefore(StateYielding(value, n)));
}

// What the next draw of NextRandom(n) will be, leaving the random source as it is.
inline std::uint32_t PeekDraw(std::uint32_t n) {
  const std::uint32_t saved = RandomState();
  const std::uint32_t value = NextRandom(n);
  SetRandomState(saved);
  return value;
}

// Runs the half-steps of one access, from its look-up to its last half-step.
template <class Model> std::vector<TStepResult> Access(Model &model) {
  std::vector<TStepResult> steps{model.HalfStep()};
  while (model.Phase() != TPhase::Lookup)
    steps.push_back(model.HalfStep());
  return steps;
}

template <class Model> void Accesses(Model &model, int count) {
  for (int i = 0; i < count; ++i)
    Access(model);
}

// A small cache of 4 slots (1024 bytes of 256-byte blocks) in the smallest memory.
inline TSimSettings FourSlots(TOrganization organization, TReplacement replacement) {
  TSimSettings s;
  s.Organization = organization;
  s.Replacement = replacement;
  s.CacheSize = 1024;
  s.BlockSize = 256;
  s.MemorySize = 262144;
  return s;
}

// Every replacement policy a model can be built with, in the order of TReplacement.
inline std::vector<TReplacement> BuiltPolicies() {
  std::vector<TReplacement> built;
  for (int r = 0; r < ReplacementCount; ++r) {
    TSimSettings s;
    s.Replacement = static_cast<TReplacement>(r);
    if (!CheckSettings(s)) built.push_back(s.Replacement);
  }
  return built;
}

// The policy's view of every range of the model: the whole cache's, or each set's in order; none
// in the direct organisation.
inline std::vector<TPolicyState> RangeStates(const TCacheModel &model) {
  std::vector<TPolicyState> states;
  if (model.Settings().Organization == orDirect) return states;
  const std::uint32_t ranges =
      model.Settings().Organization == orSetAssociative ? model.Settings().Sets : 1;
  for (std::uint32_t r = 0; r < ranges; ++r)
    states.push_back(model.PolicyState(r << model.BlockBits())); // block r lies in range r
  return states;
}

// Everything a policy view holds, as numbers (the sentence as its hash), for comparing states.
inline void PolicyInto(std::vector<std::int64_t> &values, const TPolicyState &p) {
  auto add = [&](const auto &list) {
    values.push_back(static_cast<std::int64_t>(list.size()));
    for (const auto v : list)
      values.push_back(static_cast<std::int64_t>(v));
  };
  for (const std::int64_t v :
       {std::int64_t{p.FirstSlot}, std::int64_t{p.SlotCount}, std::int64_t{p.Set},
        std::int64_t{p.NextSlot}, std::int64_t{p.NextIsEmpty}, std::int64_t{p.DrawAmong}})
    values.push_back(v);
  add(p.FifoOrder);
  add(p.Uses);
  add(p.RecencyOrder);
  add(p.TreeBits);
  add(p.TreePath);
  add(p.Rrpv);
  add(p.NextUse);
  values.push_back(static_cast<std::int64_t>(std::hash<std::string>{}(p.Sentence)));
}

inline std::vector<std::int64_t> PolicyDigest(const TCacheModel &model) {
  std::vector<std::int64_t> values;
  for (const TPolicyState &p : RangeStates(model))
    PolicyInto(values, p);
  return values;
}

} // namespace test
