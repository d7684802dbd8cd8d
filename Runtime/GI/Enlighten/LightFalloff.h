#pragma once

// The one attenuation law of point and spot lights, its four-wide form, and
// the shared falloff table that the realtime GI solver takes as its input:
// 16 floats, made once per GI runtime and held by every light's record.

#include <atomic>
#include <cstdint>

// Attenuation for x = (distance / range)^2: 1 / (1 + 25 x), faded linearly to
// zero between x = 0.64 and x = 1, and 0 past 1.
float LightFalloff(float x);

// 1 / (1 + 25 d^2 / r^2) per element, without the end fade.
void LightAttenuation4(const float squaredDistances[4], const float squaredRanges[4], float attenuations[4]);

inline constexpr int kLightFalloffTableSize = 16;

// The table filled from a solver's default table: entries 0 and 1 zero,
// entries 2..14 the falloff at the solver's sample distances, entry 15 kept.
void FillLightFalloffTable(const float defaultTable[kLightFalloffTableSize], float table[kLightFalloffTableSize]);

// Reference-counted owner of one falloff table (kMemGI). The last release
// frees the table block; the holder object itself is freed with it.
class FenraInputLightFalloffTable
{
public:
    // A table with one reference, filled from the solver's default table.
    static FenraInputLightFalloffTable* Create(const float defaultTable[kLightFalloffTableSize]);

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    const float* GetTable() const { return m_Table; }

private:

    std::atomic<int32_t> m_RefCount{1};
    float* m_Table = nullptr;
};

// A counted hold on a table: assigning takes the new reference before it
// releases the old one, so assigning the table already held is safe.
class LightFalloffTableReference
{
public:
    LightFalloffTableReference() = default;
    LightFalloffTableReference(const LightFalloffTableReference& other) { Assign(other.m_Table); }
    LightFalloffTableReference& operator=(const LightFalloffTableReference& other)
    {
        Assign(other.m_Table);
        return *this;
    }
    ~LightFalloffTableReference() { Clear(); }

    void Assign(FenraInputLightFalloffTable* table);
    void Clear();
    FenraInputLightFalloffTable* Get() const { return m_Table; }

private:
    FenraInputLightFalloffTable* m_Table = nullptr;
};
