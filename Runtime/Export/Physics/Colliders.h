#pragma once

// FenraEngine.Collider and its box and sphere kinds as scripts use them: the
// enabled and trigger switches, the world bounds, the attached body, the
// box's centre and size and the sphere's radius and centre. Every member is
// an internal call answered by the native collider.

#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
class Rigidbody;

class Collider : public Component
{
public:
    bool get_enabled();
    void set_enabled(bool enabled);
    bool get_isTrigger();
    void set_isTrigger(bool isTrigger);
    Bounds get_bounds();
    Rigidbody* get_attachedRigidbody();
};

class BoxCollider : public Collider
{
public:
    Vector3 get_center();
    void set_center(Vector3 centre);
    Vector3 get_size();
    void set_size(Vector3 size);
};

class SphereCollider : public Collider
{
public:
    float get_radius();
    void set_radius(float radius);
    Vector3 get_center();
    void set_center(Vector3 centre);
};

class MeshCollider : public Collider
{
};
}
