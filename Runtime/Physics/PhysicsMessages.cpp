/*
 * Defines the engine messages of 3D physics as global objects, each with its name, its options and
 * the type of its parameter, and tests whether a message's own bit is set in a 32-bit mask.
 */
#include "Runtime/Physics/PhysicsMessages.h"

#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Physics/Collider.h"

namespace
{
constexpr int32_t kMaskedScriptMessage = kMessageForScripts | kMessageInMessageMask;
}

RegisteredEngineMessage kTriggerEnterMessage("OnTriggerEnter", kMessageForScripts, &Collider::s_ClassTypeRecord);
RegisteredEngineMessage kTriggerExitMessage("OnTriggerExit", kMessageForScripts, &Collider::s_ClassTypeRecord);
RegisteredEngineMessage kTriggerStayMessage("OnTriggerStay", kMaskedScriptMessage, &Collider::s_ClassTypeRecord);
RegisteredEngineMessage kCollisionEnterMessage("OnCollisionEnter", kMaskedScriptMessage, &PlainType::Collision);
RegisteredEngineMessage kCollisionExitMessage("OnCollisionExit", kMaskedScriptMessage, &PlainType::Collision);
RegisteredEngineMessage kCollisionStayMessage("OnCollisionStay", kMaskedScriptMessage, &PlainType::Collision);
RegisteredEngineMessage kJointBreakMessage("OnJointBreak", kMessageForScripts, &PlainType::Float);
RegisteredEngineMessage kForceRecreateColliderMessage("ForceRecreateCollider", kMessageOptionNone, nullptr);
RegisteredEngineMessage kControllerColliderHitMessage("OnControllerColliderHit", kMessageForScripts, nullptr);

bool MaskHasMessage(uint32_t mask, const EngineMessage& message)
{
    // The index is checked before the shift, since shifting a 32-bit value by a negative count or
    // by 32 and more is undefined. A message without the mask option, such as OnTriggerEnter,
    // answers false whatever the mask holds.
    const int index = message.messageIndex;
    return message.HasOption(kMessageInMessageMask) && index >= 0 && index < 32 && (mask & (1u << index)) != 0;
}
