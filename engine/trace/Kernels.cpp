/*
 * Turns a short request such as "sum:n=8,stride=2" into the memory accesses a small array program
 * would make, and into C-like text of its loops. ParseKernelRequest yields a kernel and its
 * values, which are kept in the order of that kernel's parameters in the constant table Infos and
 * looked up by name through ParameterValue. MakeKernelTrace then places the arrays, checks them
 * against the memory, works out the length of the trace and only then lets Make walk the loops.
 * Make, KernelArrays, KernelCounts and KernelCode each describe the same loops separately, so a
 * change to one kernel has to be carried through all four.
 */
#include "trace/Kernels.h"

#include "base/HexText.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr TKernelParameter ElemParameter{"elem", "velikost elementa v bajtih", 4, 1, 64};
constexpr TKernelParameter BaseParameter{"base", "naslov prvega polja", 0, 0,
                                         std::uint64_t{1} << 32};

// The order of the entries is the order of TKernelRequest::Values and of the text from
// KernelRequestText. The upper limits also keep the arithmetic within 64 bits: at most 2^24
// elements of 64 bytes is 2^30 bytes, and 2^20 repetitions of 2^24 reads is 2^44 accesses.
constexpr std::array SumParameters{
    TKernelParameter{"n", "število elementov polja", 1024, 1, std::uint64_t{1} << 24},
    TKernelParameter{"stride", "korak s", 1, 1, std::uint64_t{1} << 24}, ElemParameter,
    TKernelParameter{"reps", "število ponovitev", 1, 1, std::uint64_t{1} << 20}, BaseParameter};
constexpr std::array MatmulParameters{TKernelParameter{"n", "velikost matrik n × n", 32, 1, 4096},
                                      ElemParameter, BaseParameter};
constexpr std::array TransposeParameters{
    TKernelParameter{"n", "velikost matrik n × n", 64, 1, 4096},
    TKernelParameter{"block", "velikost bloka; 0 brez blokov", 0, 0, 4096}, ElemParameter,
    BaseParameter};
// The distance may be as small as 1 here, whatever n is; whether the two arrays overlap depends on
// n and elem too, so MakeKernelTrace checks that.
constexpr std::array ConflictParameters{
    TKernelParameter{"n", "število elementov vsakega polja", 256, 1, std::uint64_t{1} << 24},
    TKernelParameter{"distance", "razdalja med začetkoma polj v bajtih", 4096, 1,
                     std::uint64_t{1} << 32},
    ElemParameter, BaseParameter};

// InfoOf indexes this table by the numeric value of TKernel, so each entry must stand at the
// position of its enumerator. The part of a matrix product's name after "matmul-" is also data:
// MatmulOrder reads the loop order from it.
constexpr std::array Infos{
    TKernelInfo{TKernel::Sum, "sum", "vsota polja s korakom s", SumParameters},
    TKernelInfo{TKernel::MatmulIJK, "matmul-ijk", "produkt matrik C = A·B, zanke ijk",
                MatmulParameters},
    TKernelInfo{TKernel::MatmulIKJ, "matmul-ikj", "produkt matrik C = A·B, zanke ikj",
                MatmulParameters},
    TKernelInfo{TKernel::MatmulJIK, "matmul-jik", "produkt matrik C = A·B, zanke jik",
                MatmulParameters},
    TKernelInfo{TKernel::MatmulJKI, "matmul-jki", "produkt matrik C = A·B, zanke jki",
                MatmulParameters},
    TKernelInfo{TKernel::MatmulKIJ, "matmul-kij", "produkt matrik C = A·B, zanke kij",
                MatmulParameters},
    TKernelInfo{TKernel::MatmulKJI, "matmul-kji", "produkt matrik C = A·B, zanke kji",
                MatmulParameters},
    TKernelInfo{TKernel::Transpose, "transpose", "transponiranje matrike B = Aᵀ",
                TransposeParameters},
    TKernelInfo{TKernel::Conflict, "conflict",
                "dve polji, ki si v direktnem predpomnilniku "
                "izpodrivata bloke",
                ConflictParameters},
};

// The loop order of a matrix product: the variables i, j, k from the outermost loop in.
std::string_view MatmulOrder(TKernel kernel) {
  // For "matmul-kij" this leaves "kij". The prefix is cut by length without being compared, so
  // only matrix products may be passed.
  return InfoOf(kernel).Name.substr(std::string_view("matmul-").size());
}

