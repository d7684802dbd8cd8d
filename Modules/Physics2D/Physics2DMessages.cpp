/*
 * Defines the global message objects of 2D physics, each tying a message name to its delivery
 * options and the type of its argument.
 */
#include "Modules/Physics2D/Physics2DMessages.h"

#include "Modules/Physics2D/Public/Collider2D.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PlainTypes.h"

namespace
{
// Shared by the three collision messages. The trigger messages below leave out
// kMessageInMessageMask.
constexpr int32_t kCollisionMessageOptions = kMessageForScripts | kMessageInMessageMask;
}

RegisteredEngineMessage kCollisionEnter2DMessage("OnCollisionEnter2D", kCollisionMessageOptions, &PlainType::Collision2D);
RegisteredEngineMessage kCollisionExit2DMessage("OnCollisionExit2D", kCollisionMessageOptions, &PlainType::Collision2D);
RegisteredEngineMessage kCollisionStay2DMessage("OnCollisionStay2D", kCollisionMessageOptions, &PlainType::Collision2D);
// Trigger messages declare a collider as their argument, where the collision ones declare a
// Collision2D.
RegisteredEngineMessage kTriggerEnter2DMessage("OnTriggerEnter2D", kMessageForScripts, &Collider2D::s_ClassTypeRecord);
RegisteredEngineMessage kTriggerExit2DMessage("OnTriggerExit2D", kMessageForScripts, &Collider2D::s_ClassTypeRecord);
RegisteredEngineMessage kTriggerStay2DMessage("OnTriggerStay2D", kMessageForScripts, &Collider2D::s_ClassTypeRecord);
RegisteredEngineMessage kJointBreak2DMessage("OnJointBreak2D", kMessageForScripts, &Behaviour::s_ClassTypeRecord);
// From here on the messages lack kMessageForScripts.
RegisteredEngineMessage kSetPolygon2DMessage("OnSetPolygon2D", kMessageOptionNone, &PlainType::Polygon2D);
// A null type: this message and the next declare no argument.
RegisteredEngineMessage kCompositeColliderAddedMessage("OnCompositeColliderAdded", kMessageOptionNone, nullptr);
RegisteredEngineMessage kCompositeColliderRemovedMessage("OnCompositeColliderRemoved", kMessageOptionNone, nullptr);
