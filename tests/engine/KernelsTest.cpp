// The loops of small programs: their first accesses against hand-worked tables, their counts
// against the loops' arithmetic, the matrix product's loop orders ranked as the textbooks rank
// them, and the parameters and sizes they refuse.

#include "trace/Kernels.h"
#include "sweep/Sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// 268435456 bytes. The refusal tests below spell this number in their messages and place arrays
// against this end of memory, so changing it means changing them too.
constexpr std::uint32_t Memory = 1u << 28;

// For texts that must parse. The message after << is evaluated only when the check fails, so
// std::get<std::string> does not throw on a good request. After a failure the last line throws,
// which ends the test.
TKernelRequest Request(std::string_view text) {
  auto parsed = ParseKernelRequest(text);
  EXPECT_TRUE(std::holds_alternative<TKernelRequest>(parsed)) << std::get<std::string>(parsed);
  return std::get<TKernelRequest>(parsed);
}

// A caller that passes its own count may get a trace cut off at that count, so tests that need the
// whole run also check Truncated.
TTrace Make(std::string_view text, std::uint64_t maxAccesses = MaxKernelAccesses) {
  auto made = MakeKernelTrace(Request(text), Memory, maxAccesses);
  EXPECT_TRUE(std::holds_alternative<TTrace>(made)) << std::get<std::string>(made);
  return std::get<TTrace>(std::move(made));
}

// The count is clamped to the trace's length, so a trace that is too short gives a shorter list
// and a failed comparison instead of a read past the end.
std::vector<TTraceAccess> First(const TTrace &trace, std::size_t count) {
  return {trace.Accesses.begin(), trace.Accesses.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                               count, trace.Accesses.size()))};
}

// The second field is IsWrite, so this is a read and the function below makes a write.
constexpr TTraceAccess R(std::uint32_t address) {
  return {address, false};
}
constexpr TTraceAccess W(std::uint32_t address) {
  return {address, true};
}

TEST(Kernels, FirstAccessesFollowTheLoopsByHand) {
  struct TCase {
    std::string_view Request;
    // Just the beginning of the trace for the longer loops; the sum and conflict cases list the
    // whole run. In the first case A[0][1] at 4 goes to B[1][0] at 64 + 16 = 80. For matmul with
    // n=2 a matrix takes 16 bytes, so A, B and C start at 0, 64 and 128; the second step of ijk
    // reads A[0][1] at 4 and B[1][0] at 64 + 8 = 72.
    std::vector<TTraceAccess> First;
  };
  // A 4 × 4 transpose of 4-byte elements: A at 0, B right after it at 64; by blocks of 2 the
  // first block's four pairs, then the next block to the right.
  const TCase cases[] = {
      {"transpose:n=4,block=2,elem=4",
       {R(0), W(64), R(4), W(80), R(16), W(68), R(20), W(84), R(8), W(96), R(12), W(112)}},
      {"transpose:n=4", {R(0), W(64), R(4), W(80), R(8), W(96), R(12), W(112), R(16), W(68)}},
      {"sum:n=16,stride=4,reps=2", {R(0), R(16), R(32), R(48), R(0), R(16), R(32), R(48)}},
      {"sum:n=4,elem=8,base=100", {R(100), R(108), R(116), R(124)}},
      {"conflict:n=3,distance=4096", {R(0), R(4096), R(4), R(4100), R(8), R(4104)}},
      // A at 0, B and C each at the next multiple of 64: reads C, A, B, writes C.
      {"matmul-ijk:n=2", {R(128), R(0), R(64), W(128), R(128), R(4), R(72), W(128), R(132), R(0)}},
      {"matmul-kij:n=2", {R(128), R(0), R(64), W(128), R(132), R(0), R(68), W(132), R(136), R(8)}},
      {"matmul-jki:n=2", {R(128), R(0), R(64), W(128), R(136), R(8), R(64), W(136), R(128), R(4)}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Request));
    const TTrace trace = Make(c.Request);
    EXPECT_EQ(First(trace, c.First.size()), c.First);
  }
}

