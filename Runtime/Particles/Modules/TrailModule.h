#pragma once

// The settings of particle trails: per-particle trails from recorded points
// or ribbons through the particles, their share, lifetime, width and
// colours; and in per-particle mode the recording of each particle's recent
// positions into its ring, dropping points older than the trail's lifetime.

#include <cstdint>

#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

enum TrailMode : int32_t
{
    kTrailPerParticle = 0,
    kTrailRibbon = 1,
};

class ParticleArrays;
struct ParticleUpdateContext;

class TrailModule : public ParticleSystemModule
{
public:
    TrailModule() { Reset(); }
    void Reset();
    // After the step's ageing, in per-particle mode: expires old points and records new ones for the
    // particles from first.
    void Update(const ParticleUpdateContext& context, size_t first, float dt);
    // Dead particles wait for their trails to fade.
    bool HoldsDeadParticles() const { return GetEnabled() && mode == kTrailPerParticle && !dieWithParticles; }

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
