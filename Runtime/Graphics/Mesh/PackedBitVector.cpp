/*
 * Packs floats, integers, quaternions and key times into bit streams and unpacks them again.
 * Packing floats or integers first finds the range or the largest value, which settles the code
 * width, then writes the codes through BitWriter. Unpacking walks the same order with BitReader,
 * so both sides must agree on widths and order. Integers come back exactly, while floats and
 * quaternions are quantised. Key times use the integer form, as differences in hundredths.
 */
#include "Runtime/Graphics/Mesh/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
// Rounds up to whole bytes: three 5-bit items are 15 bits and take 2 bytes. The product is 64-bit
// so that large counts do not wrap.
uint64_t DataBytes(uint32_t bitSize, uint32_t items)
{
    return (uint64_t(bitSize) * items + 7) / 8;
}

// Writes the lowest bit first and lets values cross byte borders. It only sets bits, so the array
// must already have its full size and hold zeros. Writing 5 in 3 bits, then 1 in 2 bits, gives the
// byte 13.
class BitWriter
{
public:
    explicit BitWriter(dynamic_array<uint8_t>& data) : m_Data(data) {}
    void Write(uint32_t value, int bits)
    {
        for (int b = 0; b < bits; ++b, ++m_Bit)
            if ((value >> b) & 1u)
                m_Data[m_Bit >> 3] |= uint8_t(1u << (m_Bit & 7));
    }

private:
    dynamic_array<uint8_t>& m_Data;
    uint64_t m_Bit = 0;
};

// Bits past the data read as 0.
class BitReader
{
public:
    BitReader(const dynamic_array<uint8_t>& data, uint64_t firstBit) : m_Data(data), m_Bit(firstBit) {}
    uint32_t Read(int bits)
    {
        uint32_t value = 0;
        for (int b = 0; b < bits; ++b, ++m_Bit)
            if ((m_Bit >> 3) < m_Data.size() && ((m_Data[m_Bit >> 3] >> (m_Bit & 7)) & 1u))
                value |= 1u << b;
        return value;
    }

private:
    const dynamic_array<uint8_t>& m_Data;
    uint64_t m_Bit;
};

// Shifting a 32-bit value by 32 is undefined, hence the separate case.
uint32_t MaxCode(int bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

template<typename T>
void PackIntegers(PackedBitVectorInt& vector, const T* values, uint32_t count)
{
    uint32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, values[i]);
    // Finds the smallest width that holds the largest value: 5 needs 3 bits. All zeros or no items
    // give width 0 and no data, and reading 0 bits yields 0 again.
    int bits = 0;
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;
    vector.m_NumItems = count;
    vector.m_BitSize = uint8_t(bits);
    vector.m_Data.resize_fill(size_t(DataBytes(uint32_t(bits), count)), 0);
    BitWriter writer(vector.m_Data);
    for (uint32_t i = 0; i < count; ++i)
        writer.Write(values[i], bits);
}
}

// Floats.

void PackedBitVectorFloat::Pack(const float* source, int components, int strideBytes, int chunkCount, int bitCount,
                                uint32_t flags)
{
    auto value = [&](int chunk, int component) {
        return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(source) +
                                              size_t(chunk) * size_t(strideBytes))[component];
    };
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    for (int chunk = 0; chunk < chunkCount; ++chunk)
        for (int c = 0; c < components; ++c)
        {
            minimum = std::min(minimum, value(chunk, c));
            maximum = std::max(maximum, value(chunk, c));
        }
    m_Range = maximum - minimum;
    // A range of 8 adds 3 bits and a range of 0.25 takes 2 away, which keeps the step between
    // codes about the same size.
    if (m_Range > 0.0f && (flags & kPackWidenByRange) != 0)
        // A widened count below 1 bit would lose every value: keep at least one.
        bitCount = std::max(1, bitCount + int(std::ceil(std::log2(m_Range))));
    m_Start = minimum;
    m_NumItems = uint32_t(components * chunkCount);
    // Equal values need no bits, as m_Start alone restores them. Up to 24 bits, a float holds
    // every code exactly.
    m_BitSize = minimum == maximum ? 0 : uint8_t(std::clamp(bitCount, 0, 24));
    m_Data.resize_fill(size_t(DataBytes(m_BitSize, m_NumItems)), 0);
    if (bitCount == 0 || minimum == maximum)
        return;
    const uint32_t maxCode = MaxCode(m_BitSize);
    const float scale = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    BitWriter writer(m_Data);
    for (int chunk = 0; chunk < chunkCount; ++chunk)
        for (int c = 0; c < components; ++c)
        {
            const float t = std::clamp((value(chunk, c) - m_Start) * scale, 0.0f, 1.0f);
            // Rounds to the nearest code: in a range of 0 to 10 with 8 bits, 5 becomes 128 and
            // unpacks to about 5.02. At 24 bits, adding 0.5 can round up to 2^24, which the
            // minimum brings back to maxCode.
            const uint32_t q = std::min(uint32_t(t * float(maxCode) + 0.5f), maxCode);
            writer.Write(q, m_BitSize);
        }
}

