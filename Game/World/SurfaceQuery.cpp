// Surface probes over the 2D physics world and the pickers of a scan's hits.
#include "Game/World/SurfaceQuery.h"

#include <string>

#include "Game/Util/GameUtil.h"
#include "Game/Util/Live.h"
#include "Game/World/GrindRail.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Core/Debug.h"

namespace Game
{
namespace
{
using FenraEngine::Color;
using FenraEngine::GameObject;
using FenraEngine::RaycastHit2D;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

// Sizes of the debug crosses: the larger one marks a ray's origin, the smaller one a hit.
constexpr float kOriginCrossSize = 1.0f;
constexpr float kHitCrossSize = 0.5f;

// Makes a new array and new strings on each call, so GetStatics calls it only while its block is
// still unfilled.
SurfaceQuery::NameArray* Names(std::initializer_list<const char*> names)
{
    auto* array = SurfaceQuery::NameArray::New(static_cast<int32_t>(names.size()));
    int32_t i = 0;
    for (const char* name : names)
        (*array)[i++] = orrery::String::New(name);
    return array;
}

Vector3 ToVector3(Vector2 v)
{
    return {v.x, v.y, 0.0f};
}

// Steps shared by the probe and the scan: the ray's origin, drawn when debugging.
Vector2 RayOrigin(bool debug, Vector2 point, Vector2 direction, float backOff, float distance)
{
    // The ray starts behind the point, so a surface the point has already sunk through is still
    // met. The direction must have unit length here, or backOff would no longer be a world
    // distance.
    const Vector2 origin = point - direction * backOff;
    if (debug)
    {
        GameUtil::DrawDebugCross(ToVector3(origin), kOriginCrossSize, Color::get_green());
        FenraEngine::Debug::DrawLine(ToVector3(origin), ToVector3(origin + direction * distance), Color::get_green());
    }
    return origin;
}

void DrawHitCross(bool debug, const SurfaceHit& hit)
{
    if (debug)
        GameUtil::DrawDebugCross(hit.GetPoint(), kHitCrossSize, hit.above ? Color::get_blue() : Color::get_red());
}

// Returns a copy of the first entry that is a hit and passes the test. Slots left empty by a wall
// are passed over, and the copy outlives the next scan.
template<class Test>
SurfaceHit FirstCurrent(SurfaceHitList* list, Test test)
{
    orrery::NullCheck(list);
    for (int32_t i = 0; i < list->count; ++i)
    {
        const SurfaceHit& hit = (*list->items)[i];
        if (hit.hit && test(hit))
            return hit;
    }
    return SurfaceHit::get_Empty();
}
}

SurfaceQuery::Statics& SurfaceQuery::GetStatics()
{
    // The ray buffer is the guard and is assigned last, so once it is set the names and tags exist
    // too. The hit list is not made here; Scan makes it.
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<SurfaceQuery>());
    if (statics.rayBuffer == nullptr)
    {
        statics.groundMaskNames = Names({world_texts::kTerrainTag, world_texts::kWalkableSurfaceName});
        statics.groundAndRailMaskNames =
            Names({world_texts::kTerrainTag, world_texts::kRailLayerName, world_texts::kWalkableSurfaceName});
        statics.railMaskNames = Names({world_texts::kRailLayerName});
        statics.groundTag = orrery::String::New(world_texts::kTerrainTag);
        statics.walkableTag = orrery::String::New(world_texts::kWalkableSurfaceName);
        statics.rayBuffer = orrery::ArrayOf<RaycastHit2D>::New(kRayBufferSize);
    }
    return statics;
}

int32_t SurfaceQuery::CachedMask(int32_t* mask, NameArray* names)
{
    // The name lookup runs once per mask, unless it yields 0: then nothing is cached and the next
    // call looks the names up again.
    if (*mask == 0)
        *mask = FenraEngine::LayerMask::GetMask(names);
    return *mask;
}

int32_t SurfaceQuery::GetGroundMask()
{
    Statics& statics = GetStatics();
    return CachedMask(&statics.groundMask, statics.groundMaskNames);
}

int32_t SurfaceQuery::GetGroundAndRailMask()
{
    Statics& statics = GetStatics();
    return CachedMask(&statics.groundAndRailMask, statics.groundAndRailMaskNames);
}

int32_t SurfaceQuery::GetRailMask()
{
    Statics& statics = GetStatics();
    return CachedMask(&statics.railMask, statics.railMaskNames);
}

bool SurfaceQuery::IsWall(const RaycastHit2D& ray)
{
    // The comparison is exact, so only a perfectly horizontal normal makes a wall. A normal of
    // (0.8, 0.6) is steep but still counts as a surface.
    const Vector2 normal = ray.get_normal();
    return normal.y == 0.0f && (normal.x == 1.0f || normal.x == -1.0f);
}

