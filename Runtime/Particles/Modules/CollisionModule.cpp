/*
 * Finds the particles that hit planes or scene colliders during a step, then bounces, slows, ages
 * or kills them and reports the hits to sub emitters and collision events. PreparePlanes has to
 * run before Update on the same context, since it fills the planes and switches the contact cache
 * on. Update expects positions already moved by the step; it gathers candidates from the planes or
 * from physics queries and hands them to ApplyCollisions. From quality 1 on, a world query covers
 * a budgeted window of particles, and the others look up contacts that earlier queries left in a
 * voxel hash table.
 */
#include "Runtime/Particles/Modules/CollisionModule.h"

#include <cmath>

#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IPhysics2D.h"
#include "Runtime/Objects/Modules/IRaycast.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/Modules/ParticleMotionBlocks2D.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSubEmitters.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleUpdateContext.h"

// The plane references, the contact cache and m_HasCache are left as they are; with quality back
// at 0 the cache is not consulted.
void CollisionModule::Reset()
{
    m_Enabled = false;
    type = kCollisionPlanes;
    collisionMode = kCollision3D;
    colliderForce = 0.0f;
    multiplyColliderForceByCollisionAngle = true;
    multiplyColliderForceByParticleSpeed = multiplyColliderForceByParticleSize = false;
    dampen.Reset(kMinMaxCurveConstant, 0.0f);
    bounce.Reset(kMinMaxCurveConstant, 1.0f);
    energyLossOnCollision.Reset(kMinMaxCurveConstant, 0.0f);
    minKillSpeed = 0.0f;
    maxKillSpeed = 10000.0f;
    radiusScale = 1.0f;
    collidesWithDynamic = true;
    maxCollisionShapes = 256;
    interiorCollisions = false;
    collidesWith.m_Bits = 0xFFFFFFFFu;
    quality = 0;
    voxelSize = 0.5f;
    collisionMessages = false;
}

void CollisionModule::Clamp()
{
    type = std::clamp(type, int32_t(kCollisionPlanes), int32_t(kCollisionWorld));
    collisionMode = std::clamp(collisionMode, int32_t(kCollision3D), int32_t(kCollision2D));
    colliderForce = ClampNonNegative(colliderForce);
    ClampUnitCurve(dampen);
    ClampBounce(bounce);
    ClampUnitCurve(energyLossOnCollision);
    minKillSpeed = ClampNonNegative(minKillSpeed);
    maxKillSpeed = ClampNonNegative(maxKillSpeed);
    radiusScale = ClampAtLeast0001(radiusScale);
    maxCollisionShapes = std::max(maxCollisionShapes, 0);
    quality = std::clamp(quality, 0, 2);
    // The cache divides positions by the voxel size, so it must stay above zero.
    voxelSize = ClampAtLeast0001(voxelSize);
}

// The collision pass -----------------------------------------------------------

namespace
{
// Squared lengths up to this count as zero, which means lengths up to about 1e-15.
constexpr float kTinySquare = 1e-30f;

// Any simulation space other than world counts as local and goes through the render matrices.
bool IsLocal(const ParticleUpdateContext& context)
{
    return context.settings->moveWithTransform != kSimulationSpaceWorld;
}

// The normal unit length, the distance scaled by the same factor.
void NormalizePlane(ParticleCollisionPlane& plane)
{
    const float length = Magnitude(plane.normal);
    // Written as a negation so that a NaN length also leaves the plane untouched.
    if (!(length > 0.0f))
        return;
    plane.normal = plane.normal / length;
    // Scaling both parts keeps the same plane: normal (0, 2, 0) with distance -4 becomes (0, 1, 0)
    // with -2, still the plane y = 2.
    plane.distance /= length;
}

Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float square = SqrMagnitude(v);
    return square > kTinySquare ? v / std::sqrt(square) : Vector3f::zero;
}

// Velocity with animated velocity, times the speed modifier when the system has one.
Vector3f TotalVelocity(const ParticleArrays& particles, size_t i)
{
    // ApplyCollisions undoes these two steps in reverse order when it stores a velocity, so a
    // change here needs the matching change there.
    const Vector3f v = particles.velocity.Get(i) + particles.animatedVelocity.Get(i);
    return particles.hasSpeedModifier ? v * particles.speedModifier[i] : v;
}

