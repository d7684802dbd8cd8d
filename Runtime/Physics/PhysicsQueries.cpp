/*
 * Turns engine ray casts and box overlaps into kit scene queries, and the kit's hits back into
 * engine records. Each query first calls PreparedScene, then builds a filter and a hit callback
 * and passes both to the scene. The test and closest queries make accepted shapes block, so they
 * read a single hit; the all-hits and overlap queries make them touches, which are gathered as
 * they are reported. The shown PhysXRaycast methods put the same free functions behind the
 * IRaycast interface and add no query logic of their own.
 */
#include "Runtime/Physics/PhysicsQueries.h"

#include <cmath>
#include <limits>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ColliderFilterData.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Physics/PhysicsKitStartup.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
constexpr float kLargestFloat = std::numeric_limits<float>::max();
constexpr uint32_t kHitFlags = physkit::kHitPosition | physkit::kHitNormal | physkit::kHitDistance | physkit::kHitUV;
constexpr uint32_t kQueryFlags =
    physkit::kQueryStatic | physkit::kQueryDynamic | physkit::kQueryPrefilter | physkit::kQueryPostfilter;

// Changes the caller's maxDistance in place, so the same variable can go straight to the kit
// afterwards. The transform sync has to come before the query, or the query would see old poses.
// The result is null when there is no scene, which each caller tests.
physkit::Scene* PreparedScene(float& maxDistance)
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->SyncTransformsIfAuto();
    // Only positive infinity is replaced, by the largest finite float (about 3.4e38); negative
    // infinity and NaN pass through unchanged.
    if (std::isinf(maxDistance) && maxDistance > 0.0f)
        maxDistance = kLargestFloat;
    return GetPhysicsScene();
}

// The backface setting is read again for each query, so a change takes effect with the next one.
// Without a manager the plain flags apply.
uint32_t HitFlags()
{
    const PhysicsManager* manager = GetPhysicsManager();
    return manager != nullptr && manager->GetQueriesHitBackfaces() ? kHitFlags | physkit::kHitMeshBothSides : kHitFlags;
}

// Reads through hit.shape, so the hit must have one; RaycastClosest tests this before it calls.
RaycastHit ToRaycastHit(const physkit::QueryHit& hit)
{
    RaycastHit result;
    result.collider = static_cast<Collider*>(hit.shape->userData);
    result.point = ToVector(hit.position);
    result.normal = ToVector(hit.normal);
    result.distance = hit.distance;
    result.u = hit.u;
    result.v = hit.v;
    const physkit::Geometry& geometry = hit.shape->GetGeometry();
    // The remap table translates the kit's own triangle index into the index handed to the engine.
    // The range test guards the table: with 12 triangles, index 11 is looked up and 12 is not. For
    // other geometry faceID keeps its default.
    if (geometry.type == physkit::kGeometryTriangleMesh && geometry.triangleMesh != nullptr &&
        hit.faceIndex < geometry.triangleMesh->GetNbTriangles())
        result.faceID = geometry.triangleMesh->GetTrianglesRemap()[hit.faceIndex];
    return result;
}

// Hands every batch of touches to the result array.
class RaycastCallback final : public physkit::QueryCallback
{
public:
    RaycastCallback(physkit::QueryHit* touches, uint32_t count, dynamic_array<RaycastHit>& results)
        : QueryCallback(touches, count), m_Results(results)
    {
    }
    bool ProcessTouches(const physkit::QueryHit* hits, uint32_t count) override
    {
        // One query may call this several times, so each batch is appended. The touch buffer's
        // size therefore limits a batch and not the total.
        m_Results.reserve(m_Results.size() + count);
        for (uint32_t i = 0; i < count; ++i)
            m_Results.push_back(ToRaycastHit(hits[i]));
        // True asks the kit to go on with the next batch.
        return true;
    }

private:
    dynamic_array<RaycastHit>& m_Results;
};

