#pragma once
// The settings of one simulation: every choice the user makes in the settings window, with the
// defaults the program starts from and the limits the settings window keeps.

#include <cstdint>
#include <optional>
#include <string>

// Each enumeration has its count beside it: tables and tests loop up to it, so a value added
// at the end is never left out.
enum TOrganization : std::uint8_t { orDirect, orAssociative, orSetAssociative };
inline constexpr int OrganizationCount = 3;
// The first three are the program's original policies, in their original order (files and
// windows number them so); rpLFU replaces the slot with the fewest uses since the start. The
// others follow: rpLRU the slot referenced longest ago, rpPLRU a tree of bits that approximates
// it, rpSRRIP re-reference prediction with two bits per slot, rpOPT the block used furthest in
// the future (the bound no policy beats).
enum TReplacement : std::uint8_t { rpRandom, rpFIFO, rpLFU, rpLRU, rpPLRU, rpSRRIP, rpOPT };
inline constexpr int ReplacementCount = 7;
enum TWriteHitPolicy : std::uint8_t { mpWriteThrough, mpWriteBack };
inline constexpr int WriteHitPolicyCount = 2;
enum TWriteMissPolicy : std::uint8_t { mpWriteAllocate, mpWriteAround };
inline constexpr int WriteMissPolicyCount = 2;
enum TAddressPattern : std::uint8_t { apRandom, apSequential, apSegment };
inline constexpr int AddressPatternCount = 3;
enum TRunMode : std::uint8_t { rmStep, rmAutoStep, rmAnimated, rmBatch };
inline constexpr int RunModeCount = 4;

// Limits of the settings, both ends inclusive. Sizes are in bytes and are powers of two.
namespace SettingsLimits {
inline constexpr std::uint32_t MinCacheSize = 1024, MaxCacheSize = 1048576;
inline constexpr std::uint32_t MinMemorySize = 262144, MaxMemorySize = 268435456;
inline constexpr std::uint32_t MinBlockSize = 16, MaxBlockSize = 16384;
inline constexpr std::uint32_t MinWordSize = 1, MaxWordSize = 32;
inline constexpr std::uint32_t MinLineWidth = 1, MaxLineWidth = 16384;
// MaxSets is what the settings and simulation windows show and step to; a model takes any number
// of sets up to its block count, at most MaxModelSets (the largest cache of the smallest blocks).
inline constexpr std::uint32_t MinSets = 2, MaxSets = 16;
inline constexpr std::uint32_t MaxModelSets = MaxCacheSize / MinBlockSize;
// Ways asked for in place of the sets: 1 and the block count are accepted here and refused by
// CheckSettings with the organisation that they mean.
inline constexpr std::uint32_t MinWays = 1, MaxWays = MaxCacheSize / MinBlockSize;
inline constexpr std::uint32_t MinMaxSegSize = 1024, MaxMaxSegSize = 262144;
inline constexpr std::int32_t MinWritePercent = 0, MaxWritePercent = 100;
inline constexpr std::int32_t MinStepInterval = 10, MaxStepInterval = 10000;
inline constexpr std::int32_t MinAddressCount = 1000, MaxAddressCount = 1000000;
// Exercises take caches of a few blocks and a block as small as a word: down to a cache of two
// bytes and a block of one. Every other limit is the windows'.
inline constexpr std::uint32_t ExerciseMinCacheSize = 2, ExerciseMinBlockSize = 1;
// At most the blocks of the largest cache and of the largest memory in the windows' smallest
// block, under either limits: whatever is sized by blocks (per-block records, PLRU trees, set
// indexes, the miss classifier's shadow) holds the exercises' small blocks unchanged.
inline constexpr std::uint32_t MaxCacheBlocks = MaxCacheSize / MinBlockSize;   // 65536
inline constexpr std::uint32_t MaxMemoryBlocks = MaxMemorySize / MinBlockSize; // 16777216
} // namespace SettingsLimits

// Which limits a record is held to: the settings, simulation and comparison windows keep those
// of SettingsLimits; the command line and the hierarchy also take the exercises' small caches and
// blocks.
enum class TLimits : std::uint8_t { Windows, Exercises };

