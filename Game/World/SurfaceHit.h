#pragma once

// The answer to a question about the ground below or above a point: from the
// generated terrain alone or from a physics probe.

#include "Game/World/TerrainSegment.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class GrindPoint : public FenraEngine::ScriptBehaviour
{
public:
    int32_t kind;
};

struct SurfaceHit
{
    using Vector3 = FenraEngine::Vector3;

    bool hit;
    // heightAbove >= 0.
    bool above;
    bool ground;
    TerrainSegment segment;
    FenraEngine::GameObject* gameObject;
    GrindPoint* grindPoint;
    // Of the query point over the surface; negative below it.
    float heightAbove;
    // Degrees of the tangent.
    float slopeAngle;
    float pointX;
    float pointY;
    // Carried; no query writes it.
    Vector3 extra;
    float normalX;
    float normalY;
    float tangentX;
    float tangentY;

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
};
}
