// Particles against the 3D world: swept spheres of the particles of four-wide
// groups against the colliders one overlap of their bounds finds, the forces
// the hits give bodies, and which particles touch a list of colliders.

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Physics/PhysicsKitStartup.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
// Widens the boxes used for rejection, so that contact right at their edge is not lost to
// rounding.
constexpr float kBoundsMargin = 1e-5f;
// This share and the lead below add up to 1 and must change together. The sphere is swept thinner
// and the path made longer by what was taken off. With radius 1 and a wall 5 ahead, the thin
// sphere travels 4.151; less the lead of 0.151 that is 4, the travel of the full sphere.
constexpr float kSweptRadiusShare = 0.849f;
constexpr float kSweepLead = 0.151f;
// Keeps the swept sphere from having no size when a particle's radius is 0.
constexpr float kSmallestSweptRadius = 1e-6f;
// Segments up to this length count as standing still, which also avoids dividing by a length near
// zero.
constexpr float kShortestSegment = 1e-6f;
constexpr float kSphereVolumeFactor = 4.1887903f;

// An axis-aligned box that starts inside out, so the first point added sets both corners. While it
// is empty it overlaps no finite box.
struct Box
{
    Vector3f low{INFINITY, INFINITY, INFINITY};
    Vector3f high{-INFINITY, -INFINITY, -INFINITY};
    void Add(const Vector3f& point, float grow)
    {
        low = Min(low, point - Vector3f(grow, grow, grow));
        high = Max(high, point + Vector3f(grow, grow, grow));
    }
    bool Overlaps(const Box& other) const
    {
        // Boxes that only touch count as overlapping.
        return low.x <= other.high.x && high.x >= other.low.x && low.y <= other.high.y && high.y >= other.low.y &&
               low.z <= other.high.z && high.z >= other.low.z;
    }
};

Vector3f Start(const ParticleGroup4& group, int i)
{
    return Vector3f(group.startX[i], group.startY[i], group.startZ[i]);
}

Vector3f End(const ParticleGroup4& group, int i)
{
    return Vector3f(group.endX[i], group.endY[i], group.endZ[i]);
}

// Covers the particle's sphere at both ends of its segment, and with that the whole straight path
// between them.
Box EntryBounds(const ParticleGroup4& group, int i)
{
    Box box;
    box.Add(Start(group, i), group.radius[i]);
    box.Add(End(group, i), group.radius[i]);
    return box;
}

Box GroupBounds(const ParticleGroup4& group)
{
    // All four entries are taken in without a look at particleIndex, so an unused entry can widen
    // the box but its own sweep is still decided by the caller.
    Box box;
    for (int i = 0; i < 4; ++i)
    {
        const Box entry = EntryBounds(group, i);
        box.low = Min(box.low, entry.low);
        box.high = Max(box.high, entry.high);
    }
    return box;
}

// A shape with its pose and bounds read once, so the particle loops need not ask the kit again. It
// holds only while the shape neither moves nor goes away, which is why candidates live within a
// single call.
struct Candidate
{
    physkit::Shape* shape;
    physkit::Pose pose;
    Box bounds;
};

Candidate MakeCandidate(physkit::Shape& shape)
{
    Candidate candidate{&shape, physkit::GetShapeGlobalPose(shape), {}};
    const physkit::Bounds3 box = physkit::ComputeGeometryBounds(shape.GetGeometry(), candidate.pose, 1.0f);
    candidate.bounds.Add(ToVector(box.minimum), kBoundsMargin);
    candidate.bounds.Add(ToVector(box.maximum), kBoundsMargin);
    return candidate;
}

