/*
 * Turns the facts of one access into Slovenian sentences. The public functions choose their
 * wording by testing the facts in order, and several return an empty string where there is nothing
 * to explain. The private helpers supply shared parts: counted nouns, the place searched and each
 * policy's reason for its victim. Summary joins the sentences of the others into one text. Nothing
 * is stored between calls, so the wording depends on the facts alone.
 */
#include "quiz/QuizSentences.h"

#include <cstdio>

namespace QuizSentences {
namespace {

std::string Number(std::int64_t n) {
  return std::to_string(n);
}

// "1 bit", "2 bita", "3 biti", "5 bitov", by the last two digits as Slovenian counts.
std::string Bits(unsigned n) {
  // The remainder decides, so 101 takes the form of 1 and 102 that of 2, while 11 and 19 take the
  // general form.
  const unsigned last = n % 100;
  const char *noun = last == 1                  ? "bit"
                     : last == 2                ? "bita"
                     : (last == 3 || last == 4) ? "biti"
                                                : "bitov";
  return Number(n) + " " + noun;
}

// Where the block would be: "v setu 2", "v reži 5" (direct), "v predpomnilniku".
std::string Where(const TAccessFacts &f) {
  switch (f.Organization) {
  case orDirect:
    return "v reži " + Number(f.Policy.FirstSlot);
  case orSetAssociative:
    return "v setu " + Number(f.Policy.Set);
  case orAssociative:
    break;
  }
  return "v predpomnilniku";
}

std::string Slot(std::int32_t slot) {
  return "režo " + Number(slot);
}

// The value a policy keeps for the slot at position at of the range.
template <class List> std::string ValueAt(const List &values, std::size_t at) {
  // A position outside the list gives a question mark instead of a read past its end, so a state
  // without these values still yields a sentence.
  return at < values.size() ? Number(static_cast<std::int64_t>(values[at])) : std::string("?");
}

// Each policy's rule for its victim, once the range is full.
std::string VictimRule(const TAccessFacts &f) {
  const auto slot = static_cast<std::uint32_t>(f.Policy.NextSlot);
  // The policy's lists are indexed from the start of the range, not of the cache: with a first
  // slot of 4, victim slot 5 is at position 1.
  const std::size_t at = slot - f.Policy.FirstSlot;
  const std::string victim = Slot(f.Policy.NextSlot);
  switch (f.Replacement) {
  case rpFIFO:
    return "FIFO zamenja " + victim + ", ki je bila napolnjena najprej.";
  case rpLRU:
    return "LRU zamenja " + victim + ", ki je bila uporabljena najdlje nazaj.";
  case rpLFU:
    return "LFU zamenja " + victim + ", ki ima najmanj uporab (" + ValueAt(f.Policy.Uses, at) +
           ").";
  case rpPLRU:
    return "PLRU zamenja " + victim + ", kamor vodijo biti drevesa od korena navzdol.";
  case rpSRRIP:
    return "SRRIP zamenja " + victim + ", prvo z največjo napovedjo ponovne uporabe (RRPV " +
           ValueAt(f.Policy.Rrpv, at) + ").";
  case rpOPT:
    // The bounds test must come before the read. A missing entry gets the same wording as
    // NoNextUse.
    if (at < f.Policy.NextUse.size() && f.Policy.NextUse[at] != TPolicyState::NoNextUse)
      return "OPT zamenja " + victim + ", katere blok bo spet uporabljen najkasneje (pri dostopu " +
             Number(f.Policy.NextUse[at]) + ").";
    return "OPT zamenja " + victim + ", katere blok ne bo več uporabljen.";
  case rpRandom:
    break;
  }
  return "Naključna zamenjava izbere režo z žrebom, zato je ni mogoče napovedati.";
}

} // namespace

std::string Address(std::uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(address));
  return text;
}

