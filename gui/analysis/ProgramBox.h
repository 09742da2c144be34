#pragma once
// The loop whose accesses the simulation runs, on the summary page ("Povzetek") of the analysis
// window: the program with its parameters, where its arrays lie and its C code, so that the
// student reads the accesses beside the code that makes them.

#include "trace/Kernels.h"

class TfrmAnaliza;

// Adds the box "Program" under the summary of analysis.
void AddProgramBox(TfrmAnaliza &analysis, const TKernelRequest &request);