// The overlap's filter: each shape the cast filter accepts joins a list while
// it has room; no shape becomes a hit.
class CollectBroadphaseTerrain final : public physkit::QueryFilterCallback
{
public:
    CollectBroadphaseTerrain(int32_t layerMask, size_t capacity)
        : m_Cast(physkit::kQueryHitTouch, layerMask, kQueryTriggerUseGlobal), m_Capacity(capacity)
    {
    }
    physkit::QueryHitType PreFilter(const physkit::FilterData& queryData, const physkit::Shape& shape,
                                    const physkit::Actor& actor, uint32_t& hitFlags) override
    {
        // Layers and triggers are judged by the same filter the casts use; only shapes it accepts
        // go on.
        if (m_Cast.PreFilter(queryData, shape, actor, hitFlags) == physkit::kQueryHitNone)
            return physkit::kQueryHitNone;
        const bool heightField = shape.GetGeometry().type == physkit::kGeometryHeightField;
        std::vector<physkit::Shape*>& list = heightField ? heightFields : others;
        // The capacity holds for each list separately, and shapes past it are dropped in whatever
        // order the kit reports them. CollideParticles applies the limit again to both lists
        // together.
        if (list.size() < m_Capacity)
            list.push_back(const_cast<physkit::Shape*>(&shape));
        // Answering no hit for collected shapes too keeps the query from ending early on a
        // blocking hit or a full buffer.
        return physkit::kQueryHitNone;
    }
    physkit::QueryHitType PostFilter(const physkit::FilterData&, const physkit::QueryHit&) override
    {
        return physkit::kQueryHitNone;
    }

    std::vector<physkit::Shape*> others, heightFields;

private:
    CastFilter m_Cast;
    size_t m_Capacity;
};

// The segment's unit direction and length; zero for one too short.
void Segment(const Vector3f& start, const Vector3f& end, Vector3f& direction, float& length)
{
    length = Magnitude(end - start);
    direction = length > kShortestSegment ? (end - start) / length : Vector3f::zero;
}

Rigidbody* BodyOf(const physkit::Shape& shape)
{
    // User data is read as a Rigidbody only for dynamic actors; a shape on any other actor, or on
    // none, has no body.
    const physkit::Actor* actor = shape.GetActor();
    return actor != nullptr && actor->GetType() == physkit::kActorRigidDynamic ? static_cast<Rigidbody*>(actor->userData)
                                                                               : nullptr;
}
}

