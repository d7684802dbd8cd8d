/*
 * Computes CRC-32 one byte at a time from a 256-entry table built at compile time. CRC32Update
 * takes and returns the running value, so data may be fed in pieces between CRC32Begin and
 * CRC32End. CRC32OfUTF16 runs that whole sequence itself, encoding each code point as UTF-8 on the
 * way, so its result equals the CRC of the same text in UTF-8 without a converted copy.
 */
#include "Runtime/Utilities/CRC32.h"

#include <array>

namespace
{
// The bits are in reversed order, which is why the table and the update shift right and test the
// lowest bit.
constexpr uint32_t kReflectedPolynomial = 0xEDB88320u;

constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        // Runs eight single-bit steps for each byte value. For 128, seven shifts leave 1 and the
        // eighth yields the polynomial itself, 0xEDB88320.
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ kReflectedPolynomial : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

inline uint32_t UpdateByte(uint32_t crc, uint8_t byte)
{
    return kTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}
}

uint32_t CRC32Update(uint32_t crc, const void* data, size_t length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i)
        crc = UpdateByte(crc, bytes[i]);
    return crc;
}

uint32_t CRC32OfUTF16(const uint16_t* text, size_t length)
{
    if (text == nullptr)
        return 0;
    uint32_t crc = CRC32Begin();
    for (size_t i = 0; i < length; ++i)
    {
        uint32_t codePoint = text[i];
        if (codePoint < 0x80)
        {
            crc = UpdateByte(crc, static_cast<uint8_t>(codePoint));
            continue;
        }
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        {
            // The bound is tested before the next unit is read. The pair D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600, and the increment skips its second half. An unpaired
            // surrogate becomes U+FFFD, so texts differing only in such units get equal results.
            bool paired = codePoint <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
            if (paired)
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[++i] - 0xDC00);
            else
                codePoint = 0xFFFD;
        }
        uint8_t encoded[4];
        size_t count;
        if (codePoint < 0x800)
        {
            encoded[0] = static_cast<uint8_t>(0xC0 | (codePoint >> 6));
            count = 1;
        }
        else if (codePoint < 0x10000)
        {
            encoded[0] = static_cast<uint8_t>(0xE0 | (codePoint >> 12));
            encoded[1] = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
            count = 2;
        }
        else
        {
            encoded[0] = static_cast<uint8_t>(0xF0 | (codePoint >> 18));
            encoded[1] = static_cast<uint8_t>(0x80 | ((codePoint >> 12) & 0x3F));
            encoded[2] = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
            count = 3;
        }
        // The branches write all bytes but the last, which has the same form in each. U+00E9
        // becomes C3 and then A9.
        encoded[count++] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
        crc = CRC32Update(crc, encoded, count);
    }
    return CRC32End(crc);
}
