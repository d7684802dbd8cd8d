// The surface line's running water: the stream walker that follows the
// pending terrain segments downhill, the fall line where water lands or
// drops into a chasm, and the finishing of collected points into a stream line.
#include "Game/Util/GameUtil.h"
#include "Game/Util/Live.h"
#include "Game/World/SurfaceLine.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
namespace
{
using FenraEngine::Keyframe;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

// Directions of the walk. Pending segments run in ascending x, so a walk to the left counts the
// index down and one to the right counts it up.
constexpr int32_t kWalkLeft = 1;
constexpr int32_t kWalkRight = 2;
// An overflow's line starts this far back over the rim it spilled from.
constexpr float kOverflowBack = 2.0f;
// A fall line's column is drawn with this many steps (one more point).
constexpr int32_t kFallSteps = 10;

// The terrain mesh's depth below its surface.
float TerrainDepth()
{
    return static_cast<float>(orrery::NullCheck(TerrainMeshGenerator::get_Instance())->depth);
}

void SetLinePoints(FenraEngine::LineRenderer* line, SurfaceLine::Points* points)
{
    // The count comes first because SetPositions fills the positions the line already has room
    // for.
    line->set_positionCount(points->get_Count());
    line->SetPositions(points->ToArray());
}
}

// The comparison is strict, so an x on a boundary belongs to the segment that starts there. With
// ends at 4, 8 and 12, x = 8 gives index 2 and x = 12 gives -1.
int32_t SurfaceLine::FirstSegmentEndingAfter(float x)
{
    for (int32_t i = 0; i < pendingSegments->get_Count(); ++i)
        if (Pending(i).endX > x)
            return i;
    return -1;
}

// Walks downhill from start, one segment per round, collecting points until the water falls into a
// gap, reaches a dip, fades out or runs out of segments on the left. Strength falls with the
// distance walked and sets the line's width. The walk may spread over many frames and several
// stream lines, as it waits whenever it overtakes the terrain.
orrery::Enumerator SurfaceLine::BuildRoutine(bool overflow, int32_t fromSide, Vector3 start, float strength)
{
    float lineStartStrength = strength;
    Points* points = orrery::New<Points>();
    float startX = 0.0f;
    int32_t segmentIndex = FirstSegmentEndingAfter(start.x);
    if (segmentIndex < 0)
    {
        FenraEngine::Debug::LogWarning(
            Text(world_texts::kNoSegmentAheadOfStream + Utf8Of(GameUtil::FormatNumber(start.x))), get_gameObject());
        co_return;
    }
    // Ground that already carries a line or a pool gets no second stream.
    if (SurfaceRegistry::FindLineAt(start.x) || SurfaceRegistry::AnyAreaAt(start.x))
        co_return;
    const int32_t firstIndex = segmentIndex;
    Vector3 point = start;
    point.y = Pending(segmentIndex).HeightAt(point.x);
    // Ground lower here than at the segment's right end slopes down to the left: height 3 against
    // an end of 5 walks left. Level ground walks right.
    const int32_t direction = point.y < Pending(segmentIndex).endY ? kWalkLeft : kWalkRight;
    if (!overflow)
    {
        StartCoroutine(ShapeRoutine(false, point, strength));
        startX = start.x;
        points->Add(point + lineOffset);
    }
    else
    {
        // The extra point lies against the walking direction, at the height of start and not of
        // the terrain. An overflow gets no fall line, and startX stays 0.
        const Vector3 back = Vector3::get_right() * kOverflowBack;
        points->Add((direction == kWalkLeft ? start + back : start - back) + lineOffset);
    }
    bool walking = !TerrainManager::IsNearChasm(point.x, 0.0f);
    bool endsInPool = false;
    while (walking)
    {
        if (direction == kWalkRight)
        {
            if (segmentIndex >= pendingSegments->get_Count())
            {
                // Caught up with the generated terrain: draw what there is and go on with a new line later.
                if (!FinishLine(points, false, lineStartStrength, strength))
                    co_return;
                lineStartStrength = strength;
                // The kept last point and the carried strength let the next line join the one just
                // drawn. segmentIndex is held across the yields, so the walk relies on segments
                // being added at the end of the list and none being taken from its front.
                while (segmentIndex >= pendingSegments->get_Count())
                    co_yield nullptr;
            }
        }
        else if (segmentIndex - 1 < 0)
            break;
        // Its end is the next boundary on the way: the left edge of the current segment is the end
        // of the one before it. The gap test comes before the height test, so a chasm is not taken
        // for a dip.
        const TerrainSegment tested = Pending(direction == kWalkLeft ? segmentIndex - 1 : segmentIndex);
        if (tested.gap)
        {
            StartCoroutine(ShapeRoutine(true, Vector3(tested.get_StartX(), tested.get_StartY(), 0.0f), strength));
            break;
        }
        if (point.y < tested.endY)
        {
            // The ground rises above the water: the bottom of a dip.
            endsInPool = true;
            // In both directions this is the segment whose right end is the lowest point. Starting
            // in segment 4 and walking right, a rise in 5 gives bottom 4; startAdjacent is then
            // true, because just the first segment was crossed.
            const int32_t bottomIndex = direction == kWalkLeft ? segmentIndex : segmentIndex - 1;
            const bool startAdjacent =
                direction == kWalkLeft ? segmentIndex + 1 == firstIndex : segmentIndex - 1 == firstIndex;
            StartCoroutine(PlaceRoutine(bottomIndex, startAdjacent, direction, fromSide, strength, startX));
            break;
        }
        const float span = direction == kWalkLeft ? point.x - Pending(segmentIndex - 1).endX
                                                  : Pending(segmentIndex).endX - point.x;
        // Rounded down and then stretched to fit, so the last step lands on the boundary: a span
        // of 2.5 at spacing 1 gives 2 steps of 1.25. A span shorter than the spacing gives no
        // steps; point stays put and the next span includes the stretch.
        const int32_t steps = static_cast<int32_t>(span / pointSpacing);
        const TerrainSegment current = Pending(segmentIndex);
        const float step = span / static_cast<float>(steps);
        // The fade over the segment so far, from the strength on entering it,
        // so that rounding does not carry the walk a step past its fade distance.
        const float entering = strength;
        for (int32_t i = 0; i < steps; ++i)
        {
            point.x += direction == kWalkLeft ? -step : step;
            point.y = current.HeightAt(point.x);
            points->Add(point + lineOffset);
            strength = entering - static_cast<float>(i + 1) * step / fadeDistance;
            if (strength <= 0.0f)
            {
                walking = false;
                break;
            }
        }
        segmentIndex += direction == kWalkLeft ? -1 : 1;
    }
    FinishLine(points, endsInPool, lineStartStrength, strength);
}