// Finds shapes near all particles with one overlap, then sweeps each particle against the
// candidates and appends at most one collision for it. Forces are only recorded here;
// ApplyParticleForces gives them to the bodies later. Both lists are appended to, not cleared.
void PhysXRaycast::CollideParticles(float step, const ParticleGroup4* groups, size_t groupCount,
                                    int32_t particleCount, const ParticleCollisionParameters& parameters,
                                    ParticleCollisionList& collisions, ParticleForceList& forces)
{
    physkit::Scene* scene = GetPhysicsScene();
    // The limit must be tested as a signed value: converted to size_t further down, a negative one
    // would become huge.
    if (parameters.maximumCandidates <= 0 || scene == nullptr || groupCount == 0)
        return;
    Box all;
    float largestRadius = 0.0f;
    for (size_t g = 0; g < groupCount; ++g)
    {
        for (int i = 0; i < 4; ++i)
        {
            largestRadius = std::max(largestRadius, groups[g].radius[i]);
            all.Add(Start(groups[g], i), 0.0f);
            all.Add(End(groups[g], i), 0.0f);
        }
    }
    // The points were added bare, and the box grows once by the largest radius. That covers every
    // sphere, with some slack around the smaller ones.
    const float grow = largestRadius + kBoundsMargin;
    all.low = all.low - Vector3f(grow, grow, grow);
    all.high = all.high + Vector3f(grow, grow, grow);

    CollectBroadphaseTerrain collector(parameters.layerMask, size_t(parameters.maximumCandidates));
    physkit::QueryFilterData filterData;
    // Static shapes are searched in every case, dynamic ones on request. The prefilter flag
    // matters most: the collector gets its shapes in PreFilter.
    filterData.flags = physkit::kQueryStatic | physkit::kQueryPrefilter |
                       (parameters.collideWithDynamicColliders ? uint32_t(physkit::kQueryDynamic) : 0u);
    physkit::Geometry box;
    box.type = physkit::kGeometryBox;
    box.halfExtents = ToKit((all.high - all.low) * 0.5f);
    // Room for one hit satisfies the callback's constructor; the results are read from the
    // collector instead.
    physkit::QueryHit single;
    physkit::QueryCallback hits(&single, 1);
    scene->Overlap(box, ToKitPose((all.high + all.low) * 0.5f, Quaternionf::identity), hits, filterData, &collector);
    std::vector<Candidate> candidates;
    // Height fields come last and so are the first to fall to the limit: with a maximum of 4,
    // three other shapes leave room for one height field.
    for (const std::vector<physkit::Shape*>* list : {&collector.others, &collector.heightFields})
    {
        for (physkit::Shape* shape : *list)
        {
            if (candidates.size() < size_t(parameters.maximumCandidates))
                candidates.push_back(MakeCandidate(*shape));
        }
    }

    // Decides about forces only; collisions are recorded whether or not the world is playing.
    const bool playing = IsWorldPlayingThisFrame();
    for (size_t g = 0; g < groupCount; ++g)
    {
        const ParticleGroup4& group = groups[g];
        const Box groupBounds = GroupBounds(group);
        // One test for four particles spares the single sweeps when no candidate is near the
        // group.
        if (std::none_of(candidates.begin(), candidates.end(),
                         [&](const Candidate& c) { return c.bounds.Overlaps(groupBounds); }))
            continue;
        for (int i = 0; i < 4; ++i)
        {
            // Entries whose index lies at or past the count are filler of an incomplete group.
            if (group.particleIndex[i] >= particleCount)
                continue;
            const Vector3f start = Start(group, i), end = End(group, i);
            const float r = group.radius[i];
            Vector3f direction;
            float length;
            Segment(start, end, direction, length);
            const Box entryBounds = EntryBounds(group, i);
            const Candidate* best = nullptr;
            float bestDistance = INFINITY;
            Vector3f bestNormal, bestPoint;
            for (const Candidate& candidate : candidates)
            {
                if (!candidate.bounds.Overlaps(entryBounds) ||
                    (candidate.shape->GetFlags() & physkit::kShapeTrigger) != 0)
                    continue;
                physkit::QueryHit hit;
                if (!physkit::SweepSphere(std::max(kSweptRadiusShare * r, kSmallestSweptRadius), ToKit(start),
                                          ToKit(direction), length + kSweepLead * r, candidate.shape->GetGeometry(),
                                          candidate.pose, hit, true))
                    continue;
                // The negated test also catches a distance that is not a number. The break below
                // ends the search, so an overlap at the start replaces a hit found earlier and
                // later candidates are not tried.
                if (!(hit.distance > 0.0f))
                {
                    // Touching at the start gives no hit; starting inside reports this shape, pushed out.
                    best = nullptr;
                    if (hit.distance < 0.0f)
                    {
                        best = &candidate;
                        const Vector3f normal = ToVector(hit.normal);
                        bestNormal = -normal;
                        bestDistance = hit.distance;
                        bestPoint = start - normal * hit.distance;
                    }
                    break;
                }
                // Takes the lead off again, so d is at most the segment's length. It can be
                // slightly negative: with radius 1, a hit at 0.1 gives -0.051, a contact just
                // behind the start.
                const float d = hit.distance - kSweepLead * r;
                // At equal distances the earlier candidate stays.
                if (d < bestDistance)
                {
                    best = &candidate;
                    bestDistance = d;
                    bestNormal = ToVector(hit.normal);
                    // This is the particle's centre at contact, not the point on the collider's
                    // surface.
                    bestPoint = start + direction * d;
                }
            }
            if (best == nullptr)
                continue;
            auto* collider = static_cast<Collider*>(best->shape->userData);
            Rigidbody* body = BodyOf(*best->shape);
            ParticleCollisionRecord& record = collisions.Append();
            record.particleIndex = group.particleIndex[i];
            record.startPosition = start;
            record.direction = direction;
            record.normal = bestNormal;
            record.contactPosition = bestPoint;
            record.colliderInstanceID = collider != nullptr ? collider->GetInstanceID() : 0;
            // Without a body the collider's own ID stands in, so both fields then name the
            // collider.
            record.rigidbodyInstanceID = body != nullptr ? body->GetInstanceID() : record.colliderInstanceID;
            // The collision is already recorded at this point; these conditions only withhold the
            // push.
            if (!playing || !(parameters.colliderForce > 0.0f) || body == nullptr || body->GetIsKinematic())
                continue;
            // A step of 0 gives no velocity, hence no direction and a zero force.
            const Vector3f velocity = step > 0.0f ? (end - start) / step : Vector3f::zero;
            const float speed = Magnitude(velocity);
            const Vector3f unit = speed > 0.0f ? velocity / speed : Vector3f::zero;
            float force = parameters.colliderForce;
            // The factor is the cosine between the motion and the reversed normal: 1 head-on, 0.5
            // at 60 degrees, 0 when moving along the surface or away. A collider force of 2 at 60
            // degrees and speed 4, with both factors on, gives 2 * 0.5 * 4 = 4.
            if (parameters.multiplyForceByCollisionAngle)
                force *= std::max(0.0f, -Dot(unit, bestNormal));
            if (parameters.multiplyForceByParticleSpeed)
                force *= speed;
            // Scales by the sphere's volume, 4/3 pi r cubed: radius 0.5 gives a factor of about
            // 0.524.
            if (parameters.multiplyForceByParticleSize)
                force *= r * r * r * kSphereVolumeFactor;
            ParticleForceRecord& push = forces.Append();
            // The push follows the particle's motion, not the surface normal.
            push.force = unit * force;
            push.applicationPoint = bestPoint;
            push.rigidbody = body;
        }
    }
}

