#include "analysis/ReplacementTree.h"

#include "widgets/GroupedNumber.h"

#include <algorithm>
#include <bit>

namespace {
// Node k (heap order) stands on level floor(log2 k), the root on level 0.
int LevelOf(std::uint32_t node) {
  return static_cast<int>(std::bit_width(node)) - 1;
}

QString BitCell(const TPolicyState &state, std::uint32_t node, bool onPath) {
  const QString bit = QString::number(node < state.TreeBits.size() ? state.TreeBits[node] : 0);
  return onPath ? QStringLiteral("<b><u>%1</u></b>").arg(bit) : bit;
}
} // namespace

QString ReplacementTree::Text(const TPolicyState &state) {
  const std::uint32_t count = state.SlotCount;
  if (count < 2 || !std::has_single_bit(count)) return {};
  const int levels = LevelOf(count);
  const auto onPath = [&state](std::uint32_t node) {
    return std::ranges::find(state.TreePath, node) != state.TreePath.end();
  };
  QString text = QStringLiteral("Biti drevesa PLRU po ravneh (0: naslednja žrtev je v spodnji "
                                "polovici, 1: v zgornji); podčrtana je pot do naslednje žrtve.");
  if (count > WholeTreeSlots) {
    for (int level = 0; level < levels; ++level) {
      const std::uint32_t first = 1u << level;
      const auto found = std::ranges::find_if(
          state.TreePath, [&](std::uint32_t node) { return LevelOf(node) == level; });
      if (found == state.TreePath.end()) continue;
      const std::uint32_t node = *found;
      const std::uint32_t span = count >> level;
      const std::uint32_t from = state.FirstSlot + (node - first) * span;
      text += QStringLiteral("<br>raven %1: vozlišče %2 od %3 (reže %4 do %5) = %6")
                  .arg(level + 1)
                  .arg(GroupedNumber(node - first + 1))
                  .arg(GroupedNumber(first))
                  .arg(GroupedNumber(from))
                  .arg(GroupedNumber(from + span - 1))
                  .arg(BitCell(state, node, true));
    }
    return text;
  }
  // A table of one column per slot: a node spans the count below it.
  text += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
  for (int level = 0; level < levels; ++level) {
    text += QStringLiteral("<tr><td>raven %1:&nbsp;</td>").arg(level + 1);
    const std::uint32_t span = count >> level;
    for (std::uint32_t node = 1u << level; node < (2u << level); ++node)
      text += QStringLiteral("<td colspan=\"%1\" align=\"center\">%2</td>")
                  .arg(span)
                  .arg(BitCell(state, node, onPath(node)));
    text += QStringLiteral("</tr>");
  }
  text += QStringLiteral("<tr><td>reže:&nbsp;</td>");
  for (std::uint32_t slot = 0; slot < count; ++slot) {
    const QString number = GroupedNumber(state.FirstSlot + slot);
    const bool next = state.NextSlot == static_cast<std::int32_t>(state.FirstSlot + slot);
    text += QStringLiteral("<td align=\"center\">%1</td>")
                .arg(next ? QStringLiteral("<b><u>%1</u></b>").arg(number) : number);
  }
  return text + QStringLiteral("</tr></table>");
}