// Draws the falling column, either down into a chasm from its edge or from fallHeight above the
// landing point, and sets an edge item where the water meets ground. Strength scales the width.
orrery::Enumerator SurfaceLine::ShapeRoutine(bool atChasm, Vector3 landing, float strength)
{
    co_yield nullptr;
    Points* points = orrery::New<Points>();
    const bool chasmBelow = TerrainManager::IsNearChasm(landing.x, 0.0f);
    const float width = lineWidth * strength;
    Vector3 top;
    Vector3 bottom;
    if (atChasm)
    {
        // Points mark the middle of the line, so half a width to the right puts the column's left
        // side on the edge. At width 0.2 the shift is 0.1.
        top = landing + (Vector3::get_up() + Vector3::get_right()) * width / 2.0f;
        bottom = top - Vector3::get_up() * TerrainDepth();
    }
    else
    {
        // Water landing over a pool lands on its surface.
        if (poolAreas != nullptr)
            for (int32_t i = 0; i < poolAreas->GetLength(); ++i)
            {
                // An area's position is its left end at the water surface and its x scale is its
                // length: x 3 with scale 4 covers 3 to 7. If active areas overlap, the last one
                // decides.
                FenraEngine::Transform* area = (*poolAreas)[i];
                const float left = area->get_position().x;
                if (area->get_gameObject()->get_activeSelf() && landing.x >= left &&
                    landing.x <= left + area->get_localScale().x)
                    landing.y = area->get_position().y;
            }
        top = landing + Vector3::get_up() * fallHeight;
        bottom = chasmBelow ? landing - Vector3::get_up() * TerrainDepth() : landing;
    }
    for (int32_t i = 0; i <= kFallSteps; ++i)
        points->Add(Vector3::Lerp(top, bottom, static_cast<float>(i) / kFallSteps) + lineOffset);
    // The splashing foot, without the line offset.
    const Vector3 foot = bottom - Vector3::get_up() * width;
    // Three points after the column, one width below its end, draw a crossbar: middle, left,
    // right. With the column's 11 points the line has 14.
    const Vector3 footLeft = foot - Vector3::get_right() * width / 2.0f;
    points->Add(foot);
    points->Add(footLeft);
    points->Add(footLeft + Vector3::get_right() * width);
    FenraEngine::LineRenderer* line = atChasm ? chasmFallLine : TakeFreeLine(fallLines);
    if (!Live(line))
        FenraEngine::Debug::LogWarning(Text(world_texts::kNoFreeFallLine), get_gameObject());
    else
    {
        line->get_gameObject()->SetActive(true);
        line->set_startWidth(width);
        line->set_endWidth(width);
        SetLinePoints(line, points);
        auto* edge = line->GetComponent<FenraEngine::EdgeCollider2D>();
        if (Live(edge))
        {
            FenraEngine::Transform* lineTransform = line->get_transform();
            auto* local = orrery::ArrayOf<Vector2>::New(points->get_Count());
            for (int32_t i = 0; i < points->get_Count(); ++i)
            {
                // The points are world positions, while the collider takes them relative to its
                // own object.
                const Vector3 p = lineTransform->InverseTransformPoint(points->get_Item(i));
                (*local)[i] = Vector2(p.x, p.y);
            }
            edge->set_points(local);
        }
    }
    if (!atChasm && !chasmBelow)
        if (FenraEngine::Transform* item = TakeFreeObject(edgeItems); item != nullptr)
            item->set_position(landing + edgeItemOffset);
}

