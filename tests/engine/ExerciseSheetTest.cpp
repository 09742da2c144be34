// Exercise sheets: a textbook exercise worked by hand; the pages read back as a browser reads
// them, whose addresses and solution must be the model's own records; escaping; the row limit.

#include "sheet/ExerciseSheet.h"
#include "base/HexText.h"
#include "base/Random.h"
#include "model/CacheModel.h"
#include "sheet/SheetHtml.h"
#include "trace/AccessList.h"
#include "trace/Kernels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// --- reading a page back ---------------------------------------------------------------------

std::string Unescaped(std::string_view html) {
  // Each reference is turned back once, left to right, and the scan goes on after it. The "&" that
  // comes out of "&amp;" is not read again, so "&amp;lt;" gives the text "&lt;" and not "<".
  static const std::pair<std::string_view, char> References[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string text;
  for (std::size_t i = 0; i < html.size();) {
    bool replaced = false;
    for (const auto &[reference, c] : References)
      if (html.substr(i, reference.size()) == reference) {
        text += c;
        i += reference.size();
        replaced = true;
        break;
      }
    // A character that starts none of the five references is copied as it stands, including a bare
    // "&".
    if (!replaced) text += html[i++];
  }
  return text;
}

// The text between open and the next close after from, or nothing; from moves past close.
std::optional<std::string_view> Between(std::string_view html, std::string_view open,
                                        std::string_view close, std::size_t &from) {
  const std::size_t start = html.find(open, from);
  if (start == std::string_view::npos) return std::nullopt;
  // The search for close starts after open, so a close tag left over from an earlier element
  // cannot end this one. If either is missing, from keeps its value.
  const std::size_t end = html.find(close, start + open.size());
  if (end == std::string_view::npos) return std::nullopt;
  from = end + close.size();
  // The result is a view into html, so the page's string must outlive it.
  return html.substr(start + open.size(), end - start - open.size());
}

// The cells of the access table's body, row by row, unescaped.
std::vector<std::vector<std::string>> BodyRows(std::string_view html) {
  // Starting at the table's own tag keeps the body of an earlier table out. On a page without this
  // table the position is npos and substr throws, which fails the test instead of giving zero
  // rows.
  std::size_t at = html.find("<table class=\"vaja\">");
  std::size_t from = 0;
  const std::string_view body = Between(html.substr(at), "<tbody>", "</tbody>", from).value();
  std::vector<std::vector<std::string>> rows;
  std::size_t rowFrom = 0;
  // Positions here count from the start of body, and those of the cells below from the start of
  // their row. The tags are matched literally, so a row or cell written with an attribute would be
  // passed over.
  while (const auto row = Between(body, "<tr>", "</tr>", rowFrom)) {
    std::vector<std::string> cells;
    std::size_t cellFrom = 0;
    while (const auto cell = Between(*row, "<td>", "</td>", cellFrom))
      cells.push_back(Unescaped(*cell));
    rows.push_back(std::move(cells));
  }
  return rows;
}

// Returns a string of its own, so a page passed as a temporary may be gone once the call's full
// expression ends.
std::string AddressListText(std::string_view html) {
  std::size_t from = 0;
  return Unescaped(Between(html, "<p class=\"naslovi\">", "</p>", from).value());
}

// A text that does not parse makes std::get throw, so a mistyped list stops the test at once.
std::shared_ptr<const TTrace> List(std::string_view text, std::uint32_t memorySize = 262144) {
  auto read = ReadAccessList(text, "seznam", {.MemorySize = memorySize});
  return std::make_shared<const TTrace>(std::get<TTrace>(std::move(read)));
}

// A refusal is reported first, with its message, since the std::get that follows throws without
// saying why.
TExerciseSheet Sheet(const TSimSettings &settings, const TSheetAccesses &accesses,
                     TLimits limits = TLimits::Exercises) {
  auto made = MakeExerciseSheet(settings, accesses, limits);
  if (auto *why = std::get_if<std::string>(&made)) ADD_FAILURE() << *why;
  return std::get<TExerciseSheet>(std::move(made));
}

// 8 blocks of 4 bytes, direct mapped, byte addresses: offset 2 bits, index 3, tag the rest.
TSimSettings TextbookCache() {
  // 32 / 4 gives the 8 blocks. Such a cache passes under TLimits::Exercises but is refused under
  // TLimits::Windows, which the last test relies on.
  TSimSettings s;
  s.Organization = orDirect;
  s.CacheSize = 32;
  s.BlockSize = 4;
  s.WordSize = 1;
  s.LineWidth = 1;
  s.MemorySize = 262144;
  return s;
}

// The columns are number, address, read (B) or write (P), tag, index, offset in the block, hit (Z)
// or miss (G), slot, and miss class. For 0x24, which is 36: block 9, index 9 mod 8 = 1, tag 9 / 8
// = 1, offset 0. The slot equals the index because the cache is direct mapped.
TEST(ExerciseSheet, TextbookDirectMappedCacheWorkedByHand) {
  // Each row as worked on paper: block = address / 4, index = block mod 8, tag = block / 8.
  // A miss on a block seen before is a conflict miss: eight blocks would hold all of them.
  const std::vector<std::vector<std::string>> byHand = {
      {"1", "0x0", "B", "0x0", "0", "0", "G", "0", "obvezna"},
      {"2", "0x5", "B", "0x0", "1", "1", "G", "1", "obvezna"},
      {"3", "0x21", "B", "0x1", "0", "1", "G", "0", "obvezna"},   // block 8 displaces block 0
      {"4", "0x3", "P", "0x0", "0", "3", "G", "0", "konfliktna"}, // block 0 is back
      {"5", "0x24", "B", "0x1", "1", "0", "G", "1", "obvezna"},   // block 9 displaces block 1
      {"6", "0x6", "B", "0x0", "1", "2", "G", "1", "konfliktna"},
      {"7", "0x40", "B", "0x2", "0", "0", "G", "0", "obvezna"},
      {"8", "0x20", "P", "0x1", "0", "0", "G", "0", "konfliktna"},
      {"9", "0x1C", "B", "0x0", "7", "0", "G", "7", "obvezna"},
      {"10", "0x5", "B", "0x0", "1", "1", "Z", "1", "—"},
      {"11", "0x1F", "B", "0x0", "7", "3", "Z", "7", "—"},
  };
  const TExerciseSheet sheet = Sheet(
      TextbookCache(), {.Trace = List("0x00, 0x05, 0x21, 0x03 W, 0x24, 0x06, 0x40, 0x20 W, 0x1C, "
                                      "0x05, 0x1F"),
                        .Count = 11,
                        .Source = "iz seznama: 11 dostopov"});
  // 262144 is 2 to the 18th, hence 18 address bits. Three pick one of 8 blocks and two pick one of
  // four one-byte words, which leaves 18 - 3 - 2 = 13 for the tag.
  EXPECT_EQ(sheet.Fields,
            (TAddressFields{
                .AddressBits = 18, .TagBits = 13, .IndexBits = 3, .WordBits = 2, .ByteBits = 0}));
  const std::string solution = SolutionHtml(sheet);
  EXPECT_EQ(BodyRows(solution), byHand);
  EXPECT_NE(solution.find("<p>Zadetkov: 2 od 11 dostopov.</p>"), std::string::npos);

  // The sheet has the same accesses and nothing of the answers.
  const auto blank = BodyRows(SheetHtml(sheet));
  // The loop indexes byHand by the page's rows, so unequal lengths must stop the test here.
  ASSERT_EQ(blank.size(), byHand.size());
  for (std::size_t i = 0; i < blank.size(); ++i) {
    // Number, address and read or write are the question. The resize adds six empty strings, so
    // the answer cells must be present on the sheet and empty.
    std::vector<std::string> given(byHand[i].begin(), byHand[i].begin() + 3);
    given.resize(byHand[i].size());
    EXPECT_EQ(blank[i], given) << "row " << i + 1;
  }
}

// Change is a plain function pointer, so the lambdas given to it cannot capture anything. It is
// applied to default settings, and what it leaves alone keeps its default.
struct TSheetCase {
  const char *Name;
  void (*Change)(TSimSettings &);
  TSheetAccesses Accesses;
};

// For every configuration the solution holds exactly what a model run alone records for the same
// accesses, and the address list, typed back into the program, gives those accesses.
TEST(ExerciseSheet, SolutionIsTheModelsOwnRecordsInEveryConfiguration) {
  const auto kernel = [] {
    auto request = std::get<TKernelRequest>(ParseKernelRequest("transpose:n=8,block=2,elem=4"));
    return std::make_shared<const TTrace>(
        std::get<TTrace>(MakeKernelTrace(request, 262144, MaxSheetAccesses)));
  }();
  const TSheetCase cases[] = {
      {"the window's default cache, generated addresses",
       [](TSimSettings &) {},
       {.Seed = 7, .Count = 40, .Source = "generator"}},
      {"set-associative LRU write-back on random addresses",
       [](TSimSettings &s) {
         s.Organization = orSetAssociative;
         s.Replacement = rpLRU;
         s.WriteHit = mpWriteBack;
         s.CacheSize = 64;
         s.BlockSize = 8;
         s.Sets = 2;
         s.AddressPattern = apRandom;
         s.MemorySize = 262144;
         s.WritePercent = 50;
       },
       {.Seed = 12345, .Count = 60, .Source = "generator"}},
      {"fully associative random replacement, write-around: no slot for a write miss",
       [](TSimSettings &s) {
         // Four slots of four bytes. The first write to 0x10 misses and takes no slot, then the
         // reads of 0x10 to 0x40 fill the cache. 0x60 must displace a block picked at random, so
         // whether the last two reads hit depends on the seed.
         s.Replacement = rpRandom;
         s.WriteMiss = mpWriteAround;
         s.CacheSize = 16;
         s.BlockSize = 4;
         s.WordSize = 4;
         s.LineWidth = 4;
       },
       {.Trace = List("0x10 W, 0x10, 0x20, 0x30, 0x40, 0x50 W, 0x60, 0x10, 0x20"),
        .Seed = 99,
        .Count = 100, // the whole list
        .Source = "iz seznama"}},
      {"a cache of two one-byte blocks under PLRU on a blocked transpose",
       [](TSimSettings &s) {
         s.Replacement = rpPLRU;
         s.CacheSize = 2;
         s.BlockSize = 1;
         s.WordSize = 1;
         s.LineWidth = 1;
       },
       {.Trace = kernel, .Count = MaxSheetAccesses, .Source = "iz programa"}},
  };
  for (const TSheetCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TSimSettings settings;
    c.Change(settings);
    const TExerciseSheet sheet = Sheet(settings, c.Accesses);

    // Generated addresses and random replacement draw from one shared state. It is seeded after
    // the sheet is made and before the model exists, so the model repeats the sheet's draws from
    // the start.
    SetRandomState(c.Accesses.Seed);
    TCacheModel model(settings,
                      TModelOptions{.Trace = c.Accesses.Trace, .Limits = TLimits::Exercises});
    model.RunAccesses(static_cast<std::int64_t>(c.Accesses.Count));
    const TAddressFields fields = AddressFieldsOf(settings, TLimits::Exercises);
    const auto rows = BodyRows(SolutionHtml(sheet));
    // The row count is compared with the model's records and not with Count, which may exceed the
    // trace: one case asks for 100 of nine accesses.
    ASSERT_EQ(rows.size(), model.AccessRecordCount());
    std::vector<TTraceAccess> accesses;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "row " << i + 1);
      const TAccessRecord r = model.AccessRecord(i);
      const TAddressSplit split = Split(fields, r.Address);
      // Indexed by the record's class, so the order must follow the enumeration: none, compulsory,
      // capacity, conflict. A hit has class none and shows a dash.
      const char *classes[] = {"—", "obvezna", "kapacitetna", "konfliktna"};
      // A fully associative cache has no index and an access that was not placed has a negative
      // slot; both show as a dash.
      const std::vector<std::string> expected = {
          std::to_string(r.Number),
          HexText(r.Address),
          r.IsWrite ? "P" : "B",
          HexText(split.Tag),
          settings.Organization == orAssociative ? "—" : std::to_string(split.Index),
          std::to_string(r.Address % settings.BlockSize),
          r.IsHit ? "Z" : "G",
          r.Slot < 0 ? "—" : std::to_string(r.Slot),
          classes[r.Class]};
      EXPECT_EQ(rows[i], expected);
      accesses.push_back({r.Address, r.IsWrite});
    }
    // The addresses are read against 2 to the 28th bytes instead of the case's own memory size.
    const auto typedBack =
        ReadAccessList(AddressListText(SheetHtml(sheet)), "seznam", {.MemorySize = 1u << 28});
    ASSERT_TRUE(std::holds_alternative<TTrace>(typedBack));
    EXPECT_EQ(std::get<TTrace>(typedBack).Accesses, accesses);
  }
}

