#pragma once
// What the user is told when a trace cannot be loaded, in Slovenian (UTF-8), the same in the
// windows and in the command-line runner.

#include "trace/Trace.h"

#include <cstdint>
#include <string>
#include <string_view>

// "name, vrstica line: what is wrong", or "name: what is wrong" when line is 0. format is the
// file's format, for MixedFormats; detail is the system's reason (CannotOpen, ReadFailed) or the
// unknown kind or label as written (shown only when it is short, printable ASCII).
std::string TraceFaultText(const std::string &name, std::int64_t line, TTraceFault fault,
                           TTraceFormat format, std::string_view detail);
