// The engine run side by side with the plain literal model over many random configurations: after
// every half-step both must agree on everything they hold, and the engine's invariants must hold.

#include "LiteralCacheModel.h"
#include "base/Random.h"
#include "model/CacheModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Together the shards cover 8 * 40 = 320 configurations, numbered 0 to 319; each shard is a test
// of its own.
constexpr int ShardCount = 8;
constexpr int ConfigsPerShard = 40;

// The name tables are indexed by the enum values, so their entries must stand in the order of the
// enumerators. The assertion catches a replacement policy added without a name, but not two names
// exchanged.
std::string Describe(const TSimSettings &s) {
  static const char *const organizations[] = {"direct", "associative", "set-associative"};
  static const char *const replacements[] = {"random", "FIFO",  "fewest-uses", "LRU",
                                             "PLRU",   "SRRIP", "OPT"};
  static_assert(std::size(replacements) == ReplacementCount);
  static const char *const patterns[] = {"random", "sequential", "segment"};
  std::ostringstream out;
  out << organizations[s.Organization] << " " << replacements[s.Replacement] << " "
      << (s.WriteHit == mpWriteBack ? "write-back" : "write-through") << " "
      << (s.WriteMiss == mpWriteAround ? "write-around" : "write-allocate") << " "
      << patterns[s.AddressPattern] << " addresses; cache " << s.CacheSize << ", block "
      << s.BlockSize << ", memory " << s.MemorySize << ", word " << s.WordSize << ", bus "
      << s.LineWidth << ", sets " << s.Sets << ", segments up to " << s.MaxSegSize << ", writes "
      << s.WritePercent << "%";
  return out.str();
}

// Random valid settings, weighted towards small caches (so ranges fill up and replacements
// happen), the smallest memory (so addresses wrap and blocks conflict), and the extremes of the
// write share.
TSimSettings RandomSettings(std::mt19937 &rng) {
  // Both bounds are inclusive, so pick(0, 99) gives a hundred equally likely values and the bands
  // below can be read as percentages.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Draws whole configurations until one passes CheckSettings, so the single draws need not
  // respect every rule that ties the settings together. A rejected one is dropped entirely and the
  // generator simply runs on, which keeps the result a function of the seed.
  for (;;) {
    TSimSettings s;
    s.Organization = TOrganization(pick(0, OrganizationCount - 1));
    s.Replacement = TReplacement(pick(0, ReplacementCount - 1));
    s.WriteHit = TWriteHitPolicy(pick(0, WriteHitPolicyCount - 1));
    s.WriteMiss = TWriteMissPolicy(pick(0, WriteMissPolicyCount - 1));
    s.AddressPattern = TAddressPattern(pick(0, AddressPatternCount - 1));
    // Six times in ten the memory is 2^18 = 262144 bytes; otherwise the exponent is drawn from 18
    // to 28.
    const int memoryLog = pick(0, 9) < 6 ? 18 : pick(18, 28);
    const int band = pick(0, 99);
    // The exponent of the block count: 8% of the draws give a single block, 30% give 2 to 16, 32%
    // give 32 to 256, 24% give 512 to 4096 and 6% give 8192 to 65536.
    const int blockCountLog = band < 8    ? 0
                              : band < 38 ? pick(1, 4)
                              : band < 70 ? pick(5, 8)
                              : band < 94 ? pick(9, 12)
                                          : pick(13, 16);
    const int blockLog = pick(4, 14);
    s.MemorySize = 1u << memoryLog;
    s.BlockSize = 1u << blockLog;
    // Adding the exponents multiplies block size by block count. The largest sum is 14 + 16 = 30,
    // so the shift stays within 32 bits.
    s.CacheSize = 1u << (blockLog + blockCountLog);
    // A word is at most 32 bytes and no larger than its block: with blocks of 16 bytes the
    // exponent stops at 4.
    s.WordSize = 1u << pick(0, std::min(5, blockLog));
    s.LineWidth = 1u << pick(0, blockLog);
    const int setsBand = pick(0, 4);
    // One draw in five takes as many sets as there are blocks, held between 2 and 16; one takes
    // any power of two from 2 up to the block count; the other three take 2 to 16. The inner max
    // keeps the range of pick valid for a cache of one block, where blockCountLog is 0.
    s.Sets = setsBand == 0   ? std::min(16u, std::max(2u, s.CacheSize / s.BlockSize))
             : setsBand == 1 ? 1u << pick(1, std::max(1, blockCountLog)) // up to one way a set
                             : 1u << pick(1, 4);
    s.MaxSegSize = 1u << pick(10, 18);
    const int share = pick(0, 9);
    // A fifth of the draws have no writes at all, a fifth have nothing but writes, and the rest
    // spread over the whole range.
    s.WritePercent = share < 2 ? 0 : share < 4 ? 100 : pick(0, 100);
    if (!CheckSettings(s)) return s;
  }
}

