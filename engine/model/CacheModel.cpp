/*
 * Forwards calls on the model to the one TSimulation it owns, so code that includes only
 * CacheModel.h does not depend on the simulation's layout. The state of the access comes from the
 * simulation's fields, while the block table, the counters and the policy view come from its L1
 * level. Half-steps and their undo go through the simulation and its history; invalidations go
 * directly to L1 and leave no entry there.
 */
#include "model/CacheModel.h"

#include "model/Simulation.h"

// The base class is built before the member, so Message is read from error before error is moved
// into Error.
TSettingsRejected::TSettingsRejected(TSettingsError error)
    : std::invalid_argument(error.Message), Error(std::move(error)) {}

// The settings are checked while TSimulation is being built; a TSettingsRejected thrown there
// passes through, and no model comes into being.
TCacheModel::TCacheModel(const TSimSettings &settings, TModelOptions options)
    : Simulation(std::make_unique<TSimulation>(settings, std::move(options))) {}

// Defined here because deleting the simulation needs the complete TSimulation, which the header
// only declares.
TCacheModel::~TCacheModel() = default;

const TSimSettings &TCacheModel::Settings() const {
  return Simulation->Settings;
}
TExplanation TCacheModel::Explanation() const {
  return Simulation->Explanation;
}
const TModelTrace &TCacheModel::Trace() const {
  return Simulation->Trace;
}

std::uint32_t TCacheModel::BlockCount() const {
  return Simulation->L1.BlockCount;
}
std::uint8_t TCacheModel::BlockBits() const {
  return Simulation->L1.BlockBits;
}
std::uint8_t TCacheModel::WordBits() const {
  return Simulation->WordBits;
}
// Read from the counters' record, which carries this figure so that AverageAccessTime needs only
// Statistics() and the two times.
std::int32_t TCacheModel::TransfersPerBlock() const {
  return Simulation->L1.Statistics().TransfersPerBlock;
}
const std::vector<TCacheBlock> &TCacheModel::Blocks() const {
  return Simulation->L1.Blocks();
}

std::int32_t TCacheModel::CurAddress() const {
  return Simulation->CurAddress;
}
TPhase TCacheModel::Phase() const {
  return Simulation->Phase;
}
std::int32_t TCacheModel::CurBlock() const {
  return Simulation->CurBlock;
}
std::uint16_t TCacheModel::PrevSet() const {
  return Simulation->PrevSet;
}
std::uint16_t TCacheModel::CurSet() const {
  return Simulation->CurSet;
}
bool TCacheModel::IsHit() const {
  return Simulation->IsHit;
}
bool TCacheModel::IsWrite() const {
  return Simulation->IsWrite;
}
bool TCacheModel::VictimDirty() const {
  return Simulation->VictimDirty;
}
bool TCacheModel::FetchPending() const {
  return Simulation->FetchPending;
}
std::int32_t TCacheModel::SegStart() const {
  return Simulation->SegStart;
}
std::int32_t TCacheModel::SegSize() const {
  return Simulation->SegSize;
}

const TLevelStatistics &TCacheModel::Statistics() const {
  return Simulation->L1.Statistics();
}

std::int32_t TCacheModel::FindBlock(std::uint32_t address) {
  return Simulation->FindBlock(address);
}
std::int32_t TCacheModel::PlaceBlock(std::uint32_t address, std::uint16_t &set,
                                     std::uint32_t &victimAddress) {
  return Simulation->PlaceBlock(address, set, victimAddress);
}
bool TCacheModel::NextAddress() {
  return Simulation->NextAddress();
}
bool TCacheModel::IsWriteAccess() {
  return Simulation->IsWriteAccess();
}

TStepResult TCacheModel::HalfStep() {
  return Simulation->HalfStep();
}
std::int64_t TCacheModel::RunHalfSteps(std::int64_t count) {
  return Simulation->RunHalfSteps(count);
}
std::int64_t TCacheModel::RunAccesses(std::int64_t count) {
  return Simulation->RunAccesses(count);
}
std::int64_t TCacheModel::RunAccesses(std::int64_t count, TTransferSink &below) {
  return Simulation->RunAccesses(count, below);
}
// False for the generated stream, and still false between the look-up and the transfer of a
// trace's last access, since that access has a half-step due.
bool TCacheModel::TraceEnded() const {
  return Simulation->TraceEnded();
}
std::optional<std::int64_t> TCacheModel::HalfStepsBackToAccess(std::int64_t accessNumber) const {
  return Simulation->HalfStepsBackToAccess(accessNumber);
}

TPolicyState TCacheModel::PolicyState(std::uint32_t address) const {
  return Simulation->L1.PolicyState(address);
}

std::size_t TCacheModel::AccessRecordCount() const {
  return Simulation->AccessRecordCount();
}
// One more than the number of accesses dropped: 1 while none has been, 101 once 100 have.
std::int64_t TCacheModel::FirstAccessNumber() const {
  return Simulation->FirstAccessNumber();
}
TAccessRecord TCacheModel::AccessRecord(std::size_t index) const {
  return Simulation->AccessRecord(index);
}

bool TCacheModel::UndoHalfStep() {
  return Simulation->UndoHalfStep();
}
std::int64_t TCacheModel::UndoableHalfSteps() const {
  return Simulation->UndoableHalfSteps();
}
std::optional<TStepResult> TCacheModel::LastStep() const {
  return Simulation->LastStep();
}
std::size_t TCacheModel::HistoryMemoryBytes() const {
  return Simulation->HistoryMemoryBytes();
}

std::optional<TInvalidation> TCacheModel::InvalidateBlock(std::uint32_t blockAddress) {
  return Simulation->L1.Invalidate(blockAddress);
}

// The caller must keep the invalidation together with its block address, as the history holds
// nothing to rebuild it from.
void TCacheModel::UndoInvalidation(std::uint32_t blockAddress, const TInvalidation &invalidation) {
  Simulation->L1.UndoInvalidate(blockAddress, invalidation);
}

void TCacheModel::CountInvalidatedMiss(std::int64_t by) {
  Simulation->L1.CountInvalidatedMiss(by);
}
