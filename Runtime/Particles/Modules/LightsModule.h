#pragma once

// The settings of the lights a share of the particles carry: the template
// light, the share and its distribution, what of the particle drives the
// light, and the range and intensity curves over the particle's age. The
// light instances themselves are still to come; until then an enabled
// module lights nothing.

#include <cstdint>

#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/Serialization/PPtr.h"


class LightsModule : public ParticleSystemModule
{
public:
    LightsModule() { Reset(); }
    // The defaults; the template light stays.
    void Reset()
    {
        m_Enabled = false;
        ratio = 0.0f;
        randomDistribution = useParticleColor = sizeAffectsRange = alphaAffectsIntensity = true;
        rangeCurve.Reset(kMinMaxCurveConstant, 1.0f);
        intensityCurve.Reset(kMinMaxCurveConstant, 1.0f);
        maxLights = 20;
    }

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
};