// The result is a diameter; callers multiply it by radiusScale * 0.5 to get the collision radius.
float CurrentSize(const ParticleArrays& particles, size_t i)
{
    const ParticleTriple& sizes = particles.hasSize ? particles.size : particles.startSize;
    if (!particles.has3DSize)
        return sizes.x[i];
    return std::max({sizes.x[i], sizes.y[i], sizes.z[i]});
}

// The pass's curves at time 0 with the four-wide draw u.
float EvaluateAtStart(const MinMaxCurve& curve, float u)
{
    return curve.Evaluate(0.0f, u);
}
}

// Particles that start in the same cell and move mainly along the same signed axis share one
// contact. Cells are one voxel wide in x and z and four voxels tall in y. With voxel size 0.5, a
// start of (1.2, 5, -0.3) gives the cell (2, 2, -1); floor, unlike a plain cast, keeps -0.3 and
// 0.3 in different cells.
ParticleCollisionCache::Key ParticleCollisionCache::MakeKey(const Vector3f& start, const Vector3f& motion, float voxelSize)
{
    Key key;
    key.x = int32_t(std::floor(start.x / voxelSize));
    key.y = int32_t(std::floor(start.y / (4.0f * voxelSize)));
    key.z = int32_t(std::floor(start.z / voxelSize));
    const float ax = std::abs(motion.x), ay = std::abs(motion.y), az = std::abs(motion.z);
    const int axis = ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
    const float component = axis == 0 ? motion.x : (axis == 1 ? motion.y : motion.z);
    // Gives 0 to 5: a motion of (0.1, -3, 1) is mainly along y and negative, so 1 * 2 + 1 = 3.
    // Ties go to x before y before z, and no motion at all gives 0.
    key.direction = axis * 2 + (component < 0.0f ? 1 : 0);
    return key;
}

// The mixed value of one coordinate feeds the next, so swapped coordinates normally land apart.
// Equal hashes of different keys do no harm, as the lookups compare the whole key.
size_t ParticleCollisionCache::Hash(const Key& key)
{
    uint32_t h = JenkinsIntegerHash(uint32_t(key.x));
    h = JenkinsIntegerHash(h ^ uint32_t(key.y) * 0x9E3779B1u);
    h = JenkinsIntegerHash(h ^ uint32_t(key.z) * 0x85EBCA77u);
    return JenkinsIntegerHash(h ^ uint32_t(key.direction));
}

bool ParticleCollisionCache::Find(const Vector3f& start, const Vector3f& motion, float voxelSize, Contact& contact) const
{
    if (m_Slots.empty())
        return false;
    const Key key = MakeKey(start, motion, voxelSize);
    // The mask replaces a modulo and needs a power of two as the table size, which Grow keeps by
    // starting at 64 and doubling.
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
    {
        const Slot& slot = m_Slots[i];
        // An empty slot ends the chain, because Insert would have used it for this key. This holds
        // as long as entries are not cleared one by one. On a miss the contact is left unset.
        if (!slot.used)
            return false;
        if (slot.key == key)
        {
            contact = slot.contact;
            return true;
        }
    }
}

void ParticleCollisionCache::Insert(const Vector3f& start, const Vector3f& motion, float voxelSize, const Contact& contact)
{
    // At most half full, so every probe ends at an empty slot.
    if ((m_Count + 1) * 2 > m_Slots.size())
        Grow();
    const Key key = MakeKey(start, motion, voxelSize);
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
    {
        Slot& slot = m_Slots[i];
        if (slot.used && !(slot.key == key))
            continue;
        // A key already present has its contact replaced by the newer one and isn't counted again.
        if (!slot.used)
            ++m_Count;
        slot.used = true;
        slot.key = key;
        slot.contact = contact;
        return;
    }
}

