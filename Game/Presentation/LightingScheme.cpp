/*
 * Samples a scheme's gradients and curves at a time t into one record of lighting values, and
 * mixes one record into another in place. LightingScheme::Evaluate returns its own result object,
 * so a second call on the same scheme overwrites what an earlier caller still points to.
 * WeatherType::ApplyEvent joins the two halves: it evaluates the event's scheme and blends that
 * record into the one it was handed.
 */
#include "Game/Presentation/LightingScheme.h"

#include <cmath>

#include "Game/Presentation/WeatherType.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Mathf.h"

namespace Game
{
using FenraEngine::Color;
using FenraEngine::Mathf;

// In each mode f = 0 gives c back, so a blend curve that returns 0 leaves the colours as they
// were.
Color LightingValues::BlendColor(Color c, Color o, int32_t mode, float f)
{
    switch (mode)
    {
    case kBlendLerp:
        return Color::Lerp(c, o, f);
    case kBlendMultiply:
        // The factor slides from white to o: with c.r = 0.8, o.r = 0.5 and f = 0.5 it is 0.75,
        // which gives 0.6.
        return c * Color::Lerp(Color::get_white(), o, f);
    case kBlendDivide:
        // The divisor slides from 1 to o, alpha included: 0.3 over 0.5 at f = 1 gives 0.6.
        return {c.r / Mathf::Lerp(1.0f, o.r, f), c.g / Mathf::Lerp(1.0f, o.g, f), c.b / Mathf::Lerp(1.0f, o.b, f),
                c.a / Mathf::Lerp(1.0f, o.a, f)};
    case kBlendAdd:
        return c + o * f;
    case kBlendSubtract:
        return c - o * f;
    // Only the hue comes from o; saturation and value stay those of c.
    case kBlendHue:
    {
        float otherHue = 0.0f, ignoredS = 0.0f, ignoredV = 0.0f;
        float ignoredH = 0.0f, s = 0.0f, v = 0.0f;
        Color::RGBToHSV(o, &otherHue, &ignoredS, &ignoredV);
        Color::RGBToHSV(c, &ignoredH, &s, &v);
        return Color::Lerp(c, Color::HSVToRGB(otherHue, s, v, true), f);
    }
    // kBlendNone also ends here and keeps the colour.
    default:
        return c;
    }
}

// The mode affects colours only. Scalars are interpolated linearly whatever the mode, even for
// kBlendNone, provided the other record has blendScalars set.
void LightingValues::Blend(LightingValues* other, int32_t mode, FenraEngine::AnimationCurve* curve, float weight)
{
    if (other == nullptr || curve == nullptr)
        return;
    const float f = curve->Evaluate(weight);
#define GAME_LIGHTING_BLEND_COLOR(name) name = BlendColor(name, other->name, mode, f);
// An empty macro drops the scalars from this pass over the channel list; the second pass drops the
// colours the same way.
#define GAME_LIGHTING_SKIP_SCALAR(name)
    GAME_LIGHTING_CHANNELS(GAME_LIGHTING_BLEND_COLOR, GAME_LIGHTING_SKIP_SCALAR)
#undef GAME_LIGHTING_BLEND_COLOR
    if (!other->blendScalars)
        return;
    // Saved because the scalar pass also overwrites fogDensity. The final step starts again from
    // this value with f to the 12th power: f = 0.9 moves the density only about 28% of the way.
    const float density = fogDensity;
#define GAME_LIGHTING_SKIP_COLOR(name)
#define GAME_LIGHTING_BLEND_SCALAR(name) name = Mathf::Lerp(name, other->name, f);
    GAME_LIGHTING_CHANNELS(GAME_LIGHTING_SKIP_COLOR, GAME_LIGHTING_BLEND_SCALAR)
#undef GAME_LIGHTING_SKIP_COLOR
#undef GAME_LIGHTING_BLEND_SCALAR
#undef GAME_LIGHTING_SKIP_SCALAR
    // Fog density hardly moves until the factor nears 1.
    fogDensity = Mathf::Lerp(density, other->fogDensity, std::pow(f, 12.0f));
}

void LightingScheme::Construct()
{
    SetContentDefaults();
    result = orrery::New<LightingValues>();
    ScriptableObject::Construct();
}

namespace
{
// The two overloads pair a colour with a gradient and a float with a curve, so a mismatched pair
// does not compile.
void EvaluateInto(Color& channel, FenraEngine::Gradient* gradient, float t)
{
    if (gradient != nullptr)
        channel = gradient->Evaluate(t);
}

void EvaluateInto(float& channel, FenraEngine::AnimationCurve* curve, float t)
{
    if (curve != nullptr)
        channel = curve->Evaluate(t);
}
}

LightingValues* LightingScheme::Evaluate(float t)
{
    if (result == nullptr)
        result = orrery::New<LightingValues>();
    LightingValues& v = *result;
    // Blend reads this flag from the record being blended in, not from the scheme, so it has to
    // travel with the values.
    v.blendScalars = blendScalars;
    EvaluateInto(v.silhouetteColor, silhouetteGradient, t);
    EvaluateInto(v.ambientColor, ambientGradient, t);
    EvaluateInto(v.fogColor, fogGradient, t);
    EvaluateInto(v.fogDensity, fogDensityCurve, t);
    EvaluateInto(v.fogShaderColor, fogShaderGradient, t);
    EvaluateInto(v.fogShaderValue3, fogShaderCurve3, t);
    EvaluateInto(v.fogShaderValue1, fogShaderCurve1, t);
    EvaluateInto(v.fogShaderValue2, fogShaderCurve2, t);
    EvaluateInto(v.skyTop, skyTopGradient, t);
    EvaluateInto(v.skyMiddle, skyMiddleGradient, t);
    EvaluateInto(v.skyBottom, skyBottomGradient, t);
    EvaluateInto(v.sunTop, sunTopGradient, t);
    // A scheme without a gradient for the sun's bottom uses the top one, which gives a sun of one
    // colour.
    EvaluateInto(v.sunBottom, sunBottomGradient != nullptr ? sunBottomGradient : sunTopGradient, t);
    EvaluateInto(v.sunGlow, sunGlowGradient, t);
    EvaluateInto(v.sunHalo, sunHaloGradient, t);
    EvaluateInto(v.moonColor, moonGradient, t);
    EvaluateInto(v.lightColor, lightGradient, t);
    EvaluateInto(v.nightShaderValue, nightShaderCurve, t);
    EvaluateInto(v.nightGlow, nightGlowGradient, t);
    EvaluateInto(v.nightSky, nightSkyGradient, t);
    EvaluateInto(v.nightSkyAlpha, nightSkyAlphaCurve, t);
    EvaluateInto(v.skyHeight1, skyHeightCurve1, t);
    EvaluateInto(v.skyHeight2, skyHeightCurve2, t);
    EvaluateInto(v.skyMaterialColor, skyMaterialGradient, t);
    EvaluateInto(v.cloudFactor, cloudFactorCurve, t);
    EvaluateInto(v.tintColor, tintGradient, t);
    // These four do not vary with t. Copying them on each call also undoes any blend made into
    // this record since the last one.
    v.nightLightColor = nightLightColor;
    v.nightGlowColor = nightGlowColor;
    v.nightStart = nightStart;
    v.nightEnd = nightEnd;
    return result;
}

float WeatherType::ApplyEvent(LightingValues* values, float t)
{
    if (hasEvents && Live(eventScheme) && eventAmount > 0.0f && values != nullptr)
        values->Blend(eventScheme->Evaluate(t), eventScheme->blendMode, eventScheme->blendCurve, eventAmount * eventStrength);
    return eventAmount;
}
}
