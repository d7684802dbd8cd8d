#pragma once

// The 2D physics module's interface as the engine core reaches it
// (GetIPhysics2D in Runtime/Objects/ModuleInterfaces.h); null while the
// module is not loaded. The manager implements it.

#include <cstdint>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/Modules/ParticleModuleLists.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct Ray;
class Collider2D;
class GameObject;
class Object;
struct ContactPairRecord;
struct ParticleCollisionQuery2D;
struct ParticleTriggerQuery2D;

// One hit of a 2D ray or shape query.
struct RaycastHit2D
{
    Vector2f centroid{0.0f, 0.0f};
    Vector2f point{0.0f, 0.0f};
    Vector2f normal{0.0f, 0.0f};
    float distance = 0.0f;
    float fraction = 0.0f;
    Collider2D* m_Collider = nullptr;
};

class IPhysics2D
{
public:
    IPhysics2D() = default;
    IPhysics2D(const IPhysics2D&) = delete;
    IPhysics2D& operator=(const IPhysics2D&) = delete;
    virtual ~IPhysics2D() = default;

    // Simulate with the fixed delta time, when the settings simulate automatically.
    virtual void SimulateFixedStep() = 0;
    virtual void InterpolateBodies() = 0;
    // The script collision object of a queued collision entry, seen from its receiver; null without the managed class.
    virtual ScriptingObjectPtr CreateCollision2DObject(const ContactPairRecord& entry) = 0;
    // The first hit of a 3D ray against the 2D colliders.
    virtual bool GetRayIntersection(const Ray& ray, float distance, int32_t layerMask, RaycastHit2D& hit) = 0;
    // The hit collider's attached rigid body's GameObject, else the collider's; null without a collider.
    virtual GameObject* GetRayIntersectionGameObject(const RaycastHit2D& hit) = 0;
    virtual void QueryParticleCollisions(const ParticleCollisionQuery2D& query, ParticleCollisionList& collisions,
                                         ParticleForceList& forces) = 0;
    virtual void TestParticleTriggers(ParticleTriggerQuery2D& query) = 0;
    // Adds each record's force at its point to its rigid body's dynamic solver body, waking it.
    virtual void ApplyParticleForces(const ParticleForceList& forces) = 0;
    virtual Vector2f GetRigidbodyVelocity(const Object& rigidbody) = 0;
    virtual bool IsRigidbodyKinematic(const Object& rigidbody) = 0;
    // SyncTransforms when the settings sync automatically.
    virtual void AutoSyncTransforms() = 0;
    virtual void SetAutoSyncTransforms(bool enabled) = 0;
    virtual bool GetAutoSyncTransforms() = 0;
    virtual void EmptyHook() = 0;
};
