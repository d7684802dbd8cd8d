// The module interface's query slots, answered by the 2D queries.

#include "Modules/Physics2D/Physics2DQueries.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Public/Collider2D.h"
#include "Modules/Physics2D/Public/Rigidbody2D.h"
#include "Runtime/Math/Ray.h"

// Collects the hits in a temporary list and copies out the first entry, so hit keeps its old
// contents when false is returned.
bool PhysicsManager2D::GetRayIntersection(const Ray& ray, float distance, int32_t layerMask, RaycastHit2D& hit)
{
    RaycastHit2DList hits(kMemTempAlloc);
    if (m_Query.GetRayIntersectionAll(ray.m_Origin, ray.m_Direction, distance, layerMask, hits) == 0)
        return false;
    hit = hits[0];
    return true;
}

// An attached rigidbody takes precedence: a collider on a different object from its body yields
// the body's object, and its own object is the fallback.
GameObject* PhysicsManager2D::GetRayIntersectionGameObject(const RaycastHit2D& hit)
{
    // Tested first because both later steps go through the collider.
    if (hit.m_Collider == nullptr)
        return nullptr;
    if (Rigidbody2D* body = hit.m_Collider->GetAttachedRigidbody(false))
        return body->GetGameObjectPtr();
    return hit.m_Collider->GetGameObjectPtr();
}

void PhysicsManager2D::QueryParticleCollisions(const ParticleCollisionQuery2D& query, ParticleCollisionList& collisions,
                                               ParticleForceList& forces)
{
    m_Query.QueryParticleCollisions(query, collisions, forces);
}

void PhysicsManager2D::TestParticleTriggers(ParticleTriggerQuery2D& query)
{
    m_Query.TestParticleTriggers(query);
}