void ParticleCollisionCache::Grow()
{
    dynamic_array<Slot> old(kMemParticles);
    // The swap leaves m_Slots empty and keeps the old entries alive until they have been moved
    // over.
    old.swap(m_Slots);
    m_Slots.resize_fill(old.empty() ? 64 : old.size() * 2, Slot{Key{0, 0, 0, 0}, false, Contact{}});
    const size_t mask = m_Slots.size() - 1;
    for (const Slot& slot : old)
    {
        if (!slot.used)
            continue;
        // A new size means a new mask, so the entries can't keep their index. Their keys are
        // already distinct and need no comparison, and m_Count stays the same.
        size_t i = Hash(slot.key) & mask;
        while (m_Slots[i].used)
            i = (i + 1) & mask;
        m_Slots[i] = slot;
    }
}

void CollisionModule::PreparePlanes(ParticleUpdateContext& context)
{
    context.collisionPlaneCount = 0;
    // Once on, the cache flag is not cleared here, even if quality drops to 0 later; the users of
    // the cache test quality as well.
    if (!m_HasCache && type == kCollisionWorld && quality > 0)
        m_HasCache = true;
    if (type != kCollisionPlanes)
        return;
    for (const PPtr<Transform>& reference : planes)
    {
        const Transform* transform = reference.Resolve();
        // A reference that doesn't resolve takes no slot, so the prepared planes stay packed.
        if (transform == nullptr)
            continue;
        ParticleCollisionPlane& plane = context.collisionPlanes[context.collisionPlaneCount++];
        plane.normal = RotateVectorByQuat(transform->GetRotation(), Vector3f::yAxis);
        // The plane holds the points with Dot(normal, p) + distance = 0. An unrotated transform at
        // height 2 gives the normal (0, 1, 0) and distance -2, and a point at height 5 is then 3
        // above it.
        plane.distance = -Dot(plane.normal, transform->GetPosition());
        plane.instanceID = transform->GetInstanceID();
        NormalizePlane(plane);
    }
    if (!IsLocal(context))
        return;
    // Into the system's simulation space.
    const Matrix4x4f& toLocal = context.state->renderMatrixInverse;
    for (int p = 0; p < context.collisionPlaneCount; ++p)
    {
        ParticleCollisionPlane& plane = context.collisionPlanes[p];
        // For a unit normal this is the point of the plane nearest the origin, (0, 2, 0) in the
        // example above. It has to be taken before the normal is overwritten, and the new distance
        // is measured from it.
        const Vector3f point = toLocal.MultiplyPoint3(plane.normal * -plane.distance);
        const Vector3f normal = toLocal.MultiplyVector3(plane.normal);
        const float length = Magnitude(normal);
        // A normal that the matrix shrinks to almost nothing has no usable direction, so the z
        // axis takes its place.
        plane.normal = length > 1e-5f ? normal / length : Vector3f::zAxis;
        plane.distance = -Dot(point, plane.normal);
        NormalizePlane(plane);
    }
}

void CollisionModule::Update(const ParticleUpdateContext& context, size_t first, float dt)
{
    ParticleArrays& particles = *context.particles;
    if (first >= particles.GetCount())
        return;
    particles.SetUsesCollisionEvents(collisionMessages);
    dynamic_array<Candidate> candidates(kMemTempJobAlloc);
    // A starting capacity, not a limit; the list grows when more particles collide.
    candidates.reserve(std::min<size_t>(particles.GetCount(), 32));
    if (type == kCollisionPlanes)
        FindPlaneCollisions(context, first, candidates);
    else
        FindWorldCollisions(context, first, dt, candidates);
    // Leaving here also means that m_Random doesn't advance in a step without candidates.
    if (candidates.empty())
        return;
    ApplyCollisions(context, candidates, dt);
    if (particles.collectsCollisionEvents)
        particles.SortCollisionEvents();
}

