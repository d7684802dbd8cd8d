#pragma once

// The manager's circular intrusive lists: a node lives in its owner, a head
// in the manager.

#include "Runtime/Core/Containers/IntrusiveListNode.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Object;
class Rigidbody;

template<typename Owner>
using PhysicsListNode = IntrusiveListNode<Owner>;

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
