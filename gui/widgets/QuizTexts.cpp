/*
 * Turns typed address fields into numbers and quiz results into small pieces of HTML. FieldsAnswer
 * reads each field through FieldNumber and gives an answer only when all of them are numbers; the
 * functions keep no state between calls.
 */
#include "widgets/QuizTexts.h"

namespace QuizTexts {

std::optional<std::uint32_t> FieldNumber(QString text) {
  text = text.trimmed();
  int base = 10;
  // The prefixes are tried before the "h" ending, and the first form that matches settles the
  // base.
  if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    text = text.mid(2);
    base = 16;
  } else if (text.startsWith(QLatin1Char('$'))) {
    text = text.mid(1);
    base = 16;
  } else if (text.endsWith(QLatin1Char('h'), Qt::CaseInsensitive) && !text.isEmpty() &&
             text.front().isDigit()) {
    // "1A4h" becomes "1A4" in base 16, which is 420. "A4h" does not start with a digit, so it
    // stays decimal and fails below; "0A4h" is read as 164.
    text.chop(1);
    base = 16;
  }
  bool ok = false;
  const uint value = text.toUInt(&ok, base);
  // A lone "$" or "0x" leaves an empty text, and a number above 4294967295 does not fit; both give
  // nothing.
  if (!ok || text.isEmpty()) return std::nullopt;
  return value;
}

std::optional<TFieldsAnswer> FieldsAnswer(const QString &tag, const std::optional<QString> &index,
                                          const QString &offset) {
  const auto tagNumber = FieldNumber(tag);
  // An absent index counts as 0 and lets the answer through, while an index that was typed but is
  // not a number makes the whole answer nothing.
  const auto indexNumber = index ? FieldNumber(*index) : 0u;
  const auto offsetNumber = FieldNumber(offset);
  if (!tagNumber || !indexNumber || !offsetNumber) return std::nullopt;
  return TFieldsAnswer{*tagNumber, *indexNumber, *offsetNumber};
}

QString FieldsNotNumbers() {
  return QStringLiteral("Vpišite vsa polja kot števila, desetiško ali šestnajstiško (0x1A4, $1A4 "
                        "ali 1A4h).");
}

QString VerdictHtml(const QString &kind, bool right, const QString &sentence) {
  // The three parts go into one arg call, so a "%1" inside the sentence is not taken for a place
  // to fill.
  return QStringLiteral("<p>%1 <b>%2</b> %3</p>")
      .arg(kind + QLatin1Char(':'),
           right ? QStringLiteral("<span style=\"color:#007000\">prav</span>")
                 : QStringLiteral("<span style=\"color:#c00000\">narobe</span>"),
           sentence.toHtmlEscaped());
}

QString ScoreTableHtml(const std::vector<std::pair<QString, TTally>> &rows) {
  QString table = QStringLiteral("<table>");
  for (const auto &[name, t] : rows)
    table += QStringLiteral("<tr><td>%1:&nbsp;</td><td align=\"right\">%2 / %3</td></tr>")
                 .arg(name.toHtmlEscaped())
                 .arg(t.Right)
                 .arg(t.Asked);
  return table + QStringLiteral("</table>");
}

// Each tally adds one cell to both rows in the same pass, which keeps every count under its own
// name.
QString ScoreRowHtml(const std::vector<std::pair<QString, TTally>> &tallies) {
  QString names, counts;
  for (const auto &[name, t] : tallies) {
    names += QStringLiteral("<td align=\"center\">&nbsp;%1&nbsp;</td>").arg(name.toHtmlEscaped());
    counts += QStringLiteral("<td align=\"center\">%1 / %2</td>").arg(t.Right).arg(t.Asked);
  }
  return QStringLiteral("<table><tr>") + names + QStringLiteral("</tr><tr>") + counts +
         QStringLiteral("</tr></table>");
}

} // namespace QuizTexts