void CollisionModule::FindPlaneCollisions(const ParticleUpdateContext& context, size_t first,
                                          dynamic_array<Candidate>& out) const
{
    const ParticleArrays& particles = *context.particles;
    const float radiusFactor = radiusScale * 0.5f;
    for (size_t i = first; i < particles.GetCount(); ++i)
    {
        const Vector3f p = particles.position.Get(i);
        const Vector3f v = TotalVelocity(particles, i);
        const float r = CurrentSize(particles, i) * radiusFactor;
        for (int k = 0; k < context.collisionPlaneCount; ++k)
        {
            const ParticleCollisionPlane& plane = context.collisionPlanes[k];
            const float dist = Dot(plane.normal, p) + plane.distance;
            const float towards = Dot(v, plane.normal);
            // A particle that moves exactly along the plane is skipped, as the division below
            // would fail.
            if (dist > r || towards == 0.0f)
                continue;
            // Behind the plane is solid: the response puts the particle back on its front.
            const float t = -(dist - r) / towards;
            // The contact is where the particle's centre lies when its surface touches the plane.
            // At height 0.2 with radius 0.5 and speed 3 downwards, t = 0.3 / -3 = -0.1, which
            // leads back to height 0.5.
            out.push_back(Candidate{int32_t(i), p, v, plane.normal, p + v * t, plane.instanceID, plane.instanceID});
            // A particle yields at most one candidate here, from the first plane in order that it
            // touches.
            break;
        }
    }
}

