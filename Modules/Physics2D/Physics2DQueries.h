#pragma once

// Questions scripts, the camera and the particle system ask the 2D world:
// which colliders a ray or a moving circle hits, which contain a point, which
// a 3D ray meets at their depth, and where particles hit colliders. Every
// entry point gives its empty result while the world is empty; the script and
// camera ones first push moved Transforms into the world. Main thread only.

#include <cstdint>

#include "Runtime/Objects/Modules/IPhysics2D.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Collider2D;
class Component;
class b2Fixture2D;

// Which colliders a query reports; every query works on a normalised copy.
struct ContactFilter2D
{
    bool m_UseTriggers = false;
    bool m_UseLayerMask = false;
    bool m_UseDepth = false;
    bool m_UseOutsideDepth = false;
    bool m_UseNormalAngle = false;
    bool m_UseOutsideNormalAngle = false;
    int32_t m_LayerMask = -1;
    float m_MinDepth = 0.0f;
    float m_MaxDepth = 0.0f;
    // Degrees.
    float m_MinNormalAngle = 0.0f;
    float m_MaxNormalAngle = 0.0f;

    // Infinite depths become the float range, angles are held to [0, 359.9999]; ranges run upwards.
    void Normalize();
    // Triggers, layer and depth.
    bool AcceptsFixture(const b2Fixture2D& fixture) const;
    bool AcceptsNormal(const Vector2f& normal) const;
};

using RaycastHit2DList = dynamic_array<RaycastHit2D>;

// Four particles of the particle system moving through a step, one value
// per particle in each field.
struct ParticleBlockMotion2D
{
    int32_t indices[4];
    float startX[4], startY[4], startZ[4];
    float endX[4], endY[4], endZ[4];
};

struct ParticleBlock2D : ParticleBlockMotion2D
{
    float radii[4];
};

struct ParticleCollisionQuery2D
{
    // The particle step.
    float deltaTime = 0.0f;
    const ParticleBlock2D* blocks = nullptr;
    int32_t blockCount = 0;
    // Particles of the last block at or past this count are padding.
    int32_t particleCount = 0;
    int32_t collidesWith = -1;
    int32_t maxCollisionShapes = 0;
    float colliderForce = 0.0f;
    bool collidesWithDynamic = true;
    bool multiplyColliderForceByParticleSize = false;
    bool multiplyColliderForceByParticleSpeed = false;
    bool multiplyColliderForceByCollisionAngle = false;
};

struct ParticleTriggerBlock2D : ParticleBlockMotion2D
{
    // Set to 1 for a particle inside or passing through a collider.
    int32_t results[4];
};

struct ParticleTriggerQuery2D
{
    ParticleTriggerBlock2D* blocks = nullptr;
    int32_t blockCount = 0;
    // The colliders to test (components that are not 2D colliders are skipped).
    Component* const* colliders = nullptr;
    int32_t colliderCount = 0;
};

// The queries' home, embedded in the 2D physics manager (GetPhysicsQuery2D);
// it keeps no state between calls.
class PhysicsQuery2D
{
public:
    // Distances of +infinity are taken as 100000 and the fractions returned scaled back by it.
    static constexpr float kInfiniteCastDistance = 100000.0f;

    // The nearest hits along the ray, at most limit of them, one per collider.
    int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, const ContactFilter2D& filter,
                RaycastHit2D* results, int limit) const;
    int RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, const ContactFilter2D& filter,
                   RaycastHit2DList& results) const;
    // A circle of the radius swept along the direction; none for a radius of at most 1e-4 or non-finite input.
    int CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance,
                   const ContactFilter2D& filter, RaycastHit2D* results, int limit) const;
    // Colliders the 3D ray meets at their own depth, in the ray's order.
    int GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, int32_t layerMask,
                              RaycastHit2DList& results) const;
    // The collider with the lowest Transform z containing the point, or null.
    Collider2D* OverlapPoint(const Vector2f& point, const ContactFilter2D& filter) const;
    // The colliders containing the point, lowest Transform z first.
    int OverlapPointAll(const Vector2f& point, const ContactFilter2D& filter,
                        dynamic_array<Collider2D*>& results) const;

    void QueryParticleCollisions(const ParticleCollisionQuery2D& query, ParticleCollisionList& collisions,
                                 ParticleForceList& forces) const;
    void TestParticleTriggers(ParticleTriggerQuery2D& query) const;
};
