// The runner's command line read into its record, and every kind of refusal naming its option.

#include "Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Passes argument vectors straight to ParseOptions and checks which alternative of the returned
// variant comes back: a filled TCliOptions or a TOptionError. One test gives values both as a
// separate argument and after "=", one gives no arguments, and one runs a table of refused command
// lines.
TEST(Options, EveryOptionInBothForms) {
  const std::vector<std::string> args{"--config",
                                      "a.json",
                                      "--set",
                                      "CacheSize=4k",
                                      "--set=Replacement=rpLFU",
                                      "--trace=t.txt",
                                      "--trace-format",
                                      "label",
                                      "--with-instructions",
                                      "--addresses",
                                      "4611686018427387904",
                                      "--seed=4294967295",
                                      "--sweep",
                                      "BlockSize=16,32",
                                      "--sweep=MemAccessTime=1,x=2",
                                      "--output",
                                      "csv"};
  const auto parsed = ParseOptions(args);
  // Stops here on a refusal, since the std::get below would throw. The streamed std::get is
  // evaluated only when the assertion fails, when the variant does hold the error.
  ASSERT_TRUE(std::holds_alternative<TCliOptions>(parsed))
      << std::get<TOptionError>(parsed).Message;
  const auto &o = std::get<TCliOptions>(parsed);
  EXPECT_EQ(o.ConfigPath, "a.json");
  // A repeated --set appends in command-line order. "--set=Replacement=rpLFU" is cut at its first
  // "=", so the assignment keeps its own.
  EXPECT_EQ(o.Assignments, (std::vector<std::string>{"CacheSize=4k", "Replacement=rpLFU"}));
  EXPECT_EQ(o.TracePath, "t.txt");
  EXPECT_EQ(o.TraceFormat, TTraceFormat::LabelLines);
  EXPECT_TRUE(o.WithInstructions);
  // The largest count accepted, 2^62; the refusal table below tries one more.
  EXPECT_EQ(o.Accesses, MaxRunAccesses);
  EXPECT_EQ(o.Seed, 4294967295u);
  ASSERT_EQ(o.Sweeps.size(), 2u);
  EXPECT_EQ(o.Sweeps[0].Name, "BlockSize");
  EXPECT_EQ(o.Sweeps[0].Values, (std::vector<std::string>{"16", "32"}));
  // Everything after the first "=" belongs to the values, "=" included.
  EXPECT_EQ(o.Sweeps[1].Values, (std::vector<std::string>{"1", "x=2"}));
  EXPECT_EQ(o.Output, TOutputFormat::Csv);
  EXPECT_FALSE(o.Help);
}

TEST(Options, NothingGivenLeavesEverythingToTheSettings) {
  const auto parsed = ParseOptions({});
  // With no ASSERT before it, a refusal would make std::get throw, which also fails the test.
  const auto &o = std::get<TCliOptions>(parsed);
  EXPECT_FALSE(o.Accesses || o.Seed || o.TracePath || o.TraceFormat || o.ConfigPath);
  EXPECT_EQ(o.Output, TOutputFormat::Text);
}

TEST(Options, RefusalsNameTheirOption) {
  struct Case {
    std::vector<std::string> Args;
    // The name without any "=value": "--help=yes" is reported as "--help". A stray word is
    // reported as itself.
    std::string Option;  // as TOptionError names it
    std::string Message; // a part of the message
  };
  // A following option is not taken as a value, so "--trace --seed 1" lacks one, while "-5" is
  // taken and refused as a number. An empty argument counts as a given value. --sweep may repeat,
  // but not for the same setting.
  const Case cases[] = {
      {{"--adresses", "5"}, "--adresses", "»--adresses« ni znana"},
      {{"trace.txt"}, "trace.txt", "ni možnost"},
      {{"--seed"}, "--seed", "pričakuje vrednost"},
      {{"--trace", "--seed", "1"}, "--trace", "pričakuje vrednost"},
      {{"--help=yes"}, "--help", "ne sprejme vrednosti"},
      {{"--addresses", "0"}, "--addresses", "od 1 do 4611686018427387904"},
      {{"--addresses", "4611686018427387905"}, "--addresses", "od 1 do"},
      {{"--addresses", "1e6"}, "--addresses", "»1e6«"},
      {{"--addresses", "-5"}, "--addresses", "»-5«"},
      {{"--seed", "4294967296"}, "--seed", "od 0 do 4294967295"},
      {{"--seed", ""}, "--seed", "»«"},
      {{"--output", "xml"}, "--output", "text, json ali csv"},
      {{"--trace-format", "lines"}, "--trace-format", "auto, access ali label"},
      {{"--seed", "1", "--seed", "2"}, "--seed", "dvakrat"},
      {{"--config", "a", "--config=b"}, "--config", "dvakrat"},
      {{"--sweep", "CacheSize"}, "--sweep", "IME=V1,V2"},
      {{"--sweep", "=1,2"}, "--sweep", "IME=V1,V2"},
      {{"--sweep", "CacheSize=1k,,4k"}, "--sweep", "prazno vrednost"},
      {{"--sweep", "CacheSize=1k,"}, "--sweep", "prazno vrednost"},
      {{"--sweep", "Sets=2", "--sweep", "Sets=4"}, "--sweep", "»Sets« se v možnostih --sweep"},
  };
  for (const Case &c : cases) {
    // Labels failures with the row's first two arguments; the size check keeps one-argument rows
    // from reading past the end.
    SCOPED_TRACE(c.Args.front() + (c.Args.size() > 1 ? " " + c.Args[1] : ""));
    const auto parsed = ParseOptions(c.Args);
    // A row that parses ends the whole test here, leaving later rows unchecked; the EXPECTs below
    // let the loop go on.
    ASSERT_TRUE(std::holds_alternative<TOptionError>(parsed));
    const auto &error = std::get<TOptionError>(parsed);
    EXPECT_EQ(error.Option, c.Option);
    EXPECT_NE(error.Message.find(c.Message), std::string::npos) << error.Message;
  }
}

} // namespace
