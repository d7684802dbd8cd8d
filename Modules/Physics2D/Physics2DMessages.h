#pragma once

// The engine messages that 2D physics sends, and those it handles that the
// object system does not define.

#include "Runtime/Objects/EngineMessage.h"

// Collision messages: parameter a queued contact pair entry (ContactPairRecord)
// seen from its receiver; scripts get it as a Collision2D.
extern RegisteredEngineMessage kCollisionEnter2DMessage;
extern RegisteredEngineMessage kCollisionExit2DMessage;
extern RegisteredEngineMessage kCollisionStay2DMessage;
// Trigger messages: parameter the other Collider2D.
extern RegisteredEngineMessage kTriggerEnter2DMessage;
extern RegisteredEngineMessage kTriggerExit2DMessage;
extern RegisteredEngineMessage kTriggerStay2DMessage;
// A 2D joint broke; parameter the joint component.
extern RegisteredEngineMessage kJointBreak2DMessage;
// A polygon was set on the GameObject; parameter the Polygon2D.
extern RegisteredEngineMessage kSetPolygon2DMessage;
extern RegisteredEngineMessage kCompositeColliderAddedMessage;
extern RegisteredEngineMessage kCompositeColliderRemovedMessage;
