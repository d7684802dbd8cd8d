/*
 * Sends ray casts to the native physics and works out which body, transform or game object a hit
 * or collision belongs to. Each cast keeps a function-local static InternalCall built from a
 * managed signature, so it is set up on the first call and reused afterwards. Vectors go by
 * address, as the Vector3& in the signatures demands, and the integer answers of the yes-or-no
 * casts become bool.
 */
#include "Runtime/Export/Physics/Physics.h"

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Physics/Colliders.h"
#include "Runtime/Export/Physics/Rigidbody.h"

namespace FenraEngine
{
using orrery::InternalCall;

Rigidbody* RaycastHit::get_rigidbody() const
{
    return m_Collider != nullptr ? m_Collider->get_attachedRigidbody() : nullptr;
}

Transform* RaycastHit::get_transform() const
{
    // The body wins over the collider: when a child's collider is attached to a parent's body,
    // this gives the parent's transform.
    if (Rigidbody* body = get_rigidbody())
        return body->get_transform();
    return m_Collider != nullptr ? m_Collider->get_transform() : nullptr;
}

GameObject* Collision::get_gameObject() const
{
    // Uses the body stored in the record, whereas RaycastHit has to ask its collider for one.
    if (m_Rigidbody != nullptr)
        return m_Rigidbody->get_gameObject();
    return m_Collider != nullptr ? m_Collider->get_gameObject() : nullptr;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction interaction)
{
    static InternalCall<int32_t(const Vector3*, const Vector3*, float, int32_t, QueryTriggerInteraction)> s_Call(
        "FenraEngine.Physics::INTERNAL_CALL_Internal_RaycastTest(FenraEngine.Vector3&,FenraEngine.Vector3&,"
        "System.Single,System.Int32,FenraEngine.QueryTriggerInteraction)");
    return s_Call(&origin, &direction, maxDistance, layerMask, interaction) != 0;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction interaction)
{
    static InternalCall<int32_t(const Vector3*, const Vector3*, RaycastHit*, float, int32_t, QueryTriggerInteraction)>
        s_Call("FenraEngine.Physics::INTERNAL_CALL_Internal_Raycast(FenraEngine.Vector3&,FenraEngine.Vector3&,"
               "FenraEngine.RaycastHit&,System.Single,System.Int32,FenraEngine.QueryTriggerInteraction)");
    // The hit pointer is passed on as given, and the native side writes through it by layout, not
    // by member name.
    return s_Call(&origin, &direction, hit, maxDistance, layerMask, interaction) != 0;
}

orrery::ArrayOf<RaycastHit>* Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int32_t layerMask, QueryTriggerInteraction interaction)
{
    static InternalCall<orrery::ArrayOf<RaycastHit>*(const Vector3*, const Vector3*, float, int32_t,
                                                     QueryTriggerInteraction)>
        s_Call("FenraEngine.Physics::INTERNAL_CALL_RaycastAll(FenraEngine.Vector3&,FenraEngine.Vector3&,"
               "System.Single,System.Int32,FenraEngine.QueryTriggerInteraction)");
    // The native array is returned as it comes, so a null would reach the caller too.
    return s_Call(&origin, &direction, maxDistance, layerMask, interaction);
}
}
