#pragma once
// Text put into an HTML page, so that nothing in it is read as markup.

#include <string>
#include <string_view>

// text with &, <, >, " and ' written as character references; everything else as it is (UTF-8).
std::string HtmlEscaped(std::string_view text);