// The records hold plain Rigidbody pointers, so the bodies must stay alive from CollideParticles
// until this call.
void PhysXRaycast::ApplyParticleForces(const ParticleForceList& forces)
{
    for (const ParticleForceRecord& record : forces)
    {
        auto* body = static_cast<Rigidbody*>(record.rigidbody);
        if (body == nullptr || !body->IsInScene() || record.force == Vector3f::zero)
            continue;
        // Pending transform changes go into the kit first, so the force acts on the body's current
        // pose. The actor and the kinematic state are read only after that.
        if (PhysicsManager* manager = GetPhysicsManager())
            manager->SyncTransformsIfAuto();
        physkit::RigidDynamic* actor = body->GetActor();
        if (actor == nullptr || body->GetIsKinematic())
            continue;
        physkit::AddForceAtPosition(*actor, ToKit(record.force), ToKit(record.applicationPoint),
                                    physkit::kForceModeForce);
    }
}

// Answers for each particle whether it touches one of the given colliders. It asks the scene
// nothing, so neither layers nor a candidate limit apply, and trigger shapes are tested like the
// rest.
void PhysXRaycast::TestParticleTriggers(ParticleGroup4* groups, size_t groupCount, Collider* const* colliders,
                                        size_t colliderCount)
{
    // With no groups the box stays empty and every finite candidate is rejected.
    Box all;
    for (size_t g = 0; g < groupCount; ++g)
    {
        const Box box = GroupBounds(groups[g]);
        all.low = Min(all.low, box.low);
        all.high = Max(all.high, box.high);
    }
    std::vector<Candidate> candidates;
    for (size_t c = 0; c < colliderCount; ++c)
    {
        // Null entries are allowed. Colliders without a shape or on an inactive GameObject are
        // passed over.
        const GameObject* gameObject = colliders[c] != nullptr ? colliders[c]->GetGameObjectPtr() : nullptr;
        physkit::Shape* shape = colliders[c] != nullptr ? colliders[c]->GetShape() : nullptr;
        if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || shape == nullptr)
            continue;
        Candidate candidate = MakeCandidate(*shape);
        if (candidate.bounds.Overlaps(all))
            candidates.push_back(candidate);
    }
    for (size_t g = 0; g < groupCount; ++g)
    {
        ParticleGroup4& group = groups[g];
        const Box groupBounds = GroupBounds(group);
        const bool near = std::any_of(candidates.begin(), candidates.end(),
                                      [&](const Candidate& c) { return c.bounds.Overlaps(groupBounds); });
        for (int i = 0; i < 4; ++i)
        {
            // Written for every entry, even when nothing is near, so an answer from an earlier
            // call does not remain.
            group.touching[i] = 0;
            if (!near)
                continue;
            Vector3f direction;
            float length;
            Segment(Start(group, i), End(group, i), direction, length);
            const Box entryBounds = EntryBounds(group, i);
            for (const Candidate& candidate : candidates)
            {
                physkit::QueryHit hit;
                // Only yes or no is wanted, so the sweep uses the full radius without the lead,
                // and the first hit ends the search.
                if (candidate.bounds.Overlaps(entryBounds) &&
                    physkit::SweepSphere(group.radius[i], ToKit(Start(group, i)), ToKit(direction), length,
                                         candidate.shape->GetGeometry(), candidate.pose, hit, false))
                {
                    group.touching[i] = 1;
                    break;
                }
            }
        }
    }
}
