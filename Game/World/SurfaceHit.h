#pragma once

// The answer to a question about the ground below or above a point: from the
// generated terrain alone or from a physics probe. A value; normal and
// tangent are a quarter turn apart (tangent = (normalY, -normalX)).

#include "Game/Util/ContentFields.h"
#include "Game/Util/FixedList.h"
#include "Game/World/GrindPoint.h"
#include "Game/World/TerrainSegment.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
struct SurfaceHit
{
    using Vector2 = FenraEngine::Vector2;
    using Vector3 = FenraEngine::Vector3;

#define GAME_SURFACE_HIT_FIELDS(FIELD)                                              \
    FIELD(bool, hit, false)                                                         \
    /* heightAbove >= 0. */                                                         \
    FIELD(bool, above, false)                                                       \
    /* Terrain, or a physics hit on an object tagged ground or walkable surface. */ \
    FIELD(bool, ground, false)                                                      \
    FIELD(TerrainSegment, segment, {})                                              \
    FIELD(FenraEngine::GameObject*, gameObject, nullptr)                            \
    FIELD(GrindPoint*, grindPoint, nullptr)                                         \
    /* Of the query point over the surface along the probe; negative below it. */   \
    FIELD(float, heightAbove, 0.0f)                                                 \
    /* Degrees of the tangent. */                                                   \
    FIELD(float, slopeAngle, 0.0f)                                                  \
    FIELD(float, pointX, 0.0f)                                                      \
    FIELD(float, pointY, 0.0f)                                                      \
    /* Carried; no query writes it. */                                              \
    FIELD(Vector3, extra, {})                                                       \
    FIELD(float, normalX, 0.0f)                                                     \
    FIELD(float, normalY, 0.0f)                                                     \
    FIELD(float, tangentX, 0.0f)                                                    \
    FIELD(float, tangentY, 0.0f)
    GAME_CONTENT_VALUE_FIELDS(SurfaceHit, GAME_SURFACE_HIT_FIELDS)

    static SurfaceHit get_Empty() { return SurfaceHit{}; }
    Vector3 GetPoint() const { return {pointX, pointY, 0.0f}; }
    void SetPoint(float x, float y)
    {
        pointX = x;
        pointY = y;
    }
    Vector3 GetNormal() const { return {normalX, normalY, 0.0f}; }
    void SetNormal(float x, float y)
    {
        normalX = x;
        normalY = y;
    }
    Vector3 GetTangent() const { return {tangentX, tangentY, 0.0f}; }
    void SetTangent(float x, float y)
    {
        tangentX = x;
        tangentY = y;
    }
    // The grind point is live and was made by a rail.
    bool IsOnRail();
    // On a rail, pointY is first moved onto the rail's curve at pointX (the record changes).
    Vector3 GetSnappedPoint();
    // The snapped point lifted along the normal by half the distance.
    Vector2 GetOffsetPoint(float distance);
};

using SurfaceHitList = FixedList<SurfaceHit>;
}
