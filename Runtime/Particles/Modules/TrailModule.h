#pragma once

// The settings of particle trails: per-particle trails from recorded points
// or ribbons through the particles, their share, lifetime, width and
// colours. The recording of the points is still to come; until then an
// enabled module draws no trails.

#include <cstdint>

#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

enum TrailMode : int32_t
{
    kTrailPerParticle = 0,
    kTrailRibbon = 1,
};

class TrailModule : public ParticleSystemModule
{
public:
    TrailModule() { Reset(); }
    void Reset();

    static void ClampLifetime(MinMaxCurve& curve) { curve.ClampConstants(0.0f, 1.0f); }

    int32_t mode = kTrailPerParticle;
    float ratio = 1.0f;
    MinMaxCurve lifetime;
    float minVertexDistance = 0.2f;
    int32_t textureMode = 0;
    int32_t ribbonCount = 1;
    bool worldSpace = false;
    bool dieWithParticles = true;
    bool sizeAffectsWidth = true;
    bool sizeAffectsLifetime = false;
    bool inheritParticleColor = true;
    bool generateLightingData = false;
    bool splitSubEmitterRibbons = false;
    MinMaxGradient colorOverLifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverTrail;
    // A change of mode or space clears the recorded trails before the next recording.
    bool clearPending = false;
    float trailClock = 0.0f;

    static const char* GetTypeString() { return "TrailModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        const int32_t modeBefore = mode;
        const bool spaceBefore = worldSpace;
        TransferEnabled(transfer);
        transfer.Transfer(mode, "mode");
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(lifetime, "lifetime");
        transfer.Transfer(minVertexDistance, "minVertexDistance");
        transfer.Transfer(textureMode, "textureMode");
        transfer.Transfer(ribbonCount, "ribbonCount");
        transfer.Transfer(worldSpace, "worldSpace");
        transfer.Transfer(dieWithParticles, "dieWithParticles");
        transfer.Transfer(sizeAffectsWidth, "sizeAffectsWidth");
        transfer.Transfer(sizeAffectsLifetime, "sizeAffectsLifetime");
        transfer.Transfer(inheritParticleColor, "inheritParticleColor");
        transfer.Transfer(generateLightingData, "generateLightingData");
        transfer.Transfer(splitSubEmitterRibbons, "splitSubEmitterRibbons");
        transfer.Align();
        transfer.Transfer(colorOverLifetime, "colorOverLifetime");
        transfer.Transfer(widthOverTrail, "widthOverTrail");
        transfer.Transfer(colorOverTrail, "colorOverTrail");
        Clamp();
        if (mode != modeBefore || worldSpace != spaceBefore)
            clearPending = true;
    }

private:
    void Clamp();
};
