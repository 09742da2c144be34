#include "locality/WorkingSet.h"

#include <algorithm>

TWorkingSet::TWorkingSet() : NextGaps(RingSize, NoNext) {}

void TWorkingSet::Add(std::uint64_t now, std::optional<std::uint64_t> previous) {
  constexpr std::uint64_t Mask = RingSize - 1;
  NextGaps[now & Mask] = NoNext;
  const std::uint64_t gap = previous ? now - *previous : UINT64_MAX;
  if (gap < RingSize) NextGaps[*previous & Mask] = static_cast<std::uint32_t>(gap);
  for (std::size_t w = 0; w < Taus.size(); ++w) {
    const std::uint64_t tau = Taus[w];
    TWindow &window = Windows[w];
    ++window.Count;
    // The block was already in the window: its earlier reference no longer counts it.
    if (gap <= tau) --window.Count;
    // The reference now leaving the window counted its block unless the block came again since
    // (a gap of exactly τ is the new reference itself, taken away above).
    if (now >= tau && NextGaps[(now - tau) & Mask] > tau) --window.Count;
    if (now + 1 >= tau) {
      window.Sum += static_cast<double>(window.Count);
      ++window.Whole;
      window.Max = std::max(window.Max, window.Count);
    }
  }
}

std::vector<TWorkingSetFigure> TWorkingSet::Figures() const {
  std::vector<TWorkingSetFigure> figures;
  for (std::size_t w = 0; w < Taus.size(); ++w) {
    const TWindow &window = Windows[w];
    if (window.Whole == 0)
      figures.push_back({Taus[w], static_cast<double>(window.Count), window.Count});
    else
      figures.push_back({Taus[w], window.Sum / static_cast<double>(window.Whole), window.Max});
  }
  return figures;
}
