#pragma once

// One timed part of a screen transition: between its start and end time on
// the transition's clock it drives one property (its kind) from a start value
// to an end value along its easing; its begin, start and end actions prepare
// and settle what it drives.

#include <cstdint>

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
    enum Kind : int32_t
    {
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

    orrery::String* label;
    bool started;
    int32_t kind;
    bool applyOnBegin;
    float startTime;
    float endTime;
    float lastProgress;
    int32_t easeKind;
    FenraEngine::AnimationCurve* easeCurve;
    FenraEngine::Transform* target;
    VertexGradient* vertexGradient;
    FenraEngine::Material* material;
    FenraEngine::ParticleSystem* particles;
    SeededEffect* seededEffect;
    FenraUI::Element* rect;
    FenraEngine::Component* namedComponent;
    orrery::String* objectName;
    FenraEngine::Vector3 positionFrom;
    FenraEngine::Vector3 positionTo;
    FenraEngine::Vector3 rotationFrom;
    FenraEngine::Vector3 rotationTo;
    float valueFrom;
    float valueTo;
    orrery::ArrayOf<FenraEngine::Vector2>* weatherWeights;
    FenraEngine::Color colorFrom;
    FenraEngine::Color colorTo;
    bool enableNamedObjects;
    bool fitFieldOfView;
    BlurRequest* blurRequest;
    LightingScheme* overlayScheme;

    void Construct() { easeKind = 1; }
    float get_Duration() { return endTime - startTime; }
    // Run when the transition begins, when the clock first reaches startTime, and when the transition ends.
    void Begin();
    void Start();
    void End();
};
}
