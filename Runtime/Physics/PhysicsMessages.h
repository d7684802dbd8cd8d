#pragma once

// The engine messages of 3D physics.

#include <cstdint>

#include "Runtime/Objects/EngineMessage.h"

// Parameter: the other Collider.
extern RegisteredEngineMessage kTriggerEnterMessage;
extern RegisteredEngineMessage kTriggerExitMessage;
extern RegisteredEngineMessage kTriggerStayMessage;
// Parameter: the collision record seen from its receiver; scripts get a Collision.
extern RegisteredEngineMessage kCollisionEnterMessage;
extern RegisteredEngineMessage kCollisionExitMessage;
extern RegisteredEngineMessage kCollisionStayMessage;
// Parameter: the joint's constraint force (float).
extern RegisteredEngineMessage kJointBreakMessage;
// Sent to a hierarchy whose colliders must rebuild their shapes.
extern RegisteredEngineMessage kForceRecreateColliderMessage;
extern RegisteredEngineMessage kControllerColliderHitMessage;

// Whether the message has its bit in the mask.
bool MaskHasMessage(uint32_t mask, const EngineMessage& message);
