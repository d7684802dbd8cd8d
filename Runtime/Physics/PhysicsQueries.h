#pragma once

// Ray casts and box overlaps against the kit scene with the engine's layer
// and trigger rules, and the engine's hit record. Every query first pushes
// pending transform changes into the scene. A ray that starts inside a shape
// does not hit it. Main thread only; RaycastAll's results live in the
// manager and are replaced by the next call.

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Modules/IRaycast.h"

class Collider;
class GameObject;

// The engine's hit record, also the managed hit's layout.

// 0 follows the "m_QueriesHitTriggers" setting, 1 ignores triggers, 2 hits them.
enum QueryTriggerInteraction : int32_t
{
    kQueryTriggerUseGlobal = 0,
    kQueryTriggerIgnore = 1,
    kQueryTriggerCollide = 2,
};

bool RaycastTest(const Ray& ray, float maxDistance, int32_t layerMask, int32_t triggerInteraction);
bool RaycastClosest(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t layerMask, int32_t triggerInteraction);
// Every hit in the order the kit reports them; empty without a manager.
const dynamic_array<RaycastHit>& RaycastAll(const Ray& ray, int32_t layerMask, int32_t triggerInteraction,
                                            float maxDistance);
// Each collider whose shape the box overlaps, once per shape.
void OverlapBoxCollect(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation,
                       int32_t layerMask, int32_t triggerInteraction, dynamic_array<Collider*>& collector);
// The GameObject of the hit collider's body, else of the collider; null without a collider.
GameObject* GetHitGameObject(const RaycastHit& hit);

// The engine's query filter: triggers (by the interaction), bodies that
// detect no collisions, ignored colliders and the layer mask.
class CastFilter : public physkit::QueryFilterCallback
{
public:
    CastFilter(physkit::QueryHitType hitType, int32_t layerMask, int32_t triggerInteraction);
    physkit::QueryHitType PreFilter(const physkit::FilterData& queryData, const physkit::Shape& shape,
                                    const physkit::Actor& actor, uint32_t& hitFlags) override;
    // A hit at distance 0 or less (the query starts on or inside the shape) is dropped.
    physkit::QueryHitType PostFilter(const physkit::FilterData& queryData, const physkit::QueryHit& hit) override;

private:
    physkit::QueryHitType m_HitType;
    uint32_t m_LayerMask;
    bool m_HitsTriggers = false;
};

// The engine's ray caster for cameras, mouse events and particles.
class PhysXRaycast final : public IRaycast
{
public:
    void CollideParticles(float step, const ParticleGroup4* groups, size_t groupCount, int32_t particleCount,
                          const ParticleCollisionParameters& parameters,
                          ParticleCollisionList& collisions, ParticleForceList& forces) override;
    void ApplyParticleForces(const ParticleForceList& forces) override;
    void TestParticleTriggers(ParticleGroup4* groups, size_t groupCount, Collider* const* colliders,
                              size_t colliderCount) override;
    bool Raycast(const Ray& ray, int32_t layerMask, int32_t triggerInteraction, RaycastHit& hit,
                 float maxDistance) override;
    void RaycastAll(const Ray& ray, int32_t layerMask, int32_t triggerInteraction, dynamic_array<RaycastHit>& hits,
                    float maxDistance) override;
    GameObject* GetHitGameObject(const RaycastHit& hit) override;
    GameObject* RaycastClosestGameObject(const Ray& ray, float distance, uint32_t layerMask) override;
};
