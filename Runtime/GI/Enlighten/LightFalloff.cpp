/*
 * Computes light attenuation and keeps a reference-counted falloff table filled from it. Create
 * copies a default table and overwrites its first fifteen entries, and LightFalloffTableReference
 * holds a table through Retain and Release, the last of which frees it.
 */
#include "Runtime/GI/Enlighten/LightFalloff.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Graphics/LightAttenuation.h"

namespace
{
// The solver's sample distances of entries 2..14.
constexpr float kFalloffSampleDistances[] = {0.68138516f, 0.5345225f,  0.44320264f, 0.37796447f, 0.32732683f,
                                             0.2857143f,  0.25f,       0.2182179f,  0.18898223f, 0.1611646f,
                                             0.13363062f, 0.10482848f, 0.071428575f};
}

float LightFalloff(float x)
{
    // The law's one home is the texture code's, which fills the attenuation texture with it.
    return LightAttenuation(x);
}

void LightAttenuation4(const float squaredDistances[4], const float squaredRanges[4], float attenuations[4])
{
    // Gives 1 at the light and 1 / 26, not 0, at its range. The squared ranges must not be zero,
    // as they are divisors.
    for (int i = 0; i < 4; ++i)
        attenuations[i] = 1.0f / (1.0f + 25.0f * squaredDistances[i] / squaredRanges[i]);
}

void FillLightFalloffTable(const float defaultTable[kLightFalloffTableSize], float table[kLightFalloffTableSize])
{
    for (int i = 0; i < kLightFalloffTableSize; ++i)
        table[i] = defaultTable[i];
    table[0] = 0.0f;
    table[1] = 0.0f;
    for (int i = 0; i < int(std::size(kFalloffSampleDistances)); ++i)
    {
        const float k = kFalloffSampleDistances[i];
        // The law takes the squared distance: 0.25 is passed as 0.0625. Entries from 15 on keep
        // their defaults.
        table[2 + i] = LightFalloff(k * k);
    }
}

FenraInputLightFalloffTable* FenraInputLightFalloffTable::Create(const float defaultTable[kLightFalloffTableSize])
{
    auto* holder = FENRA_NEW(FenraInputLightFalloffTable, kMemGI)();
    holder->m_Table = static_cast<float*>(FENRA_MALLOC(kMemGI, sizeof(float) * kLightFalloffTableSize));
    FillLightFalloffTable(defaultTable, holder->m_Table);
    return holder;
}

void FenraInputLightFalloffTable::Release()
{
    // fetch_sub returns the old count, so 1 is subtracted to get the new one.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1 > 0)
        return;
    FENRA_FREE(kMemGI, m_Table);
    m_Table = nullptr;
    FENRA_DELETE(this, kMemGI);
}

void LightFalloffTableReference::Assign(FenraInputLightFalloffTable* table)
{
    // Retained before the old table is released, so assigning the table already held cannot free
    // it.
    if (table != nullptr)
        table->Retain();
    if (m_Table != nullptr)
        m_Table->Release();
    m_Table = table;
}

void LightFalloffTableReference::Clear()
{
    if (m_Table != nullptr)
        m_Table->Release();
    m_Table = nullptr;
}
