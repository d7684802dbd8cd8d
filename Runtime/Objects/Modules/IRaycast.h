#pragma once

// The 3D physics ray caster as the engine core reaches it (GetIRaycast in
// Runtime/Objects/ModuleInterfaces.h); null while no 3D physics is registered.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Modules/ParticleModuleLists.h"

class Collider;
class GameObject;
struct Ray;

// A ray cast's hit, also the layout of the managed hit.
struct RaycastHit
{
    Vector3f point = Vector3f::zero;
    Vector3f normal = Vector3f::zero;
    // The source triangle of a mesh hit, 0xFFFFFFFF for other shapes.
    uint32_t faceID = 0xFFFFFFFFu;
    float distance = 0.0f;
    float u = 0.0f, v = 0.0f;
    Collider* collider = nullptr;
};
static_assert(sizeof(RaycastHit) == 48);

// Four particles side by side: each segment from start to end with its radius.
struct ParticleGroup4
{
    float startX[4], startY[4], startZ[4];
    float endX[4], endY[4], endZ[4];
    float radius[4];
    // CollideParticles: the particle of each entry.
    int32_t particleIndex[4];
    // TestParticleTriggers: 1 when the entry touches a collider, else 0.
    int32_t touching[4];
};

// What CollideParticles is asked.
struct ParticleCollisionParameters
{
    int32_t layerMask = -1;
    int32_t maximumCandidates = 0;
    float colliderForce = 0.0f;
    bool collideWithDynamicColliders = true;
    bool multiplyForceByParticleSize = false;
    bool multiplyForceByParticleSpeed = false;
    bool multiplyForceByCollisionAngle = false;
};

class IRaycast
{
public:
    virtual ~IRaycast() = default;

    // Sweeps the particles (those of an index below particleCount) against the
    // colliders near them; appends a record per hit and, for bodies that a
    // collider force pushes, a force.
    virtual void CollideParticles(float step, const ParticleGroup4* groups, size_t groupCount, int32_t particleCount,
                                  const ParticleCollisionParameters& parameters,
                                  ParticleCollisionList& collisions, ParticleForceList& forces) = 0;
    // On the main thread after the particle update.
    virtual void ApplyParticleForces(const ParticleForceList& forces) = 0;
    // Sets each entry's touching flag against the colliders.
    virtual void TestParticleTriggers(ParticleGroup4* groups, size_t groupCount, Collider* const* colliders,
                                      size_t colliderCount) = 0;
    // The nearest hit on the mask's layers within maxDistance (triggerInteraction:
    // 0 the global setting, 1 ignore triggers, 2 hit them); false without one.
    virtual bool Raycast(const Ray& ray, int32_t layerMask, int32_t triggerInteraction, RaycastHit& hit,
                         float maxDistance) = 0;
    // Every hit, appended to the caller's array (no other allocation once it has room).
    virtual void RaycastAll(const Ray& ray, int32_t layerMask, int32_t triggerInteraction,
                            dynamic_array<RaycastHit>& hits, float maxDistance) = 0;
    // The game object of the hit collider's body, or of the collider without one; null without a collider.
    virtual GameObject* GetHitGameObject(const RaycastHit& hit) = 0;
    // The game object of the closest hit along the ray (direction normalised)
    // within the distance on the layers of the mask, or null.
    virtual GameObject* RaycastClosestGameObject(const Ray& ray, float distance, uint32_t layerMask) = 0;
};
