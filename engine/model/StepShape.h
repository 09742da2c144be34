#pragma once
// The three choices that shape every half-step: the organisation, the replacement policy and how
// much the model explains. The half-step and the block operations it calls are compiled once for
// each combination (27 of them), so that a run tests none of the three per access; everything
// else (write policies, the address stream) stays a test of the settings, as cheap as it is rare.

#include "settings/SimSettings.h"

#include <cstdint>
#include <utility>

// How much a model keeps beyond the simulation itself: everything, for the windows (the
// record of every access, the miss classes and taking half-steps back); the miss classes alone,
// for runs that only report figures; or nothing.
enum class TExplanation : std::uint8_t { Full, ClassesOnly, None };

template <TOrganization O, TReplacement R, TExplanation E> struct TStepShape {
  static constexpr TOrganization Organization = O;
  static constexpr TReplacement Replacement = R;
  static constexpr TExplanation Explanation = E;
  // Blocks are looked up in the index and placed by the policy within a range of slots.
  static constexpr bool Associative = O != orDirect;
  static constexpr bool KeepsUseTree = Associative && R == rpLFU;
  static constexpr bool KeepsQueues = Associative && R == rpFIFO;
  static constexpr bool Classifies = E != TExplanation::None;
  static constexpr bool KeepsHistory = E == TExplanation::Full;
};

namespace step_shape {
template <TOrganization O, TReplacement R, class F> decltype(auto) With(TExplanation e, F &&f) {
  switch (e) {
  case TExplanation::Full:
    return std::forward<F>(f).template operator()<TStepShape<O, R, TExplanation::Full>>();
  case TExplanation::ClassesOnly:
    return std::forward<F>(f).template operator()<TStepShape<O, R, TExplanation::ClassesOnly>>();
  case TExplanation::None:
    break;
  }
  return std::forward<F>(f).template operator()<TStepShape<O, R, TExplanation::None>>();
}

template <TOrganization O, class F> decltype(auto) With(TReplacement r, TExplanation e, F &&f) {
  switch (r) {
  case rpRandom:
    return With<O, rpRandom>(e, std::forward<F>(f));
  case rpFIFO:
    return With<O, rpFIFO>(e, std::forward<F>(f));
  case rpLFU:
  default: // the policies after these three are refused by CheckSettings until they are built
    break;
  }
  return With<O, rpLFU>(e, std::forward<F>(f));
}
} // namespace step_shape

// Calls f.template operator()<TStepShape<o, r, e>>() and returns what it returns. f is a generic
// lambda such as [&]<class Shape>() { ... }.
template <class F>
decltype(auto) WithStepShape(TOrganization o, TReplacement r, TExplanation e, F &&f) {
  switch (o) {
  case orDirect:
    return step_shape::With<orDirect>(r, e, std::forward<F>(f));
  case orAssociative:
    return step_shape::With<orAssociative>(r, e, std::forward<F>(f));
  case orSetAssociative:
    break;
  }
  return step_shape::With<orSetAssociative>(r, e, std::forward<F>(f));
}
