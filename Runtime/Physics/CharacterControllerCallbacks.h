#pragma once

// The engine's single answer to the kit's character controllers: whether two
// controllers may collide (their owners' layers and shapes' filter words) and
// the record of the hits of a move on GameObjects that handle
// "OnControllerColliderHit". A controller's user data is its owner component.
// No component of this build makes controllers; the answers wait for one.

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector3.h"

class Object;

class ControllerFilterCallback final : public physkit::ControllerFilterCallback
{
public:
    bool Filter(const physkit::Controller& first, const physkit::Controller& second) override;
};

class ControllerHitReport final : public physkit::UserControllerHitReport
{
public:
    struct Hit
    {
        // The hit shape's Collider, or the other controller's owner component.
        Object* other = nullptr;
        Vector3f point = Vector3f::zero;
        Vector3f normal = Vector3f::zero;
        Vector3f moveDirection = Vector3f::zero;
        float moveLength = 0.0f;
    };
    static_assert(sizeof(Hit) == 48);

    void OnShapeHit(const physkit::ControllerShapeHit& hit) override;
    void OnControllerHit(const physkit::ControllersHit& hit) override;
    void OnObstacleHit(const physkit::ControllerObstacleHit&) override {}

    const dynamic_array<Hit>& GetHits() const { return m_Hits; }
    void Clear() { m_Hits.clear(); }

private:
    void Record(const physkit::ControllerHit& hit, Object* other);

    dynamic_array<Hit> m_Hits;
};

ControllerFilterCallback& GetControllerFilterCallback();
ControllerHitReport& GetControllerHitReport();
