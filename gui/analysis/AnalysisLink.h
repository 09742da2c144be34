#pragma once
// The analysis window of a simulation window: "&Analiza" or F2 opens it and closes it again, it
// follows every half-step the simulation window shows, its buttons, "Nazaj do tu" and its pace
// ask the simulation window, and it goes with the simulation window.

class TfrmSimulation;

// Gives simulation its analysis window, built the first time it is asked for. Precondition:
// simulation.HasModel().
void LinkAnalysis(TfrmSimulation &simulation);