TEST(ExerciseSheet, EveryTextIsEscapedAndThePageNeedsNothingFromElsewhere) {
  TExerciseSheet sheet = Sheet(TSimSettings{}, {.Count = 3, .Source = "a <b> & \"c\" 'd'"});
  sheet.Title = "Vaja <script>alert(1)</script>";
  for (const std::string &html : {SheetHtml(sheet), SolutionHtml(sheet)}) {
    // The title holds this very tag, so finding it would mean that the title reached the page
    // unescaped.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_NE(html.find("<title>Vaja &lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(html.find("<p>a &lt;b&gt; &amp; &quot;c&quot; &#39;d&#39;</p>"), std::string::npos);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find("size: A4"), std::string::npos);
    // Neither the title nor the source text contains any of these, so a match could come only from
    // the page's own markup.
    for (const char *external : {"http:", "https:", "src=", "href=", "@import", "url("})
      EXPECT_EQ(html.find(external), std::string::npos) << external;
  }
}

TEST(ExerciseSheet, RefusesWhatIsNoExerciseAndKeepsTheRandomState) {
  // Making a sheet from seed 1 must leave the caller's state at 4242, or a simulation under way
  // would go on with other draws.
  SetRandomState(4242);
  const TSimSettings defaults;
  EXPECT_TRUE(std::holds_alternative<TExerciseSheet>(
      MakeExerciseSheet(defaults, {.Seed = 1, .Count = MaxSheetAccesses})));
  EXPECT_EQ(RandomState(), 4242u);

  // The first case is one past the largest count, which was accepted above. An empty trace is
  // refused even though five accesses are asked for.
  const struct {
    TSimSettings Settings;
    TSheetAccesses Accesses;
    TLimits Limits;
    std::string Message;
  } refused[] = {
      {defaults,
       {.Count = MaxSheetAccesses + 1},
       TLimits::Windows,
       "Vaja ima lahko največ 256 dostopov; izbranih je 257."},
      {defaults, {.Count = 0}, TLimits::Windows, "Vaja nima nobenega dostopa."},
      {defaults,
       {.Trace = std::make_shared<const TTrace>(), .Count = 5},
       TLimits::Windows,
       "Vaja nima nobenega dostopa."},
      {TextbookCache(),
       {.Count = 4},
       TLimits::Windows,
       "Velikost predpomnilnika (32 b) je zunaj dovoljenih meja, od 1 kb do 1 Mb."},
  };
  for (const auto &c : refused) {
    SCOPED_TRACE(c.Message);
    const auto made = MakeExerciseSheet(c.Settings, c.Accesses, c.Limits);
    ASSERT_TRUE(std::holds_alternative<std::string>(made));
    EXPECT_EQ(std::get<std::string>(made), c.Message);
  }
}

} // namespace