// Collects the first difference between engine and literal model; formats only that one.
class Differences {
public:
  // Returns before any formatting when the values agree, which matters because this runs for many
  // fields after every half-step. The unary plus promotes byte-sized values to int, so that they
  // print as numbers and not as characters.
  template <class A, class B> void Check(const char *what, const A &engine, const B &literal) {
    if (Found || engine == literal) return;
    std::ostringstream out;
    out << what << ": engine " << +engine << ", literal " << +literal;
    Report(out.str());
  }
  // Only the first report is kept. Callers can therefore put a general message after the specific
  // checks, and it shows up only when none of those has spoken.
  void Report(const std::string &what) {
    if (Found) return;
    Found = true;
    Text = what;
  }
  // Adds to the text whether or not something was found, so callers ask Any first; otherwise a
  // text would stand without a difference.
  void Append(const std::string &more) { Text += more; }
  bool Any() const { return Found; }
  const std::string &Str() const { return Text; }

private:
  bool Found = false;
  std::string Text;
};

template <class List> std::string Join(const List &values) {
  std::ostringstream out;
  for (const auto v : values)
    out << +v << " ";
  return out.str();
}

// A list of the engine's policy view against the literal model's, by range.
template <class A, class B>
void CompareList(Differences &d, const char *name, std::uint32_t range, const A &engine,
                 const B &literal) {
  // The form of std::equal with both ends also compares the lengths, so a list that is merely a
  // prefix of the other counts as different.
  if (d.Any() || std::equal(engine.begin(), engine.end(), literal.begin(), literal.end())) return;
  d.Report(std::string(name) + " of range " + std::to_string(range) + ": engine " + Join(engine) +
           "; literal " + Join(literal));
}

// What each policy keeps, range by range.
void ComparePolicy(Differences &d, const TCacheModel &e, const TLiteralCacheModel &o) {
  // The address r << BlockBits is that of block number r, which is how the engine is asked for one
  // range after another. The loop stops at the first range that differs.
  for (std::uint32_t r = 0; r < o.RangeCount && !d.Any(); ++r) {
    const TPolicyState p = e.PolicyState(r << e.BlockBits()); // block r lies in range r
    const std::uint32_t first = r * o.SlotsPerRange;
    switch (e.Settings().Replacement) {
    case rpFIFO:
      CompareList(d, "FIFO queue", r, p.FifoOrder, o.Queues[r]);
      break;
    case rpOPT: {
      // The expected list is built from the literal model's slots up to the first empty one, in
      // slot order. A negative answer of NextUseOf means no further use and becomes NoNextUse; any
      // other is raised by one to match the engine's numbering, so 0 is compared as 1.
      std::vector<std::int64_t> uses;
      for (std::uint32_t i = first; i < first + o.SlotsPerRange && o.Blocks[i].Valid; ++i) {
        const std::int64_t next = o.NextUseOf(o.Blocks[i].Address);
        uses.push_back(next < 0 ? TPolicyState::NoNextUse : next + 1);
      }
      CompareList(d, "next uses", r, p.NextUse, uses);
      break;
    }
    case rpLRU: {
      // The literal model keeps only a time of last use for each slot. Sorting the valid slots by
      // it, latest first, gives the order the engine has to hold explicitly.
      std::vector<std::int32_t> order;
      for (std::uint32_t i = first; i < first + o.SlotsPerRange; ++i)
        if (o.Blocks[i].Valid) order.push_back(static_cast<std::int32_t>(i));
      std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return o.LastUse[static_cast<std::size_t>(a)] > o.LastUse[static_cast<std::size_t>(b)];
      });
      CompareList(d, "recency order", r, p.RecencyOrder, order);
      break;
    }
    case rpPLRU:
      CompareList(d, "tree bits", r, p.TreeBits, o.TreeBits[r]);
      break;
    case rpSRRIP:
      // The literal values lie in one flat table for all ranges, so the range's part is cut out
      // first: with 4 slots per range, range 2 is entries 8 to 11.
      CompareList(d, "re-reference values", r, p.Rrpv,
                  std::vector<std::uint8_t>(o.Rrpv.begin() + first,
                                            o.Rrpv.begin() + first + o.SlotsPerRange));
      break;
    // The remaining policies have no list to compare here; the use counts that rpLFU goes by are
    // compared slot by slot in FirstDifference.
    default:
      break;
    }
  }
}

