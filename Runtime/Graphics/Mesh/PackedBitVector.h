#pragma once

// Values quantised into one little-endian bit stream (each value's bits from
// its least significant up, each byte filled from bit 0): floats over a
// range, unsigned integers, and unit quaternions in 32 bits. Compressed
// meshes and compressed rotation curves are made of them.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

// Pack flag: widen the float bit count by the range (fewer bits for ranges below 1).
inline constexpr uint32_t kPackWidenByRange = 1u;

struct PackedBitVectorFloat
{
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    dynamic_array<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

    // components values per chunk, chunks strideBytes apart.
    void Pack(const float* source, int components, int strideBytes, int chunkCount, int bitCount, uint32_t flags);
    // chunkCount values of components each, from value firstValue on; -1 for every chunk.
    void Unpack(float* destination, int components, int strideBytes, uint32_t firstValue, int chunkCount = -1) const;
    // The data holds every item, in at most 24 bits each.
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct PackedBitVectorInt
{
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

    void Pack(const uint32_t* values, uint32_t count);
    void Pack(const uint16_t* values, uint32_t count);
    // Every item; the 16-bit form keeps the low 16 bits.
    void Unpack(uint32_t* destination) const;
    void Unpack(uint16_t* destination) const;
    uint32_t Get(uint32_t item) const;
    // The data holds every item, in at most 32 bits each.
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct PackedBitVectorQuat
{
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data;

    // Quaternions as x, y, z, w.
    void Pack(const float* quaternions, uint32_t count);
    void Unpack(float* quaternions) const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Key times in hundredths from the earliest (or 0 when later), each stored as the difference to the previous.
void PackKeyTimes(PackedBitVectorInt& vector, const float* times, uint32_t count);
void UnpackKeyTimes(const PackedBitVectorInt& vector, float* times);
