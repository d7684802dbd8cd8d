#include "Platform/PeerTransport/BitStream.h"

#include <cstring>

BitStream::BitStream(const void* data, uint32_t byteCount)
{
    m_Data.resize_uninitialized(byteCount);
    if (byteCount != 0)
        std::memcpy(m_Data.data(), data, byteCount);
    m_BitsUsed = byteCount * 8;
}

void BitStream::WriteBit(bool bit)
{
    if (m_BitsUsed % 8 == 0)
        m_Data.push_back(0);
    if (bit)
        m_Data[m_BitsUsed / 8] |= uint8_t(0x80u >> (m_BitsUsed % 8));
    ++m_BitsUsed;
}

void BitStream::AppendBits(const void* data, uint32_t bitCount, bool rightAligned)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t byte = 0; byte * 8 < bitCount; ++byte)
    {
        const uint32_t count = bitCount - byte * 8 < 8 ? bitCount - byte * 8 : 8;
        // A partial byte's bits are its low ones when right aligned, its high ones otherwise.
        const uint32_t shift = rightAligned ? count - 1 : 7;
        for (uint32_t bit = 0; bit < count; ++bit)
            WriteBit((bytes[byte] >> (shift - bit)) & 1);
    }
}

bool BitStream::ReadBit(bool& bit)
{
    if (GetNumberOfUnreadBits() < 1)
        return false;
    bit = BitAt(m_ReadOffset++);
    return true;
}

bool BitStream::TakeBits(void* out, uint32_t bitCount, bool rightAligned)
{
    if (GetNumberOfUnreadBits() < bitCount)
        return false;
    auto* bytes = static_cast<uint8_t*>(out);
    for (uint32_t byte = 0; byte * 8 < bitCount; ++byte)
    {
        const uint32_t count = bitCount - byte * 8 < 8 ? bitCount - byte * 8 : 8;
        const uint32_t shift = rightAligned ? count - 1 : 7;
        uint8_t value = 0;
        for (uint32_t bit = 0; bit < count; ++bit)
            value |= uint8_t(BitAt(m_ReadOffset++) << (shift - bit));
        bytes[byte] = value;
    }
    return true;
}
