#pragma once

// Registers the pictures of every window. They are compiled into a static library, whose
// resources the linker keeps only when something calls this. Safe to call again.
void InitResources();
