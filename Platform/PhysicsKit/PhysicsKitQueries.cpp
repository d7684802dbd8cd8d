/*
 * Answers the scene's ray and overlap queries and a standalone sphere sweep on top of Bullet.
 * Raycast and Overlap let the broadphase name candidate objects, VisitShapes narrows each to the
 * shapes that the flags and pre-filter admit, and an exact test then decides on each shape. Hits
 * pass through the post-filter into a HitCollector, which keeps the nearest block and hands
 * touches over in batches. A false result travels back from the collector through VisitShapes to
 * the broadphase visitor and ends the query. SweepSphere needs no scene: it tests one geometry for
 * overlap at the start, then sweeps.
 */
#include "Platform/PhysicsKit/PhysicsKitBullet.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace physkit
{
namespace bullet
{
namespace
{
// The nearest hit of a ray on one shape, with the triangle of a mesh.
struct ShapeRayResult final : btCollisionWorld::ClosestRayResultCallback
{
    ShapeRayResult(const btVector3& from, const btVector3& to, bool bothSides)
        : ClosestRayResultCallback(from, to)
    {
        // Bullet's triangle test reads m_flags from this result, so a mesh hit from behind is
        // dropped unless both sides were asked for.
        m_flags = bothSides ? 0u : unsigned(btTriangleRaycastCallback::kF_FilterBackfaces);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // Bullet reports a hit only when it is nearer than the last one, so the index left at the
        // end belongs to the nearest hit. Convex shapes bring no shape info and give -1.
        triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    int triangle = -1;
};

// The exact entry of a ray into a box or a sphere in the shape's frame; false
// for other geometries, which Bullet's casts answer.
bool ExactRayHit(const Geometry& geometry, const btTransform& pose, const btVector3& from, const btVector3& direction,
                 btScalar length, bool& hit, btScalar& distance, btVector3& normal)
{
    // The return value says whether the geometry is handled here, not whether it was hit. A miss
    // returns true with hit false, so Raycast does not go on to Bullet's cast.
    if (geometry.type != kGeometryBox && geometry.type != kGeometrySphere)
        return false;
    hit = false;
    const btVector3 origin = pose.invXform(from);
    // The transposed basis undoes the rotation and keeps lengths, so distances found in the
    // shape's frame hold in the world unchanged.
    const btVector3 localDirection = pose.getBasis().transpose() * direction;
    btVector3 localNormal(0, 0, 0);
    if (geometry.type == kGeometrySphere)
    {
        const btScalar r = geometry.radius;
        // With a unit direction the entry solves t² + 2bt + c = 0. For r = 1, origin (-5, 0, 0)
        // and direction +x, b = -5 and c = 24, so the discriminant is 1, the distance 5 - 1 = 4
        // and the normal (-1, 0, 0).
        const btScalar b = origin.dot(localDirection);
        const btScalar c = origin.length2() - r * r;
        const btScalar discriminant = b * b - c;
        if (discriminant < 0)
            return true;
        // Inside (c <= 0) the ray starts on the shape: distance 0.
        distance = c <= 0 ? btScalar(0) : -b - std::sqrt(discriminant);
        // A negative distance means that the sphere lies behind the origin: from (5, 0, 0) along
        // +x with r = 1 it comes out as -5 - 1 = -6.
        if (distance < 0 || distance > length)
            return true;
        localNormal = c <= 0 ? -localDirection : (origin + localDirection * distance) / r;
    }
    else
    {
        const btVector3 half = ToBullet(geometry.halfExtents);
        // The ray is inside the box while it is between both faces on each axis, so the entry is
        // the latest of the near crossings and the exit the earliest of the far ones.
        btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
        int enterAxis = -1;
        for (int axis = 0; axis < 3; ++axis)
        {
            // A ray parallel to these faces would divide by zero. It either misses outright or
            // puts no limit on the interval.
            if (localDirection[axis] == 0)
            {
                if (origin[axis] < -half[axis] || origin[axis] > half[axis])
                    return true;
                continue;
            }
            btScalar t0 = (-half[axis] - origin[axis]) / localDirection[axis];
            btScalar t1 = (half[axis] - origin[axis]) / localDirection[axis];
            // Travelling in the negative direction meets the positive face first, so the two
            // crossings trade places.
            if (t0 > t1)
                std::swap(t0, t1);
            // The axis entered last gives the face that is hit. With half extents 1, origin (-3,
            // 0, 0) and direction +x, enter is 2, exit is 4 and the normal is -1 on x. On a tie at
            // an edge the lower axis wins.
            if (t0 > enter)
            {
                enter = t0;
                enterAxis = axis;
            }
            exit = std::min(exit, t1);
        }
        // The first test catches a ray that leaves one pair of faces before it enters another, the
        // second a box that lies behind the origin.
        if (enter > exit || exit < 0)
            return true;
        distance = std::max(enter, btScalar(0));
        if (distance > length)
            return true;
        // A start inside the box or on its surface has no entry face, so the normal opposes the
        // ray, as it does for the sphere.
        if (enter <= 0 || enterAxis < 0)
            localNormal = -localDirection;
        else
            localNormal[enterAxis] = localDirection[enterAxis] > 0 ? -1 : 1;
    }
    normal = pose.getBasis() * localNormal;
    hit = true;
    return true;
}

// The hits kept so far: the block and the touches not yet handed over.
class HitCollector
{
public:
    HitCollector(QueryCallback& hits, bool anyHit) : m_Hits(hits), m_AnyHit(anyHit)
    {
        // The caller's buffer may still hold an earlier query's result, which Add and Finish would
        // otherwise count as hits of this one.
        m_Hits.hasBlock = false;
        m_Hits.nbTouches = 0;
    }
    // False once the query may stop.
    bool Add(const QueryHit& hit, QueryHitType type)
    {
        if (type == kQueryHitBlock)
        {
            // At equal distances the block found first stays.
            if (!m_Hits.hasBlock || hit.distance < m_Hits.block.distance)
            {
                m_Hits.block = hit;
                m_Hits.hasBlock = true;
            }
            // An any-hit query is over at the first block, near or far. A touch does not end it.
            return !m_AnyHit;
        }
        if (type != kQueryHitTouch || (m_Hits.hasBlock && hit.distance > m_Hits.block.distance))
            return true;
        // Without a touch buffer the touch is dropped, yet NoteHit has already made the query's
        // result true.
        if (m_Hits.touches == nullptr || m_Hits.maxNbTouches == 0)
            return true;
        m_Hits.touches[m_Hits.nbTouches++] = hit;
        if (m_Hits.nbTouches == m_Hits.maxNbTouches)
        {
            // A full buffer is handed over at once and then reused. With room for 4, the fourth
            // touch triggers the call and the fifth is written to slot 0. The callback's false
            // ends the query.
            const bool goOn = m_Hits.ProcessTouches(m_Hits.touches, m_Hits.nbTouches);
            m_Hits.nbTouches = 0;
            m_Stopped = !goOn;
            return goOn;
        }
        return true;
    }
    // Each query ends here exactly once, even with no hits, because FinalizeQuery has to run
    // either way. Touches left in the buffer are handed over, but nbTouches keeps their count for
    // the caller to read.
    bool Finish()
    {
        if (m_Hits.nbTouches > 0 && !m_Stopped)
            m_Hits.ProcessTouches(m_Hits.touches, m_Hits.nbTouches);
        const bool any = m_Hits.hasBlock || m_Hits.nbTouches > 0 || m_Any;
        m_Hits.FinalizeQuery();
        return any;
    }
    // Handing over a full buffer sets nbTouches back to 0, so a query with touches alone could
    // look empty in Finish without this mark.
    void NoteHit() { m_Any = true; }

private:
    QueryCallback& m_Hits;
    bool m_AnyHit;
    bool m_Stopped = false;
    bool m_Any = false;
};

// The shapes of one collision object that pass the query's flags and pre-filter.
template<typename Visit>
bool VisitShapes(const btCollisionObject& object, const QueryFilterData& filterData,
                 QueryFilterCallback* filterCallback, Visit&& visit)
{
    const ObjectShapes shapes = ShapesOf(object);
    const BodyActor& actor = *shapes.actor;
    const uint32_t kind = actor.m_Static ? kQueryStatic : kQueryDynamic;
    // Objects of a kind that was not asked for are skipped. True means "go on with the next
    // object"; only a false from visit ends the query.
    if ((filterData.flags & kind) == 0)
        return true;
    // A body's query-only shapes and triggers are objects of their own.
    const uint32_t count = shapes.Count();
    for (uint32_t i = 0; i < count; ++i)
    {
        ShapeImpl& shape = *shapes.At(i);
        if ((shape.m_Flags & kShapeSceneQuery) == 0)
            continue;
        uint32_t hitFlags = 0;
        // Without a pre-filter each shape blocks.
        QueryHitType type = kQueryHitBlock;
        if ((filterData.flags & kQueryPrefilter) != 0 && filterCallback != nullptr)
            type = filterCallback->PreFilter(filterData.data, shape, actor, hitFlags);
        // A shape rejected by the pre-filter costs no geometry test.
        if (type != kQueryHitNone && !visit(shape, actor, type))
            return false;
    }
    return true;
}

// Feeds the objects whose boxes the ray may cross to visitObject. It holds only a reference, so
// the callable must outlive the rayTest call.
template<typename VisitObject>
struct RayVisitor final : btBroadphaseRayCallback
{
    RayVisitor(const btVector3& from, const btVector3& to, VisitObject& visit) : visitObject(visit)
    {
        const btVector3 direction = (to - from).normalized();
        for (int axis = 0; axis < 3; ++axis)
        {
            // The tree's box test multiplies by these reciprocals, so a zero component becomes a
            // very large number instead of a division by zero.
            m_rayDirectionInverse[axis] = direction[axis] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[axis];
            m_signs[axis] = m_rayDirectionInverse[axis] < 0;
        }
        // The direction is a unit vector, so this is the ray's length and the limit up to which
        // boxes are tested.
        m_lambda_max = direction.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        // The flag makes the stop final: proxies that are still offered afterwards are passed over
        // without a visit.
        if (!stopped)
            stopped = !visitObject(*static_cast<btCollisionObject*>(proxy->m_clientObject));
        return !stopped;
    }
    VisitObject& visitObject;
    bool stopped = false;
};

// Does the same for a box query; visitObject must be set before the broadphase is asked.
struct AabbVisitor final : btBroadphaseAabbCallback
{
    bool process(const btBroadphaseProxy* proxy) override
    {
        if (!stopped)
            stopped = !visitObject(*static_cast<btCollisionObject*>(proxy->m_clientObject));
        return !stopped;
    }
    std::function<bool(const btCollisionObject&)> visitObject;
    bool stopped = false;
};

// The length of the ray inside the broadphase's box, so that long rays keep their precision.
btScalar RayLengthWithin(const btBroadphaseInterface& broadphase, const btVector3& origin, const btVector3& direction,
                         btScalar distance)
{
    btVector3 low, high;
    broadphase.getBroadphaseAabb(low, high);
    btScalar exit = distance;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (direction[axis] == 0)
            continue;
        // Only the face ahead on this axis can end the ray. If the origin is already past it, the
        // quotient is negative and counts as 0. For a box reaching x = 100, a ray from 0 along +x
        // asked for 10000 gets 100 + 1 = 101.
        const btScalar bound = direction[axis] > 0 ? high[axis] : low[axis];
        exit = std::min(exit, std::max(btScalar(0), (bound - origin[axis]) / direction[axis]));
    }
    // A margin past the box, and never longer than asked.
    return std::min(distance, exit + 1);
}

// Keeps the deepest contact point. The depth set beforehand is the limit: points at or above it
// are ignored.
struct Penetration final : btCollisionWorld::ContactResultCallback
{
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* other, int, int) override
    {
        if (point.getDistance() < depth)
        {
            depth = point.getDistance();
            // Bullet may pass the two objects in either order and its normal points from B to A.
            // The sign is turned so that the result points from the second shape to the first.
            normal = other->getCollisionObject() == second ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        }
        return 0;
    }
    const btCollisionObject* second = nullptr;
    btScalar depth = 0;
    btVector3 normal{0, 0, 0};
};

// The deepest point of two shapes at their poses: 0 when they do not overlap.
btScalar PenetrationOf(btCollisionWorld& world, btCollisionShape& first, const btTransform& firstPose,
                       btCollisionShape& second, const btTransform& secondPose, btVector3* normal)
{
    // These objects are never added to the world; they only carry shape and pose into the pair
    // test.
    btCollisionObject a, b;
    a.setCollisionShape(&first);
    a.setWorldTransform(firstPose);
    b.setCollisionShape(&second);
    b.setWorldTransform(secondPose);
    Penetration result;
    result.second = &b;
    result.depth = btScalar(1e-6);
    world.contactPairTest(&a, &b, result);
    if (normal != nullptr)
        *normal = result.normal;
    // Shapes that just touch count as overlapping.
    if (result.depth >= btScalar(1e-6))
        return 0;
    // Callers test for a value below 0, so bare contact must come out negative: a distance of 0 is
    // returned as -1e-7, an overlap of 0.2 as -0.2.
    return std::min(result.depth, btScalar(-1e-7));
}

}

bool SceneImpl::Raycast(const Vec3& origin, const Vec3& unitDirection, float distance, QueryCallback& hits,
                        uint32_t hitFlags, const QueryFilterData& filterData,
                        QueryFilterCallback* filterCallback) const
{
    HitCollector collector(hits, (filterData.flags & kQueryAnyHit) != 0);
    const btVector3 from = ToBullet(origin);
    const btVector3 direction = ToBullet(unitDirection);
    const btScalar length = RayLengthWithin(m_Broadphase, from, direction, distance);
    // The negated comparison also catches NaN. The collector still has to finish so that the
    // callback gets its FinalizeQuery.
    if (!(length > 0))
        return collector.Finish();
    const btVector3 to = from + direction * length;
    const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
    const bool bothSides = (hitFlags & kHitMeshBothSides) != 0;
    auto visitObject = [&](const btCollisionObject& object) {
        return VisitShapes(object, filterData, filterCallback, [&](ShapeImpl& shape, const BodyActor& actor,
                                                                   QueryHitType type) {
            const btTransform shapePose = actor.ShapeWorldTransform(shape);
            QueryHit hit;
            hit.actor = const_cast<BodyActor*>(&actor);
            hit.shape = &shape;
            bool exactHit = false;
            btScalar distance = 0;
            btVector3 normal;
            if (ExactRayHit(shape.m_Geometry, shapePose, from, direction, length, exactHit, distance, normal))
            {
                if (!exactHit)
                    return true;
                hit.distance = float(distance);
                hit.position = FromBullet(from + direction * distance);
                hit.normal = FromBullet(normal);
            }
            else
            {
                ShapeRayResult result(from, to, bothSides);
                // Shape and pose are passed explicitly, so one shape of a body is tested by itself
                // and filtered by itself.
                btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(&object),
                                                shape.m_Bullet, shapePose, result);
                if (!result.hasHit())
                    return true;
                // The fraction refers to the shortened ray, so it is scaled by length and not by
                // the distance asked for: 0.5 of 101 is 50.5.
                hit.distance = float(result.m_closestHitFraction * length);
                hit.position = FromBullet(result.m_hitPointWorld);
                hit.normal = FromBullet(result.m_hitNormalWorld.normalized());
                if (shape.m_Geometry.type == kGeometryTriangleMesh && result.triangle >= 0)
                    hit.faceIndex = uint32_t(result.triangle);
            }
            // The post-filter sees the filled-in hit, and its answer replaces the type chosen by
            // the pre-filter.
            if ((filterData.flags & kQueryPostfilter) != 0 && filterCallback != nullptr)
                type = filterCallback->PostFilter(filterData.data, hit);
            if (type == kQueryHitNone)
                return true;
            // Must come before Add, which may drop the touch or empty the buffer.
            collector.NoteHit();
            return collector.Add(hit, type);
        });
    };
    RayVisitor<decltype(visitObject)> visitor(from, to, visitObject);
    const_cast<btDbvtBroadphase&>(m_Broadphase).rayTest(from, to, visitor);
    return collector.Finish();
}