TEST(Kernels, CountReadsAndWritesAsTheLoopsDo) {
  struct TCase {
    std::string_view Request;
    std::uint64_t Reads, Writes;
  };
  // A sum reads n / stride elements rounded up per repetition: 10 / 3 gives 4, twice makes 8,
  // while 9 / 3 gives exactly 3. The conflict loop reads two arrays per step, so n=7 makes 14
  // reads.
  const TCase cases[] = {
      {"sum:n=10,stride=3,reps=2", 8, 0}, // i = 0, 3, 6, 9, twice
      {"sum:n=9,stride=3", 3, 0},
      {"matmul-ikj:n=5", 375, 125}, // 3 n³ reads, n³ writes
      {"matmul-kji:n=3", 81, 27},
      {"transpose:n=5,block=2", 25, 25}, // n² each; blocks cut at the edge
      {"transpose:n=5,block=7", 25, 25},
      {"conflict:n=7", 14, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Request));
    const TTrace trace = Make(c.Request);
    // The reads are what remains after the writes, since an access is one or the other.
    const auto writes =
        static_cast<std::uint64_t>(std::ranges::count_if(trace.Accesses, &TTraceAccess::IsWrite));
    EXPECT_EQ(trace.Accesses.size() - writes, c.Reads);
    EXPECT_EQ(writes, c.Writes);
    // KernelCounts gets the request and no trace, so its arithmetic must agree with what the loops
    // produced.
    EXPECT_EQ(KernelCounts(Request(c.Request)), (TKernelCounts{c.Reads, c.Writes}));
    EXPECT_FALSE(trace.Truncated);
  }
}

TEST(Kernels, BlockedTransposeVisitsEveryElementOnce) {
  const TTrace naive = Make("transpose:n=6");
  const TTrace blocked = Make("transpose:n=6,block=4");
  // Relies on the transpose alternating a read with its write: even positions hold the source
  // address and the next one the target. The bound i + 1 < size also holds for an empty trace,
  // where size - 1 would wrap around.
  auto pairs = [](const TTrace &trace) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> read_write;
    for (std::size_t i = 0; i + 1 < trace.Accesses.size(); i += 2)
      read_write.emplace_back(trace.Accesses[i].Address, trace.Accesses[i + 1].Address);
    // Sorting removes the order of the visits but keeps duplicates, so a missed or repeated
    // element still shows.
    std::ranges::sort(read_write);
    return read_write;
  };
  EXPECT_EQ(pairs(blocked), pairs(naive));
  // Without this check, a transpose that ignored its block parameter would pass. With n=6 and
  // block=4 the blocks at the edges are cut to 2.
  EXPECT_NE(blocked.Accesses, naive.Accesses);
}

// 32 × 32 matrices of 4-byte elements, 4 KB each, in a fully associative 1 KB cache of 64-byte
// blocks under LRU: eight rows fit, a matrix does not.
TEST(Kernels, MatrixProductOrdersRankAsTheTextbooksDo) {
  TSimSettings s;
  // With full associativity a block can go anywhere, so the matrices' addresses cause no conflict
  // misses and the ranking comes from the loop order.
  s.Organization = orAssociative;
  s.Replacement = rpLRU;
  s.CacheSize = 1024;
  s.BlockSize = 64;
  s.MemorySize = Memory;
  std::map<std::string, double> ratio;
  for (const std::string order : {"ijk", "ikj", "jik", "jki", "kij", "kji"}) {
    auto trace = std::make_shared<TTrace>(Make("matmul-" + order + ":n=32"));
    // Taken before the trace is moved into the run's input below, after which the pointer is
    // empty.
    const auto accesses = static_cast<std::int64_t>(trace->Accesses.size());
    const TRunOutcome outcome =
        RunConfiguration(s, {.Trace = std::move(trace), .Accesses = accesses});
    ASSERT_TRUE(outcome.Completed);
    ratio[order] = static_cast<double>(outcome.Figures.Hits) / static_cast<double>(accesses);
  }
  // Puts the measured ratios into the test report, where they can be read even when the checks
  // pass.
  for (const auto &[order, hit] : ratio)
    RecordProperty(order, std::to_string(hit));
  // Both are differences in hit ratio. Orders with the same innermost loop should be close. With j
  // innermost, B and C are walked along rows, 16 elements to a block. With k innermost, B is
  // walked down a column, missing about once in the four accesses of a step. With i innermost,
  // both A and C are, which makes about two misses in four.
  constexpr double Close = 0.02, Apart = 0.1;
  EXPECT_NEAR(ratio["kij"], ratio["ikj"], Close);
  EXPECT_NEAR(ratio["ijk"], ratio["jik"], Close);
  EXPECT_NEAR(ratio["jki"], ratio["kji"], Close);
  // The worse of one pair is compared with the better of the next, so the gap holds for every
  // combination of the two.
  EXPECT_GT(std::min(ratio["kij"], ratio["ikj"]), std::max(ratio["ijk"], ratio["jik"]) + Apart);
  EXPECT_GT(std::min(ratio["ijk"], ratio["jik"]), std::max(ratio["jki"], ratio["kji"]) + Apart);
}

