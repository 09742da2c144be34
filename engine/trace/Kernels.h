#pragma once
// The accesses of the loops of small programs that courses study, as a trace (Trace.h) that a
// model runs as it runs the trace of a real program. Each kernel makes exactly the data accesses
// of its compiled loop: one read for every array element its C text reads and one write for every
// assignment to one, in source order; no register keeps an element between iterations, and the
// loop variables and the instruction fetches make none.
//
// The arrays are row-major (A[i][j] at A + (i * n + j) * elem) and lie one after another from the
// address base (0 unless given), each from the next multiple of ArrayAlignmentBytes; the conflict
// kernel's second array lies distance bytes after its first. KernelArrays says where each lies,
// for the dialog and the analysis window to show beside the C text (KernelCode).
//
//   request ("transpose:n=64,block=8") ──ParseKernelRequest──> TKernelRequest
//           ──MakeKernelTrace (checked against the memory size and MaxKernelAccesses)──> TTrace

#include "trace/Trace.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class TKernel : std::uint8_t {
  Sum,       // for (r) for (i = 0; i < n; i += stride) s += a[i];
  MatmulIJK, // C[i][j] += A[i][k] * B[k][j]: reads C, A, B, then writes C; loops i, j, k
  MatmulIKJ,
  MatmulJIK,
  MatmulJKI,
  MatmulKIJ,
  MatmulKJI,
  Transpose, // B[j][i] = A[i][j]: naive, or by blocks of block × block
  Conflict,  // s += a[i] * b[i], with b distance bytes after a
};

struct TKernelParameter {
  std::string_view Name;    // as the command line writes it: "n", "elem"
  std::string_view Meaning; // in Slovenian, for the help and the dialog
  std::uint64_t Default = 0, Min = 0, Max = 0;
};

struct TKernelInfo {
  TKernel Kernel = TKernel::Sum;
  std::string_view Name;  // "transpose", "matmul-kij"
  std::string_view Title; // in Slovenian: "transponiranje matrike"
  std::span<const TKernelParameter> Parameters;
};

// Every kernel, in the order of TKernel.
std::span<const TKernelInfo> KernelInfos();
const TKernelInfo &InfoOf(TKernel kernel);

// The arrays start at multiples of this, a block of the largest usual size, so that a row of a
// matrix whose size is a multiple of it starts a block.
inline constexpr std::uint64_t ArrayAlignmentBytes = 64;
// The most accesses a kernel's trace takes, 64 MB of them: a 128 × 128 matrix product.
inline constexpr std::uint64_t MaxKernelAccesses = std::uint64_t{1} << 23;

// A kernel with a value for each of its parameters, in the order of TKernelInfo::Parameters, each
// within its parameter's limits.
struct TKernelRequest {
  TKernel Kernel = TKernel::Sum;
  std::vector<std::uint64_t> Values;
  bool operator==(const TKernelRequest &) const = default;
};

TKernelRequest DefaultKernelRequest(TKernel kernel);
// Precondition: name is a parameter of the request's kernel.
std::uint64_t ParameterValue(const TKernelRequest &request, std::string_view name);

// "NAME" or "NAME:P=V,P=V": the kernel and its parameters by name in decimal, the others at their
// defaults; or why not, in Slovenian.
std::variant<TKernelRequest, std::string> ParseKernelRequest(std::string_view text);
// The same form back, every parameter given: "transpose:n=64,block=8,elem=4,base=0".
std::string KernelRequestText(const TKernelRequest &request);

struct TKernelArray {
  std::string_view Name; // "A", as the C text names it
  std::uint64_t Base = 0;
  std::uint64_t Bytes = 0;
};
std::vector<TKernelArray> KernelArrays(const TKernelRequest &request);

// The C text of the loop with the request's numbers, the arrays' places in a comment above it.
std::string KernelCode(const TKernelRequest &request);

// The accesses the whole loop makes, from its arithmetic.
struct TKernelCounts {
  std::uint64_t Reads = 0, Writes = 0;
  bool operator==(const TKernelCounts &) const = default;
};
TKernelCounts KernelCounts(const TKernelRequest &request);

// The first maxAccesses accesses of the loop (all of them when it has fewer; then Truncated is
// false), or why none: an array beyond memorySize, the two arrays of the conflict kernel
// overlapping, or more accesses to make than MaxKernelAccesses. The trace's Counts have
// AccessesKept and nothing else.
std::variant<TTrace, std::string> MakeKernelTrace(const TKernelRequest &request,
                                                  std::uint32_t memorySize,
                                                  std::uint64_t maxAccesses = UINT64_MAX);

// The address source as the windows and the runner name it:
// "iz programa: transpose:n=64,block=8,elem=4,base=0".
std::string KernelSourceText(const TKernelRequest &request);
