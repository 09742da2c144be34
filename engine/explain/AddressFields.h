#pragma once
// How an address of the simulated memory divides into fields, from the most significant bit:
//
//   | tag | index | word within the block | byte within the word |
//
// The index picks the slot in a direct-mapped cache and the set in a set-associative one; a fully
// associative cache has no index (0 bits) and compares the whole block number as its tag. The
// fields follow the placement of TCacheModel::PlaceBlock: with block number n = address >>
// BlockBits, the direct slot is n mod BlockCount and the set n mod Sets, that is, the low bits of
// n; the tag is the rest of n.

#include "settings/SimSettings.h"

#include <cstdint>

// Widths in bits; together they make AddressBits.
struct TAddressFields {
  std::uint8_t AddressBits = 0; // log2 MemorySize
  std::uint8_t TagBits = 0;
  std::uint8_t IndexBits = 0; // log2 BlockCount (orDirect), log2 Sets (orSetAssociative), else 0
  std::uint8_t WordBits = 0;  // log2 (BlockSize / WordSize)
  std::uint8_t ByteBits = 0;  // log2 WordSize
  bool operator==(const TAddressFields &) const = default;
};

// The values of the fields of one address.
struct TAddressSplit {
  std::uint32_t Tag = 0;
  std::uint32_t Index = 0; // 0 without an index
  std::uint32_t Word = 0;
  std::uint32_t Byte = 0;
  bool operator==(const TAddressSplit &) const = default;
};

// Throws TSettingsRejected (CacheModel.h) when CheckSettings refuses the settings under the
// limits, as building a model from them would.
TAddressFields AddressFieldsOf(const TSimSettings &settings, TLimits limits = TLimits::Windows);

// The fields of address. Bits above AddressBits are not part of any field: the address stream
// never produces them, since addresses wrap modulo MemorySize.
TAddressSplit Split(const TAddressFields &fields, std::uint32_t address);