// Compares the counters and the state of the current access first, then the slots, then the
// policy's lists, and returns the first difference as text, or an empty string when the models
// agree. The engine's value comes first in each check, as the message names them in that order.
std::string FirstDifference(const TCacheModel &e, const TLiteralCacheModel &o) {
  Differences d;
  d.Check("CurAddress", e.CurAddress(), o.CurAddress);
  d.Check("Phase", static_cast<int>(e.Phase()), static_cast<int>(o.Phase));
  d.Check("BlockCount", e.BlockCount(), o.BlockCount);
  d.Check("BlockBits", e.BlockBits(), o.BlockBits);
  d.Check("WordBits", e.WordBits(), o.WordBits);
  d.Check("SegStart", e.SegStart(), o.SegStart);
  d.Check("SegSize", e.SegSize(), o.SegSize);
  d.Check("Addresses", e.Addresses(), o.Addresses);
  d.Check("WriteAccesses", e.WriteAccesses(), o.WriteAccesses);
  d.Check("Hits", e.Hits(), o.Hits);
  d.Check("CacheAccesses", e.CacheAccesses(), o.CacheAccesses);
  d.Check("MemAccesses", e.MemAccesses(), o.MemAccesses);
  d.Check("CurBlock", e.CurBlock(), o.CurBlock);
  d.Check("TransfersPerBlock", e.TransfersPerBlock(), o.TransfersPerBlock);
  d.Check("PrevSet", e.PrevSet(), o.PrevSet);
  d.Check("CurSet", e.CurSet(), o.CurSet);
  d.Check("IsHit", e.IsHit(), o.IsHit);
  d.Check("IsWrite", e.IsWrite(), o.IsWrite);
  d.Check("VictimDirty", e.VictimDirty(), o.VictimDirty);
  d.Check("FetchPending", e.FetchPending(), o.FetchPending);
  // Beside a plain pair of times, the second call takes a negative time and the largest 32-bit
  // one, so that both models must also agree on sign and on large intermediate values.
  d.Check("AverageAccessTime(10, 100)", e.AverageAccessTime(10, 100), o.AverageAccessTime(10, 100));
  d.Check("AverageAccessTime(-7, 2147483647)", e.AverageAccessTime(-7, 2147483647),
          o.AverageAccessTime(-7, 2147483647));
  // Before the first address there is nothing to take a ratio of, so the comparison waits for one.
  if (e.Addresses() > 0) d.Check("HitRatio", e.HitRatio(), o.HitRatio());

  const std::vector<TCacheBlock> &blocks = e.Blocks();
  // Must come before the loop: if the sizes differ, Any is already true and the loop never indexes
  // the literal table beyond its end.
  d.Check("number of slots", blocks.size(), o.Blocks.size());
  for (std::size_t i = 0; i < blocks.size() && !d.Any(); ++i) {
    const TCacheBlock &a = blocks[i];
    const TLiteralBlock &b = o.Blocks[i];
    // The address of an empty slot carries no meaning and may differ between the models; uses and
    // the dirty flag must agree even there.
    const bool same = a.Valid == b.Valid && (!a.Valid || a.Address == b.Address) &&
                      a.Uses == b.Uses && a.Dirty == b.Dirty;
    if (same) continue; // the common case, kept cheap: this runs for every slot and half-step
    d.Check("Valid", a.Valid, b.Valid);
    if (a.Valid) d.Check("Address", a.Address, b.Address);
    d.Check("Uses", a.Uses, b.Uses);
    d.Check("Dirty", a.Dirty, b.Dirty);
    if (d.Any()) d.Append(" (slot " + std::to_string(i) + ")");
  }
  ComparePolicy(d, e, o);
  return d.Str();
}