bool SceneImpl::Overlap(const Geometry& geometry, const Pose& pose, QueryCallback& hits,
                        const QueryFilterData& filterData, QueryFilterCallback* filterCallback) const
{
    HitCollector collector(hits, (filterData.flags & kQueryAnyHit) != 0);
    std::unique_ptr<btCollisionShape> query(MakeBulletShape(geometry));
    const btTransform queryPose = ToBullet(pose);
    btVector3 low, high;
    // The bounding box only picks candidates; PenetrationOf decides on each shape.
    query->getAabb(queryPose, low, high);
    AabbVisitor visitor;
    visitor.visitObject = [&](const btCollisionObject& object) {
        return VisitShapes(object, filterData, filterCallback, [&](ShapeImpl& shape, const BodyActor& actor,
                                                                   QueryHitType type) {
            if (PenetrationOf(QueryWorld(), *query, queryPose, *shape.m_Bullet, actor.ShapeWorldTransform(shape),
                              nullptr) >= 0)
                return true;
            QueryHit hit;
            hit.actor = const_cast<BodyActor*>(&actor);
            hit.shape = &shape;
            // Overlap hits are all at distance 0, so the first block found is the one kept.
            hit.distance = 0;
            if ((filterData.flags & kQueryPostfilter) != 0 && filterCallback != nullptr)
                type = filterCallback->PostFilter(filterData.data, hit);
            if (type == kQueryHitNone)
                return true;
            collector.NoteHit();
            return collector.Add(hit, type);
        });
    };
    const_cast<btDbvtBroadphase&>(m_Broadphase).aabbTest(low, high, visitor);
    return collector.Finish();
}
}

