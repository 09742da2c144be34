#pragma once
// One level of cache: its slots, the index that finds a block among them, its replacement policy,
// its write policies, its counters as one statistics record and its miss classifier. The
// simulation (Simulation.h) brings it the accesses and keeps, with each access, what the level's
// operations overwrote (TStoredAccess), so that every operation here has its exact undo.
//
// The operations that run at every access (Find, Place, Classify and the prefetches) are templates
// on the step shape (StepShape.h), defined in BlockPlacement.h for the translation units that
// compile the half-step.

#include "explain/AccessHistory.h"
#include "explain/MissClassifier.h"
#include "explain/PolicyState.h"
#include "explain/Statistics.h"
#include "model/BlockIndex.h"
#include "model/CacheBlock.h"
#include "model/Invalidation.h"
#include "model/StepShape.h"
#include "policies/SlotBits.h"
#include "settings/SimSettings.h"
#include "trace/ModelTrace.h"

#include <cstdint>
#include <optional>
#include <vector>

// Invariants while the level exists:
// - a block address is held by at most one Valid slot (a block is placed only after its look-up
//   failed);
// - a slot that is not Valid is not Dirty; only Invalidate empties a slot (a level below evicted
//   its block in an inclusive hierarchy);
// - empty slots are filled lowest first: those Invalidate emptied (FreedSlots), then those never
//   filled, which are the range's last Count - FilledSlots - (its freed slots) slots; without an
//   invalidation the Valid slots of each range are a prefix of it;
// - in orDirect a Valid slot i holds a block whose number mod BlockCount is i; in orSetAssociative
//   a Valid slot of set s holds a block whose number mod Sets is s;
// - a slot that is not Valid holds block address 0 (so that a fill's undo token can stand where a
//   replacement keeps the displaced address; see TStoredAccess);
// - Counters.CacheAccesses == Counters.Hits.
class TCacheLevel {
public:
  // settings outlive the level; they have passed CheckSettings. A trace, when there is one, is the
  // stream that a policy looking ahead (OPT) reads.
  TCacheLevel(TLevel level, const TSimSettings &settings, TExplanation explanation,
              const TModelTrace &trace);
  TCacheLevel(const TCacheLevel &) = delete;
  TCacheLevel &operator=(const TCacheLevel &) = delete;

  const TSimSettings &Settings;
  const std::uint32_t BlockCount; // number of slots, 1 .. 65536, a power of two
  const std::uint8_t BlockBits;   // log2 BlockSize: offset bits inside a block

  const std::vector<TCacheBlock> &Blocks() const { return BlockTable; }
  const TLevelStatistics &Statistics() const { return Counters; }
  // The replacement policy's view of the slots that the block of address maps to. Changes
  // nothing: no draw, no use counted.
  TPolicyState PolicyState(std::uint32_t address) const;

  // The range of slots that a block may take: the whole cache (range 0), the block's set, or in
  // orDirect its mapped slot as a range of one. Sets are aligned runs of WaysPerSet() slots.
  TSlotRange RangeOfBlock(std::uint32_t blockNumber) const {
    return RangeOfBlockIn(Settings.Organization, blockNumber);
  }
  TSlotRange RangeOfSlot(std::uint32_t slot) const {
    return RangeOfSlotIn(Settings.Organization, slot);
  }
  // The same for the organisation given, which the shaped operations know at compile time.
  TSlotRange RangeOfBlockIn(TOrganization organization, std::uint32_t blockNumber) const {
    if (organization != orSetAssociative) return {0, 0, BlockCount};
    const std::uint32_t set = blockNumber & (Settings.Sets - 1);
    return {set, set * WaysPerSet(), WaysPerSet()};
  }
  TSlotRange RangeOfSlotIn(TOrganization organization, std::uint32_t slot) const {
    if (organization != orSetAssociative) return {0, 0, BlockCount};
    const std::uint32_t set = slot >> WayBits;
    return {set, set * WaysPerSet(), WaysPerSet()};
  }
  std::uint32_t WaysPerSet() const { return std::uint32_t{1} << WayBits; }
  // log2 of the slots per set in orSetAssociative (BlockCount / Sets); log2 BlockCount otherwise.
  std::uint8_t WayBitCount() const { return WayBits; }
  // The slot holding a block address, or -1. Precondition: an associative organisation.
  std::int32_t CachedSlot(std::uint32_t blockAddress) const { return Index.Find(blockAddress); }

