#pragma once
// The system's reason for a failed file operation, as it goes into a Slovenian message between
// parentheses: "datoteke ni mogoče odpreti (ni takšne datoteke ali mape)".

#include <string>

// The reasons a user meets most (no such file, no permission, a folder, a full disk) in
// Slovenian; any other as the system words it.
std::string SystemReason(int error);
