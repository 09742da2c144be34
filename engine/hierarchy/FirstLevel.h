#pragma once
// The processor's side of a hierarchy of caches: one cache, L1, or a first level split into L1I,
// which takes a trace's instruction fetches, and L1D, which takes its loads and stores.
//
//   trace ──IsInstruction──> L1I (TCacheModel over the trace's fetches)  ──┐
//         └──── otherwise ──> L1D (TCacheModel over its loads and stores) ──┴──> the level below
//
// Each half is a model of one cache over its own part of the trace, so that each keeps its
// records, history and undo as a single cache does. The halves run in the trace's order, a run of
// accesses of one kind at a time, so that what they send below reaches the next level in the
// processor's order. The processor's access n is the trace's n-th, and the trace says which half
// took it. A split first level copies its halves' parts out of a trace loaded whole.

#include "hierarchy/HierarchySettings.h"
#include "model/CacheModel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TFirstLevel {
public:
  // Throws TSettingsRejected for a split first level without a trace loaded whole.
  TFirstLevel(const THierarchySettings &settings, TModelOptions options);

  // 1 or 2. When split, cache 0 is L1I and cache 1 L1D.
  std::size_t CacheCount() const { return Instructions ? 2 : 1; }
  const TCacheModel &Cache(std::size_t cache) const {
    return cache + 1 < CacheCount() ? *Instructions : *Data;
  }
  // L1, or L1D.
  const TCacheModel &DataCache() const { return *Data; }
  TCacheModel &DataCache() { return *Data; }
  TExplanation Explanation() const { return Data->Explanation(); }

  // The processor's accesses begun (the one under way included) and completed: both halves'.
  std::int64_t Addresses() const {
    return Instructions ? Instructions->Addresses() + Data->Addresses() : Data->Addresses();
  }
  std::int64_t CompletedAccesses() const {
    return Instructions ? Instructions->CompletedAccesses() + Data->CompletedAccesses()
                        : Data->CompletedAccesses();
  }
  bool TraceEnded() const;
  // The settings of the cache whose access is under way, which sends the transfers below.
  const TSimSettings &Settings() const { return Sender->Settings(); }

  // As TCacheModel's RunAccesses, over the processor's accesses.
  std::int64_t RunAccesses(std::int64_t count);
  std::int64_t RunAccesses(std::int64_t count, TTransferSink &below);

  // The cache that took the last completed access, and that cache's own number for it.
  // Precondition: CompletedAccesses() >= 1.
  struct TTaken {
    std::size_t Cache = 0;
    std::int64_t Number = 0;
  };
  TTaken LastTaken() const;
  TCacheModel &Taking(const TTaken &taken) {
    return taken.Cache + 1 < CacheCount() ? *Instructions : *Data;
  }

  // The processor's oldest access that a cache still keeps, with every access after it: the
  // accesses before it can no longer be taken back.
  std::int64_t FirstAccessNumber() const;

private:
  std::int64_t Run(std::int64_t count, TTransferSink *below);

  std::unique_ptr<TCacheModel> Data;
  std::unique_ptr<TCacheModel> Instructions; // null for a first level that is not split
  const TCacheModel *Sender = nullptr;       // the cache that ran last
  // When split, for each half the processor's number (from 1) of each of its accesses in turn,
  // increasing: together they give the order of the kinds.
  std::vector<std::int64_t> InstructionNumbers, DataNumbers;
};