// "for (k = 0; k < 8; k++)" at its depth, with its line end.
std::string ForLine(const std::string &indent, char variable, const std::string &n) {
  const std::string v(1, variable);
  return indent + "for (" + v + " = 0; " + v + " < " + n + "; " + v + "++)\n";
}

// Rounds up to a multiple of ArrayAlignmentBytes and leaves an exact multiple as it is: were the
// alignment 64, 100 would give 128 and 128 would stay 128.
std::uint64_t AlignUp(std::uint64_t bytes) {
  return (bytes + ArrayAlignmentBytes - 1) / ArrayAlignmentBytes * ArrayAlignmentBytes;
}

// Appends accesses up to a limit; false once it is reached, so that the loops end there.
class TEmitter {
public:
  TEmitter(std::vector<TTraceAccess> &out, std::uint64_t limit) : Out(out), Limit(limit) {}
  bool operator()(std::uint64_t address, bool isWrite) {
    // The access that fills the last place still returns true; it is the next call that returns
    // false and adds nothing.
    if (Out.size() >= Limit) return false;
    // The narrowing to 32 bits loses nothing, because MakeKernelTrace has already refused arrays
    // that reach beyond a memory whose size is itself a 32-bit number.
    Out.push_back({static_cast<std::uint32_t>(address), isWrite});
    return true;
  }

private:
  // The caller's vector, which must outlive the emitter.
  std::vector<TTraceAccess> &Out;
  std::uint64_t Limit;
};

// A[row][column] of an n × n matrix at base.
struct TMatrix {
  std::uint64_t Base, N, Elem;
  std::uint64_t operator()(std::uint64_t row, std::uint64_t column) const {
    // Rows lie one after another: with Base 0, N 4 and Elem 4, element [1][2] is at (1 * 4 + 2) *
    // 4 = 24.
    return Base + (row * N + column) * Elem;
  }
};

void MakeMatmul(const TKernelRequest &r, const std::vector<TKernelArray> &arrays, TEmitter &emit) {
  const std::uint64_t n = ParameterValue(r, "n"), elem = ParameterValue(r, "elem");
  const TMatrix a{arrays[0].Base, n, elem}, b{arrays[1].Base, n, elem}, c{arrays[2].Base, n, elem};
  const std::string_view order = MatmulOrder(r.Kernel);
  // One loop nest serves all six orders: each loop advances the slot of its own variable, and the
  // body reads i, j and k from fixed slots. For "kij" the outermost loop counts at[2], the next
  // at[0] and the innermost at[1].
  std::array<std::uint64_t, 3> at{}; // the values of i, j and k
  const auto slot = [](char variable) { return static_cast<std::size_t>(variable - 'i'); };
  for (at[slot(order[0])] = 0; at[slot(order[0])] < n; ++at[slot(order[0])])
    for (at[slot(order[1])] = 0; at[slot(order[1])] < n; ++at[slot(order[1])])
      for (at[slot(order[2])] = 0; at[slot(order[2])] < n; ++at[slot(order[2])]) {
        const std::uint64_t i = at[0], j = at[1], k = at[2];
        // The order within one step is read C, read A, read B, write C, whatever the loop order.
        // The limit can fall between any two of these, so a shortened trace may end in the middle
        // of a step.
        if (!emit(c(i, j), false) || !emit(a(i, k), false) || !emit(b(k, j), false) ||
            !emit(c(i, j), true))
          return;
      }
}

void MakeTranspose(const TKernelRequest &r, const std::vector<TKernelArray> &arrays,
                   TEmitter &emit) {
  const std::uint64_t n = ParameterValue(r, "n"), elem = ParameterValue(r, "elem");
  // Without blocking, one block covers the whole matrix: the two outer loops run once and the
  // inner two are the plain double loop. Leaving 0 as the step would keep ii and jj from ever
  // advancing.
  const std::uint64_t block = ParameterValue(r, "block") == 0 ? n : ParameterValue(r, "block");
  const TMatrix a{arrays[0].Base, n, elem}, b{arrays[1].Base, n, elem};
  // The tests against n clip the last blocks when block does not divide n: with n 5 and block 2,
  // ii takes 0, 2 and 4, and the last block has only row 4.
  for (std::uint64_t ii = 0; ii < n; ii += block)
    for (std::uint64_t jj = 0; jj < n; jj += block)
      for (std::uint64_t i = ii; i < ii + block && i < n; ++i)
        for (std::uint64_t j = jj; j < jj + block && j < n; ++j)
          if (!emit(a(i, j), false) || !emit(b(j, i), true)) return;
}