const char *KindName(TStepKind kind) {
  switch (kind) {
  case skLookup:
    return "look-up";
  case skHitTransfer:
    return "hit transfer";
  case skWriteBack:
    return "write-back";
  case skMissTransfer:
    return "miss transfer";
  }
  return "unknown";
}

// Every field of two half-steps' results, named where they differ.
void CompareResults(Differences &d, const TStepResult &e, const TStepResult &o) {
  // Equal results leave at once. Past this point something differs, and the checks below only find
  // out what to call it.
  if (e == o) return;
  d.Check("result Kind", e.Kind, o.Kind);
  d.Check("result NewSegment", e.NewSegment, o.NewSegment);
  d.Check("result SegmentStart", e.SegmentStart, o.SegmentStart);
  d.Check("result SegmentSize", e.SegmentSize, o.SegmentSize);
  d.Check("result VictimAddress", e.VictimAddress, o.VictimAddress);
  d.Check("result Address", e.Address, o.Address);
  d.Check("result Slot", e.Slot, o.Slot);
  d.Check("result IsWrite", e.IsWrite, o.IsWrite);
  d.Check("result IsHit", e.IsHit, o.IsHit);
  d.Check("result PrevAddress", e.PrevAddress, o.PrevAddress);
  d.Check("result PrevSlot", e.PrevSlot, o.PrevSlot);
  d.Check("result WordToMemory", e.WordToMemory, o.WordToMemory);
  d.Check("result BlockToMemory", e.BlockToMemory, o.BlockToMemory);
  d.Check("result BlockFromMemory", e.BlockFromMemory, o.BlockFromMemory);
  d.Check("result Placed", e.Placed, o.Placed);
  d.Check("result SetMoves", e.SetMoves, o.SetMoves);
  d.Check("result PrevSet", e.PrevSet, o.PrevSet);
  d.Check("result CurSet", e.CurSet, o.CurSet);
  // Reached without an earlier report only if the comparison of whole results sees a field that
  // has no check above. It keeps a field added to TStepResult from differing unnoticed.
  d.Report("the results differ in a field not compared here");
  if (d.Any()) d.Append(" (" + std::string(KindName(e.Kind)) + " half-step)");
}

