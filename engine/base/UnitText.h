#pragma once
// Sizes as every window and message writes them, in the settings window's own units: a size in
// bytes in the largest of "Mb", "kb" and "b" that writes it as a whole number ("2 kb", "16 Mb",
// "24 b"), and the word and the bus in bits ("16 bit"). Files and command lines keep plain bytes.

#include <cstdint>
#include <string>

// "2 kb" for 2048, "16 Mb" for 16777216, "3000 b" for 3000; "0 b" for 0, and negative sizes alike.
std::string BytesText(std::int64_t bytes);

// "16 bit" for 2 bytes; any value a 64-bit number holds, its bits beyond it too.
std::string BitsText(std::int64_t bytes);
