#pragma once

// Bezier curves for designer-shaped world objects: the curve formulas, a
// single cubic curve component, a spline of cubic curves whose knots keep
// their handles free, aligned or mirrored (optionally looping), and a path
// that samples a spline into a line renderer or a ribbon, optionally kept in
// step with handle objects so the shape can be animated.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class RibbonMesh;

enum class BezierControlPointMode : int32_t
{
    Free = 0,
    Aligned = 1,
    Mirrored = 2,
};

class Bezier : public orrery::Object
{
public:
    using Vector3 = FenraEngine::Vector3;
    // t clamped to [0, 1] except in the quadratic derivative.
    static Vector3 GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, float t);
    static Vector3 GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, float t);
    static Vector3 GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);
    static Vector3 GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);
};

class BezierCurve : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;
#define GAME_BEZIER_CURVE_FIELDS(FIELD)               \
    /* Four control points in local space. */         \
    FIELD(orrery::ArrayOf<Vector3>*, points, nullptr)
    GAME_CONTENT_FIELDS(BezierCurve, GAME_BEZIER_CURVE_FIELDS)
    void Construct() { SetContentDefaults(); }

    Vector3 GetPoint(float t);
    Vector3 GetVelocity(float t);
    Vector3 GetDirection(float t) { return GetVelocity(t).get_normalized(); }
    void Reset();
};

class BezierSpline : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;
#define GAME_BEZIER_SPLINE_FIELDS(FIELD)                                    \
    /* Knot, handle, handle, knot ...: 3n + 1 local points for n curves. */ \
    FIELD(orrery::ArrayOf<Vector3>*, points, nullptr)                       \
    /* One per knot. */                                                     \
    FIELD(orrery::ArrayOf<BezierControlPointMode>*, modes, nullptr)         \
    /* The last knot is tied to the first. */                               \
    FIELD(bool, loop, false)
    GAME_CONTENT_FIELDS(BezierSpline, GAME_BEZIER_SPLINE_FIELDS)
    void Construct() { SetContentDefaults(); }

    int32_t get_ControlPointCount() { return points->GetLength(); }
    int32_t get_CurveCount() { return (points->GetLength() - 1) / 3; }
    Vector3 GetControlPoint(int32_t index) { return points->At(index); }
    // A knot carries its two handles along.
    void SetControlPoint(int32_t index, Vector3 point);
    BezierControlPointMode GetControlPointMode(int32_t index) { return modes->At((index + 1) / 3); }
    void SetControlPointMode(int32_t index, BezierControlPointMode mode);
    bool get_Loop() { return loop; }
    void set_Loop(bool value);
    void AddCurve();
    void Reset();
    // t over the whole spline, in world space.
    Vector3 GetPoint(float t);
    Vector3 GetVelocity(float t);
    Vector3 GetDirection(float t) { return GetVelocity(t).get_normalized(); }

private:
    // The first control point of the curve under t, and t within that curve.
    int32_t CurveAt(float& t);
    void EnforceMode(int32_t index);
};

class BezierPath : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;
#define GAME_BEZIER_PATH_FIELDS(FIELD)                                                   \
    FIELD(FenraEngine::LineRenderer*, lineRenderer, nullptr)                             \
    /* The target when there is no line renderer. */                                     \
    FIELD(RibbonMesh*, ribbon, nullptr)                                                  \
    FIELD(float, startWidth, 1.0f)                                                       \
    FIELD(float, endWidth, 1.0f)                                                         \
    FIELD(FenraEngine::Gradient*, colours, nullptr)                                      \
    FIELD(bool, taperEnds, false)                                                        \
    FIELD(BezierSpline*, spline, nullptr)                                                \
    /* Samples per curve. */                                                             \
    FIELD(int32_t, resolution, 3)                                                        \
    /* curve count x resolution + 1 points. */                                           \
    FIELD(orrery::ArrayOf<Vector3>*, samples, nullptr)                                   \
    FIELD(bool, animateHandles, false)                                                   \
    FIELD(FenraEngine::GameObject*, handlePrefab, nullptr)                               \
    FIELD(orrery::ArrayOf<FenraEngine::Transform*>*, handles, nullptr)                   \
    /* True: the handles move the control points; false: the points move the handles. */ \
    FIELD(bool, handlesDrive, false)
    GAME_CONTENT_FIELDS(BezierPath, GAME_BEZIER_PATH_FIELDS)

    void Construct();
    void Start() { DrawLine(); }
    void Update();
    void DrawLine();
    void CreateHandles();
    void UpdatePositions();
    void SyncHandles();
    orrery::ArrayOf<Vector3>* get_RibbonPoints();
    orrery::ArrayOf<int32_t>* get_RibbonIndices();
    // The path is its spline: cubic segments, t over the whole path clamped to 0..1, world points.
    int32_t get_SegmentCount() { return spline->get_CurveCount(); }
    Vector3 GetPoint(float t) { return spline->GetPoint(t); }
    Vector3 GetDirection(float t) { return spline->GetDirection(t); }
    bool get_IsClosed() { return spline->get_Loop(); }

private:
    int32_t SampleCount() { return spline->get_CurveCount() * resolution + 1; }
};
}
