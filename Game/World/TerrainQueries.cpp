// The terrain manager's static ground queries: segment lookup by x, height,
// gaps, the surface point of the generated curve and the downward probe.
#include <cmath>

#include "Game/Util/Easing.h"
#include "Game/Util/GameUtil.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
namespace
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;

constexpr float kTangentStep = 0.1f;
constexpr float kProbeLength = 100.0f;

// The live records, or none without a list.
int32_t LiveCount(TerrainSegmentList* list)
{
    return list != nullptr ? list->current + 1 : 0;
}
}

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
        if (segment.gap && segment.get_StartX() - margin < x && x < segment.endX + margin)
            return true;
    }
    return false;
}

float TerrainManager::GetHeightAt(float x)
{
    return GetHeightAndSegmentAt(x, nullptr);
}

float TerrainManager::GetHeightAndSegmentAt(float x, TerrainSegment* segment)
{
    const TerrainSegment record = GetSegmentAt(x);
    if (segment != nullptr)
        *segment = record;
    if (record.sizeX == 0.0f)
        return 0.0f;
    return Easing::Evaluate(record.easeKind, record.get_StartY(), record.sizeY, x - record.get_StartX(), record.sizeX);
}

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
    hit.SetNormal(-tangent.y, tangent.x);
    hit.slopeAngle = GameUtil::DirectionToAngle(tangent);
    return hit;
}

SurfaceHit TerrainManager::ProbeDown(bool useAlt, Vector3 position, float lift)
{
    SurfaceHit result = SurfaceHit::get_Empty();
    TerrainManager* manager = get_Instance();
    if (!Object::op_Implicit(manager))
        return result;
    const int32_t mask = useAlt ? manager->probeMaskAlt.m_Mask : manager->probeMask.m_Mask;
    const Vector2 origin(position.x, position.y + lift);
    const FenraEngine::RaycastHit2D ray =
        FenraEngine::Physics2D::Raycast(origin, Vector2(0.0f, -1.0f), kProbeLength, mask);
    if (!FenraEngine::RaycastHit2D::op_Implicit(ray))
        return result;
    result.hit = true;
    result.SetPoint(ray.get_point().x, ray.get_point().y);
    result.heightAbove = ray.get_fraction() * kProbeLength - lift;
    result.above = result.heightAbove >= 0.0f;
    result.SetNormal(ray.get_normal().x, ray.get_normal().y);
    result.SetTangent(ray.get_normal().y, -ray.get_normal().x);
    result.slopeAngle = GameUtil::DirectionToAngle(result.GetTangent());
    FenraEngine::Collider2D* collider = ray.get_collider();
    if (Object::op_Implicit(collider))
    {
        result.gameObject = collider->get_gameObject();
        result.ground = result.gameObject->CompareTag(orrery::String::New(world_texts::kTerrainTag));
        GrindPoint* grind = result.gameObject->GetComponent<GrindPoint>();
        result.grindPoint = Object::op_Implicit(grind) ? grind : nullptr;
    }
    return result;
}
}