TEST(Kernels, StopsAtTheCallersCountWithoutMakingTheRest) {
  // 4 · 4096³ accesses in all: far too many to make, but the first ten are asked for.
  const TTrace trace = Make("matmul-ijk:n=4096,elem=1", 10);
  // A step makes four accesses, so ten ends in the middle of the third step: the cut need not fall
  // between steps.
  EXPECT_EQ(trace.Accesses.size(), 10u);
  EXPECT_TRUE(trace.Truncated);
  EXPECT_EQ(trace.Counts.AccessesKept, 10);
}

TEST(Kernels, RefusesWhatCannotBeMadeOrParsed) {
  // These requests parse and are refused when the trace is made. The first is the one cut to ten
  // accesses above; without a caller's count it is refused instead. The ranges in the messages
  // include the last byte: 32 bytes from 0xFFFFFF0 end at 0x1000000F.
  const std::pair<std::string_view, std::string_view> made[] = {
      {"matmul-ijk:n=4096,elem=1", "program naredi 274877906944 dostopov, več kot največ 8388608"},
      {"transpose:n=4096,elem=1,base=268427264",
       "polje A (0xFFFE000 do 0x10FFDFFF) ne gre v pomnilnik, ki ima 268435456 bajtov"},
      {"sum:n=8,base=268435440",
       "polje a (0xFFFFFF0 do 0x1000000F) ne gre v pomnilnik, ki ima 268435456 bajtov"},
      {"conflict:n=8,distance=16", "polji a in b se prekrivata: razdalja mora biti vsaj 32 bajtov"},
  };
  for (const auto &[text, message] : made) {
    SCOPED_TRACE(std::string(text));
    const auto result = MakeKernelTrace(Request(text), Memory);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), message);
  }
  // These are refused earlier, by the parser, and are passed to it directly because Request would
  // report the refusal as a failure. A number must fill the whole value, so 4k is not read as 4,
  // and a colon with nothing after it is an error.
  const std::pair<std::string_view, std::string_view> parsed[] = {
      {"loop", "program »loop« ni znan (znani so sum, matmul-ijk, matmul-ikj, matmul-jik, "
               "matmul-jki, matmul-kij, matmul-kji, transpose, conflict)"},
      {"transpose:m=4", "program transpose pričakuje IME=VREDNOST z imeni n, block, elem in "
                        "base, ne »m=4«"},
      {"transpose:n", "program transpose pričakuje IME=VREDNOST z imeni n, block, elem in "
                      "base, ne »n«"},
      {"transpose:n=4,n=8", "parameter n je podan dvakrat"},
      {"sum:n=0", "parameter n (število elementov polja) je celo število od 1 do 16777216, ne »0«"},
      {"sum:elem=4k", "parameter elem (velikost elementa v bajtih) je celo število od 1 do 64, "
                      "ne »4k«"},
      {"sum:", "program sum pričakuje IME=VREDNOST z imeni n, stride, elem, reps in base, ne »«"},
  };
  for (const auto &[text, message] : parsed) {
    SCOPED_TRACE(std::string(text));
    const auto result = ParseKernelRequest(text);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), message);
  }
}

TEST(Kernels, ShowTheirCodeAndSourceWithTheirNumbers) {
  const TKernelRequest request = Request("transpose:n=64,block=8");
  // The text names the parameters left at their defaults too, here elem and base, so it describes
  // the run completely.
  EXPECT_EQ(KernelSourceText(request), "iz programa: transpose:n=64,block=8,elem=4,base=0");
  // The written form must parse back to an equal request.
  EXPECT_EQ(Request(KernelRequestText(request)), request);
  // B starts where A ends: 64 · 64 · 4 = 16384 = 0x4000. The second bound in the inner loops
  // matters when n is not a multiple of the block.
  EXPECT_EQ(KernelCode(request), "// A na 0x0, B na 0x4000; element 4 B\n"
                                 "for (ii = 0; ii < 64; ii += 8)\n"
                                 "  for (jj = 0; jj < 64; jj += 8)\n"
                                 "    for (i = ii; i < ii + 8 && i < 64; i++)\n"
                                 "      for (j = jj; j < jj + 8 && j < 64; j++)\n"
                                 "        B[j][i] = A[i][j];\n");
  // A matrix takes 8 · 8 · 4 = 256 = 0x100 bytes, already a multiple of 64, so the three lie
  // without gaps.
  EXPECT_EQ(KernelCode(Request("matmul-kij:n=8")),
            "// A na 0x0, B na 0x100, C na 0x200; element 4 B\n"
            "for (k = 0; k < 8; k++)\n"
            "  for (i = 0; i < 8; i++)\n"
            "    for (j = 0; j < 8; j++)\n"
            "      C[i][j] += A[i][k] * B[k][j];\n");
}

} // namespace
