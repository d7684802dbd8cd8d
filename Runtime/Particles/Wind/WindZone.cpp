/*
 * Keeps the wind zones in a list and sums the force they exert on a box. AddToManager links a
 * zone's own node into a circular list whose head lives in the manager, so adding a zone allocates
 * nothing. ComputeWindForce walks that list and adds up what ComputeForce gives for the zones of
 * the requested mode. The manager exists between the runtime's initialisation and cleanup.
 */
#include "Runtime/Particles/Wind/WindZone.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
WindManager* s_WindManager = nullptr;

void CreateWindManager(void*)
{
    if (s_WindManager == nullptr)
        s_WindManager = FENRA_NEW_ALIGNED(WindManager, kMemWind, 16)();
}

void DestroyWindManager(void*)
{
    if (s_WindManager == nullptr)
        return;
    WindZoneNode& head = s_WindManager->GetHead();
    // The nodes belong to the zones, which may outlive the manager; left linked, they would point
    // at a head in freed memory.
    while (head.IsInList())
        head.next->Unlink();
    FENRA_DELETE(s_WindManager, kMemWind);
    s_WindManager = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_WindManagerRegistration(&CreateWindManager, &DestroyWindManager, 0);

// The wind module has nothing to set up: its callbacks stand in the lists as placeholders.
void WindModuleInitialize() {}
void WindModuleBindings() {}
void WindModuleCleanup() {}
}

WindManager* GetWindManagerPtr()
{
    return s_WindManager;
}

void WindZone::AddToManager()
{
    WindManager* manager = GetWindManagerPtr();
    // Linking a node twice would break the ring, so a second call changes nothing.
    if (manager == nullptr || m_Node.IsInList())
        return;
    WindZoneNode& head = manager->GetHead();
    // Appends before the head, at the end of the ring. The old last node is still needed through
    // head.previous, so that pointer changes last.
    m_Node.previous = head.previous;
    m_Node.next = &head;
    head.previous->next = &m_Node;
    head.previous = &m_Node;
}

bool WindZone::ComputeForce(const AABB& bounds, Vector3f& direction, float& strength) const
{
    if (transform == nullptr)
        return false;
    const Vector3f p = transform->GetPosition();
    if (mode == kDirectional)
    {
        direction = UnitOrZero(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
        strength = mainStrength;
        return true;
    }
    float d2 = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        // The distance outside the box along one axis, 0 within it: centre 0, extent 2 and
        // position 5 give 3.
        const float outside = std::max(std::abs(p[axis] - bounds.m_Center[axis]) - bounds.m_Extent[axis], 0.0f);
        d2 += outside * outside;
    }
    // Written as a negated test so that NaN fails too, as with a zero radius inside the box. In
    // range the strength is full, whatever the distance.
    if (!(1.0f - d2 / (radius * radius) > 0.0f))
        return false;
    // Towards a quarter of the box's height above its centre; a zone on that point blows nowhere.
    direction = UnitOrZero(Vector3f(bounds.m_Center.x - p.x, bounds.m_Center.y + 0.5f * bounds.m_Extent.y - p.y,
                                          bounds.m_Center.z - p.z));
    strength = mainStrength;
    return true;
}

size_t WindManager::CountZones() const
{
    size_t count = 0;
    ForEachZone([&count](const WindZone&) { ++count; });
    return count;
}

Vector3f WindManager::ComputeWindForce(const AABB& bounds, int32_t mode) const
{
    Vector3f sum = Vector3f::zero;
    ForEachZone([&](const WindZone& zone) {
        Vector3f direction;
        float strength = 0.0f;
        // Forces add as vectors, so opposing zones can cancel out.
        if (zone.mode == mode && zone.ComputeForce(bounds, direction, strength))
            sum += direction * strength;
    });
    return sum;
}

void RegisterModule_Wind()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&WindModuleInitialize);
    callbacks.bindings.Register(&WindModuleBindings);
    callbacks.cleanup.Register(&WindModuleCleanup);
}
