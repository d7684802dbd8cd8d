#pragma once

// The settings of particle collisions with up to six planes or with the
// colliders of the 3D or 2D physics world: bounce, dampening, lifetime loss,
// kill speeds, the collision radius, collider forces and the quality of
// world queries; and the collision pass of each step, which puts colliding
// particles back at their contacts, reflects them, fires the collision
// sub-emitters and records the events of "OnParticleCollision".

#include <algorithm>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleRandom4.h"
#include "Runtime/Serialization/BitField.h"
#include "Runtime/Serialization/PPtr.h"

class Transform;
struct ParticleUpdateContext;

// One plane of plane mode for one update: n . x + d = 0 in simulation space.
struct ParticleCollisionPlane
{
    Vector3f normal = Vector3f::zero;
    float distance = 0.0f;
    int32_t instanceID = 0;
};

// A particle that may collide in this step, where its sphere touches, and what it hits.
struct ParticleCollisionCandidate
{
    int32_t index;
    Vector3f start;
    Vector3f motion;
    Vector3f normal;
    Vector3f contact;
    int32_t colliderInstanceID;
    int32_t messageTargetInstanceID;
};

// Contact planes of world collisions, keyed by the cell of a particle's
// start (voxelSize in x and z, four times that in y) and the direction class
// of its motion (the axis of its largest component and that component's
// sign). Entries are added and overwritten, never removed.
class ParticleCollisionCache
{
public:
    struct Contact
    {
        Vector3f normal = Vector3f::zero;
        Vector3f point = Vector3f::zero;
        int32_t colliderInstanceID = 0;
        int32_t messageTargetInstanceID = 0;
    };

    ParticleCollisionCache() : m_Slots(kMemParticles) {}
    bool Find(const Vector3f& start, const Vector3f& motion, float voxelSize, Contact& contact) const;
    void Insert(const Vector3f& start, const Vector3f& motion, float voxelSize, const Contact& contact);
    size_t GetCount() const { return m_Count; }
    void Clear()
    {
        m_Slots.clear();
        m_Count = 0;
    }

private:
    struct Key
    {
        int32_t x, y, z, direction;
        bool operator==(const Key&) const = default;
    };
    struct Slot
    {
        Key key;
        bool used;
        Contact contact;
    };
    static Key MakeKey(const Vector3f& start, const Vector3f& motion, float voxelSize);
    static size_t Hash(const Key& key);
    void Grow();

    dynamic_array<Slot> m_Slots;
    size_t m_Count = 0;
};

enum ParticleCollisionType : int32_t
{
    kCollisionPlanes = 0,
    kCollisionWorld = 1,
};

enum ParticleCollisionMode : int32_t
{
    kCollision3D = 0,
    kCollision2D = 1,
};

class CollisionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxPlanes = 6;

    CollisionModule()
    {
        Reset();
        m_Random.Seed(0);
    }
    // Every setting to its default; the plane references stay.
    void Reset();
    // The response's random draws start again from the system's seed.
    void ResetSeed(uint32_t seed) { m_Random.Seed(seed); }
    // Main thread, before the update: creates the cache when world queries at medium or low quality need it,
    // and resolves the plane transforms into the context's plane list in simulation space.
    void PreparePlanes(ParticleUpdateContext& context);
    // The after-move pass over the particles from first: finds the colliding particles and responds.
    void Update(const ParticleUpdateContext& context, size_t first, float dt);
    bool HasCache() const { return m_HasCache; }

    static void ClampUnitCurve(MinMaxCurve& curve) { curve.ClampConstants(0.0f, 1.0f); }
    static void ClampBounce(MinMaxCurve& curve) { curve.ClampConstants(0.0f, 2.0f); }
    static float ClampAtLeast0001(float value) { return ClampFloat(value, 0.0001f, std::numeric_limits<float>::infinity()); }

    int32_t type = kCollisionPlanes;
    int32_t collisionMode = kCollision3D;
    float colliderForce = 0.0f;
    bool multiplyColliderForceByCollisionAngle = true;
    bool multiplyColliderForceByParticleSpeed = false;
    bool multiplyColliderForceByParticleSize = false;
    MinMaxCurve dampen;
    MinMaxCurve bounce;
    MinMaxCurve energyLossOnCollision;
    float minKillSpeed = 0.0f;
    float maxKillSpeed = 10000.0f;
    float radiusScale = 1.0f;
    bool collidesWithDynamic = true;
    int32_t maxCollisionShapes = 256;
    bool interiorCollisions = false;
    BitField collidesWith{0xFFFFFFFFu};
    int32_t quality = 0;
    float voxelSize = 0.5f;
    bool collisionMessages = false;
    PPtr<Transform> planes[kMaxPlanes];

    static const char* GetTypeString() { return "CollisionModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    using Candidate = ParticleCollisionCandidate;
    void Clamp();
    void FindPlaneCollisions(const ParticleUpdateContext& context, size_t first, dynamic_array<Candidate>& out) const;
    void FindWorldCollisions(const ParticleUpdateContext& context, size_t first, float dt,
                             dynamic_array<Candidate>& out);
    void FindCachedCollisions(const ParticleUpdateContext& context, size_t from, size_t to, float dt,
                              dynamic_array<Candidate>& out) const;
    void ApplyCollisions(const ParticleUpdateContext& context, dynamic_array<Candidate>& candidates, float dt);

    ParticleRandom4 m_Random;
    ParticleCollisionCache m_Cache;
    bool m_HasCache = false;
};

template<typename TransferFunction>
void CollisionModule::Transfer(TransferFunction& transfer)
{
    static const char* const kPlanes[kMaxPlanes] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
    if constexpr (requires { transfer.SetVersion(3); })
        transfer.SetVersion(3);
    TransferEnabled(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(collisionMode, "collisionMode");
    transfer.Transfer(colliderForce, "colliderForce");
    transfer.Transfer(multiplyColliderForceByParticleSize, "multiplyColliderForceByParticleSize");
    transfer.Transfer(multiplyColliderForceByParticleSpeed, "multiplyColliderForceByParticleSpeed");
    transfer.Transfer(multiplyColliderForceByCollisionAngle, "multiplyColliderForceByCollisionAngle");
    transfer.Align();
    for (int i = 0; i < kMaxPlanes; ++i)
        transfer.Transfer(planes[i], kPlanes[i]);
    transfer.Transfer(dampen, "m_Dampen");
    transfer.Transfer(bounce, "m_Bounce");
    transfer.Transfer(energyLossOnCollision, "m_EnergyLossOnCollision");
    transfer.Transfer(minKillSpeed, "minKillSpeed");
    transfer.Transfer(maxKillSpeed, "maxKillSpeed");
    transfer.Transfer(radiusScale, "radiusScale");
    transfer.Transfer(collidesWith, "collidesWith");
    transfer.Transfer(maxCollisionShapes, "maxCollisionShapes");
    transfer.Transfer(quality, "quality");
    transfer.Transfer(voxelSize, "voxelSize");
    transfer.Transfer(collisionMessages, "collisionMessages");
    transfer.Transfer(collidesWithDynamic, "collidesWithDynamic");
    transfer.Transfer(interiorCollisions, "interiorCollisions");
    transfer.Align();
    Clamp();
    if constexpr (requires { transfer.IsVersionAtMost(2); })
    {
        if (transfer.IsVersionAtMost(1))
        {
            // The oldest form kept three plain factors.
            float value = 0.0f;
            if (transfer.TransferIfPresent(value, "dampen"))
                dampen.SetScalar(value);
            if (transfer.TransferIfPresent(value, "bounce"))
                bounce.SetScalar(value);
            if (transfer.TransferIfPresent(value, "energyLossOnCollision"))
                energyLossOnCollision.SetScalar(value);
        }
        // World collision against 3D colliders once took the radius at a hundredth.
        if (transfer.IsVersionAtMost(2) && type == kCollisionWorld && collisionMode == kCollision3D)
            radiusScale = 0.01f;
    }
}
