#include "analysis/ReplacementTree.h"

#include "widgets/GroupedNumber.h"

#include <QStringList>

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
  QString text = QStringLiteral(
      "Biti drevesa PLRU po ravneh (0: žrtev je v spodnji "
      "polovici, 1: v zgornji); podčrtana je pot, po kateri drevo izbere žrtev, ko je "
      "obseg poln.");
  if (count > WholeTreeSlots) {
    // The path alone, its levels one after another, wrapping as the page is wide.
    QStringList path;
    for (const std::uint32_t node : state.TreePath) {
      const int level = LevelOf(node);
      const std::uint32_t span = count >> level;
      const std::uint32_t from = state.FirstSlot + (node - (1u << level)) * span;
      path << QStringLiteral("raven %1 = %2 (reže %3 do %4)")
                  .arg(level + 1)
                  .arg(BitCell(state, node, true))
                  .arg(GroupedNumber(from))
                  .arg(GroupedNumber(from + span - 1));
    }
    return text + QStringLiteral("<br>") + path.join(QStringLiteral(" → "));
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
  // The slot the path ends at: the last node's child that its bit points to.
  std::uint32_t reached = 0;
  if (!state.TreePath.empty()) {
    const std::uint32_t last = state.TreePath.back();
    reached = 2 * last + (last < state.TreeBits.size() ? state.TreeBits[last] : 0) - count;
  }
  text += QStringLiteral("<tr><td>reže:&nbsp;</td>");
  for (std::uint32_t slot = 0; slot < count; ++slot) {
    const QString number = GroupedNumber(state.FirstSlot + slot);
    const bool isReached = !state.TreePath.empty() && slot == reached;
    text += QStringLiteral("<td align=\"center\">%1</td>")
                .arg(isReached ? QStringLiteral("<b><u>%1</u></b>").arg(number) : number);
  }
  return text + QStringLiteral("</tr></table>");
}
