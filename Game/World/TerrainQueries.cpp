// The terrain manager's static ground queries: segment lookup by x, height,
// gaps, the surface point of the generated curve and the downward probes.
#include <cmath>

#include "Game/Util/GameUtil.h"
#include "Game/Util/Live.h"
#include "Game/World/SurfaceQuery.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
namespace
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;

// GetSurfacePoint samples the curve this far to the left of x, so its tangent is a backward
// difference that points towards +x.
constexpr float kTangentStep = 0.1f;
constexpr float kProbeLength = 100.0f;
// ProbeAlongUp starts this far up the transform's own up axis.
constexpr float kAlongUpLift = 50.0f;

using RayHits = orrery::ArrayOf<FenraEngine::RaycastHit2D>;

// Of the hits that pass the test, the index of the one whose point is nearest
// to position (ties keep the earlier); -1 for none.
template<class Keep>
int32_t NearestHit(RayHits* hits, Vector3 position, Keep keep)
{
    // While this is -1 the first kept hit wins whatever its distance, so the starting 0 in
    // nearestDistance is never compared.
    int32_t nearest = -1;
    float nearestDistance = 0.0f;
    for (int32_t i = 0; i < hits->GetLength(); ++i)
    {
        const FenraEngine::RaycastHit2D& ray = (*hits)[i];
        if (!keep(ray))
            continue;
        // Measured from the caller's position, not from the raised start of the ray. With position
        // y 10 and hits straight below the start at y 40 and y 8, the distances are 30 and 2, so
        // the lower hit wins though the ray meets the other first.
        const float distance = Vector2::Distance(ray.get_point(), Vector2(position.x, position.y));
        if (nearest < 0 || distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// The live records, or none without a list.
int32_t LiveCount(TerrainSegmentList* list)
{
    // current is the index of the last live record, so -1 means an empty list and the loops run
    // zero times.
    return list != nullptr ? list->current + 1 : 0;
}
}

// Takes the first record that ends beyond x, which relies on the list running left to right. The
// start is not tested, so an x before the first segment still gets that segment. Past the last end
// the result is an empty record, whose height is 0.
TerrainSegment TerrainManager::GetSegmentAt(float x)
{
    TerrainSegmentList* list = get_segments();
    for (int32_t i = 0; i < LiveCount(list); ++i)
        if ((*list->segments)[i].endX > x)
            return (*list->segments)[i];
    return TerrainSegment{};
}

bool TerrainManager::AnyFlaggedSegmentBetween(float x, float margin)
{
    TerrainSegmentList* list = get_segments();
    for (int32_t i = 0; i < LiveCount(list); ++i)
    {
        const TerrainSegment& segment = (*list->segments)[i];
        // The margin widens the gap on both sides and both limits are exclusive: a gap from 100 to
        // 120 with margin 5 matches 95 < x < 125.
        if (segment.gap && segment.get_StartX() - margin < x && x < segment.endX + margin)
            return true;
    }
    return false;
}

float TerrainManager::GetHeightAt(float x)
{
    return GetHeightAndSegmentAt(x, nullptr);
}

// Hands out the record along with the height, so a caller needing both does one lookup; segment
// may be null.
float TerrainManager::GetHeightAndSegmentAt(float x, TerrainSegment* segment)
{
    const TerrainSegment record = GetSegmentAt(x);
    if (segment != nullptr)
        *segment = record;
    return record.HeightAt(x);
}

// The start is excluded and the end included, so a shared boundary belongs to the left segment.
// GetSegmentAt decides the other way: with ends at 10 and 30, x = 10 is index 0 in
// FindSegmentIndex but yields the second record there.
bool TerrainManager::SegmentContains(TerrainSegment segment, float x)
{
    return segment.get_StartX() < x && x <= segment.endX;
}

int32_t TerrainManager::FindSegmentIndex(float x)
{
    TerrainSegmentList* list = get_segments();
    for (int32_t i = 0; i < LiveCount(list); ++i)
        if (SegmentContains((*list->segments)[i], x))
            return i;
    return -1;
}

bool TerrainManager::SegmentIndexContains(int32_t index, float x)
{
    TerrainSegmentList* list = get_segments();
    if (list == nullptr || index < 0 || index >= list->segments->GetLength())
        return false;
    return SegmentContains((*list->segments)[index], x);
}

bool TerrainManager::IsNearChasm(float x, float margin)
{
    // The static flag spares the scan; while it is false the answer is false whatever the list
    // holds.
    if (!GetStatics().hasChasm)
        return false;
    TerrainSegmentList* list = get_segments();
    for (int32_t i = 0; i < LiveCount(list); ++i)
    {
        const TerrainSegment& record = (*list->segments)[i];
        if (record.gap && record.get_StartX() - margin < x && x < record.endX + margin)
            return true;
    }
    return false;
}

bool TerrainManager::HasChasm()
{
    TerrainSegmentList* list = get_segments();
    for (int32_t i = 0; i < LiveCount(list); ++i)
        if ((*list->segments)[i].gap)
            return true;
    return false;
}

SurfaceHit TerrainManager::GetSurfacePoint(float x, float y)
{
    SurfaceHit hit = SurfaceHit::get_Empty();
    hit.pointX = x;
    TerrainSegment record;
    const float h = GetHeightAndSegmentAt(x, &record);
    hit.pointY = h;
    // A height of exactly 0 is read as no ground, because that is what an empty record gives. The
    // hit then leaves with just its point filled in.
    if (h == 0.0f)
        return hit;
    hit.ground = true;
    hit.segment = record;
    hit.hit = true;
    hit.heightAbove = y - h;
    hit.above = hit.heightAbove >= 0.0f;
    const Vector3 behind(x - kTangentStep, GetHeightAt(x - kTangentStep), 0.0f);
    const Vector3 tangent = (hit.GetPoint() - behind).get_normalized();
    hit.SetTangent(tangent.x, tangent.y);
    // The tangent turned a quarter counterclockwise. As the tangent runs towards +x, the normal
    // points upwards: a 45 degree rise gives about (0.71, 0.71) and (-0.71, 0.71).
    hit.SetNormal(-tangent.y, tangent.x);
    hit.slopeAngle = GameUtil::DirectionToAngle(tangent);
    return hit;
}

int32_t TerrainManager::ProbeMask(bool useAlt)
{
    TerrainManager* manager = get_Instance();
    // Without a live manager the probes cast with an empty layer mask.
    if (!Live(manager))
        return 0;
    return useAlt ? manager->probeMaskAlt.m_Mask : manager->probeMask.m_Mask;
}

SurfaceHit TerrainManager::ProbeDown(bool useAlt, Vector3 position, float lift)
{
    SurfaceHit result = SurfaceHit::get_Empty();
    const Vector2 origin(position.x, position.y + lift);
    const FenraEngine::RaycastHit2D ray =
        FenraEngine::Physics2D::Raycast(origin, Vector2(0.0f, -1.0f), kProbeLength, ProbeMask(useAlt));
    if (!FenraEngine::RaycastHit2D::op_Implicit(ray))
        return result;
    SurfaceQuery::FillFromRay(&result, ray);
    // The fraction times the length is the distance from the raised origin, so taking off the lift
    // leaves the height over the surface. With lift 5 and fraction 0.08 it is 8 - 5 = 3; a surface
    // between position and origin gives a negative value.
    result.heightAbove = ray.get_fraction() * kProbeLength - lift;
    result.above = result.heightAbove >= 0.0f;
    // These two read result.gameObject, so they must come after FillFromRay.
    result.ground = SurfaceQuery::IsGroundObject(result.gameObject);
    result.grindPoint = SurfaceQuery::GrindPointOf(result.gameObject);
    return result;
}

SurfaceHit TerrainManager::ProbeDownNearest(bool useAlt, Vector3 position, float lift)
{
    const Vector2 origin(position.x, position.y + lift);
    RayHits* hits = FenraEngine::Physics2D::RaycastAll(origin, Vector2(0.0f, -1.0f), kProbeLength, ProbeMask(useAlt));
    const int32_t nearest = NearestHit(hits, position, [](const FenraEngine::RaycastHit2D&) { return true; });
    SurfaceHit result = SurfaceHit::get_Empty();
    if (nearest < 0)
        return result;
    const FenraEngine::RaycastHit2D& ray = (*hits)[nearest];
    SurfaceQuery::FillFromRay(&result, ray);
    result.heightAbove = ray.get_fraction() * kProbeLength - lift;
    return result;
}

SurfaceHit TerrainManager::ProbeAlongUp(int32_t mode, bool useAlt, FenraEngine::Transform* transform, Vector3 offset)
{
    const Vector3 position = orrery::NullCheck(transform)->get_position();
    const Vector3 up = transform->get_up();
    // Starting 50 up and casting 100 back along the axis covers 50 on either side of position plus
    // offset, whichever way the transform is tilted.
    const Vector3 start = position + offset + up * kAlongUpLift;
    RayHits* hits = FenraEngine::Physics2D::RaycastAll(Vector2(start.x, start.y), Vector2(-up.x, -up.y), kProbeLength,
                                                       ProbeMask(useAlt));
    const float ownY = transform->get_localPosition().y;
    const int32_t nearest = NearestHit(hits, position, [&](const FenraEngine::RaycastHit2D& ray) {
        const float y = transform->InverseTransformDirection(Vector3(ray.get_point().x, ray.get_point().y, 0.0f)).y;
        // Mode 1 keeps hits at or below ownY, mode 0 those at or above it, and other modes keep
        // every hit.
        return mode == 1 ? y <= ownY : mode == 0 ? y >= ownY : true;
    });
    SurfaceHit result = SurfaceHit::get_Empty();
    if (nearest < 0)
        return result;
    const FenraEngine::RaycastHit2D& ray = (*hits)[nearest];
    SurfaceQuery::FillFromRay(&result, ray);
    result.heightAbove = ray.get_distance();
    return result;
}
}
