#pragma once
// The replacement policies the half-step is compiled for, in the order of TReplacement. A new
// policy is its own file, an entry here, and its names (SettingNames.cpp and the windows).

#include "policies/Fifo.h"
#include "policies/Lfu.h"
#include "policies/Lru.h"
#include "policies/Opt.h"
#include "policies/Plru.h"
#include "policies/Random.h"
#include "policies/Srrip.h"

#include <optional>
#include <tuple>

template <ReplacementPolicy... P> struct TPolicyList {
  // One of each, for a model to hold the one its settings name.
  using TAny = std::tuple<std::optional<P>...>;
  static constexpr bool Has(TReplacement r) { return ((P::Replacement == r) || ...); }
};

using TPolicies = TPolicyList<TRandomPolicy, TFifoPolicy, TLfuPolicy, TLruPolicy, TPlruPolicy,
                              TSrripPolicy, TOptPolicy>;
