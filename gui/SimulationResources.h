#pragma once

// Registers the pictures of the simulation and legend windows. They are compiled into a static
// library, whose resources the linker keeps only when something calls this. Safe to call again.
void InitSimulationResources();
