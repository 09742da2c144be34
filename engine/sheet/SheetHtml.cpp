/*
 * Builds the blank sheet and its solution as strings, both through one page function with a flag,
 * so the two differ only where that flag is tested. Small helpers turn a name and a value into
 * escaped cells and rows; the tables are joined from those, and the page joins the tables in
 * reading order. Nothing is simulated here: answers come from the records already in the sheet's
 * rows. The sheet is only read, so the two pages can be made in either order.
 */
#include "sheet/SheetHtml.h"

#include "base/HexText.h"
#include "base/UnitText.h"
#include "sheet/HtmlText.h"

#include <array>
#include <string_view>

namespace {

// Printed on A4: the table's head repeats on each page and no row is split; the cells to fill
// are tall enough to write in by hand.
constexpr std::string_view Style = R"(
@page { size: A4; margin: 15mm; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; color: #000; }
h1 { font-size: 15pt; margin: 0 0 4mm 0; }
h2 { font-size: 11pt; margin: 5mm 0 2mm 0; }
table { border-collapse: collapse; }
th, td { border: 1px solid #000; padding: 1mm 2mm; text-align: left; }
table.vaja td { height: 6mm; min-width: 10mm; font-family: "DejaVu Sans Mono", monospace; }
p.naslovi { font-family: "DejaVu Sans Mono", monospace; }
thead { display: table-header-group; }
tr { page-break-inside: avoid; break-inside: avoid; }
@media print { h2 { page-break-after: avoid; break-after: avoid; } }
)";

const char *OrganizationText(TOrganization organization) {
  switch (organization) {
  case orDirect:
    return "direktni";
  case orAssociative:
    return "polno asociativni";
  case orSetAssociative:
    return "set asociativni";
  }
  // Reached only by a value outside the three enumerators; the table then shows an empty cell.
  return "";
}

// In the order of TReplacement.
constexpr std::array<const char *, ReplacementCount> ReplacementTexts{
    "naključna",      "FIFO (First In First Out)",
    "LFU (po režah)", "LRU (Least Recently Used)",
    "PLRU (drevo)",   "SRRIP",
    "OPT (Bélády)"};

// A record without a miss class gets the dash that the page's legend explains, in place of a class
// name.
std::string_view MissClassText(TMissClass missClass) {
  return missClass == mcNone ? std::string_view("—") : MissClassName(missClass);
}

// The text is escaped here and the tag is not, so pass raw text and a literal tag name. The result
// is markup: passing it through a second Cell would show its tags as text.
std::string Cell(std::string_view tag, std::string_view text) {
  return "<" + std::string(tag) + ">" + HtmlEscaped(text) + "</" + std::string(tag) + ">";
}

std::string Row(std::string_view name, std::string_view value) {
  return "<tr>" + Cell("th", name) + Cell("td", value) + "</tr>\n";
}

std::string KindText(const TAccessRecord &record) {
  return record.IsWrite ? "P" : "B";
}

std::string ConfigurationTable(const TExerciseSheet &sheet) {
  const TSimSettings &s = sheet.Settings;
  std::string html = "<table class=\"nastavitve\">\n";
  html += Row("Organizacija", OrganizationText(s.Organization));
  html += Row("Velikost predpomnilnika", BytesText(s.CacheSize));
  html += Row("Velikost bloka", BytesText(s.BlockSize));
  html += Row("Število blokov", std::to_string(CacheBlockCount(s)));
  // Sets and ways are listed only for this organisation; the other two are described by their
  // block count alone.
  if (s.Organization == orSetAssociative) {
    html += Row("Število setov", std::to_string(s.Sets));
    html += Row("Število poti v setu", std::to_string(BlocksPerSet(s)));
  }
  // In a direct-mapped cache a block has just one possible slot, so there is no replacement choice
  // to name. For the others, at() throws on a value beyond the table instead of reading past it.
  if (s.Organization != orDirect)
    html += Row("Zamenjalna strategija", ReplacementTexts.at(s.Replacement));
  html += Row("Pisalna strategija ob zadetkih",
              s.WriteHit == mpWriteBack ? "pisanje nazaj" : "pisanje skozi");
  html += Row("Pisalna strategija ob zgrešitvah",
              s.WriteMiss == mpWriteAround ? "pisanje naokrog" : "pisalna zamenjava");
  html += Row("Velikost pomnilnika", BytesText(s.MemorySize));
  html += Row("Dolžina besede", BitsText(s.WordSize) + " (" + BytesText(s.WordSize) + ")");
  return html + "</table>\n";
}

std::string FieldsTable(const TAddressFields &f) {
  std::string html = "<table class=\"polja\">\n<tr>" + Cell("th", "Polje") +
                     Cell("th", "Širina v bitih") + "</tr>\n";
  html += Row("oznaka", std::to_string(f.TagBits));
  html += Row("indeks", std::to_string(f.IndexBits));
  // The word and byte fields are added to match the table's single offset column, which counts
  // bytes from the start of the block. With 2 word bits and 2 byte bits this row says 4, and
  // offsets run from 0 to 15.
  html += Row("odmik", std::to_string(f.WordBits + f.ByteBits));
  html += Row("naslov", std::to_string(f.AddressBits));
  return html + "</table>\n";
}

std::string AddressList(const TExerciseSheet &sheet) {
  std::string list;
  for (const TSheetRow &row : sheet.Rows) {
    if (!list.empty()) list += ", ";
    list += HexText(row.Record.Address) + " " + KindText(row.Record);
  }
  // Escaped once as a whole, since the items are joined as raw text.
  return "<p class=\"naslovi\">" + HtmlEscaped(list) + "</p>\n";
}

// The cells a student fills in, as the engine has them.
std::array<std::string, 6> Answers(const TExerciseSheet &sheet, const TSheetRow &row) {
  const TAccessRecord &r = row.Record;
  // The order must follow the last six entries of SheetColumns, as AccessTable writes these
  // straight after the first three. A dash stands for a cache with no index bits and for a
  // negative slot, so that neither is mistaken for index 0 or slot 0.
  return {HexText(row.Split.Tag),
          sheet.Fields.IndexBits == 0 ? "—" : std::to_string(row.Split.Index),
          std::to_string(row.OffsetBytes),
          r.IsHit ? "Z" : "G",
          r.Slot < 0 ? "—" : std::to_string(r.Slot),
          std::string(MissClassText(r.Class))};
}

std::string AccessTable(const TExerciseSheet &sheet, bool solved) {
  std::string html = "<table class=\"vaja\">\n<thead><tr>";
  for (const char *column : SheetColumns)
    html += Cell("th", column);
  html += "</tr></thead>\n<tbody>\n";
  for (const TSheetRow &row : sheet.Rows) {
    html += "<tr>" + Cell("td", std::to_string(row.Record.Number)) +
            Cell("td", HexText(row.Record.Address)) + Cell("td", KindText(row.Record));
    // The answers are walked on the blank sheet too, each giving an empty cell, so both pages have
    // nine cells to a row and the same layout.
    for (const std::string &answer : Answers(sheet, row))
      html += Cell("td", solved ? answer : "");
    html += "</tr>\n";
  }
  return html + "</tbody>\n</table>\n";
}

std::string Page(const TExerciseSheet &sheet, bool solved) {
  const std::string title = sheet.Title + (solved ? " — rešitev" : "");
  // The title is escaped by hand here because it goes in without Cell, while the heading below
  // gets the raw title and Cell escapes it. Style goes in unescaped: a style element does not
  // decode character references, so escaped quotes would break the font names.
  std::string html = "<!DOCTYPE html>\n<html lang=\"sl\">\n<head>\n<meta charset=\"utf-8\">\n"
                     "<title>" +
                     HtmlEscaped(title) + "</title>\n<style>" + std::string(Style) +
                     "</style>\n</head>\n<body>\n" + Cell("h1", title) + "\n";
  html += Cell("h2", "Predpomnilnik") + "\n" + ConfigurationTable(sheet);
  html += Cell("h2", "Polja naslova") + "\n" + FieldsTable(sheet.Fields);
  html += Cell("h2", "Naslovi") + "\n" + Cell("p", sheet.Source) + "\n" + AddressList(sheet);
  html += Cell("h2", solved ? "Rešitev" : "Izpolnite tabelo") + "\n";
  html += Cell("p", "B: branje, P: pisanje; Z: zadetek, G: zgrešitev; odmik v bajtih od začetka "
                    "bloka; reža šteje od 0; — ni vrednosti.") +
          "\n";
  html += AccessTable(sheet, solved);
  // The hit total would give away part of the answer, so only the solution has it. It is counted
  // from the same rows as the table, so the two agree.
  if (solved) {
    std::size_t hits = 0;
    for (const TSheetRow &row : sheet.Rows)
      hits += row.Record.IsHit ? 1 : 0;
    html += Cell("p", "Zadetkov: " + std::to_string(hits) + " od " +
                          std::to_string(sheet.Rows.size()) + " dostopov.") +
            "\n";
  }
  return html + "</body>\n</html>\n";
}

} // namespace

std::string SheetHtml(const TExerciseSheet &sheet) {
  return Page(sheet, false);
}

std::string SolutionHtml(const TExerciseSheet &sheet) {
  return Page(sheet, true);
}
