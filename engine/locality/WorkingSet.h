#pragma once
// The working set of a stream over time: how many distinct blocks the last τ references touched,
// for a few window lengths τ, as its mean over the stream and its largest.
//
// The count of a window is kept from one reference to the next: the new reference adds its block,
// unless the block's previous reference is still in the window; the reference that leaves takes
// its block away, unless the block was referenced again since. The ring of the gaps to each
// reference's next one tells the latter, so a reference costs O(1) per window.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct TWorkingSetFigure {
  std::uint32_t Tau = 0; // the window's length in references
  // Over the windows of the whole τ references, from the τ-th reference on; a stream shorter than
  // τ is one window of its own length.
  double Mean = 0;
  std::uint64_t Max = 0;
  bool operator==(const TWorkingSetFigure &) const = default;
};

class TWorkingSet {
public:
  static constexpr std::array<std::uint32_t, 3> Taus{1000, 10000, 100000};

  TWorkingSet();
  // Reference number now (from 0, one after the last), whose block's previous reference was
  // number previous; nothing for its first.
  void Add(std::uint64_t now, std::optional<std::uint64_t> previous);
  std::vector<TWorkingSetFigure> Figures() const;
  std::size_t MemoryBytes() const { return NextGaps.capacity() * sizeof(std::uint32_t); }

private:
  static constexpr std::uint32_t NoNext = UINT32_MAX;
  // A power of two above the longest window: a reference's slot is still its own while it is in
  // any window.
  static constexpr std::uint32_t RingSize = 131072;
  static_assert(RingSize > Taus.back());

  // NextGaps[n % RingSize], for the last RingSize references n: how far ahead the next reference
  // to n's block lies, NoNext while there is none.
  std::vector<std::uint32_t> NextGaps;
  struct TWindow {
    std::uint64_t Count = 0; // distinct blocks of the last τ references (of all, while fewer)
    double Sum = 0;          // of Count over the whole windows
    std::uint64_t Whole = 0; // whole windows counted
    std::uint64_t Max = 0;
  };
  std::array<TWindow, Taus.size()> Windows{};
};
