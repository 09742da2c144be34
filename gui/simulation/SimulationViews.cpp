// The window's named operations on its cache and memory views, and the creation of their rows:
// each hands over to the view, with the model read as const.

#include "simulation/Simulation.h"

#include "simulation/CacheView.h"
#include "simulation/MemoryView.h"

void TfrmSimulation::CreateCacheView() {
  CacheView->CreateRows(Model());
}

void TfrmSimulation::CreateMemoryView() {
  MemoryView->CreateRows(Model().Settings(), Model().BlockBits());
}

void TfrmSimulation::ShowCachePage(std::uint32_t block, std::int32_t currentSlot) {
  CacheView->ShowPage(Model(), block, currentSlot);
}

void TfrmSimulation::ShowCachePage(std::uint32_t block) {
  ShowCachePage(block, Model().CurBlock());
}

void TfrmSimulation::MarkCacheBlock(std::uint32_t block) {
  CacheView->MarkSlot(block);
}

void TfrmSimulation::ShowMemoryPage(std::uint32_t address) {
  MemoryView->ShowPage(address);
}

void TfrmSimulation::MarkMemoryBlock(std::uint32_t address) {
  MemoryView->MarkBlock(address);
}

// Paging draws the model's current slot, and its current address while the memory view holds a
// mark, on the page that shows them.
void TfrmSimulation::btnCacheUpClick() {
  if (HasModel()) CacheView->PageUp(Model(), Model().CurBlock());
}

void TfrmSimulation::btnCacheDownClick() {
  if (HasModel()) CacheView->PageDown(Model(), Model().CurBlock());
}

void TfrmSimulation::btnMemoryUpClick() {
  if (HasModel()) MemoryView->PageUp(static_cast<std::uint32_t>(Model().CurAddress()));
}

void TfrmSimulation::btnMemoryDownClick() {
  if (HasModel()) MemoryView->PageDown(static_cast<std::uint32_t>(Model().CurAddress()));
}
