#pragma once
// A sentence that the messages put after a colon ("Nastavitev »CacheSize«: velikost ...") goes on
// in lower case, as Slovenian writes it; the same sentence standing alone keeps its capital.

#include <string>
#include <string_view>

// sentence with its first letter in lower case: ASCII and the capitals of Slovenian (Č, Š, Ž) and
// of the neighbouring alphabets (Ć, Đ), UTF-8; anything else unchanged.
std::string AfterColon(std::string_view sentence);