// The invariants of the model, checked on the engine alone.
class InvariantChecker {
public:
  // Returns a description of the first invariant found broken, or an empty string if all hold. The
  // object is kept for a whole run so that its buffers are reused, since this is called after
  // every half-step.
  std::string Broken(const TCacheModel &m) {
    if (m.CacheAccesses() != m.Hits()) return "CacheAccesses differs from Hits";
    const std::vector<TCacheBlock> &blocks = m.Blocks();
    const TSimSettings &s = m.Settings();
    // Slots of a set lie side by side, so dividing a slot by the ways gives its set: with 128
    // slots and 4 sets there are 32 ways, and slot 96 belongs to set 3. The value for the other
    // organisations is a placeholder that no check reads.
    const std::uint32_t ways = s.Organization == orSetAssociative ? m.BlockCount() / s.Sets : 1;
    ValidAddresses.clear();
    for (std::uint32_t i = 0; i < m.BlockCount(); ++i) {
      const TCacheBlock &b = blocks[i];
      if (!b.Valid) {
        if (b.Dirty) return "slot " + std::to_string(i) + " is dirty but not valid";
        continue;
      }
      ValidAddresses.push_back(b.Address);
      const std::uint32_t blockNumber = b.Address >> m.BlockBits();
      // Shifting down and up again clears the offset bits, so the result equals the address only
      // if it was the start of a block.
      if (blockNumber << m.BlockBits() != b.Address)
        return "slot " + std::to_string(i) + " holds an address with offset bits";
      if (s.Organization == orDirect && blockNumber % m.BlockCount() != i)
        return "slot " + std::to_string(i) + " holds a block mapped elsewhere";
      if (s.Organization == orSetAssociative && blockNumber % s.Sets != i / ways)
        return "slot " + std::to_string(i) + " holds a block of another set";
    }
    if (!AllDistinct(ValidAddresses)) return "a block address is held by two valid slots";

    // The orders a policy keeps hold each Valid slot of their range exactly once, and the next
    // victim of a full range lies in it.
    const std::uint32_t rangeCount = s.Organization == orSetAssociative ? s.Sets : 1;
    // Direct mapping is left out because the address alone fixes the slot there, which the loop
    // above has checked.
    for (std::uint32_t r = 0; r < rangeCount && s.Organization != orDirect; ++r) {
      const TPolicyState p = m.PolicyState(r << m.BlockBits());
      const std::vector<std::int32_t> &order =
          s.Replacement == rpFIFO ? p.FifoOrder : p.RecencyOrder;
      if (s.Replacement == rpFIFO || s.Replacement == rpLRU) {
        Queued.assign(p.SlotCount, false);
        std::uint32_t validCount = 0;
        for (std::uint32_t i = p.FirstSlot; i < p.FirstSlot + p.SlotCount; ++i)
          validCount += blocks[i].Valid;
        for (const std::int32_t slot : order) {
          // Computed in signed 64 bits so that a slot before the range gives a negative offset
          // instead of wrapping round. The range test stands first in the condition below and
          // guards the indexing of blocks and Queued after it.
          const std::int64_t offset = std::int64_t{slot} - p.FirstSlot;
          if (offset < 0 || offset >= p.SlotCount ||
              !blocks[static_cast<std::size_t>(slot)].Valid ||
              Queued[static_cast<std::size_t>(offset)])
            return "the order of range " + std::to_string(r) + " holds slot " +
                   std::to_string(slot) + " that is outside it, empty, or there twice";
          Queued[static_cast<std::size_t>(offset)] = true;
        }
        // The entries are known by now to be valid slots of the range without repetition, so an
        // equal count proves that no valid slot is missing.
        if (order.size() != validCount)
          return "the order of range " + std::to_string(r) + " misses a valid slot";
      }
      // With random replacement among more than two slots, NextSlot is not held to the range; with
      // one or two slots it is checked like that of the other policies. A range with an empty slot
      // is exempt too, as nothing need be replaced there.
      const bool drawn = s.Replacement == rpRandom && p.SlotCount > 2;
      if (!p.NextIsEmpty && !drawn &&
          (p.NextSlot < static_cast<std::int64_t>(p.FirstSlot) ||
           p.NextSlot >= std::int64_t{p.FirstSlot} + p.SlotCount))
        return "the next victim of range " + std::to_string(r) + " lies outside it";
    }
    return {};
  }

private:
  // Whether the values are distinct, in linear time: a hash set that is emptied by starting a new
  // generation instead of clearing its buckets.
  bool AllDistinct(const std::vector<std::uint32_t> &values) {
    // A power of two lets a mask stand in for the modulo, and at least twice as many buckets as
    // values means that every probe meets a free one and ends.
    std::size_t size = 16;
    while (size < 2 * values.size())
      size *= 2;
    if (Buckets.size() != size) Buckets.assign(size, 0);
    // Raised before use, so the first generation is 1 and the zeroed buckets of a new table count
    // as free.
    ++Generation;
    const std::uint64_t stamp = std::uint64_t{Generation} << 32;
    for (std::uint32_t v : values) {
      // Block addresses have zeros in their low bits, so the bucket is taken from higher bits of
      // the product, where the multiplication has mixed the address in.
      std::size_t b = (v * 0x9E3779B97F4A7C15ull >> 20) & (size - 1);
      // A bucket stamped with another generation counts as free, whatever value it still holds.
      // Within the current one, linear probing passes the colliding values and meets an equal one
      // before it reaches a free bucket.
      for (; (Buckets[b] >> 32) == Generation; b = (b + 1) & (size - 1))
        if (static_cast<std::uint32_t>(Buckets[b]) == v) return false;
      Buckets[b] = stamp | v;
    }
    return true;
  }

  std::vector<std::uint32_t> ValidAddresses;
  std::vector<bool> Queued;
  std::vector<std::uint64_t> Buckets; // generation << 32 | value
  std::uint32_t Generation = 0;
};

