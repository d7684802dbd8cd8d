#pragma once

// The settings of the lights a share of the particles carry: the template
// light, the share and its distribution, what of the particle drives the
// light, and the range and intensity curves over the particle's age; and the
// light instances: copies of the template light's record, pooled, one per
// lit particle, placed at their particles after every step and handed to the
// cameras' light culling, at most maxLights a camera.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Serialization/PPtr.h"

class ParticleArrays;
struct ParticleUpdateContext;
struct SharedLightData;

class LightsModule : public ParticleSystemModule
{
public:
    LightsModule() { Reset(); }
    ~LightsModule() override { ReleaseAll(); }
    LightsModule(const LightsModule&) = delete;
    LightsModule& operator=(const LightsModule&) = delete;
    // The defaults; the template light stays. Every light instance is released.
    void Reset()
    {
        ReleaseAll();
        m_Random = ParticleRandom::FromSeed(0);
        m_RatioAccumulator = 0.0f;
        m_Enabled = false;
        ratio = 0.0f;
        randomDistribution = useParticleColor = sizeAffectsRange = alphaAffectsIntensity = true;
        rangeCurve.Reset(kMinMaxCurveConstant, 1.0f);
        intensityCurve.Reset(kMinMaxCurveConstant, 1.0f);
        maxLights = 20;
    }

    // The distribution's random sequence and carry start again from the system's seed.
    void SeedRandom(uint32_t seed)
    {
        m_Random = ParticleRandom::FromSeed(seed);
        m_RatioAccumulator = 0.0f;
    }
    // Main thread, before the update: takes the template light's record; a new template drops the instances.
    void PrepareTemplateLight();
    // Marks which of the new particles [first, first + count) carry a light.
    void MarkNewParticles(ParticleArrays& particles, size_t first, size_t count);
    // After each step: every lit particle gets an instance placed at it, coloured and sized from it.
    void Update(const ParticleUpdateContext& context);
    // Instances that no camera still holds go back to the pool.
    void RecycleLights();
    // The instances a camera of the culling mask may see, oldest first, at most maxLights (each with a
    // reference for the caller), when the template is a spot or point light that is realtime and bright.
    void AddVisibleLights(uint32_t cullingMask, dynamic_array<SharedLightData*>& out) const;
    // Drops the template's record and every instance.
    void ReleaseAll();
    size_t GetActiveLightCount() const { return m_ActiveLights.size(); }
    const SharedLightData* GetActiveLight(size_t index) const { return m_ActiveLights[index]; }
    // The template light's range (its area range for area lights), 1 without one.
    float GetTemplateRange() const;

    PPtr<Light> light;
    float ratio = 0.0f;
    bool randomDistribution = true;
    bool useParticleColor = true;
    bool sizeAffectsRange = true;
    bool alphaAffectsIntensity = true;
    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
    int32_t maxLights = 20;

    static const char* GetTypeString() { return "LightsModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(light, "light");
        // Four bytes together, ending on a four-byte boundary.
        transfer.Transfer(randomDistribution, "randomDistribution");
        transfer.Transfer(useParticleColor, "color");
        transfer.Transfer(sizeAffectsRange, "range");
        transfer.Transfer(alphaAffectsIntensity, "intensity");
        transfer.Transfer(rangeCurve, "rangeCurve");
        transfer.Transfer(intensityCurve, "intensityCurve");
        transfer.Transfer(maxLights, "maxLights");
        ratio = ClampUnit(ratio);
        ClampCurveNonNegative(rangeCurve);
        ClampCurveNonNegative(intensityCurve);
        maxLights = maxLights > 0 ? maxLights : 0;
    }

private:
    static void ReleaseList(dynamic_array<SharedLightData*>& list);

    ParticleRandom m_Random;
    float m_RatioAccumulator = 0.0f;
    // Assigned by the last update in ascending particle order, and ready for reuse.
    dynamic_array<SharedLightData*> m_ActiveLights{kMemParticles};
    dynamic_array<SharedLightData*> m_FreeLights{kMemParticles};
    SharedLightData* m_TemplateLightData = nullptr;
    int32_t m_TemplateLightID = 0;
};