bool SurfaceQuery::IsGroundObject(GameObject* gameObject)
{
    const Statics& statics = GetStatics();
    return Live(gameObject) &&
           (gameObject->CompareTag(statics.groundTag) || gameObject->CompareTag(statics.walkableTag));
}

GrindPoint* SurfaceQuery::GrindPointOf(GameObject* gameObject)
{
    if (!Live(gameObject))
        return nullptr;
    // A component that is no longer live is turned into a plain null, so a stored grind point
    // starts out either live or null.
    GrindPoint* grind = gameObject->GetComponent<GrindPoint>();
    return Live(grind) ? grind : nullptr;
}

void SurfaceQuery::FillFromRay(SurfaceHit* result, const RaycastHit2D& ray)
{
    // Fills only what the ray itself gives. The caller still has to set heightAbove, above,
    // segment, ground and grindPoint, which depend on backOff or on the object.
    result->hit = true;
    result->gameObject = Live(ray.get_collider()) ? ray.get_collider()->get_gameObject() : nullptr;
    result->SetPoint(ray.get_point().x, ray.get_point().y);
    result->SetNormal(ray.get_normal().x, ray.get_normal().y);
    // The tangent is the normal turned a quarter clockwise, so on upward-facing ground it points
    // to positive x. A normal of (0, 1) gives (1, 0), and (-0.6, 0.8) gives the uphill (0.8, 0.6).
    result->SetTangent(ray.get_normal().y, -ray.get_normal().x);
    result->slopeAngle = GameUtil::DirectionToAngle(result->GetTangent());
}

SurfaceHit SurfaceQuery::Probe(int32_t mask, bool debug, Vector2 point, Vector2 direction, float backOff,
                               float distance)
{
    const Vector2 d = direction.get_normalized();
    const Vector2 origin = RayOrigin(debug, point, d, backOff, distance);
    const RaycastHit2D ray = FenraEngine::Physics2D::Raycast(origin, d, distance, mask);
    SurfaceHit result = SurfaceHit::get_Empty();
    // A single ray yields one hit, so a wall in front hides whatever lies behind it. Scan, in
    // contrast, steps over walls and goes on.
    if (!RaycastHit2D::op_Implicit(ray) || IsWall(ray))
        return result;
    FillFromRay(&result, ray);
    // Measured from the caller's point and not from the ray's origin. With backOff 2, a hit at ray
    // distance 3 gives 1, and one at 1.5 gives -0.5: the surface lies behind the point, so above
    // is false.
    result.heightAbove = ray.get_distance() - backOff;
    result.above = result.heightAbove >= 0.0f;
    result.segment = TerrainManager::GetSegmentAt(result.pointX);
    result.ground = IsGroundObject(result.gameObject);
    // Unlike Scan, this looks up the grind point for ground objects as well.
    result.grindPoint = GrindPointOf(result.gameObject);
    DrawHitCross(debug, result);
    return result;
}

SurfaceHitList* SurfaceQuery::Scan(int32_t mask, bool debug, Vector2 point, Vector2 direction, float backOff,
                                   float distance)
{
    Statics& statics = GetStatics();
    // One list serves all scans, so its allocation is paid once. It is made anew only if it is
    // missing or has no capacity.
    if (statics.hitList == nullptr || statics.hitList->capacity <= 0)
        statics.hitList = SurfaceHitList::New(kHitListCapacity);
    SurfaceHitList* list = statics.hitList;
    const Vector2 d = direction.get_normalized();
    const Vector2 origin = RayOrigin(debug, point, d, backOff, distance);
    // The count is the number of ray results, walls included, and the buffer's length bounds it.
    // It is lowered below if the list turns out to hold fewer.
    list->count = FenraEngine::Physics2D::RaycastNonAlloc(origin, d, statics.rayBuffer, distance, mask);
    for (int32_t i = 0; i < list->count; ++i)
    {
        if (i >= list->capacity)
        {
            // Only the filled entries stay current: readers walk count entries.
            FenraEngine::Debug::LogWarning(Text(world_texts::kHitListTooSmall + std::to_string(list->capacity)));
            list->count = list->capacity;
            break;
        }
        const RaycastHit2D& ray = (*statics.rayBuffer)[i];
        SurfaceHit& entry = (*list->items)[i];
        // The slot is cleared before the wall test. Without this, a skipped wall would leave the
        // previous scan's hit in place, and the pickers would take it as current.
        entry = SurfaceHit::get_Empty();
        if (!RaycastHit2D::op_Implicit(ray) || IsWall(ray))
            continue;
        FillFromRay(&entry, ray);
        entry.heightAbove = ray.get_distance() - backOff;
        entry.above = entry.heightAbove >= 0.0f;
        entry.segment = TerrainManager::GetSegmentAt(entry.pointX);
        entry.ground = IsGroundObject(entry.gameObject);
        // Ground entries carry no grind point, so KeyObjectOf identifies them by their own object
        // and UpdateGrindPointSides ignores them.
        entry.grindPoint = entry.ground ? nullptr : GrindPointOf(entry.gameObject);
        DrawHitCross(debug, entry);
    }
    return list;
}