// Runs both models side by side; reports the first difference or broken invariant.
void RunSideBySide(const TSimSettings &s, std::uint32_t seed, int halfSteps) {
  // Goes into every failure message, so that a failing run can be repeated from its settings and
  // its random state.
  const std::string config = Describe(s) + "; random state " + std::to_string(seed);
  SetRandomState(seed);
  // The exercises' limits hold every configuration here, the windows' among them.
  TCacheModel engine(s, TModelOptions{.Limits = TLimits::Exercises});
  TLiteralCacheModel literal(s);
  InvariantChecker invariants;
  // Compared once before the first half-step, so that a difference made by the constructors is not
  // blamed on a step.
  std::string difference = FirstDifference(engine, literal);
  ASSERT_EQ(difference, "") << config << ", as built";

  for (int step = 1; step <= halfSteps; ++step) {
    // Both models draw from the same global random source. The engine runs first, then the state
    // is put back so that the literal model sees the same draws. The two states afterwards must
    // match as well, which catches a model that draws too often or too rarely even while the
    // results still agree; the next half-step goes on from there.
    const std::uint32_t before = RandomState();
    const TStepResult engineResult = engine.HalfStep();
    const std::uint32_t engineAfter = RandomState();
    SetRandomState(before);
    const TStepResult literalResult = literal.HalfStep();
    const std::uint32_t literalAfter = RandomState();

    Differences d;
    CompareResults(d, engineResult, literalResult);
    d.Check("random state", engineAfter, literalAfter);
    // The full comparison runs only when the half-step's results and the random state agree, and
    // the invariants only when the models do. The message thus names the most direct symptom.
    difference = d.Any() ? d.Str() : FirstDifference(engine, literal);
    if (difference.empty()) difference = invariants.Broken(engine);
    ASSERT_EQ(difference, "") << config << ", half-step " << step;
  }
}

// Half-steps for a cache of blockCount slots: the literal model scans the whole table at every
// look-up, so large tables get fewer steps to keep the run short in a sanitizer build; one
// configuration in eight runs four times as long.
int HalfStepsFor(std::uint32_t blockCount, int configIndex) {
  // For 128 slots this gives 1000000 / 178 = 5617 half-steps. One slot would give 19607 and is cut
  // to 10000; 4096 slots would give 241 and are raised to 1000.
  const int steps =
      static_cast<int>(std::clamp<std::uint64_t>(1000000 / (blockCount + 50), 1000, 10000));
  return configIndex % 8 == 0 ? 4 * steps : steps;
}

class Differential : public ::testing::TestWithParam<int> {};

TEST_P(Differential, EngineAgreesWithTheLiteralModel) {
  const int shard = GetParam();
  for (int i = 0; i < ConfigsPerShard; ++i) {
    // Numbers run on across the shards: shard 2 has configurations 80 to 119.
    const int configIndex = shard * ConfigsPerShard + i;
    // The seed depends on nothing but the configuration's number, so one configuration can be
    // repeated without running those before it. The multiplication wraps in 32 bits, and as the
    // factor is odd, different numbers keep different seeds. The distributions in RandomSettings
    // are not fixed by the standard, so another standard library may draw other settings from the
    // same seed.
    std::mt19937 rng(static_cast<std::uint32_t>(configIndex) * 2654435761u + 17u);
    const TSimSettings s = RandomSettings(rng);
    const auto seed = static_cast<std::uint32_t>(rng());
    SCOPED_TRACE(::testing::Message() << "configuration " << configIndex);
    RunSideBySide(s, seed, HalfStepsFor(s.CacheSize / s.BlockSize, configIndex));
    // A failed ASSERT leaves only RunSideBySide, so the loop has to ask for it and stop by itself.
    if (HasFatalFailure()) return;
  }
}

// The end of Range is exclusive: the shards are 0 to ShardCount - 1.
INSTANTIATE_TEST_SUITE_P(Shards, Differential, ::testing::Range(0, ShardCount));

