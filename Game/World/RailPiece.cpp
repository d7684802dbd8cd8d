/*
 * Animates one half of a broken rail from its shape at the break to a hanging shape. Init copies
 * the points and works out a swung target for each one; Animate then blends between the two arrays
 * and pushes the result to the line renderer and its position cache. Init must come first, since
 * Animate reads the rail's speed and curves. Reset hides the line and moves the piece back to the
 * rail's anchor.
 */
#include "Game/World/RailPiece.h"

#include <algorithm>

#include "Game/Util/Live.h"
#include "Game/World/GrindRail.h"
#include "Game/World/GrindRailAnchor.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::Mathf;

namespace
{
// Point i's place along a piece of count points, 0 at its first point and 1 at
// its last; 0 for a piece of one point.
float PlaceAlong(int32_t i, int32_t count)
{
    return count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
}
}

RailPiece::Vector3 RailPiece::RotateAround(FenraEngine::AnimationCurve* curve, Vector3 point, Vector3 pivot,
                                           float angle, float curveTime)
{
    // The curve scales the angle: 90 degrees with a curve value of 0.5 turns the point by 45.
    const FenraEngine::Quaternion turn =
        FenraEngine::Quaternion::AngleAxis(angle * curve->Evaluate(curveTime), Vector3::get_forward());
    return pivot + turn * (point - pivot);
}

void RailPiece::Init(orrery::List<Vector3>* points, GrindRail* brokenRail, bool isEndSide)
{
    endSide = isEndSide ? 1 : 0;
    rail = brokenRail;
    const int32_t count = points->get_Count();
    // The pivot is the last point for the end half and the first for the start half; an empty list
    // falls back to zero.
    pivot = count == 0 ? Vector3::get_zero() : points->get_Item(isEndSide ? count - 1 : 0);
    currentPoints = orrery::ArrayOf<Vector3>::New(count);
    startPoints = orrery::ArrayOf<Vector3>::New(count);
    targetPoints = orrery::ArrayOf<Vector3>::New(count);
    const float angle = isEndSide ? 90.0f : -90.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector3 point = points->get_Item(i);
        (*startPoints)[i] = (*currentPoints)[i] = point;
        // Curve time 1 gives the final swing, since this is the resting target and not a step of
        // the animation.
        Vector3 swung = RotateAround(rail->delayCurve, point, pivot, angle, 1.0f);
        const float reach = Vector3::Distance(pivot, swung);
        // Counts outward from the pivot on both halves: with five points on the end side, index 4
        // gives 0 and index 0 gives 4.
        const int32_t fromPivot = isEndSide ? count - 1 - i : i;
        // When the swung point lies less than 5 units from the pivot, the spread curve is read no
        // further than 0.5.
        const float spread = rail->spreadCurve->Evaluate(Mathf::Clamp(PlaceAlong(fromPivot, count), 0.0f, reach < 5.0f ? 0.5f : 1.0f));
        // Swung points stay on their own side of the pivot.
        if (isEndSide && swung.x > pivot.x)
            swung.x = pivot.x - spread;
        if (!isEndSide && swung.x < pivot.x)
            swung.x = pivot.x + spread;
        (*targetPoints)[i] = swung;
    }
    // A piece can be initialized again for another break; it then keeps the renderer it already
    // has.
    if (!rendererCreated)
    {
        rendererCreated = true;
        get_gameObject()->set_layer(GrindRail::RailLayer());
        lineRenderer = rail->AddLineRenderer(get_gameObject());
    }
    if (!Live(lineRenderer))
        return;
    lineRenderer->set_positionCount(count);
    lineRenderer->SetPositions(currentPoints);
    lineCache = LinePositionCache::New(lineRenderer);
    lineCache->Refresh();
}

void RailPiece::Animate(float progress)
{
    if (Live(lineRenderer))
        lineRenderer->set_enabled(true);
    // With a break speed of 2 the motion ends at progress 0.5; later calls leave the points where
    // the last blend put them.
    const float scaled = rail->breakSpeed * progress;
    if (scaled > 1.0f || currentPoints == nullptr)
        return;
    const int32_t count = currentPoints->GetLength();
    for (int32_t i = 0; i < count; ++i)
    {
        // The delay curve gives each point its own head start: scaled 0.4 with a curve value of
        // 0.5 leads to 0.6, and the sum is capped at 1.
        const float lead = Mathf::Clamp01(scaled + scaled * rail->delayCurve->Evaluate(Mathf::Clamp01(PlaceAlong(i, count))));
        const float blend = rail->fallCurve->Evaluate(lead);
        // i is the distance from the pivot in points, so the end half is written from its last
        // index backwards and both halves read the delay curve alike.
        const int32_t k = endSide != 0 ? count - 1 - i : i;
        // The lerp clamps: fall keys above 1 hold a point at its target.
        (*currentPoints)[k] = Vector3::Lerp((*startPoints)[k], (*targetPoints)[k], blend);
    }
    if (!Live(lineRenderer))
        return;
    lineRenderer->SetPositions(currentPoints);
    // Refreshed after the renderer has its new points, so that readers of the cache do not keep
    // the previous shape.
    if (lineCache != nullptr)
        lineCache->Refresh();
}

void RailPiece::Reset()
{
    if (rail != nullptr && Live(rail->anchor) &&
        rail->anchor->get_gameObject()->get_activeInHierarchy())
    {
        // Passing false keeps the local values instead of the world placement; the local position
        // is then zeroed to sit on the anchor.
        get_transform()->SetParent(rail->anchor->get_transform(), false);
        get_transform()->set_localPosition(Vector3::get_zero());
    }
    if (Live(lineRenderer))
        lineRenderer->set_enabled(false);
}

void RailPiece::OnDrawGizmos()
{
    if (!Live(lineRenderer))
        return;
    FenraEngine::Gizmos::set_color(FenraEngine::Color(1.0f, 1.0f, 1.0f, 0.25f));
    for (int32_t i = 0; i < lineRenderer->get_positionCount(); ++i)
        FenraEngine::Gizmos::DrawWireSphere(lineRenderer->GetPosition(i), 0.1f);
}
}