GameObject* SurfaceQuery::KeyObjectOf(const SurfaceHit& hit)
{
    // Grind points that share a target give the same key, so the pieces of one chain count as one
    // object.
    if (Live(hit.grindPoint))
        return hit.grindPoint->GetTarget()->get_gameObject();
    return hit.gameObject;
}

SurfaceHit SurfaceQuery::FindHitOnObject(SurfaceHitList* list, SurfaceHit hit)
{
    // The key is taken once, before the walk, and compared by pointer. The result is the list's
    // own entry for that object, with its fresh point and height, and not the hit passed in.
    GameObject* key = KeyObjectOf(hit);
    return FirstCurrent(list, [key](const SurfaceHit& entry) { return KeyObjectOf(entry) == key; });
}

SurfaceHit SurfaceQuery::FirstGroundHit(SurfaceHitList* list)
{
    return FirstCurrent(list, [](const SurfaceHit& entry) { return entry.ground; });
}

bool SurfaceQuery::AnyNonGroundHit(SurfaceHitList* list)
{
    // The picker's result has its hit flag set only if an entry matched, so the flag alone answers
    // the question.
    return FirstCurrent(list, [](const SurfaceHit& entry) { return !entry.ground; }).hit;
}

SurfaceHit SurfaceQuery::FirstNonGroundHitNotBelow(SurfaceHitList* list, float tolerance)
{
    // The tolerance lets the point sink slightly: with 0.2 a surface at heightAbove -0.1 still
    // passes, while one at -0.5 does not.
    return FirstCurrent(list,
                        [tolerance](const SurfaceHit& entry) { return !entry.ground && entry.heightAbove >= -tolerance; });
}

SurfaceHit SurfaceQuery::LastNonGroundHitBelow(SurfaceHitList* list, float tolerance)
{
    // Walks from the far end of the ray, so among the surfaces already passed it finds the one
    // closest to the point. With tolerance 0.2 and heights -1.5, -0.4 and 0.3, the result is the
    // entry at -0.4.
    for (int32_t i = orrery::NullCheck(list)->count - 1; i >= 0; --i)
    {
        const SurfaceHit& entry = (*list->items)[i];
        if (entry.hit && !entry.ground && entry.heightAbove <= -tolerance)
            return entry;
    }
    return SurfaceHit::get_Empty();
}

SurfaceHit SurfaceQuery::FirstHitPast(SurfaceHitList* list, float tolerance)
{
    // Ground passes at any height; the tolerance applies only to other surfaces.
    return FirstCurrent(list,
                        [tolerance](const SurfaceHit& entry) { return entry.ground || entry.heightAbove >= -tolerance; });
}

SurfaceHit SurfaceQuery::UpdateGrindPointSides(SurfaceHitList* list)
{
    SurfaceHit best{};
    for (int32_t i = 0; i < orrery::NullCheck(list)->count; ++i)
    {
        const SurfaceHit& entry = (*list->items)[i];
        if (!entry.hit || !Live(entry.grindPoint))
            continue;
        // The side is kept on the target, so moving from one piece of a chain to the next is not
        // taken for a crossing. Surfaces absent from this scan keep the side they had.
        GrindPoint* target = entry.grindPoint->GetTarget();
        // The old side must be read before it is overwritten below. A crossing is reported once:
        // the next call finds wasAbove already false.
        if (target->wasAbove && !entry.above)
            best = entry;
        target->wasAbove = entry.above;
    }
    return best;
}

bool SurfaceHit::IsOnRail()
{
    return Live(grindPoint) && grindPoint->rail != nullptr;
}

SurfaceHit::Vector3 SurfaceHit::GetSnappedPoint()
{
    // Writes the rail's height back into this hit, so later reads of its point see the snapped
    // value too. Off a rail the ray's own point stays.
    if (IsOnRail())
        pointY = grindPoint->rail->GetHeightAt(pointX);
    return GetPoint();
}

SurfaceHit::Vector2 SurfaceHit::GetOffsetPoint(float distance)
{
    // Moves by half the distance: 1 shifts the point 0.5 along the normal. The snap comes first,
    // so the offset starts from the rail's height.
    const Vector3 point = GetSnappedPoint() + GetNormal() * (distance / 2.0f);
    return {point.x, point.y};
}
}
