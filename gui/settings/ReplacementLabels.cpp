#include "settings/ReplacementLabels.h"

#include <array>

namespace {
// In the order of the enumeration. The fewest-uses policy keeps its control and place under the
// name of what it does; the letters of the others are free in the settings window.
const std::array<const char *, ReplacementCount> Captions{
    "naključna",      "FIFO (First In First Out)",
    "LFU (po režah)", "&LRU (Least Recently Used)",
    "&PLRU (drevo)",  "S&RRIP",
    "OP&T (Bélády)",
};
} // namespace

QString ReplacementCaption(TReplacement replacement) {
  return QString::fromUtf8(Captions.at(replacement));
}

QString ReplacementLabel(TReplacement replacement) {
  return ReplacementCaption(replacement).remove(QLatin1Char('&'));
}