// Needs at least one point, which BuildRoutine adds before it walks. On success the list is left
// holding its last point; without a free line it is left untouched and the result is false.
bool SurfaceLine::FinishLine(Points* points, bool endsInPool, float startStrength, float endStrength)
{
    FenraEngine::LineRenderer* line = TakeFreeLine(streamLines);
    if (line == nullptr)
    {
        FenraEngine::Debug::LogWarning(Text(world_texts::kNoFreeStreamLine), get_gameObject());
        return false;
    }
    const int32_t count = points->get_Count();
    orrery::ArrayOf<Keyframe>* keys;
    if (!endsInPool)
    {
        keys = orrery::ArrayOf<Keyframe>::New(2);
        (*keys)[0] = Keyframe(0.0f, lineWidth * startStrength);
        (*keys)[1] = Keyframe(1.0f, lineWidth * endStrength);
    }
    else
    {
        // The last point outside every pool area is where the end profile begins.
        int32_t cut = count - 1;
        for (int32_t i = count - 1; i >= 0; --i)
            if (!SurfaceRegistry::AnyAreaAt(points->get_Item(i).x))
            {
                cut = i;
                break;
            }
        // The profile is squeezed into the rest of the line. With 10 points and the cut at 6 it
        // starts at 0.6, and a profile time of 0.5 lands at 0.6 + 0.4 * 0.5 = 0.8. The additional
        // first key holds the full line width at the start; the strengths play no part here.
        const float from = static_cast<float>(cut) / static_cast<float>(count);
        orrery::ArrayOf<Keyframe>* profile = orrery::NullCheck(poolEndWidthCurve)->get_keys();
        keys = orrery::ArrayOf<Keyframe>::New(profile->GetLength() + 1);
        (*keys)[0] = Keyframe(0.0f, lineWidth);
        for (int32_t i = 0; i < profile->GetLength(); ++i)
            (*keys)[i + 1] = Keyframe(from + (1.0f - from) * (*profile)[i].m_Time, lineWidth * (*profile)[i].m_Value);
    }
    auto* curve = orrery::New<FenraEngine::AnimationCurve>();
    curve->Construct(keys);
    line->set_widthCurve(curve);
    SetLinePoints(line, points);
    line->get_gameObject()->SetActive(true);
    // Clearing is possible now because SetLinePoints passed the line an array of its own.
    const Vector3 last = points->get_Item(count - 1);
    points->Clear();
    points->Add(last);
    return true;
}
}
