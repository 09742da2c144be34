#pragma once
// What a cache level sends to memory, one transfer at a time, for a level below it to take in
// its place (a hierarchy of caches).

#include <cstdint>

enum class TTransfer : std::uint8_t {
  WriteBack, // a modified block written back, before the fetch it makes room for
  Fetch,     // a block read for a miss
  Word,      // a word written through or around the level
};

class TTransferSink {
public:
  // address: the block's address for a block, the word's for a word. demand: the transfer is the
  // processor's access itself going on (the fetch or the write of its miss), not one the level
  // adds of its own (a write-back, a write-through's word).
  virtual void Transfer(TTransfer transfer, std::uint32_t address, bool demand) = 0;

protected:
  ~TTransferSink() = default;
};
