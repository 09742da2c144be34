#pragma once
// The reasons, in Slovenian, one sentence each, built from the facts of an access: why its
// fields are what they are, why it hits or misses, where its block goes (each policy's rule,
// direct mapping, a free slot, write-around), whether write-back writes the victim first, and why
// a miss is of its class.

#include "quiz/AccessFacts.h"

#include <string>

namespace QuizSentences {
// "$0062A660": an address as the windows write it.
std::string Address(std::uint32_t address);
// "Naslov $00001234 ima oznako 145 (19 bitov), indeks 2 (3 biti) in odmik 4 (4 biti)."
std::string Fields(const TAccessFacts &facts);
// "Zadetek: blok $00001230 je v setu 2, v reži 5." or "Zgrešitev: blok ... ni v setu 2."
std::string HitOrMiss(const TAccessFacts &facts);
// Where a miss puts its block: the policy's victim and its rule, the one slot of a direct
// mapping, a free slot, a draw, or nothing under write-around. Empty for a hit.
std::string Placement(const TAccessFacts &facts);
// Whether the victim goes to memory first; empty where nothing valid is replaced under
// write-back.
std::string WriteBack(const TAccessFacts &facts);
// Why a miss is of its class; empty for a hit or an unclassified miss.
std::string MissClass(const TAccessFacts &facts);
// The whole access in one line: "Zgrešitev (konfliktna): blok $0062A660 ni v setu 2. LRU
// zamenja režo 5, ki je bila uporabljena najdlje nazaj."
std::string Summary(const TAccessFacts &facts);
// "obvezna", "kapacitetna", "konfliktna"; empty for mcNone.
std::string ClassName(TMissClass missClass);
} // namespace QuizSentences