void PackedBitVectorFloat::Unpack(float* destination, int components, int strideBytes, uint32_t firstValue,
                                  int chunkCount) const
{
    if (components <= 0)
        return;
    // A negative count means as many whole chunks as the vector holds: 10 items with 3 components
    // give 3 chunks.
    if (chunkCount < 0)
        chunkCount = int(m_NumItems / uint32_t(components));
    // Width 0 would divide by zero; the codes are then 0 and every output is m_Start.
    const double scale = m_BitSize == 0 ? double(m_Range) : double(m_Range) / double(MaxCode(m_BitSize));
    // The start is counted in single values, not in chunks.
    BitReader reader(m_Data, uint64_t(firstValue) * m_BitSize);
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        float* out = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(destination) + size_t(chunk) * size_t(strideBytes));
        for (int c = 0; c < components; ++c)
        {
            const uint32_t q = m_BitSize == 0 ? 0 : reader.Read(m_BitSize);
            out[c] = float(double(m_Start) + scale * double(q));
        }
    }
}

bool PackedBitVectorFloat::IsConsistent() const
{
    // Uses the same 24-bit limit as Pack; data longer than needed passes.
    return m_BitSize <= 24 && m_Data.size() >= DataBytes(m_BitSize, m_NumItems);
}

template<typename TransferFunction>
void PackedBitVectorFloat::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Data, "m_Data", kAlignBytesFlag);
    transfer.Transfer(m_BitSize, "m_BitSize", kAlignBytesFlag);
}

// Integers.

void PackedBitVectorInt::Pack(const uint32_t* values, uint32_t count)
{
    PackIntegers(*this, values, count);
}

void PackedBitVectorInt::Pack(const uint16_t* values, uint32_t count)
{
    PackIntegers(*this, values, count);
}

void PackedBitVectorInt::Unpack(uint32_t* destination) const
{
    BitReader reader(m_Data, 0);
    // Limiting the width to 32 keeps the reader's shifts defined whatever width was stored. The
    // destination needs room for m_NumItems values.
    for (uint32_t i = 0; i < m_NumItems; ++i)
        destination[i] = reader.Read(std::min<int>(m_BitSize, 32)) & MaxCode(m_BitSize);
}

void PackedBitVectorInt::Unpack(uint16_t* destination) const
{
    BitReader reader(m_Data, 0);
    // Only the low 16 bits of each value are kept.
    for (uint32_t i = 0; i < m_NumItems; ++i)
        destination[i] = uint16_t(reader.Read(std::min<int>(m_BitSize, 32)) & MaxCode(m_BitSize));
}

uint32_t PackedBitVectorInt::Get(uint32_t item) const
{
    // Equal widths make the position a multiplication: item 3 at 5 bits starts at bit 15.
    BitReader reader(m_Data, uint64_t(item) * m_BitSize);
    return reader.Read(std::min<int>(m_BitSize, 32));
}

bool PackedBitVectorInt::IsConsistent() const
{
    return m_BitSize <= 32 && m_Data.size() >= DataBytes(m_BitSize, m_NumItems);
}

template<typename TransferFunction>
void PackedBitVectorInt::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data", kAlignBytesFlag);
    transfer.Transfer(m_BitSize, "m_BitSize", kAlignBytesFlag);
}