// Fills in distance, normal and position only, and leaves hit untouched when it returns false.
bool SweepSphere(float radius, const Vec3& start, const Vec3& unitDirection, float distance, const Geometry& geometry,
                 const Pose& pose, QueryHit& hit, bool computePenetration)
{
    using namespace bullet;
    btSphereShape sphere(radius);
    std::unique_ptr<btCollisionShape> target(MakeBulletShape(geometry));
    const btTransform targetPose = ToBullet(pose);
    const btVector3 from = ToBullet(start);
    btVector3 normal;
    const btScalar depth =
        PenetrationOf(QueryWorld(), sphere, btTransform(btQuaternion::getIdentity(), from), *target, targetPose, &normal);
    if (depth < 0)
    {
        // Starting 0.2 deep gives -0.2 with computePenetration and 0 without. The position is then
        // the sphere's centre, not a contact point.
        hit.distance = computePenetration ? float(depth) : 0.0f;
        hit.normal = FromBullet(normal);
        hit.position = start;
        return true;
    }
    // With a distance of 0, a negative one or NaN, only the overlap at the start counts.
    if (!(distance > 0))
        return false;
    const btVector3 to = from + ToBullet(unitDirection) * distance;
    btCollisionObject object;
    object.setCollisionShape(target.get());
    object.setWorldTransform(targetPose);
    btCollisionWorld::ClosestConvexResultCallback result(from, to);
    btCollisionWorld::objectQuerySingle(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), &object, target.get(), targetPose,
                                        result, 0);
    if (!result.hasHit())
        return false;
    hit.distance = float(result.m_closestHitFraction * distance);
    hit.normal = FromBullet(result.m_hitNormalWorld.normalized());
    hit.position = FromBullet(result.m_hitPointWorld);
    return true;
}
}
