#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 (IEEE 802.3, reflected polynomial 0x04C11DB7):
// CRC32End(CRC32Update(CRC32Begin(), data, length)) is the usual CRC-32.
inline uint32_t CRC32Begin() { return 0xFFFFFFFFu; }
uint32_t CRC32Update(uint32_t crc, const void* data, size_t length);
inline uint32_t CRC32End(uint32_t crc) { return ~crc; }

// CRC-32 of the UTF-8 form of UTF-16 text, without converting it first;
// null text gives 0. An unpaired surrogate counts as U+FFFD. Managed strings
// hash through this, so property names agree between managed and native code.
uint32_t CRC32OfUTF16(const uint16_t* text, size_t length);
