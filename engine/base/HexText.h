#pragma once
// An address or a size as exercise sheets and C write it: "0x1A4".

#include <cstdint>
#include <string>

// Upper-case digits, no leading zeros; "0x0" for 0.
std::string HexText(std::uint64_t value);
