#pragma once

// Small components of the game's scenes:
// - PropertyBlockTint overrides a colour, a float and a vector of its
//   renderer's material through the renderer's own property block, once at start.
// - GradientFlicker drifts a vertex gradient's blend towards random targets
//   held for random times, while at least one GradientFlickerEnabler is
//   enabled anywhere (a class-wide count).
// - ProximityTriggeredMotion drops and turns its scenery piece once the
//   grinding player comes within its radius, counting a statistic; it stays
//   triggered until ResetTrigger.
// - SmoothedVector2 keeps a block mean of its samples (a new mean every
//   `capacity` samples) and glides towards it.
// - Utf8StringWriter is a string writer that reports UTF-8 as its encoding.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/FileIO.h"
#include "Platform/Orrery/ClassLibrary/TextIO.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/UI/Managed/Slider.h"
#include "Runtime/UI/Managed/Text.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class PlayerController;
class StatCounter;
class VertexGradient;

class PropertyBlockTint : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_PROPERTY_BLOCK_TINT_FIELDS(FIELD)      \
    FIELD(bool, setColor, false)                    \
    FIELD(FenraEngine::Color, propertyColor, {})    \
    FIELD(orrery::String*, colorProperty, nullptr)  \
    FIELD(bool, setFloat, false)                    \
    FIELD(float, floatValue, 0.0f)                  \
    FIELD(orrery::String*, floatProperty, nullptr)  \
    FIELD(bool, setVector, false)                   \
    FIELD(FenraEngine::Vector3, vectorValue, {})    \
    FIELD(orrery::String*, vectorProperty, nullptr)
    GAME_CONTENT_FIELDS(PropertyBlockTint, GAME_PROPERTY_BLOCK_TINT_FIELDS)
    void Construct() { SetContentDefaults(); }
    FenraEngine::Renderer* targetRenderer;
    FenraEngine::MaterialPropertyBlock* propertyBlock;

    void Awake();
    void Start() { Apply(); }
    void Apply();
};

class GradientFlickerEnabler : public FenraEngine::ScriptBehaviour
{
public:
    struct Statics
    {
        int32_t enabledCount;
    };
    static Statics& GetStatics();

    void OnEnable() { ++GetStatics().enabledCount; }
    void OnDisable() { --GetStatics().enabledCount; }
};

class GradientFlicker : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_GRADIENT_FLICKER_FIELDS(FIELD)   \
    FIELD(VertexGradient*, gradient, nullptr) \
    FIELD(RandomizedFloat, blendTarget, {})   \
    FIELD(RandomizedFloat, blendHold, {})     \
    FIELD(float, blendRate, 2.0f)             \
    FIELD(float, holdTimer, 1.0f)             \
    FIELD(float, currentTarget, 1.0f)         \
    FIELD(float, currentBlend, 1.0f)
    GAME_CONTENT_FIELDS(GradientFlicker, GAME_GRADIENT_FLICKER_FIELDS)

    void Construct();
    void Start();
    void Update();

private:
    void DrawTarget();
};

class ProximityTriggeredMotion : public FenraEngine::ScriptBehaviour
{
public:
    // The rider grinding a rail (BoardState::Grinding).
    static constexpr int32_t kGrindingState = 2;
    static constexpr float kMotionDuration = 3.0f;

#define GAME_PROXIMITY_TRIGGERED_MOTION_FIELDS(FIELD)                               \
    FIELD(MinMaxRange, fallSpeedRange, MinMaxRange(10.0f, 20.0f))                   \
    FIELD(MinMaxRange, spinRange, MinMaxRange(-1.0f, 1.0f))                         \
    FIELD(StatCounter*, statCounter, nullptr)                                       \
    FIELD(FenraEngine::AnimationCurve*, fallCurve, nullptr)                         \
    /* Its enabled flag is cleared while the piece moves and set again on reset. */ \
    FIELD(FenraEngine::Behaviour*, linkedObject, nullptr)                           \
    FIELD(bool, triggered, false)                                                   \
    FIELD(float, triggerRadius, 1.5f)
    GAME_CONTENT_FIELDS(ProximityTriggeredMotion, GAME_PROXIMITY_TRIGGERED_MOTION_FIELDS)
    PlayerController* player;
    FenraEngine::Transform* ownTransform;

    void Construct();
    void Awake();
    void Update();
    void Trigger();
    void ResetTrigger();
    orrery::Enumerator MotionRoutine();
};

class SmoothedVector2 : public orrery::Object
{
public:
#define GAME_SMOOTHED_VECTOR2_FIELDS(FIELD)                         \
    FIELD(int32_t, capacity, 0)                                     \
    FIELD(orrery::ArrayOf<FenraEngine::Vector2>*, samples, nullptr) \
    FIELD(int32_t, fillCount, 0)                                    \
    FIELD(FenraEngine::Vector2, smoothed, {})                       \
    FIELD(FenraEngine::Vector2, average, {})                        \
    FIELD(float, rate, 0.0f)
    GAME_CONTENT_FIELDS(SmoothedVector2, GAME_SMOOTHED_VECTOR2_FIELDS)

    void Construct(int32_t capacity, float rate);
    void Add(FenraEngine::Vector2 value);
    FenraEngine::Vector2 GetMean();
    FenraEngine::Vector2 Step(float deltaTime);
};

class Utf8StringWriter : public orrery::StringWriter
{
public:
    orrery::Encoding* get_Encoding() override { return orrery::Encoding::get_UTF8(); }
};
// Shows the label of the slider's whole value.
class SliderValueLabel : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SLIDER_VALUE_LABEL_FIELDS(FIELD)                     \
    FIELD(FenraEngine::UI::Slider*, valueSlider, nullptr)         \
    FIELD(int32_t, currentIndex, 0)                               \
    FIELD(orrery::ArrayOf<orrery::String*>*, labelTexts, nullptr) \
    FIELD(FenraEngine::UI::Text*, labelText, nullptr)
    GAME_CONTENT_FIELDS(SliderValueLabel, GAME_SLIDER_VALUE_LABEL_FIELDS)
    void Construct() { SetContentDefaults(); }

    // The slider's value truncated toward zero picks the label; a value outside the labels changes nothing.
    void Refresh();
    orrery::String* GetCurrentLabel();
};
}