#define FENRA_INSTANTIATE_PACKED_TRANSFERS(Type)                  \
    template void Type::Transfer(StreamReadTransfer&);            \
    template void Type::Transfer(StreamWriteTransfer&);           \
    template void Type::Transfer(ConvertingReadTransfer&);        \
    template void Type::Transfer(TypeTreeBuildTransfer&);         \
    template void Type::Transfer(PPtrRemapTransfer&);
// The transfer templates are defined in this unit, so each type needs its instantiations here to
// link.
FENRA_INSTANTIATE_PACKED_TRANSFERS(PackedBitVectorFloat)
FENRA_INSTANTIATE_PACKED_TRANSFERS(PackedBitVectorInt)

// Quaternions: a 3-bit code (largest component, +4 when negative), then the
// other three in 9 bits for the one after the largest and 10 bits otherwise.

void PackedBitVectorQuat::Pack(const float* quaternions, uint32_t count)
{
    m_NumItems = count;
    // 3 + 9 + 10 + 10 bits make 32, so each quaternion takes exactly 4 bytes.
    m_Data.resize_fill(size_t(count) * 4, 0);
    BitWriter writer(m_Data);
    for (uint32_t i = 0; i < count; ++i)
    {
        const float* q = quaternions + size_t(i) * 4;
        int largest = 0;
        for (int k = 1; k < 4; ++k)
            if (std::fabs(q[k]) > std::fabs(q[largest]))
                largest = k;
        writer.Write(uint32_t(largest + (q[largest] < 0.0f ? 4 : 0)), 3);
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const int width = k == (largest + 1) % 4 ? 9 : 10;
            const float t = std::clamp((q[k] + 1.0f) * 0.5f, 0.0f, 1.0f);
            // Maps -1 to 1 onto the code range and truncates: 0 in 10 bits gives 511, which
            // unpacks to about -0.001.
            writer.Write(uint32_t(float(MaxCode(width)) * t), width);
        }
    }
}

void PackedBitVectorQuat::Unpack(float* quaternions) const
{
    BitReader reader(m_Data, 0);
    for (uint32_t i = 0; i < m_NumItems; ++i)
    {
        float* q = quaternions + size_t(i) * 4;
        const uint32_t code = reader.Read(3);
        const int largest = int(code & 3u);
        double sum = 0.0;
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const int width = k == (largest + 1) % 4 ? 9 : 10;
            q[k] = float(double(reader.Read(width)) / (double(MaxCode(width)) * 0.5) - 1.0);
            sum += double(q[k]) * q[k];
        }
        // Unit length is assumed, so the largest component follows from the other three. The limit
        // at 0 keeps the root from becoming NaN when stored codes add up to more than 1.
        const float rest = float(std::sqrt(std::max(0.0, 1.0 - sum)));
        q[largest] = (code & 4u) ? -rest : rest;
    }
}

// No width is stored, since every quaternion takes 32 bits.
template<typename TransferFunction>
void PackedBitVectorQuat::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data", kAlignBytesFlag);
}

FENRA_INSTANTIATE_PACKED_TRANSFERS(PackedBitVectorQuat)

// Key times.

void PackKeyTimes(PackedBitVectorInt& vector, const float* times, uint32_t count)
{
    // Starts at 0, so only negative times shift the keys; this keeps the values converted to
    // unsigned below from being negative.
    float offset = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        offset = std::min(offset, times[i]);
    dynamic_array<uint32_t> differences(count, 0u, kMemTempAlloc);
    uint32_t previous = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Differences usually need fewer bits than the times: 0, 0.5 and 1.25 become 0, 50 and
        // 125, stored as 0, 50 and 75 in 7 bits. A falling time wraps to a large difference and
        // widens every item.
        const uint32_t q = uint32_t((times[i] - offset) * 100.0f);
        differences[i] = q - previous;
        previous = q;
    }
    vector.Pack(differences.data(), count);
}

void UnpackKeyTimes(const PackedBitVectorInt& vector, float* times)
{
    // Sums in 32-bit unsigned arithmetic, so a wrapped difference cancels out.
    uint32_t sum = 0;
    for (uint32_t i = 0; i < vector.m_NumItems; ++i)
    {
        sum += vector.Get(i);
        times[i] = float(double(sum) * 0.01);
    }
}
