#pragma once
// The three choices that shape every half-step: the organisation, the replacement policy and how
// much the model explains. The half-step and the block operations it calls are compiled once for
// each combination, generated from the policy list (PolicyList.h), so that a run tests none of the
// three per access; everything else (write policies, the address stream) stays a test of the
// settings, as cheap as it is rare.

#include "model/Explanation.h"
#include "policies/PolicyList.h"
#include "settings/SimSettings.h"

#include <cstdint>
#include <utility>

template <TOrganization O, ReplacementPolicy P, TExplanation E> struct TStepShape {
  static constexpr TOrganization Organization = O;
  using Policy = P;
  static constexpr TReplacement Replacement = P::Replacement;
  static constexpr TExplanation Explanation = E;
  // Blocks are looked up in the index and placed by the policy within a range of slots.
  static constexpr bool Associative = O != orDirect;
  static constexpr bool Classifies = E != TExplanation::None;
  static constexpr bool KeepsHistory = E == TExplanation::Full;
};

namespace step_shape {
template <TOrganization O, class P, class F> decltype(auto) With(TExplanation e, F &&f) {
  switch (e) {
  case TExplanation::Full:
    return std::forward<F>(f).template operator()<TStepShape<O, P, TExplanation::Full>>();
  case TExplanation::ClassesOnly:
    return std::forward<F>(f).template operator()<TStepShape<O, P, TExplanation::ClassesOnly>>();
  case TExplanation::None:
    break;
  }
  return std::forward<F>(f).template operator()<TStepShape<O, P, TExplanation::None>>();
}

// The policy of the list that r names; a value no policy of the list has (refused by
// CheckSettings) falls to the last.
template <TOrganization O, class F, class P, class... Rest>
decltype(auto) WithPolicy(TReplacement r, TExplanation e, F &&f) {
  if constexpr (sizeof...(Rest) == 0) {
    return With<O, P>(e, std::forward<F>(f));
  } else {
    if (r == P::Replacement) return With<O, P>(e, std::forward<F>(f));
    return WithPolicy<O, F, Rest...>(r, e, std::forward<F>(f));
  }
}

// The direct organisation has no choice to make: it is compiled once, with the list's first
// policy, which it never calls.
template <TOrganization O, class F, class First, class... P>
decltype(auto) WithListed(TReplacement r, TExplanation e, F &&f, TPolicyList<First, P...>) {
  if constexpr (O == orDirect)
    return With<O, First>(e, std::forward<F>(f));
  else
    return WithPolicy<O, F, First, P...>(r, e, std::forward<F>(f));
}
} // namespace step_shape

// Calls f.template operator()<TStepShape<o, the policy of r, e>>() (any policy for orDirect) and
// returns what it returns. f is a generic lambda such as [&]<class Shape>() { ... }.
template <class F>
decltype(auto) WithStepShape(TOrganization o, TReplacement r, TExplanation e, F &&f) {
  switch (o) {
  case orDirect:
    return step_shape::WithListed<orDirect>(r, e, std::forward<F>(f), TPolicies{});
  case orAssociative:
    return step_shape::WithListed<orAssociative>(r, e, std::forward<F>(f), TPolicies{});
  case orSetAssociative:
    break;
  }
  return step_shape::WithListed<orSetAssociative>(r, e, std::forward<F>(f), TPolicies{});
}