// Hand-picked corners that random settings reach rarely: a single slot, one way per set, the
// largest table, and segments in the smallest memory with the largest segment bound; then the
// exercises' caches of a few blocks, down to two blocks of one word, under every organisation and
// policy.
TEST(DifferentialCorners, EngineAgreesWithTheLiteralModel) {
  struct Corner {
    TOrganization organization;
    TReplacement replacement;
    TAddressPattern pattern;
    std::uint32_t cacheSize, blockSize, wordSize, sets, maxSegSize;
    int halfSteps;
  };
  // The step counts are set by hand against the table size: 1048576 / 16 = 65536 slots get 600
  // half-steps, while the caches of 1 to 32 slots get 20000 or 40000. With 1024 / 64 = 16 blocks
  // in 16 sets, each set has a single way.
  std::vector<Corner> corners = {
      {orAssociative, rpLFU, apRandom, 1024, 1024, 4, 2, 1024, 20000},
      {orAssociative, rpRandom, apSegment, 1024, 1024, 32, 2, 262144, 20000},
      {orSetAssociative, rpFIFO, apRandom, 1024, 64, 1, 16, 1024, 40000},
      {orSetAssociative, rpLFU, apSegment, 1024, 64, 4, 16, 262144, 40000},
      {orSetAssociative, rpRandom, apRandom, 2048, 64, 8, 16, 1024, 40000},
      {orSetAssociative, rpLFU, apRandom, 262144, 16, 4, 16, 1024, 2000},
      {orAssociative, rpFIFO, apSequential, 1048576, 16, 16, 2, 1024, 600},
      {orDirect, rpFIFO, apSegment, 262144, 16, 16, 2, 262144, 2000},
      {orAssociative, rpLRU, apRandom, 1024, 1024, 4, 2, 1024, 20000},
      {orSetAssociative, rpPLRU, apRandom, 1024, 64, 1, 16, 1024, 40000},
      {orSetAssociative, rpSRRIP, apSegment, 262144, 16, 4, 16, 262144, 2000},
      {orAssociative, rpPLRU, apSequential, 1048576, 16, 16, 2, 1024, 600},
  };
  struct ExerciseSize {
    std::uint32_t cacheSize, blockSize, wordSize, sets;
  };
  // The set counts leave one way for the two-block cache (2 blocks, 2 sets), two ways for the next
  // two sizes and four for the last (8 blocks, 2 sets).
  const ExerciseSize exerciseSizes[] = {
      {2, 1, 1, 2},  // two blocks of one byte-wide word
      {8, 2, 2, 2},  // four blocks of one 2-byte word
      {32, 4, 4, 4}, // the textbook's eight blocks of one 4-byte word
      {32, 4, 1, 2}, // eight blocks of four bytes, addressed by the byte
  };
  // Crosses every size with every organisation and policy. The address pattern alternates with the
  // policy's number instead of being crossed too, which halves the runs while both patterns still
  // occur for each size.
  for (const ExerciseSize &size : exerciseSizes)
    for (int organization = 0; organization < OrganizationCount; ++organization)
      for (int replacement = 0; replacement < ReplacementCount; ++replacement)
        corners.push_back({TOrganization(organization), TReplacement(replacement),
                           replacement % 2 == 0 ? apRandom : apSegment, size.cacheSize,
                           size.blockSize, size.wordSize, size.sets, 1024, 3000});
  for (const Corner &c : corners) {
    for (TWriteHitPolicy writeHit : {mpWriteThrough, mpWriteBack}) {
      TSimSettings s;
      s.Organization = c.organization;
      s.Replacement = c.replacement;
      s.AddressPattern = c.pattern;
      s.CacheSize = c.cacheSize;
      s.BlockSize = c.blockSize;
      s.WordSize = c.wordSize;
      // The bus is as wide as the block here; narrower ones are left to the random settings.
      s.LineWidth = c.blockSize;
      s.Sets = c.sets;
      s.MaxSegSize = c.maxSegSize;
      // The memory is the smallest one unless the cache is larger: the 1048576-byte caches get a
      // memory of their own size.
      s.MemorySize = std::max<std::uint32_t>(262144, c.cacheSize);
      s.WriteHit = writeHit;
      s.WritePercent = 40;
      // The random state follows from the cache size, so both write-hit policies of a corner start
      // from the same one.
      RunSideBySide(s, 2024u + c.cacheSize, c.halfSteps);
      if (HasFatalFailure()) return;
    }
  }
}

} // namespace
