#pragma once

// The manager's circular intrusive lists: a node lives in its owner, a head
// in the manager (a head links to itself while its list is empty).

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Object;
class Rigidbody;

template<typename Owner>
struct PhysicsListNode
{
    PhysicsListNode* previous = nullptr;
    PhysicsListNode* next = nullptr;
    Owner* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
    void MakeEmptyHead() { previous = next = this; }
    bool IsEmptyHead() const { return next == this; }
    void Unlink()
    {
        if (!IsLinked())
            return;
        previous->next = next;
        next->previous = previous;
        previous = next = nullptr;
    }
    // Appends node to the list this node heads, unlinking it first.
    void Append(PhysicsListNode& node)
    {
        node.Unlink();
        node.previous = previous;
        node.next = this;
        previous->next = &node;
        previous = &node;
    }
    // Unlinks every node of the list this node heads.
    void UnlinkAll()
    {
        while (IsLinked() && !IsEmptyHead())
            next->Unlink();
    }
};

// A body's pose at the last step, for interpolation between steps.
struct InterpolationRecord : PhysicsListNode<InterpolationRecord>
{
    Vector3f previousPosition = Vector3f::zero;
    Quaternionf previousRotation = Quaternionf::identity;
    Rigidbody* body = nullptr;
    // Set after a teleport: the next interpolation leaves the body where it is.
    int32_t skipThisFrame = 1;
};

// A problem found while building a collider's shape, logged at the next step.
struct DeferredPhysicsMessage : PhysicsListNode<DeferredPhysicsMessage>
{
    core::string message;
    Object* context = nullptr;
    bool isWarning = false;
};
