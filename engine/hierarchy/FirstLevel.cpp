/*
 * Runs the first level as one cache, or as two that replay a split trace in the processor's order.
 * The constructor fixes which, and a null Instructions marks the single cache throughout. No trace
 * position is stored when split: Run and LastTaken derive it from the halves' completed counts and
 * the two number lists, so taking an access back in one half also moves the position back.
 */
#include "hierarchy/FirstLevel.h"

#include <algorithm>
#include <limits>

namespace {

// The accesses of whole of one kind, and the processor's number of each.
std::shared_ptr<const TTrace> PartOf(const TTrace &whole, bool instructions,
                                     std::vector<std::int64_t> &numbers) {
  auto part = std::make_shared<TTrace>();
  part->Format = whole.Format;
  part->HighestAddress = whole.HighestAddress;
  for (std::size_t i = 0; i < whole.Accesses.size(); ++i)
    if (whole.Accesses[i].IsInstruction == instructions) {
      part->Accesses.push_back(whole.Accesses[i]);
      // Numbers count from 1 while i counts from 0, so entry k holds the processor's number of
      // this half's access k + 1.
      numbers.push_back(static_cast<std::int64_t>(i) + 1);
    }
  part->Counts.AccessesKept = static_cast<std::int64_t>(part->Accesses.size());
  return part;
}

} // namespace

TFirstLevel::TFirstLevel(const THierarchySettings &settings, TModelOptions options) {
  if (!settings.Instructions) {
    Data = std::make_unique<TCacheModel>(settings.First, std::move(options));
    Sender = Data.get();
    return;
  }
  const TTrace *whole = options.Trace.Whole();
  if (whole == nullptr)
    throw TSettingsRejected(TSettingsError{
        TSettingsField::Organization, TSettingsFault::UnknownValue,
        options.Trace ? "Razdeljen L1 (L1I in L1D) potrebuje sled, prebrano v celoti."
                      : "Razdeljen L1 (L1I in L1D) potrebuje sled: ukaze prinese le sled, "
                        "generator daje le dostope do podatkov."});
  TModelOptions instructionOptions = options;
  instructionOptions.Trace = PartOf(*whole, true, InstructionNumbers);
  // PartOf reads whole before the assignment replaces the trace that options held; whole may not
  // be valid afterwards.
  options.Trace = PartOf(*whole, false, DataNumbers);
  Instructions =
      std::make_unique<TCacheModel>(settings.CacheSettings(0), std::move(instructionOptions));
  Data = std::make_unique<TCacheModel>(settings.First, std::move(options));
  Sender = Data.get();
}

bool TFirstLevel::TraceEnded() const {
  if (!Instructions) return Data->TraceEnded();
  return Instructions->TraceEnded() && Data->TraceEnded();
}

std::int64_t TFirstLevel::RunAccesses(std::int64_t count) {
  return Instructions ? Run(count, nullptr) : Data->RunAccesses(count);
}

std::int64_t TFirstLevel::RunAccesses(std::int64_t count, TTransferSink &below) {
  return Instructions ? Run(count, &below) : Data->RunAccesses(count, below);
}

std::int64_t TFirstLevel::Run(std::int64_t count, TTransferSink *below) {
  std::int64_t begun = 0;
  while (begun < count) {
    const auto fetches = static_cast<std::size_t>(Instructions->CompletedAccesses());
    const auto loads = static_cast<std::size_t>(Data->CompletedAccesses());
    const std::int64_t next = static_cast<std::int64_t>(fetches + loads) + 1;
    const bool fetch = fetches < InstructionNumbers.size() && InstructionNumbers[fetches] == next;
    if (!fetch && loads >= DataNumbers.size()) break; // the trace ended
    // The accesses of this kind up to the next one of the other kind.
    const std::vector<std::int64_t> &other = fetch ? DataNumbers : InstructionNumbers;
    const std::size_t otherDone = fetch ? loads : fetches;
    const std::int64_t kindRun = otherDone < other.size()
                                     ? other[otherDone] - next
                                     : std::numeric_limits<std::int64_t>::max();
    const std::int64_t wanted = std::min(kindRun, count - begun);
    TCacheModel &cache = fetch ? *Instructions : *Data;
    // Set before the run, because Settings() must describe this cache while its transfers go
    // below.
    Sender = &cache;
    const std::int64_t ran =
        below != nullptr ? cache.RunAccesses(wanted, *below) : cache.RunAccesses(wanted);
    begun += ran;
    // A cache that began fewer than asked ends the loop, and the other half does not run ahead of
    // it.
    if (ran < wanted) break;
  }
  return begun;
}

TFirstLevel::TTaken TFirstLevel::LastTaken() const {
  if (!Instructions) return {0, Data->CompletedAccesses()};
  const std::int64_t fetches = Instructions->CompletedAccesses();
  // The newest fetch is the last access only if its number equals the total completed: after I D D
  // it is 1 against 3, so L1D took it.
  const bool fetch = fetches > 0 && InstructionNumbers[static_cast<std::size_t>(fetches - 1)] ==
                                        CompletedAccesses();
  return fetch ? TTaken{0, fetches} : TTaken{1, Data->CompletedAccesses()};
}

std::int64_t TFirstLevel::FirstAccessNumber() const {
  if (!Instructions) return Data->FirstAccessNumber();
  // After the newest access that a half no longer keeps.
  std::int64_t first = 1;
  const auto after = [&](const TCacheModel &cache, const std::vector<std::int64_t> &numbers) {
    const std::int64_t dropped = cache.FirstAccessNumber() - 1;
    // If L1D dropped two accesses numbered 2 and 3, the result is at least 4; the larger bound of
    // the two halves wins.
    if (dropped > 0) first = std::max(first, numbers[static_cast<std::size_t>(dropped - 1)] + 1);
  };
  after(*Instructions, InstructionNumbers);
  after(*Data, DataNumbers);
  return first;
}