  // Whether what a look-up reads outgrows the processor's own caches (a large block index or
  // table, a large record of referenced blocks), so that asking for it early saves more than
  // working out what to ask for costs.
  const bool PrefetchPays;

  // An access begins at the level, and is a write or not.
  void CountAccess() { ++Counters.Addresses; }
  void CountWrite(bool isWrite) {
    Counters.Writes += isWrite ? 1 : 0; // no branch: reads and writes come in no order to foresee
  }
  void UncountAccess(bool isWrite) {
    --Counters.Addresses;
    Counters.Writes -= isWrite ? 1 : 0;
  }
  // A block fetched from memory, or a word written to it around or through the level (by: +1, or
  // -1 to take one back).
  void CountMemoryAccess(std::int64_t by) { Counters.MemoryAccesses += by; }

  // The slot holding the block of address, adding one to its Uses and counting a hit; -1 when it
  // is not cached. lastSlot: the slot of the access before, tried first. The policy's undo token
  // of the hit goes into access.
  template <class Shape>
  std::int32_t Find(std::uint32_t address, std::int32_t lastSlot, TStoredAccess &access);
  // Brings the block of address into the level and returns its slot. Precondition: the block is
  // not cached. In orSetAssociative the block's set goes into set (untouched otherwise);
  // victimAddress becomes the block address of a modified block displaced under write-back, else
  // 0, and victimDirty whether there is one. What it overwrote goes into access.
  template <class Shape>
  std::int32_t Place(std::uint32_t address, std::uint16_t &set, std::uint32_t &victimAddress,
                     bool &victimDirty, TStoredAccess &access);
  // The class of the reference to the block of address, counted and kept in access with the
  // classifier's undo record. Precondition: Shape::Classifies.
  template <class Shape>
  void Classify(std::uint32_t address, bool isHit, bool allocates, TStoredAccess &access);
  // A write into a cached block, as a write hit does it and a write miss that places its block:
  // the block is modified under both write-hit policies, and under write-through the word also
  // goes on to memory. The slot's modified flag before it goes into access.
  void WriteWord(std::uint32_t slot, TStoredAccess &access);
  // Under OPT, before each look-up: the stream stands at access number access (from 0) with the
  // generator at position and random (see TOptPolicy::Begin).
  template <class Shape>
  void BeginAccess(std::int64_t access, const TStreamPosition &position, std::uint32_t random);

  // Asks the processor to fetch what the look-up of address reads: the mapped slot or the index
  // bucket, and the classifier's entries. Changes nothing. Always inlined, here and in the parts
  // it calls: the compiler takes a function that only prefetches for one without effect, and
  // drops its calls.
  template <class Shape> [[gnu::always_inline]] void Prefetch(std::uint32_t address) const;
  // Asks for the index entry of the slot that a placement of the block of address will overwrite,
  // when its range is full: its block leaves the index. randomState: the state the placement
  // starts from; returns the state after it (after its draw, for a policy that draws).
  template <class Shape>
  [[gnu::always_inline]] std::uint32_t PrefetchVictim(std::uint32_t address,
                                                      std::uint32_t randomState) const;
  // Asks for the slot that a random replacement in the range of the block of address would take
  // with the draw from randomState.
  template <class Shape>
  [[gnu::always_inline]] void PrefetchDrawnSlot(std::uint32_t address,
                                                std::uint32_t randomState) const;

  // Taking back, each the exact inverse of the operation named, given what it kept in access.
  void UndoFind(std::uint32_t slot, const TStoredAccess &access);
  void UndoPlace(std::uint32_t slot, const TStoredAccess &access);
  void UndoClassify(const TStoredAccess &access);
  void UndoWriteWord(std::uint32_t slot, const TStoredAccess &access);
  // The write into the block that a miss has just placed: before it the block was clean, as every
  // placement leaves it.
  void UndoWriteIntoPlaced(std::uint32_t slot);
  void UndoBeginAccess(std::int64_t access);

