#pragma once

// The lighting of a scene as data: a scheme gives each lighting channel a
// gradient or a curve over the time of day (0..1); evaluating it fills its
// one values record, and records blend over one another by a mode, a curve
// and a weight.

#include <cstdint>

#include "Game/Util/ContentFields.h"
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
#define GAME_LIGHTING_SCHEME_FIELDS(FIELD)                           \
    FIELD(int32_t, blendMode, 0)                                     \
    FIELD(float, weight, 0.0f)                                       \
    FIELD(FenraEngine::AnimationCurve*, blendCurve, nullptr)         \
    FIELD(bool, blendScalars, true)                                  \
    FIELD(FenraEngine::Gradient*, silhouetteGradient, nullptr)       \
    FIELD(FenraEngine::Gradient*, ambientGradient, nullptr)          \
    FIELD(FenraEngine::Gradient*, fogGradient, nullptr)              \
    FIELD(FenraEngine::AnimationCurve*, fogDensityCurve, nullptr)    \
    FIELD(FenraEngine::Gradient*, fogShaderGradient, nullptr)        \
    FIELD(FenraEngine::AnimationCurve*, fogShaderCurve3, nullptr)    \
    FIELD(FenraEngine::AnimationCurve*, fogShaderCurve1, nullptr)    \
    FIELD(FenraEngine::AnimationCurve*, fogShaderCurve2, nullptr)    \
    FIELD(FenraEngine::Gradient*, skyTopGradient, nullptr)           \
    FIELD(FenraEngine::Gradient*, skyMiddleGradient, nullptr)        \
    FIELD(FenraEngine::Gradient*, skyBottomGradient, nullptr)        \
    FIELD(FenraEngine::Gradient*, sunTopGradient, nullptr)           \
    FIELD(FenraEngine::Gradient*, sunBottomGradient, nullptr)        \
    FIELD(FenraEngine::Gradient*, sunGlowGradient, nullptr)          \
    FIELD(FenraEngine::Gradient*, sunHaloGradient, nullptr)          \
    FIELD(FenraEngine::Gradient*, moonGradient, nullptr)             \
    FIELD(FenraEngine::Gradient*, lightGradient, nullptr)            \
    FIELD(FenraEngine::AnimationCurve*, nightShaderCurve, nullptr)   \
    FIELD(FenraEngine::Gradient*, nightGlowGradient, nullptr)        \
    FIELD(FenraEngine::Gradient*, nightSkyGradient, nullptr)         \
    FIELD(FenraEngine::AnimationCurve*, nightSkyAlphaCurve, nullptr) \
    FIELD(FenraEngine::AnimationCurve*, skyHeightCurve1, nullptr)    \
    FIELD(FenraEngine::AnimationCurve*, skyHeightCurve2, nullptr)    \
    FIELD(FenraEngine::Gradient*, skyMaterialGradient, nullptr)      \
    FIELD(FenraEngine::AnimationCurve*, cloudFactorCurve, nullptr)   \
    FIELD(FenraEngine::Gradient*, tintGradient, nullptr)             \
    FIELD(FenraEngine::Color, nightLightColor, {})                   \
    FIELD(FenraEngine::Color, nightGlowColor, {})                    \
    FIELD(float, nightStart, 0.0f)                                   \
    FIELD(float, nightEnd, 0.0f)
    GAME_CONTENT_FIELDS(LightingScheme, GAME_LIGHTING_SCHEME_FIELDS)
    LightingValues* result;

    void Construct();
    // Fills result at t (0..1) and returns it; a channel without its gradient or curve keeps its last value.
    LightingValues* Evaluate(float t);
};
}