void Make(const TKernelRequest &r, const std::vector<TKernelArray> &arrays, TEmitter &emit) {
  const std::uint64_t n = ParameterValue(r, "n"), elem = ParameterValue(r, "elem");
  switch (r.Kernel) {
  case TKernel::Sum: {
    const std::uint64_t stride = ParameterValue(r, "stride"), reps = ParameterValue(r, "reps");
    for (std::uint64_t rep = 0; rep < reps; ++rep)
      for (std::uint64_t i = 0; i < n; i += stride)
        if (!emit(arrays[0].Base + i * elem, false)) return;
    return;
  }
  case TKernel::Transpose:
    MakeTranspose(r, arrays, emit);
    return;
  case TKernel::Conflict:
    // The reads alternate between a[i] and b[i]. When the distance is a multiple of a
    // direct-mapped cache's size, both fall into the same set and push each other out.
    for (std::uint64_t i = 0; i < n; ++i)
      if (!emit(arrays[0].Base + i * elem, false) || !emit(arrays[1].Base + i * elem, false))
        return;
    return;
  // All six matrix products come here. A new kernel without its own case would be taken for one
  // too, as it would in KernelArrays, KernelCounts and KernelCode.
  default:
    MakeMatmul(r, arrays, emit);
    return;
  }
}

std::optional<std::uint64_t> Decimal(std::string_view text) {
  // Nineteen digits are at most 9999999999999999999, which is below 2^64, so the loop needs no
  // overflow check. Leading zeros count towards the nineteen.
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// Joins the names as a Slovenian list, " in " before the last: "n, elem in base".
std::string Names(std::span<const TKernelParameter> parameters) {
  std::string names;
  for (std::size_t i = 0; i < parameters.size(); ++i)
    names += std::string(i == 0                       ? ""
                         : i + 1 == parameters.size() ? " in "
                                                      : ", ") +
             std::string(parameters[i].Name);
  return names;
}

std::string Quoted(std::string_view text) {
  return "»" + std::string(text) + "«";
}

} // namespace

std::span<const TKernelInfo> KernelInfos() {
  return Infos;
}

const TKernelInfo &InfoOf(TKernel kernel) {
  return Infos.at(static_cast<std::size_t>(kernel));
}

TKernelRequest DefaultKernelRequest(TKernel kernel) {
  TKernelRequest request{kernel, {}};
  for (const TKernelParameter &parameter : InfoOf(kernel).Parameters)
    request.Values.push_back(parameter.Default);
  return request;
}

std::uint64_t ParameterValue(const TKernelRequest &request, std::string_view name) {
  const auto parameters = InfoOf(request.Kernel).Parameters;
  const auto found = std::ranges::find(parameters, name, &TKernelParameter::Name);
  // An unknown name gives the position past the last parameter, where at() throws if Values has
  // one value for each parameter. Ask only for parameters the kernel has; "block", for one,
  // belongs to the transpose alone.
  return request.Values.at(static_cast<std::size_t>(found - parameters.begin()));
}

