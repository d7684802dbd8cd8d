#include "Runtime/Particles/Modules/TrailModule.h"

#include <algorithm>

void TrailModule::Reset()
{
    m_Enabled = false;
    mode = kTrailPerParticle;
    ratio = 1.0f;
    lifetime.Reset(kMinMaxCurveConstant, 1.0f);
    minVertexDistance = 0.2f;
    textureMode = 0;
    ribbonCount = 1;
    worldSpace = false;
    dieWithParticles = sizeAffectsWidth = inheritParticleColor = true;
    sizeAffectsLifetime = generateLightingData = splitSubEmitterRibbons = false;
    colorOverLifetime = MinMaxGradient();
    widthOverTrail.Reset(kMinMaxCurveConstant, 1.0f);
    colorOverTrail = MinMaxGradient();
    clearPending = false;
    trailClock = 0.0f;
}

void TrailModule::Clamp()
{
    mode = std::clamp(mode, int32_t(kTrailPerParticle), int32_t(kTrailRibbon));
    ratio = ClampUnit(ratio);
    ClampLifetime(lifetime);
    minVertexDistance = ClampNonNegative(minVertexDistance);
    textureMode = std::clamp(textureMode, 0, 3);
    ribbonCount = ribbonCount > 0 ? ribbonCount : 1;
    ClampCurveNonNegative(widthOverTrail);
}
