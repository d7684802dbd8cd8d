#pragma once

// The settings of particle collisions with up to six planes or with the
// colliders of the 3D or 2D physics world: bounce, dampening, lifetime loss,
// kill speeds, the collision radius, collider forces and the quality of
// world queries. The collision pass itself is still to come; until then an
// enabled module lets particles pass through.

#include <algorithm>
#include <cstdint>

#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Serialization/BitField.h"
#include "Runtime/Serialization/PPtr.h"

class Transform;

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

    CollisionModule() { Reset(); }
    // Every setting to its default; the plane references stay.
    void Reset();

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
    void Clamp();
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
