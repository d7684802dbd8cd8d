#pragma once

// A soft line trailing its object: each point keeps one segment behind the one
// before it, in the direction where it already lies, then bends toward a
// designed rest shape by the slack. Drawn by a line renderer in world space.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class AnimatedLine : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_ANIMATED_LINE_FIELDS(FIELD)                                   \
    FIELD(FenraEngine::LineRenderer*, line, nullptr)                       \
    /* Width last set through SetWidthScale. */                            \
    FIELD(float, width, 0.16f)                                             \
    FIELD(float, length, 0.0f)                                             \
    FIELD(int32_t, pointCount, 0)                                          \
    /* Bend angle in degrees along the line. */                            \
    FIELD(FenraEngine::AnimationCurve*, bendCurve, nullptr)                \
    /* The rest shape's direction in the object's local space. */          \
    FIELD(FenraEngine::Vector3, restDirection, Vector3(-1.0f, 0.0f, 0.0f)) \
    FIELD(float, bendScale, 1.0f)                                          \
    /* 0 the rest shape, 1 the free chain. */                              \
    FIELD(float, slack, 0.5f)
    GAME_CONTENT_FIELDS(AnimatedLine, GAME_ANIMATED_LINE_FIELDS)
    // The renderer's width multiplier at start.
    float baseWidth;
    orrery::ArrayOf<FenraEngine::Vector3>* points;
    FenraEngine::Transform* cachedTransform;

    // The base width is read first when the line has not started yet (its owner may scale it as it wakes).
    void SetWidthScale(float scale);
    void SetColorGradient(FenraEngine::Gradient* gradient);
    void SetColors(FenraEngine::Color start, FenraEngine::Color end);

    void Awake() { cachedTransform = get_transform(); }
    void Start();
    void Update();
    void Construct();

private:
    void ReadBaseWidth();
    bool baseWidthRead = false;
    bool started = false;
};
}
