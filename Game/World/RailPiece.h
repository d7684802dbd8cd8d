#pragma once

// One half of a broken grind rail: its line keeps one end fixed at an anchor
// (the pivot) and swings down around it, the start half by -90 degrees and the
// end half by +90 degrees about the view axis, shaped by the rail's fall,
// delay and spread curves.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class GrindRail;
class LinePositionCache;

class RailPiece : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

    FenraEngine::LineRenderer* lineRenderer;
    LinePositionCache* lineCache;
    int32_t endSide;
    orrery::ArrayOf<Vector3>* startPoints;
    orrery::ArrayOf<Vector3>* currentPoints;
    orrery::ArrayOf<Vector3>* targetPoints;
    Vector3 pivot;
    GrindRail* rail;
    bool rendererCreated;

    // The half's points as they were at the break; the first call makes the line renderer.
    void Init(orrery::List<Vector3>* points, GrindRail* brokenRail, bool isEndSide);
    // Nothing once the rail's break speed times progress passes 1.
    void Animate(float progress);
    void Reset();
    // pivot + (point - pivot) turned about z by angle * curve(curveTime) degrees.
    static Vector3 RotateAround(FenraEngine::AnimationCurve* curve, Vector3 point, Vector3 pivot, float angle,
                                float curveTime);
    void OnDrawGizmos();
};
}
