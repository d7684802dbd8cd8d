#pragma once

// A line drawn along a Bezier path, with a polygon collider around it and a
// scrolling texture; group creatures perch on it and sway with the wind.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class BezierPath;

class PerchLine : public FenraEngine::ScriptBehaviour
{
public:
    using Vector2 = FenraEngine::Vector2;
    using Vector3 = FenraEngine::Vector3;

    // The sway's class-wide values, set when the class is first used.
    struct Statics
    {
        bool swaySet;
        float slowWavelength;
        float slowSwayX;
        float slowSwayY;
        float slowTimeFactor;
        float fastWavelength;
        float fastSwayX;
        float fastSwayY;
        float fastTimeFactor;
        float bumpRange;
        float bumpAmount;
        float bumpOffset;
    };
    static Statics& GetStatics();

#define GAME_PERCH_LINE_FIELDS(FIELD)                        \
    FIELD(FenraEngine::Material*, material, nullptr)         \
    FIELD(Vector2, scrollSpeed, {})                          \
    FIELD(FenraEngine::LineRenderer*, lineRenderer, nullptr) \
    FIELD(FenraEngine::PolygonCollider2D*, outline, nullptr) \
    FIELD(BezierPath*, path, nullptr)                        \
    FIELD(float, width, 1.0f)                                \
    FIELD(float, stepsPerSegment, 1.0f)                      \
    FIELD(float, directionScale, 5.0f)
    GAME_CONTENT_FIELDS(PerchLine, GAME_PERCH_LINE_FIELDS)

    // The line and the closed outline from the path; nothing without a line renderer.
    void Build();
    // Path parameter of the sampled path point closest to the point.
    float FindClosestT(Vector3 point);
    Vector2 GetDirectionAt(Vector3 point);
    // The point moved by the perch sway: a bump near the player and the wind's
    // slow and fast waves, weighted by slow and fast.
    static Vector3 GetPointAt(Vector3 point, float slow, float fast);

    void Start();
    void Update();

    void Construct();
};
}