void CollisionModule::FindWorldCollisions(const ParticleUpdateContext& context, size_t first, float dt,
                                          dynamic_array<Candidate>& out)
{
    IRaycast* raycast = collisionMode == kCollision3D ? GetIRaycast() : nullptr;
    IPhysics2D* physics2D = collisionMode == kCollision2D ? GetIPhysics2D() : nullptr;
    // Without the physics interface for the chosen mode there are no world collisions, and the
    // window and budget stay as they were.
    if (raycast == nullptr && physics2D == nullptr)
        return;
    const ParticleArrays& particles = *context.particles;
    ParticleSystemRuntimeState& state = *context.state;
    const size_t count = particles.GetCount();
    const bool cached = m_HasCache && quality >= 1;
    size_t from = first, to = count;
    if (cached)
    {
        int64_t start = state.collisionWindowStart;
        // Resumes where the last call stopped. A window at or past the particle count starts over
        // at first, and one before first is moved up to it.
        start = start < int64_t(count) ? std::max<int64_t>(start, int64_t(first)) : int64_t(first);
        const int64_t budget = std::max<int64_t>(state.collisionStepBudget, 0);
        from = size_t(start);
        to = size_t(std::min<int64_t>(int64_t(count), start + budget));
        // With 100 particles, start 90 and budget 20, this call queries 90 to 99 and stores 110,
        // which makes the next call wrap round.
        state.collisionWindowStart = start + budget;
        const int64_t left = start + budget > int64_t(count) ? start + budget - int64_t(count) : 0;
        // What didn't fit before the end remains for the next call, rounded up to whole groups of
        // four: 10 left over becomes 12. If all of it fitted, the budget is 0, and nothing more is
        // queried until it is raised again.
        state.collisionStepBudget = (left + 3) / 4 * 4;
    }
    const bool local = IsLocal(context);
    const Matrix4x4f& toWorld = context.state->renderMatrix;
    const Matrix4x4f& toLocal = context.state->renderMatrixInverse;
    const float radiusFactor = radiusScale * 0.5f;
    const size_t queried = to > from ? to - from : 0;
    const size_t groupCount = (queried + 3) / 4;
    dynamic_array<ParticleGroup4> groups(kMemTempJobAlloc);
    // The memory starts undefined, so the loop below must write all four lanes, spare ones
    // included.
    groups.resize_uninitialized(groupCount);
    for (size_t g = 0; g < groupCount; ++g)
    {
        ParticleGroup4& group = groups[g];
        for (int lane = 0; lane < 4; ++lane)
        {
            const size_t slot = g * 4 + size_t(lane);
            // Spare lanes repeat the group's first particle, marked past the end.
            const size_t i = from + (slot < queried ? slot : g * 4);
            const Vector3f p = particles.position.Get(i);
            // Positions are already at the end of the step, so the start is found by going back
            // along the velocity.
            const Vector3f p0 = p - TotalVelocity(particles, i) * dt;
            Vector3f end = p;
            if (cached)
            {
                const Vector3f travel = p - p0;
                // With the cache on, the query reaches four voxels ahead of the start, 2 units for
                // voxel size 0.5, whatever the particle's real step. It can thus find contacts
                // that are reached in later steps, and ApplyCollisions has to check the crossing.
                // A particle at rest gets a query of zero length.
                end = SqrMagnitude(travel) > kTinySquare ? p0 + NormalizedOrZero(travel) * (4.0f * voxelSize) : p0;
            }
            const Vector3f start = local ? toWorld.MultiplyPoint3(p0) : p0;
            end = local ? toWorld.MultiplyPoint3(end) : end;
            group.startX[lane] = start.x;
            group.startY[lane] = start.y;
            group.startZ[lane] = start.z;
            group.endX[lane] = end.x;
            group.endY[lane] = end.y;
            group.endZ[lane] = end.z;
            group.radius[lane] = CurrentSize(particles, i) * radiusFactor;
            // The index to lies one past the queried range, so a hit on a spare lane is recognized
            // and dropped below.
            group.particleIndex[lane] = slot < queried ? int32_t(i) : int32_t(to);
            group.touching[lane] = 0;
        }
    }
    ParticleCollisionList hits(kMemTempJobAlloc);
    if (groupCount > 0)
    {
        if (raycast != nullptr)
        {
            ParticleCollisionParameters parameters;
            parameters.layerMask = int32_t(collidesWith.m_Bits);
            parameters.maximumCandidates = maxCollisionShapes;
            parameters.colliderForce = colliderForce;
            // Dynamic colliders are included at quality 0 alone, where no contact is stored that a
            // moving collider could leave outdated.
            parameters.collideWithDynamicColliders = collidesWithDynamic && quality == 0;
            parameters.multiplyForceByParticleSize = multiplyColliderForceByParticleSize;
            parameters.multiplyForceByParticleSpeed = multiplyColliderForceByParticleSpeed;
            parameters.multiplyForceByCollisionAngle = multiplyColliderForceByCollisionAngle;
            raycast->CollideParticles(dt, groups.data(), groupCount, int32_t(to), parameters, hits, state.colliderForces);
        }
        else
        {
            dynamic_array<ParticleBlock2D> blocks(kMemTempJobAlloc);
            blocks.resize_uninitialized(groupCount);
            for (size_t g = 0; g < groupCount; ++g)
            {
                CopyGroupMotion(groups[g], blocks[g]);
                for (int lane = 0; lane < 4; ++lane)
                    blocks[g].radii[lane] = groups[g].radius[lane];
            }
            ParticleCollisionQuery2D query;
            query.deltaTime = dt;
            query.blocks = blocks.data();
            query.blockCount = int32_t(groupCount);
            // The 2D query counts its padding by position in the blocks.
            query.particleCount = int32_t(queried);
            query.collidesWith = int32_t(collidesWith.m_Bits);
            query.maxCollisionShapes = maxCollisionShapes;
            query.colliderForce = colliderForce;
            query.collidesWithDynamic = collidesWithDynamic && quality == 0;
            query.multiplyColliderForceByParticleSize = multiplyColliderForceByParticleSize;
            query.multiplyColliderForceByParticleSpeed = multiplyColliderForceByParticleSpeed;
            query.multiplyColliderForceByCollisionAngle = multiplyColliderForceByCollisionAngle;
            physics2D->QueryParticleCollisions(query, hits, state.colliderForces);
        }
    }
    for (const ParticleCollisionRecord& hit : hits)
    {
        if (hit.particleIndex < int32_t(from) || hit.particleIndex >= int32_t(to))
            continue;
        const size_t i = size_t(hit.particleIndex);
        Candidate candidate;
        candidate.index = hit.particleIndex;
        candidate.start = particles.position.Get(i) - TotalVelocity(particles, i) * dt;
        // The real step, not the lengthened query, since the cache key must match the one a later
        // lookup builds from a particle's own motion.
        candidate.motion = TotalVelocity(particles, i) * dt;
        candidate.normal = hit.normal;
        candidate.contact = hit.contactPosition;
        // The queries ran in world space, while the response works in simulation space. The normal
        // is normalized again because a scale in the matrix changes its length.
        if (local)
        {
            candidate.contact = toLocal.MultiplyPoint3(candidate.contact);
            candidate.normal = NormalizedOrZero(toLocal.MultiplyVector3(candidate.normal));
        }
        candidate.colliderInstanceID = hit.colliderInstanceID;
        candidate.messageTargetInstanceID = hit.rigidbodyInstanceID;
        if (cached)
        {
            // Keys are built from the world space start and motion, the same as in
            // FindCachedCollisions; with another space the lookups would miss.
            const Vector3f worldStart = local ? toWorld.MultiplyPoint3(candidate.start) : candidate.start;
            const Vector3f worldMotion = local ? toWorld.MultiplyVector3(candidate.motion) : candidate.motion;
            m_Cache.Insert(worldStart, worldMotion, voxelSize,
                           ParticleCollisionCache::Contact{candidate.normal, candidate.contact, candidate.colliderInstanceID,
                                                           candidate.messageTargetInstanceID});
        }
        out.push_back(candidate);
    }
    if (cached)
    {
        // Runs after the inserts, so contacts found in this call already serve the particles
        // before and after the window. With a budget of 0 the window is empty and the two ranges
        // cover all particles from first on.
        FindCachedCollisions(context, first, from, dt, out);
        FindCachedCollisions(context, to, count, dt, out);
    }
}

