/*
 * Decides which particles touch the referenced colliders and turns the answer into kills and event
 * lists. Update packs the particles and their motion over the step into groups of four, passes
 * them to the 3D and 2D physics interfaces as far as each has colliders, and merges both answers
 * into one flag per particle. Comparing that flag with the one stored at the previous step tells
 * entering from leaving. A kill only raises the particle's age, so the indices in the lists stay
 * valid throughout the loop.
 */
#include "Runtime/Particles/Modules/TriggerModule.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IPhysics2D.h"
#include "Runtime/Objects/Modules/IRaycast.h"
#include "Runtime/Particles/Modules/ParticleMotionBlocks2D.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleUpdateContext.h"
#include "Runtime/Physics/Collider.h"

namespace
{
// The first 3D and the first 2D collider of the referenced component's game object, each where present.
void CollectColliders(const PPtr<Component>& reference, dynamic_array<Collider*>& colliders3D,
                      dynamic_array<Component*>& colliders2D)
{
    // The class is checked before the static_cast below, which checks nothing itself.
    Object* object = Object::FindLiveObject(reference.GetInstanceID());
    if (object == nullptr || !object->IsDerivedFrom(Component::s_ClassTypeRecord))
        return;
    const GameObject* gameObject = static_cast<Component*>(object)->GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // The 2D module may be absent: its class is looked up by name.
    const ClassTypeRecord* collider2D = GetClassTypeRegistry().FindByName("Collider2D");
    // The search stops at the first collider of either kind in component order, so a reference
    // adds at most one entry, to one of the two lists.
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* component = gameObject->GetComponentAtIndex(i);
        if (component == nullptr)
            continue;
        if (component->IsDerivedFrom(Collider::s_ClassTypeRecord))
        {
            colliders3D.push_back(static_cast<Collider*>(component));
            return;
        }
        if (collider2D != nullptr && component->IsDerivedFrom(*collider2D))
        {
            colliders2D.push_back(component);
            return;
        }
    }
}

// Removes nothing itself: the arrays keep their length and order, so callers can go on by index.
void KillParticle(ParticleArrays& particles, size_t i)
{
    // Just past the end of life, so the next ageing removes it even when it never ages.
    particles.agePercent[i] = kParticleMaxAgePercent;
}
}

