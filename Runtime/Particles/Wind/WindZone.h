#pragma once

// The wind zones of the running scenes: each blows along its transform's
// forward axis everywhere (directional) or outward from its position inside
// a radius (spherical). The wind manager keeps the active zones in entry
// order for the clients that ask what wind acts on a box: the tree wind once
// per frame and the particle external forces once per step.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"

class Transform;

// The unit vector along v, or zero for a zero vector.
inline Vector3f UnitOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f::zero;
}
class WindZone;

// One node of the manager's circular list; the head's zone is null.
struct WindZoneNode
{
    WindZoneNode* previous = this;
    WindZoneNode* next = this;
    WindZone* zone = nullptr;

    bool IsInList() const { return next != this; }
    void Unlink()
    {
        previous->next = next;
        next->previous = previous;
        previous = next = this;
    }
};

class WindZone
{
public:
    enum Mode : int32_t
    {
        kDirectional = 0,
        kSpherical = 1,
    };

    WindZone() { m_Node.zone = this; }
    ~WindZone() { RemoveFromManager(); }
    WindZone(const WindZone&) = delete;
    WindZone& operator=(const WindZone&) = delete;

    // The zone's owner enters and leaves the manager's list.
    void AddToManager();
    void RemoveFromManager() { m_Node.Unlink(); }

    // The wind of this zone on the box: false when it does not reach it.
    bool ComputeForce(const AABB& bounds, Vector3f& direction, float& strength) const;

    // Gives the zone's world position and forward axis; a zone without one reaches nothing.
    Transform* transform = nullptr;
    int32_t mode = kDirectional;
    float radius = 20.0f;
    float mainStrength = 1.0f;
    float pulseMagnitude = 0.5f;
    float pulseFrequency = 0.01f;

private:
    friend class WindManager;
    WindZoneNode m_Node;
};

class WindManager
{
public:
    // The sum of direction × strength over the zones of that mode that reach the box.
    Vector3f ComputeWindForce(const AABB& bounds, int32_t mode) const;

    // Visits the zones in entry order.
    template<typename Function>
    void ForEachZone(Function&& function) const
    {
        for (const WindZoneNode* node = m_Head.next; node != &m_Head; node = node->next)
            function(*node->zone);
    }
    size_t CountZones() const;

    WindZoneNode& GetHead() { return m_Head; }

private:
    WindZoneNode m_Head;
};

// The list of the running scenes' zones; null before the runtime initialises and after its cleanup.
WindManager* GetWindManagerPtr();