// Invariants kept by the settings window (and checked by CheckSettings before a model is built):
// the seven sizes are powers of two within their limits, BlockSize <= CacheSize <= MemorySize,
// WordSize <= BlockSize, LineWidth <= BlockSize, the three numbers within their limits, and in the
// set-associative organisation Sets <= CacheSize / BlockSize. WordSize <= LineWidth is not
// required. The step rules that keep the sizes so are in SettingsRules.h. The windows keep Sets
// to MaxSets; CheckSettings, for a model, to MaxModelSets.
struct TSimSettings {
  TOrganization Organization = orAssociative;
  TReplacement Replacement = rpFIFO;
  TWriteHitPolicy WriteHit = mpWriteThrough;
  TWriteMissPolicy WriteMiss = mpWriteAllocate;
  TAddressPattern AddressPattern = apSequential;
  TRunMode RunMode = rmAnimated;
  std::uint32_t CacheSize = 2048;
  std::uint32_t MemorySize = 16777216;
  std::uint32_t BlockSize = 16;
  std::uint32_t WordSize = 2;
  std::uint32_t LineWidth = 2;
  std::uint32_t Sets = 2;
  std::uint32_t MaxSegSize = 16384;
  std::int32_t WritePercent = 10;
  std::int32_t StepInterval = 1000; // milliseconds
  std::int32_t AddressCount = 10000;
  std::string MemAccessTime = "100";  // nanoseconds, as typed; converted where used
  std::string CacheAccessTime = "10"; // nanoseconds, as typed; converted where used
  // The ways of a set asked for in place of Sets, by a command line or a comparison; 0 when the
  // sets are given as such, as the windows and files always give them. A set-associative record
  // with ways has Sets = CacheSize / BlockSize / Ways once ResolveWays (Ways.h) has run, and
  // CheckSettings refuses ways that no set-associative cache of its size has.
  std::uint32_t Ways = 0;

  bool operator==(const TSimSettings &) const = default;
};

// Derived quantities. The divisions are unsigned and give 0 when the divisor is the larger.
std::uint32_t CacheBlockCount(const TSimSettings &s);  // CacheSize / BlockSize
std::uint32_t MemoryBlockCount(const TSimSettings &s); // MemorySize / BlockSize
std::uint32_t BlocksPerSet(const TSimSettings &s);     // CacheSize / BlockSize / Sets
std::uint32_t WordsPerTransfer(const TSimSettings &s); // LineWidth / WordSize

enum class TSettingsField : std::uint8_t {
  Organization,
  Replacement,
  WriteHit,
  WriteMiss,
  AddressPattern,
  RunMode,
  CacheSize,
  MemorySize,
  BlockSize,
  WordSize,
  LineWidth,
  Sets,
  MaxSegSize,
  WritePercent,
  StepInterval,
  AddressCount,
  Ways,
};

enum class TSettingsFault : std::uint8_t {
  UnknownValue,       // an enumeration holds a value outside its list
  NotPowerOfTwo,      // a size that must be a power of two is not
  OutOfRange,         // a value lies outside its limits
  LargerThanCache,    // BlockSize > CacheSize
  LargerThanMemory,   // CacheSize > MemorySize
  LargerThanBlock,    // WordSize or LineWidth > BlockSize
  MoreSetsThanBlocks, // set-associative with Sets > CacheSize / BlockSize: a set would have no slot
  // The ways of a set-associative record (Ways != 0):
  WaysOfDirect,       // 1, which is the direct organisation
  WaysOfAssociative,  // the block count, which is the fully associative organisation
  MoreWaysThanBlocks, // more than the block count
  WaysAgainstSets,    // Sets and Ways given both, and Sets * Ways is not the block count
  // Blocks so small that the cache or the memory would hold more of them than MaxCacheBlocks or
  // MaxMemoryBlocks; reported at BlockSize. Only under exercise limits.
  TooManyCacheBlocks,
  TooManyMemoryBlocks,
};

// Why a configuration cannot be simulated: the setting at fault, the kind of fault, and a message
// that names both.
struct TSettingsError {
  TSettingsField Field;
  TSettingsFault Fault;
  std::string Message;
};

// The first limit or relation the settings break, checked in field order, or nothing when a model
// can be built from them under those limits.
std::optional<TSettingsError> CheckSettings(const TSimSettings &s,
                                            TLimits limits = TLimits::Windows);