// Hands each overlapping collider to the collector and keeps no hit.
class PostFilteredUserCollector final : public physkit::QueryFilterCallback
{
public:
    PostFilteredUserCollector(int32_t layerMask, int32_t triggerInteraction, dynamic_array<Collider*>& collector)
        : m_Cast(physkit::kQueryHitTouch, layerMask, triggerInteraction), m_Collector(collector)
    {
    }
    physkit::QueryHitType PreFilter(const physkit::FilterData& queryData, const physkit::Shape& shape,
                                    const physkit::Actor& actor, uint32_t& hitFlags) override
    {
        return m_Cast.PreFilter(queryData, shape, actor, hitFlags);
    }
    // The collecting is a side effect of filtering. As each hit is then refused, none reaches the
    // caller's hit buffer, and no distance is tested here, unlike in CastFilter.
    physkit::QueryHitType PostFilter(const physkit::FilterData&, const physkit::QueryHit& hit) override
    {
        if (hit.shape != nullptr && hit.shape->userData != nullptr)
            m_Collector.push_back(static_cast<Collider*>(hit.shape->userData));
        return physkit::kQueryHitNone;
    }

private:
    CastFilter m_Cast;
    dynamic_array<Collider*>& m_Collector;
};
}

// Settles the trigger rule once for the whole query. Interaction 2 gives true and 1 gives false;
// 0, or an unknown value such as 7, follows the manager's setting, or gives false without a
// manager. A layer mask of -1 becomes 0xFFFFFFFF, which has the bit of each layer set.
CastFilter::CastFilter(physkit::QueryHitType hitType, int32_t layerMask, int32_t triggerInteraction)
    : m_HitType(hitType), m_LayerMask(uint32_t(layerMask))
{
    const PhysicsManager* manager = GetPhysicsManager();
    m_HitsTriggers = triggerInteraction == kQueryTriggerCollide ||
                     (triggerInteraction != kQueryTriggerIgnore && manager != nullptr && manager->GetQueriesHitTriggers());
}

// A shape must pass each test to get m_HitType; the first one that fails refuses it.
physkit::QueryHitType CastFilter::PreFilter(const physkit::FilterData& queryData, const physkit::Shape& shape,
                                            const physkit::Actor& actor, uint32_t&)
{
    // The queries of this engine carry no actor to ignore.
    if ((shape.GetFlags() & physkit::kShapeTrigger) != 0 && !m_HitsTriggers)
        return physkit::kQueryHitNone;
    // The user data is read as a Rigidbody only once the actor is known to be dynamic; other
    // actors skip this test.
    if (actor.GetType() == physkit::kActorRigidDynamic && actor.userData != nullptr &&
        !static_cast<const Rigidbody*>(actor.userData)->GetDetectCollisions())
        return physkit::kQueryHitNone;
    const physkit::FilterData shapeData = shape.GetQueryFilterData();
    if (CollidersIgnored(shapeData, queryData))
        return physkit::kQueryHitNone;
    // Layer 8 tests bit 0x100, so a mask of 0x101 accepts layers 0 and 8. The 31 keeps the shift
    // below 32, beyond which it would be undefined.
    if ((m_LayerMask & (1u << (shapeData.word0 & kFilterLayerMask & 31))) == 0)
        return physkit::kQueryHitNone;
    return m_HitType;
}

physkit::QueryHitType CastFilter::PostFilter(const physkit::FilterData&, const physkit::QueryHit& hit)
{
    return hit.distance > 0.0f ? m_HitType : physkit::kQueryHitNone;
}

// The any-hit flag lets the kit stop at the first accepted shape, which need not be the nearest,
// so only the yes or no is returned.
bool RaycastTest(const Ray& ray, float maxDistance, int32_t layerMask, int32_t triggerInteraction)
{
    physkit::Scene* scene = PreparedScene(maxDistance);
    if (scene == nullptr)
        return false;
    CastFilter filter(physkit::kQueryHitBlock, layerMask, triggerInteraction);
    physkit::QueryFilterData filterData;
    filterData.flags = kQueryFlags | physkit::kQueryAnyHit;
    physkit::QueryCallback hits(nullptr, 0);
    scene->Raycast(ToKit(ray.m_Origin), ToKit(ray.m_Direction), maxDistance, hits, 0, filterData, &filter);
    return hits.hasBlock;
}

// The caller's hit is written only on success; on false it keeps its old content. No touch buffer
// is needed, because the one blocking hit is stored in the callback itself.
bool RaycastClosest(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t layerMask, int32_t triggerInteraction)
{
    physkit::Scene* scene = PreparedScene(maxDistance);
    if (scene == nullptr)
        return false;
    CastFilter filter(physkit::kQueryHitBlock, layerMask, triggerInteraction);
    physkit::QueryFilterData filterData;
    filterData.flags = kQueryFlags;
    physkit::QueryCallback hits(nullptr, 0);
    scene->Raycast(ToKit(ray.m_Origin), ToKit(ray.m_Direction), maxDistance, hits, HitFlags(), filterData, &filter);
    if (!hits.hasBlock || hits.block.shape == nullptr)
        return false;
    hit = ToRaycastHit(hits.block);
    return true;
}

