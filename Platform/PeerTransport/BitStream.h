#pragma once

// The peer transport kit's packet buffer: bits appended at the end and taken
// from a read offset, most significant bit of each byte first. Reads fail,
// taking nothing, when too few bits remain.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class BitStream
{
public:
    BitStream() = default;
    // A stream to read the given bytes from.
    BitStream(const void* data, uint32_t byteCount);

    void WriteBit(bool bit);
    // bitCount bits of data. Right aligned: each whole byte as 8 bits, then
    // the low bitCount % 8 bits of the next byte, the highest of them first.
    void AppendBits(const void* data, uint32_t bitCount, bool rightAligned = true);
    void WriteBytes(const void* data, uint32_t byteCount) { AppendBits(data, byteCount * 8); }

    bool ReadBit(bool& bit);
    // Mirrors AppendBits; bytes not filled by the bits are zero.
    bool TakeBits(void* out, uint32_t bitCount, bool rightAligned = true);
    bool ReadBytes(void* out, uint32_t byteCount) { return TakeBits(out, byteCount * 8); }

    uint32_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    uint32_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }
    uint32_t GetReadOffset() const { return m_ReadOffset; }
    void ResetReadPointer() { m_ReadOffset = 0; }
    const uint8_t* GetData() const { return m_Data.data(); }
    uint32_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }

private:
    bool BitAt(uint32_t index) const { return (m_Data[index / 8] >> (7 - index % 8)) & 1; }

    dynamic_array<uint8_t> m_Data{kMemNetworkTransport};
    uint32_t m_BitsUsed = 0;
    uint32_t m_ReadOffset = 0;
};
