#pragma once

// A soft line trailing its object: each point keeps one segment behind the one
// before it, in the direction where it already lies, then bends toward a
// designed rest shape by the slack. Drawn by a line renderer in world space.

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
    FenraEngine::LineRenderer* line;
    // The renderer's width multiplier at start.
    float baseWidth;
    // Width last set through SetWidthScale.
    float width;
    float length;
    int32_t pointCount;
    // Bend angle in degrees along the line.
    FenraEngine::AnimationCurve* bendCurve;
    // The rest shape's direction in the object's local space.
    FenraEngine::Vector3 restDirection;
    float bendScale;
    // 0 the rest shape, 1 the free chain.
    float slack;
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