const dynamic_array<RaycastHit>& RaycastAll(const Ray& ray, int32_t layerMask, int32_t triggerInteraction,
                                            float maxDistance)
{
    // Static, so that the returned reference stays valid after the call.
    static const dynamic_array<RaycastHit> s_None;
    PhysicsManager* manager = GetPhysicsManager();
    physkit::Scene* scene = PreparedScene(maxDistance);
    if (manager == nullptr)
        return s_None;
    dynamic_array<RaycastHit>& results = manager->GetRaycastResults();
    // Cleared before the scene test, so a missing scene gives an empty list and not the hits of an
    // earlier call.
    results.clear();
    if (scene == nullptr)
        return results;
    dynamic_array<physkit::QueryHit>& touches = manager->GetRaycastTouchBuffer();
    CastFilter filter(physkit::kQueryHitTouch, layerMask, triggerInteraction);
    physkit::QueryFilterData filterData;
    filterData.flags = kQueryFlags;
    RaycastCallback hits(touches.data(), uint32_t(touches.size()), results);
    scene->Raycast(ToKit(ray.m_Origin), ToKit(ray.m_Direction), maxDistance, hits, HitFlags(), filterData, &filter);
    return results;
}

// Appends to the collector without clearing it, so a caller that reuses an array must empty it
// first.
void OverlapBoxCollect(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation,
                       int32_t layerMask, int32_t triggerInteraction, dynamic_array<Collider*>& collector)
{
    // An overlap has no length; this variable only serves PreparedScene's parameter.
    float distance = 0.0f;
    physkit::Scene* scene = PreparedScene(distance);
    if (scene == nullptr)
        return;
    physkit::Geometry box;
    box.type = physkit::kGeometryBox;
    box.halfExtents = ToKit(halfExtents);
    PostFilteredUserCollector filter(layerMask, triggerInteraction, collector);
    physkit::QueryFilterData filterData;
    filterData.flags = kQueryFlags;
    // One slot is enough for any number of overlaps, since the collector's PostFilter refuses each
    // hit after noting its collider.
    physkit::QueryHit single;
    physkit::QueryCallback hits(&single, 1);
    scene->Overlap(box, ToKitPose(center, rotation), hits, filterData, &filter);
}

GameObject* GetHitGameObject(const RaycastHit& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    const Rigidbody* body = hit.collider->GetAttachedRigidbody();
    return body != nullptr ? body->GetGameObjectPtr() : hit.collider->GetGameObjectPtr();
}

// Triggers follow the global setting here. The cast keeps the mask's bits: 0xFFFFFFFF becomes -1,
// and CastFilter turns it back.
GameObject* PhysXRaycast::RaycastClosestGameObject(const Ray& ray, float distance, uint32_t layerMask)
{
    RaycastHit hit;
    return Raycast(ray, int32_t(layerMask), kQueryTriggerUseGlobal, hit, distance) ? GetHitGameObject(hit) : nullptr;
}

GameObject* PhysXRaycast::GetHitGameObject(const RaycastHit& hit)
{
    // Without the leading colons the name would find this member again and recurse without end.
    return ::GetHitGameObject(hit);
}

bool PhysXRaycast::Raycast(const Ray& ray, int32_t layerMask, int32_t triggerInteraction, RaycastHit& hit,
                           float maxDistance)
{
    return RaycastClosest(ray, hit, maxDistance, layerMask, triggerInteraction);
}

// Appends copies to the caller's array, which therefore stay valid when the manager's list is
// refilled.
void PhysXRaycast::RaycastAll(const Ray& ray, int32_t layerMask, int32_t triggerInteraction,
                              dynamic_array<RaycastHit>& hits, float maxDistance)
{
    const dynamic_array<RaycastHit>& results = ::RaycastAll(ray, layerMask, triggerInteraction, maxDistance);
    hits.reserve(hits.size() + results.size());
    hits.insert(hits.end(), results.begin(), results.end());
}