void TriggerModule::Update(const ParticleUpdateContext& context, size_t first, float dt) const
{
    ParticleArrays& particles = *context.particles;
    // Cleared ahead of the early returns, so a step with nothing to test leaves no old inside or
    // outside entries. Enter and exit events are appended to whatever their lists hold.
    particles.triggerEvents[kTriggerEventInside].clear();
    particles.triggerEvents[kTriggerEventOutside].clear();
    const size_t count = particles.GetCount();
    if (first >= count)
        return;
    if (inside == kTriggerIgnore && outside == kTriggerIgnore && enter == kTriggerIgnore && exit == kTriggerIgnore)
        return;
    // triggerInside is read and written below only when this is true.
    const bool keepsState = KeepsTriggerState();
    particles.SetKeepsTriggerState(keepsState);

    dynamic_array<Collider*> colliders3D(kMemTempJobAlloc);
    dynamic_array<Component*> colliders2D(kMemTempJobAlloc);
    for (const PPtr<Component>& reference : collisionShapes)
        CollectColliders(reference, colliders3D, colliders2D);
    // A null interface stands for no colliders of that kind or no module to ask. If colliders
    // exist but their module does not, the particles simply count as not touching them.
    IRaycast* raycast = colliders3D.empty() ? nullptr : GetIRaycast();
    IPhysics2D* physics2D = colliders2D.empty() ? nullptr : GetIPhysics2D();
    if (colliders3D.empty() && colliders2D.empty())
    {
        // Nothing to be inside of: every particle inside at the last step has left.
        if (keepsState)
        {
            // Runs over all particles, not just those from first, and applies the exit action
            // alone; the outside action does not fire without colliders.
            for (size_t i = 0; i < count; ++i)
            {
                if (particles.triggerInside[i] == 0)
                    continue;
                if (exit == kTriggerCallback)
                    particles.triggerEvents[kTriggerEventExit].push_back(uint32_t(i));
                else if (exit == kTriggerKill)
                    KillParticle(particles, i);
                particles.triggerInside[i] = 0;
            }
        }
        return;
    }

    const size_t queried = count - first;
    // Rounds up: 5 particles need 2 groups, the second with one real lane and three spare ones.
    const size_t groupCount = (queried + 3) / 4;
    const bool local = context.settings->moveWithTransform != kSimulationSpaceWorld;
    const Matrix4x4f& toWorld = context.state->renderMatrix;
    const ParticleTriple& sizes = particles.hasSize ? particles.size : particles.startSize;
    dynamic_array<ParticleGroup4> groups(kMemTempJobAlloc);
    groups.resize_uninitialized(groupCount);
    for (size_t g = 0; g < groupCount; ++g)
    {
        ParticleGroup4& group = groups[g];
        for (int lane = 0; lane < 4; ++lane)
        {
            const size_t slot = g * 4 + size_t(lane);
            // Spare lanes repeat the group's first particle, marked past the end.
            const size_t i = first + (slot < queried ? slot : g * 4);
            Vector3f position = particles.position.Get(i);
            // Rebuilds where the particle was before the step from its total velocity, so the
            // query receives a path and not just a point.
            Vector3f previous = position - (particles.velocity.Get(i) + particles.animatedVelocity.Get(i)) * dt;
            if (local)
            {
                // Both ends go through the same matrix, so movement of the system itself during
                // the step does not lengthen the path.
                position = toWorld.MultiplyPoint3(position);
                previous = toWorld.MultiplyPoint3(previous);
            }
            const float size = particles.has3DSize ? std::max({sizes.x[i], sizes.y[i], sizes.z[i]}) : sizes.x[i];
            group.startX[lane] = previous.x;
            group.startY[lane] = previous.y;
            group.startZ[lane] = previous.z;
            group.endX[lane] = position.x;
            group.endY[lane] = position.y;
            group.endZ[lane] = position.z;
            // Half the size, by the largest axis when sizes are 3D: sizes 1, 2 and 1 with a scale
            // of 1 give radius 1.
            group.radius[lane] = radiusScale * 0.5f * size;
            group.particleIndex[lane] = slot < queried ? int32_t(i) : int32_t(count);
            group.touching[lane] = 0;
        }
    }
    dynamic_array<uint8_t> touching(kMemTempJobAlloc);
    // Sized by real particles, so results in spare lanes are never read. Slot 6 maps to group 1,
    // lane 2.
    touching.resize_fill(queried, 0);
    if (raycast != nullptr)
    {
        raycast->TestParticleTriggers(groups.data(), groupCount, colliders3D.data(), colliders3D.size());
        for (size_t slot = 0; slot < queried; ++slot)
            touching[slot] |= groups[slot / 4].touching[slot % 4] != 0 ? 1 : 0;
    }
    if (physics2D != nullptr)
    {
        dynamic_array<ParticleTriggerBlock2D> blocks(kMemTempJobAlloc);
        blocks.resize_uninitialized(groupCount);
        for (size_t g = 0; g < groupCount; ++g)
        {
            CopyGroupMotion(groups[g], blocks[g]);
            // The blocks start as uninitialised memory, so a lane the query does not write would
            // otherwise hold garbage.
            for (int lane = 0; lane < 4; ++lane)
                blocks[g].results[lane] = 0;
        }
        ParticleTriggerQuery2D query;
        query.blocks = blocks.data();
        query.blockCount = int32_t(groupCount);
        query.colliders = colliders2D.data();
        query.colliderCount = int32_t(colliders2D.size());
        physics2D->TestParticleTriggers(query);
        for (size_t slot = 0; slot < queried; ++slot)
            touching[slot] |= blocks[slot / 4].results[slot % 4] != 0 ? 1 : 0;
    }

    for (size_t slot = 0; slot < queried; ++slot)
    {
        const size_t i = first + slot;
        const bool in = touching[slot] != 0;
        // False for all particles when no state is kept. That does no harm, since the enter and
        // exit actions that depend on it also make KeepsTriggerState return true.
        const bool wasIn = keepsState && particles.triggerInside[i] != 0;
        if (in && inside == kTriggerCallback)
            particles.triggerEvents[kTriggerEventInside].push_back(uint32_t(i));
        if (!in && outside == kTriggerCallback)
            particles.triggerEvents[kTriggerEventOutside].push_back(uint32_t(i));
        if (in && !wasIn && enter == kTriggerCallback)
            particles.triggerEvents[kTriggerEventEnter].push_back(uint32_t(i));
        if (!in && wasIn && exit == kTriggerCallback)
            particles.triggerEvents[kTriggerEventExit].push_back(uint32_t(i));
        if (!in && wasIn && exit == kTriggerKill)
            KillParticle(particles, i);
        // Stored after the enter and exit tests, which need the previous value.
        if (keepsState)
            particles.triggerInside[i] = in ? 1u : 0u;
        // Killing on enter needs no history, because a particle found inside must have entered.
        // This is why KeepsTriggerState leaves that case out.
        if (in && (inside == kTriggerKill || enter == kTriggerKill))
            KillParticle(particles, i);
        if (!in && outside == kTriggerKill)
            KillParticle(particles, i);
    }
}
