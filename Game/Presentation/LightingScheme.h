#pragma once

// The lighting of a scene as data: a scheme gives each lighting channel a
// gradient or a curve over the time of day (0..1); evaluating it fills its
// one values record, and records blend over one another by a mode, a curve
// and a weight.

#include <cstdint>

#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptableObject.h"

// Every channel of LightingValues in declaration order: COLOR(name) or SCALAR(name).
#define GAME_LIGHTING_CHANNELS(COLOR, SCALAR)                                                                         \
    COLOR(silhouetteColor) COLOR(ambientColor) COLOR(fogColor) SCALAR(fogDensity) SCALAR(fogShaderValue1)            \
    SCALAR(fogShaderValue2) COLOR(fogShaderColor) SCALAR(fogShaderValue3) COLOR(skyTop) COLOR(skyMiddle)             \
    COLOR(skyBottom) COLOR(lightColor) COLOR(moonColor) COLOR(sunTop) COLOR(sunBottom) COLOR(sunGlow) COLOR(sunHalo) \
    SCALAR(nightShaderValue) SCALAR(cloudFactor) COLOR(nightGlow) COLOR(nightSky) SCALAR(nightSkyAlpha)              \
    SCALAR(skyHeight1) SCALAR(skyHeight2) COLOR(skyMaterialColor) COLOR(tintColor) COLOR(nightLightColor)            \
    COLOR(nightGlowColor) SCALAR(nightStart) SCALAR(nightEnd)

namespace Game
{
enum LightingBlendMode : int32_t
{
    kBlendLerp = 0,
    kBlendNone = 1,
    kBlendMultiply = 2,
    kBlendDivide = 3,
    kBlendAdd = 4,
    kBlendSubtract = 5,
    kBlendHue = 6,
};

class LightingValues : public orrery::Object
{
public:
    bool blendScalars;
#define GAME_LIGHTING_COLOR_MEMBER(name) FenraEngine::Color name;
#define GAME_LIGHTING_SCALAR_MEMBER(name) float name;
    GAME_LIGHTING_CHANNELS(GAME_LIGHTING_COLOR_MEMBER, GAME_LIGHTING_SCALAR_MEMBER)
#undef GAME_LIGHTING_COLOR_MEMBER
#undef GAME_LIGHTING_SCALAR_MEMBER

    // Blends other into this record by curve(weight); a missing curve blends nothing.
    void Blend(LightingValues* other, int32_t mode, FenraEngine::AnimationCurve* curve, float weight);
    // One colour channel blended by mode at factor f; unknown modes keep c.
    static FenraEngine::Color BlendColor(FenraEngine::Color c, FenraEngine::Color o, int32_t mode, float f);
};

class LightingScheme : public FenraEngine::ScriptableObject
{
public:
    int32_t blendMode;
    float weight;
    FenraEngine::AnimationCurve* blendCurve;
    bool blendScalars;
    FenraEngine::Gradient* silhouetteGradient;
    FenraEngine::Gradient* ambientGradient;
    FenraEngine::Gradient* fogGradient;
    FenraEngine::AnimationCurve* fogDensityCurve;
    FenraEngine::Gradient* fogShaderGradient;
    FenraEngine::AnimationCurve* fogShaderCurve3;
    FenraEngine::AnimationCurve* fogShaderCurve1;
    FenraEngine::AnimationCurve* fogShaderCurve2;
    FenraEngine::Gradient* skyTopGradient;
    FenraEngine::Gradient* skyMiddleGradient;
    FenraEngine::Gradient* skyBottomGradient;
    FenraEngine::Gradient* sunTopGradient;
    FenraEngine::Gradient* sunBottomGradient;
    FenraEngine::Gradient* sunGlowGradient;
    FenraEngine::Gradient* sunHaloGradient;
    FenraEngine::Gradient* moonGradient;
    FenraEngine::Gradient* lightGradient;
    FenraEngine::AnimationCurve* nightShaderCurve;
    FenraEngine::Gradient* nightGlowGradient;
    FenraEngine::Gradient* nightSkyGradient;
    FenraEngine::AnimationCurve* nightSkyAlphaCurve;
    FenraEngine::AnimationCurve* skyHeightCurve1;
    FenraEngine::AnimationCurve* skyHeightCurve2;
    FenraEngine::Gradient* skyMaterialGradient;
    FenraEngine::AnimationCurve* cloudFactorCurve;
    FenraEngine::Gradient* tintGradient;
    FenraEngine::Color nightLightColor;
    FenraEngine::Color nightGlowColor;
    float nightStart;
    float nightEnd;
    LightingValues* result;

    void Construct();
    // Fills result at t (0..1) and returns it; a channel without its gradient or curve keeps its last value.
    LightingValues* Evaluate(float t);
};
}
