// The module interface's query slots. The 2D queries answer them; until they
// are built every slot gives its empty result.

#include "Modules/Physics2D/PhysicsManager2D.h"

bool PhysicsManager2D::GetRayIntersection(const Ray&, float, int32_t, RaycastHit2D&)
{
    return false;
}

GameObject* PhysicsManager2D::GetRayIntersectionGameObject(const RaycastHit2D&)
{
    return nullptr;
}

void PhysicsManager2D::QueryParticleCollisions(const ParticleCollisionQuery2D&, ParticleCollisionList&,
                                               ParticleForceList&)
{
}

void PhysicsManager2D::TestParticleTriggers(ParticleTriggerQuery2D&) {}
