#include "Runtime/Particles/Modules/CollisionModule.h"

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
    voxelSize = ClampAtLeast0001(voxelSize);
}
