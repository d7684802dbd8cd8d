/*
 * Defines one flat record that serves all kinds of part, so which fields matter depends on kind.
 * Its methods do the one-off switching, while the interpolation between the from and to fields
 * sits in ScreenTransition::Apply, which also records lastProgress. The two sides meet in fields
 * such as blurRequest and rect, which Begin can fill and Apply then uses. A new kind therefore
 * needs a look at the switches in Begin, Start, End and Apply.
 */
#pragma once

// One timed part of a screen transition: between its start and end time on
// the transition's clock it drives one property (its kind) from a start value
// to an end value along its easing; its begin, start and end actions prepare
// and settle what it drives.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/Object.h"
#include "Kits/UIKit/Element.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Particles/ParticleSystem.h"

namespace Game
{
class BlurRequest;
class LightingScheme;
class SeededEffect;
class VertexGradient;

class ScreenTransitionPart : public orrery::Object
{
public:
    // The numbers have gaps, and kind is stored as a plain int32_t, so renumbering would change
    // what a stored value selects. A number without an entry reaches the default cases and drives
    // nothing.
    enum Kind : int32_t
    {
        // Also the default of the kind field, so a part left unset acts as a camera pose and
        // disables the camera controller when it starts.
        kCameraPose = 0,
        kFieldOfView = 1,
        kTargetPose = 2,
        kTimeOfDay = 3,
        kWeatherWeights = 4,
        kGradientBlend = 5,
        kGradientColor = 6,
        kMaterialFloat = 7,
        kParticleBurst = 8,
        kTargetX = 10,
        kParticleEmission = 11,
        kRectAlpha = 12,
        kTargetZ = 13,
        kCameraPause = 14,
        kBlur = 16,
        kNamedValue = 17,
        kOverlayScheme = 19,
        kSeededEffect = 20,
    };
    // The easing kind that follows easeCurve instead of the easing table.
    static constexpr int32_t kCurveEase = 39;

// State and settings sit side by side: started, lastProgress and blurRequest are written during a
// run, and the rest describes the part, except that rect and namedComponent are looked up through
// objectName when they are not live. As the state is kept here, a part should not be shared by two
// transitions running at once.
#define GAME_SCREEN_TRANSITION_PART_FIELDS(FIELD)                          \
    FIELD(orrery::String*, label, nullptr)                                 \
    FIELD(bool, started, false)                                            \
    FIELD(int32_t, kind, 0)                                                \
    FIELD(bool, applyOnBegin, false)                                       \
    FIELD(float, startTime, 0.0f)                                          \
    FIELD(float, endTime, 0.0f)                                            \
    FIELD(float, lastProgress, 0.0f)                                       \
    FIELD(int32_t, easeKind, 1)                                            \
    FIELD(FenraEngine::AnimationCurve*, easeCurve, nullptr)                \
    FIELD(FenraEngine::Transform*, target, nullptr)                        \
    FIELD(VertexGradient*, vertexGradient, nullptr)                        \
    FIELD(FenraEngine::Material*, material, nullptr)                       \
    FIELD(FenraEngine::ParticleSystem*, particles, nullptr)                \
    FIELD(SeededEffect*, seededEffect, nullptr)                            \
    FIELD(FenraUI::Element*, rect, nullptr)                                \
    FIELD(FenraEngine::Component*, namedComponent, nullptr)                \
    FIELD(orrery::String*, objectName, nullptr)                            \
    FIELD(FenraEngine::Vector3, positionFrom, {})                          \
    FIELD(FenraEngine::Vector3, positionTo, {})                            \
    FIELD(FenraEngine::Vector3, rotationFrom, {})                          \
    FIELD(FenraEngine::Vector3, rotationTo, {})                            \
    FIELD(float, valueFrom, 0.0f)                                          \
    FIELD(float, valueTo, 0.0f)                                            \
    FIELD(orrery::ArrayOf<FenraEngine::Vector2>*, weatherWeights, nullptr) \
    FIELD(FenraEngine::Color, colorFrom, {})                               \
    FIELD(FenraEngine::Color, colorTo, {})                                 \
    FIELD(bool, enableNamedObjects, false)                                 \
    FIELD(bool, fitFieldOfView, false)                                     \
    FIELD(BlurRequest*, blurRequest, nullptr)                              \
    FIELD(LightingScheme*, overlayScheme, nullptr)
    GAME_CONTENT_FIELDS(ScreenTransitionPart, GAME_SCREEN_TRANSITION_PART_FIELDS)

    void Construct() { SetContentDefaults(); }
    // Measured on the transition's clock: a part from 1 to 3 has length 2, which at transition
    // speed 2 passes in one second of scaled game time.
    float get_Duration() { return endTime - startTime; }
    // Run when the transition begins, when the clock first reaches startTime, and when the transition ends.
    void Begin();
    void Start();
    // Does not apply the end value itself; ScreenTransition::End does that just before this call.
    void End();
};
}
