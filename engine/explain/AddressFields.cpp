/*
 * Works out how many address bits go to the tag, index, word and byte, then cuts addresses by
 * those widths. AddressFieldsOf derives the widths from settings that pass the check and throws
 * for others. Split needs only the widths and an address.
 */
#include "explain/AddressFields.h"

#include "model/CacheModel.h"

#include <bit>

namespace {

// Exact only for a power of two; 0 would give 32.
std::uint8_t Log2(std::uint32_t powerOfTwo) {
  return static_cast<std::uint8_t>(std::countr_zero(powerOfTwo));
}

// A width of 0 makes the mask 0, so an absent field reads as 0.
std::uint32_t Field(std::uint32_t address, unsigned shift, unsigned width) {
  // 64-bit, so that a field of 32 bits (or a shift of 32) stays defined.
  return static_cast<std::uint32_t>((std::uint64_t{address} >> shift) &
                                    ((std::uint64_t{1} << width) - 1));
}

} // namespace

TAddressFields AddressFieldsOf(const TSimSettings &settings, TLimits limits) {
  if (auto error = CheckSettings(settings, limits)) throw TSettingsRejected(std::move(*error));
  TAddressFields f;
  f.AddressBits = Log2(settings.MemorySize);
  f.ByteBits = Log2(settings.WordSize);
  f.WordBits = static_cast<std::uint8_t>(Log2(settings.BlockSize) - f.ByteBits);
  switch (settings.Organization) {
  case orDirect:
    f.IndexBits = Log2(CacheBlockCount(settings));
    break;
  case orSetAssociative:
    // With 128 sets, MemorySize 65536, BlockSize 16 and WordSize 2, the index takes 7 bits and the
    // tag 16 - 7 - 3 - 1 = 5.
    f.IndexBits = Log2(settings.Sets);
    break;
  case orAssociative:
    f.IndexBits = 0;
    break;
  }
  // CheckSettings keeps CacheSize <= MemorySize and Sets <= BlockCount, so the tag is never
  // negative.
  f.TagBits = static_cast<std::uint8_t>(f.AddressBits - f.IndexBits - f.WordBits - f.ByteBits);
  return f;
}

TAddressSplit Split(const TAddressFields &fields, std::uint32_t address) {
  const unsigned wordShift = fields.ByteBits;
  const unsigned indexShift = wordShift + fields.WordBits;
  const unsigned tagShift = indexShift + fields.IndexBits;
  return {Field(address, tagShift, fields.TagBits), Field(address, indexShift, fields.IndexBits),
          Field(address, wordShift, fields.WordBits), Field(address, 0, fields.ByteBits)};
}