std::string Fields(const TAccessFacts &f) {
  // The offset covers word and byte together: 2 word bits and 2 byte bits are shown as one field
  // of 4.
  const unsigned offsetBits = f.Fields.WordBits + f.Fields.ByteBits;
  std::string text = "Naslov " + Address(f.Address) + " ima oznako " + Number(f.Split.Tag) + " (" +
                     Bits(f.Fields.TagBits) + "), ";
  if (f.Fields.IndexBits == 0)
    text += "nima indeksa (polno asociativno)";
  else
    text += "indeks " + Number(f.Split.Index) + " (" + Bits(f.Fields.IndexBits) + ")";
  return text + " in odmik " + Number(f.Offset) + " (" + Bits(offsetBits) + ").";
}

std::string HitOrMiss(const TAccessFacts &f) {
  const std::string block = "blok " + Address(f.BlockAddress);
  if (f.IsHit) {
    if (f.Organization == orSetAssociative)
      return "Zadetek: " + block + " je v setu " + Number(f.Policy.Set) + ", v reži " +
             Number(f.HitSlot) + ".";
    return "Zadetek: " + block + " je v reži " + Number(f.HitSlot) + ".";
  }
  return "Zgrešitev: " + block + " ni " + Where(f) + ".";
}

std::string Placement(const TAccessFacts &f) {
  if (f.IsHit) return {};
  if (!f.Places)
    return "Pri pisanju mimo predpomnilnika se blok ne naloži: beseda gre naravnost v pomnilnik.";
  // Direct mapping is settled before the empty-slot test because its sentence covers both a valid
  // victim and an empty slot, and there is no policy choice to explain.
  if (f.Organization == orDirect)
    return "Pri neposredni preslikavi gre blok lahko le v " + Slot(f.Policy.NextSlot) +
           (f.ReplacesValid ? ", zato izrine blok " + Address(f.VictimBlockAddress) + "."
                            : ", ki je prazna.");
  if (f.Policy.NextIsEmpty)
    return "Blok gre v prazno " + Slot(f.Policy.NextSlot) + ", zato se nič ne zamenja.";
  return VictimRule(f);
}

std::string WriteBack(const TAccessFacts &f) {
  if (f.IsHit || !f.ReplacesValid || f.WriteHit != mpWriteBack) return {};
  // Without a known victim neither its address nor its dirty flag means anything, so this test
  // stands before the use of both.
  if (!f.VictimKnown)
    return "Ali se izrinjeni blok najprej zapiše nazaj, je odvisno od žreba, ki izbere režo.";
  const std::string victim = "Izrinjeni blok " + Address(f.VictimBlockAddress);
  if (f.VictimDirty)
    return victim + " je spremenjen, zato ga pisanje nazaj najprej zapiše v pomnilnik.";
  return victim + " ni spremenjen, zato se ne zapisuje nazaj.";
}

std::string ClassName(TMissClass missClass) {
  return std::string(MissClassName(missClass));
}

std::string MissClass(const TAccessFacts &f) {
  const std::string block = "blok " + Address(f.BlockAddress);
  // A hit is taken as mcNone whatever Class holds, so it never gets a reason.
  switch (f.IsHit ? mcNone : f.Class) {
  case mcCompulsory:
    return "Obvezna: " + block + " še ni bil uporabljen, zato ga ne bi imel noben predpomnilnik.";
  case mcCapacity:
    return "Kapacitetna: tudi polno asociativni predpomnilnik LRU z enako rež bi " + block +
           " že izrinil.";
  case mcConflict:
    return "Konfliktna: polno asociativni predpomnilnik LRU z enako rež bi " + block + " še imel.";
  case mcNone:
    break;
  }
  return {};
}

std::string Summary(const TAccessFacts &f) {
  if (f.IsHit) return HitOrMiss(f);
  std::string text = "Zgrešitev";
  if (f.Class != mcNone) text += " (" + ClassName(f.Class) + ")";
  text += ": blok " + Address(f.BlockAddress) + " ni " + Where(f) + ". " + Placement(f);
  // WriteBack also has a sentence for a clean victim, but the summary adds its text only when the
  // dirty flag is set.
  if (const std::string back = WriteBack(f); f.VictimDirty) text += " " + back;
  return text;
}

} // namespace QuizSentences