void CollisionModule::FindCachedCollisions(const ParticleUpdateContext& context, size_t from, size_t to, float dt,
                                           dynamic_array<Candidate>& out) const
{
    const ParticleArrays& particles = *context.particles;
    const bool local = IsLocal(context);
    const Matrix4x4f& toWorld = context.state->renderMatrix;
    for (size_t i = from; i < to; ++i)
    {
        const Vector3f p = particles.position.Get(i);
        const Vector3f p0 = p - TotalVelocity(particles, i) * dt;
        const Vector3f worldStart = local ? toWorld.MultiplyPoint3(p0) : p0;
        const Vector3f worldMotion = (local ? toWorld.MultiplyPoint3(p) : p) - worldStart;
        ParticleCollisionCache::Contact contact;
        // A miss means no collision for this particle in this step; no query is made up for it.
        if (!m_Cache.Find(worldStart, worldMotion, voxelSize, contact))
            continue;
        out.push_back(Candidate{int32_t(i), p0, p - p0, contact.normal, contact.point, contact.colliderInstanceID,
                                contact.messageTargetInstanceID});
    }
}

void CollisionModule::ApplyCollisions(const ParticleUpdateContext& context, dynamic_array<Candidate>& candidates, float dt)
{
    ParticleArrays& particles = *context.particles;
    const size_t n = candidates.size();
    dynamic_array<float> keep(kMemTempJobAlloc), loss(kMemTempJobAlloc), speedFactor(kMemTempJobAlloc);
    keep.resize_uninitialized(n);
    loss.resize_uninitialized(n);
    speedFactor.resize_uninitialized(n);
    for (size_t g = 0; g < n; g += 4)
    {
        float bounceDraw[4], lossDraw[4], dampenDraw[4];
        // Draws come four at a time, in the order bounce, loss, dampen. Five candidates use two
        // groups, and the three unused lanes are drawn as well, so the order and the group size
        // both affect the later random values.
        m_Random.Draw(bounceDraw);
        m_Random.Draw(lossDraw);
        m_Random.Draw(dampenDraw);
        for (size_t lane = 0; lane < 4 && g + lane < n; ++lane)
        {
            keep[g + lane] = 1.0f - EvaluateAtStart(bounce, bounceDraw[lane]);
            loss[g + lane] = EvaluateAtStart(energyLossOnCollision, lossDraw[lane]);
            speedFactor[g + lane] = 1.0f - EvaluateAtStart(dampen, dampenDraw[lane]);
        }
    }
    const bool cached = m_HasCache && type == kCollisionWorld && quality >= 1;
    const float minSpeed2 = minKillSpeed * minKillSpeed, maxSpeed2 = maxKillSpeed * maxKillSpeed;
    const size_t countAtStart = particles.GetCount();
    const bool local = IsLocal(context);
    const Matrix4x4f& toWorld = context.state->renderMatrix;
    // The test before the decrement lets the unsigned index end at 0 without wrapping round.
    for (size_t c = n; c-- > 0;)
    {
        const Candidate& candidate = candidates[c];
        const size_t i = size_t(candidate.index);
        const Vector3f p = particles.position.Get(i);
        const Vector3f v = TotalVelocity(particles, i);
        const Vector3f n3 = candidate.normal;
        Vector3f contact = candidate.contact;
        if (cached)
        {
            // A stored plane counts only where this particle's own step crosses it.
            const Vector3f step = v * dt;
            const float s = Dot(n3, step);
            // The step must go against the normal. A motion almost parallel to the plane is
            // dropped too, because dividing by so small a value gives no usable crossing.
            if (s >= 0.0f || std::abs(s) < 1.1920929e-7f)
                continue;
            const Vector3f p0 = p - step;
            // The fraction of the step at which the particle reaches the plane. Starting 1 above
            // it with a step of 4 downwards, s is -4 and k = -1 / -4 = 0.25. The negated range
            // test below also rejects NaN.
            const float k = -Dot(p0 - contact, n3) / s;
            if (!(k >= 0.0f && k <= 1.0f))
                continue;
            // The stored point may come from another particle in the same cell, so the particle's
            // own crossing replaces it.
            contact = p0 + step * k;
        }
        const float oldAge = particles.agePercent[i];
        // Loss is a fraction of the whole lifetime: 0.2 adds 20 percent to the age.
        float age = oldAge + loss[c] * 100.0f;
        const float speed2 = SqrMagnitude(v);
        // The speed before the bounce is compared with the kill limits. A killed particle is just
        // marked by its age here and still gets its response, sub emitters and event below.
        if (age > 100.0f || speed2 < minSpeed2 || speed2 > maxSpeed2)
            age = kParticleMaxAgePercent;
        particles.agePercent[i] = age;

        // Turns the stored complement back into the bounce value.
        const float bounceFactor = 1.0f - keep[c];
        const Vector3f offset = p - contact;
        const Vector3f offsetNormal = n3 * Dot(offset, n3);
        // The part of the step beyond the contact is mirrored at the plane. With bounce 0.5 and no
        // dampening, a particle 0.4 behind the contact ends 0.2 in front of it, and its sideways
        // offset is kept.
        particles.position.Set(i, contact + ((offset - offsetNormal) - offsetNormal * bounceFactor) * speedFactor[c]);
        const Vector3f velocityNormal = n3 * Dot(v, n3);
        // The velocity is split the same way: 3 into the plane and 2 along it become 1.5 out and 2
        // along, or 1.125 and 1.5 with dampen 0.25.
        Vector3f reflected = ((v - velocityNormal) - velocityNormal * bounceFactor) * speedFactor[c];
        // The reflected velocity includes the speed modifier, which has to come out before the
        // animated part. With modifier 2, animated velocity 1 and a reflected 6, the stored value
        // is 6 / 2 - 1 = 2, and TotalVelocity returns (2 + 1) * 2 = 6. A modifier of 0 can't be
        // divided out.
        if (particles.hasSpeedModifier && particles.speedModifier[i] != 0.0f)
            reflected = reflected / particles.speedModifier[i];
        particles.velocity.Set(i, reflected - particles.animatedVelocity.Get(i));

        // A particle that was already past its lifetime before this hit is moved but triggers
        // nothing; one killed by this very hit still does.
        if (oldAge > 100.0f)
            continue;
        // The clamp matters for killed particles, whose age can lie above 100 percent.
        if (context.subEmitters.collisionCount > 0)
            EmitCollisionSubEmitters(context, i, std::clamp(age * 0.01f, 0.0f, 1.0f));
        if (particles.collectsCollisionEvents && candidate.colliderInstanceID != 0)
        {
            ParticleCollisionEvent event;
            event.intersection = local ? toWorld.MultiplyPoint3(contact) : contact;
            event.normal = local ? toWorld.MultiplyVector3(n3) : n3;
            // Events are given in world space, and with the velocity from before the bounce.
            event.velocity = local ? toWorld.MultiplyVector3(v) : v;
            event.colliderInstanceID = candidate.colliderInstanceID;
            event.messageTargetInstanceID = candidate.messageTargetInstanceID;
            particles.collisionEvents.push_back(event);
        }
    }
    // Brings the arrays back to the count from before the loop, in case the sub emitter calls
    // changed it.
    particles.Resize(countAtStart);
}