std::variant<TKernelRequest, std::string> ParseKernelRequest(std::string_view text) {
  const std::size_t colon = text.find(':');
  // Without a colon this is the whole text, and a bare "sum" returns the defaults below.
  const std::string_view name = text.substr(0, colon);
  const auto info = std::ranges::find(Infos, name, &TKernelInfo::Name);
  if (info == Infos.end()) {
    std::string known;
    for (const TKernelInfo &kernel : Infos)
      known += std::string(known.empty() ? "" : ", ") + std::string(kernel.Name);
    return "program " + Quoted(name) + " ni znan (znani so " + known + ")";
  }
  TKernelRequest request = DefaultKernelRequest(info->Kernel);
  if (colon == std::string_view::npos) return request;
  // Marks the parameters already given, so that a repeated one is an error even when both values
  // agree.
  std::vector<bool> given(info->Parameters.size());
  std::string_view rest = text.substr(colon + 1);
  for (;;) {
    const std::size_t comma = rest.find(',');
    const std::string_view pair = rest.substr(0, comma);
    const std::size_t equals = pair.find('=');
    const std::string_view key = pair.substr(0, equals);
    const auto parameter = std::ranges::find(info->Parameters, key, &TKernelParameter::Name);
    // Both tests are needed: "sum:n" names a known parameter but has no value. An empty pair fails
    // here as well, so "sum:" and a comma after the last pair are errors.
    if (equals == std::string_view::npos || parameter == info->Parameters.end())
      return "program " + std::string(info->Name) + " pričakuje IME=VREDNOST z imeni " +
             Names(info->Parameters) + ", ne " + Quoted(pair);
    const auto index = static_cast<std::size_t>(parameter - info->Parameters.begin());
    if (given[index]) return "parameter " + std::string(key) + " je podan dvakrat";
    given[index] = true;
    const auto value = Decimal(pair.substr(equals + 1));
    if (!value || *value < parameter->Min || *value > parameter->Max)
      return "parameter " + std::string(key) + " (" + std::string(parameter->Meaning) +
             ") je celo število od " + std::to_string(parameter->Min) + " do " +
             std::to_string(parameter->Max) + ", ne " + Quoted(pair.substr(equals + 1));
    request.Values[index] = *value;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return request;
}

std::string KernelRequestText(const TKernelRequest &request) {
  const TKernelInfo &info = InfoOf(request.Kernel);
  std::string text(info.Name);
  // Every value is written, defaults included, so that the text stays complete:
  // "sum:n=1024,stride=1,elem=4,reps=1,base=0". ParseKernelRequest reads it back to the same
  // request when the values are within their ranges.
  for (std::size_t i = 0; i < info.Parameters.size(); ++i)
    text += (i == 0 ? ":" : ",") + std::string(info.Parameters[i].Name) + "=" +
            std::to_string(request.Values.at(i));
  return text;
}

std::vector<TKernelArray> KernelArrays(const TKernelRequest &request) {
  const std::uint64_t n = ParameterValue(request, "n"), elem = ParameterValue(request, "elem");
  const std::uint64_t base = ParameterValue(request, "base");
  const auto oneAfterAnother = [&](std::initializer_list<std::string_view> names,
                                   std::uint64_t bytes) {
    std::vector<TKernelArray> arrays;
    // The first array starts exactly at base, aligned or not; only the later ones are moved up to
    // an aligned address.
    std::uint64_t next = base;
    for (const std::string_view name : names) {
      arrays.push_back({name, next, bytes});
      next = AlignUp(next + bytes);
    }
    return arrays;
  };
  switch (request.Kernel) {
  case TKernel::Sum:
    return oneAfterAnother({"a"}, n * elem);
  case TKernel::Transpose:
    return oneAfterAnother({"A", "B"}, n * n * elem);
  case TKernel::Conflict:
    // The second array is not aligned, as its exact distance from the first is what this kernel is
    // about.
    return {{"a", base, n * elem}, {"b", base + ParameterValue(request, "distance"), n * elem}};
  default:
    return oneAfterAnother({"A", "B", "C"}, n * n * elem);
  }
}

TKernelCounts KernelCounts(const TKernelRequest &request) {
  const std::uint64_t n = ParameterValue(request, "n");
  switch (request.Kernel) {
  case TKernel::Sum: {
    const std::uint64_t stride = ParameterValue(request, "stride");
    // Rounds the division up, as i starts at 0: n 10 and stride 4 give (10 + 3) / 4 = 3 reads, at
    // 0, 4 and 8. These counts must match what Make emits, since MakeKernelTrace sets its limit
    // and Truncated from them.
    return {ParameterValue(request, "reps") * ((n + stride - 1) / stride), 0};
  }
  case TKernel::Transpose:
    return {n * n, n * n};
  case TKernel::Conflict:
    return {2 * n, 0};
  default:
    return {3 * n * n * n, n * n * n};
  }
}

std::string KernelCode(const TKernelRequest &request) {
  const std::string n = std::to_string(ParameterValue(request, "n"));
  std::string code = "// ";
  const auto arrays = KernelArrays(request);
  for (std::size_t i = 0; i < arrays.size(); ++i)
    code += (i == 0 ? "" : ", ") + std::string(arrays[i].Name) + " na " + HexText(arrays[i].Base);
  code += "; element " + std::to_string(ParameterValue(request, "elem")) + " B\n";
  switch (request.Kernel) {
  case TKernel::Sum: {
    const std::string stride = std::to_string(ParameterValue(request, "stride"));
    return code + "for (r = 0; r < " + std::to_string(ParameterValue(request, "reps")) +
           "; r++)\n  for (i = 0; i < " + n + "; i += " + stride + ")\n    s += a[i];\n";
  }
  case TKernel::Transpose: {
    const std::uint64_t block = ParameterValue(request, "block");
    // A block of 0 is shown as the plain double loop, the same order of accesses that
    // MakeTranspose produces for it.
    if (block == 0)
      return code + "for (i = 0; i < " + n + "; i++)\n  for (j = 0; j < " + n +
             "; j++)\n    B[j][i] = A[i][j];\n";
    const std::string b = std::to_string(block);
    return code + "for (ii = 0; ii < " + n + "; ii += " + b + ")\n  for (jj = 0; jj < " + n +
           "; jj += " + b + ")\n    for (i = ii; i < ii + " + b + " && i < " + n +
           "; i++)\n      for (j = jj; j < jj + " + b + " && j < " + n +
           "; j++)\n        B[j][i] = A[i][j];\n";
  }
  case TKernel::Conflict:
    return code + "for (i = 0; i < " + n + "; i++)\n  s += a[i] * b[i];\n";
  default: {
    std::string indent;
    for (const char variable : MatmulOrder(request.Kernel)) {
      code += ForLine(indent, variable, n);
      indent += "  ";
    }
    return code + indent + "C[i][j] += A[i][k] * B[k][j];\n";
  }
  }
}

std::variant<TTrace, std::string> MakeKernelTrace(const TKernelRequest &request,
                                                  std::uint32_t memorySize,
                                                  std::uint64_t maxAccesses) {
  const auto arrays = KernelArrays(request);
  // Checked before anything is generated, even for a trace that will be cut short of the arrays'
  // ends. The sum is taken in 64 bits, so it cannot wrap before it is compared with the 32-bit
  // memory size.
  for (const TKernelArray &array : arrays)
    if (array.Base + array.Bytes > memorySize)
      return "polje " + std::string(array.Name) + " (" + HexText(array.Base) + " do " +
             HexText(array.Base + array.Bytes - 1) + ") ne gre v pomnilnik, ki ima " +
             std::to_string(memorySize) + " bajtov";
  // With the default n 256 and elem 4, a takes 1024 bytes, so b must start at least 1024 bytes
  // after it.
  if (request.Kernel == TKernel::Conflict && arrays[1].Base < arrays[0].Base + arrays[0].Bytes)
    return "polji a in b se prekrivata: razdalja mora biti vsaj " +
           std::to_string(arrays[0].Bytes) + " bajtov";
  const TKernelCounts counts = KernelCounts(request);
  const std::uint64_t total = counts.Reads + counts.Writes;
  // The caller's limit shortens the trace to its first accesses, while MaxKernelAccesses refuses
  // it outright. A program longer than MaxKernelAccesses is therefore still accepted when
  // maxAccesses is small enough.
  const std::uint64_t made = std::min(total, maxAccesses);
  if (made > MaxKernelAccesses)
    return "program naredi " + std::to_string(total) + " dostopov, več kot največ " +
           std::to_string(MaxKernelAccesses);
  TTrace trace;
  trace.Accesses.reserve(made);
  TEmitter emit(trace.Accesses, made);
  Make(request, arrays, emit);
  trace.Truncated = made < total;
  trace.Counts.AccessesKept = static_cast<std::int64_t>(trace.Accesses.size());
  // Covers only the accesses kept, and takes the address where each starts, not the last byte of
  // its element.
  for (const TTraceAccess &access : trace.Accesses)
    trace.HighestAddress = std::max<std::uint64_t>(trace.HighestAddress, access.Address);
  return trace;
}

std::string KernelSourceText(const TKernelRequest &request) {
  // For the default conflict request: "iz programa: conflict:n=256,distance=4096,elem=4,base=0".
  return "iz programa: " + KernelRequestText(request);
}