  // Empties the slot holding blockAddress, for a level below that evicted the block (an inclusive
  // hierarchy); nothing when the block is not held. The slot's Uses stay, as the fewest-uses rule
  // counts them per slot.
  std::optional<TInvalidation> Invalidate(std::uint32_t blockAddress);
  // Takes Invalidate back, the invalidations of a reference in reverse order.
  void UndoInvalidate(std::uint32_t blockAddress, const TInvalidation &invalidation);
  // The displaced block of the placement kept in access was clean here but modified in a copy
  // above that its eviction invalidated: it is written back all the same (UndoPlace takes it
  // back).
  void CountCarriedWriteBack(TStoredAccess &access);
  // Copies above that this level's evictions invalidated, and misses here on a block that an
  // eviction below had invalidated (by: +1, or -1 to take one back).
  void CountBackInvalidations(std::int64_t by) { Counters.BackInvalidations += by; }
  void CountInvalidatedMiss(std::int64_t by) { Counters.InvalidatedMisses += by; }

  // The miss class kept with an access.
  static TMissClass ClassOf(const TStoredAccess &access) {
    return static_cast<TMissClass>((access.More & TStoredAccess::MClassMask) >>
                                   TStoredAccess::MClassShift);
  }

private:
  const std::uint8_t WayBits;

  // The policy of the settings (the one of the step shape: Shape::Policy). Precondition: an
  // associative organisation.
  template <class P> P &PolicyOf() { return *std::get<std::optional<P>>(Policies); }
  template <class P> const P &PolicyOf() const { return *std::get<std::optional<P>>(Policies); }
  // Calls f(policy) with the level's policy, for what is not compiled per shape.
  template <class F> decltype(auto) WithPolicy(F &&f) const {
    return WithShape([&]<class Shape>() { return f(PolicyOf<typename Shape::Policy>()); });
  }
  template <class F> decltype(auto) WithPolicy(F &&f) {
    return WithShape([&]<class Shape>() { return f(PolicyOf<typename Shape::Policy>()); });
  }
  template <class F> decltype(auto) WithShape(F &&f) const {
    return WithStepShape(Settings.Organization, Settings.Replacement, TExplanation::None,
                         std::forward<F>(f));
  }
  // The slot holding a block number, or -1: what OPT asks of a block whose next use comes into
  // view.
  auto CachedSlotOf() const {
    return [this](std::uint32_t block) { return Index.Find(block << BlockBits); };
  }
  // The lowest freed slot of range, taken out of FreedSlots and marked in access, or
  // neverFilled, the range's first slot never filled, when it has none.
  [[gnu::noinline]] std::uint32_t TakeFreedSlot(const TSlotRange &range, std::uint32_t neverFilled,
                                                TStoredAccess &access);
  template <class Shape> void Fill(std::uint32_t slot, std::uint32_t blockAddress);
  template <class Shape> void Overwrite(std::uint32_t slot, std::uint32_t blockAddress);
  void CountMiss(TMissClass missClass, std::int64_t by);

  std::vector<TCacheBlock> BlockTable;
  TBlockIndex Index; // the two associative organisations only
  // Sees every reference, for the miss classes of the accesses.
  std::optional<TMissClassifier> Classifier; // all but TExplanation::None
  // The replacement policy, in the two associative organisations: the one of Settings.Replacement
  // is built, the others stay empty.
  TPolicies::TAny Policies;
  // Number of Valid slots in the whole cache (orAssociative) or in each set (orSetAssociative):
  // with no freed slot in a range, its first empty slot is first + FilledSlots[range].
  std::vector<std::uint32_t> FilledSlots;
  // The slots Invalidate emptied and no fill has taken since (the associative organisations),
  // and how many there are.
  TSlotBits FreedSlots;
  std::uint32_t FreedSlotCount = 0;
  TLevelStatistics Counters;
};
