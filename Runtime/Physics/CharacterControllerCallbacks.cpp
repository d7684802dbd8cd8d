/*
 * Answers two questions for the kit's controllers: whether a pair may collide, and what a move ran
 * into. Filter refuses a pair when either the owners' layers or the filter words of their first
 * shapes rule it out. Both hit callbacks that do work funnel into Record, which appends to a list
 * that grows until Clear is called. The getters hand out one shared instance of each object.
 */
#include "Runtime/Physics/CharacterControllerCallbacks.h"

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/ColliderFilterData.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsMessages.h"

namespace
{
const GameObject* OwnerGameObject(const physkit::Controller& controller)
{
    const auto* owner = static_cast<const Component*>(controller.userData);
    return owner != nullptr ? owner->GetGameObjectPtr() : nullptr;
}

// The query words of the first shape of the controller's actor.
physkit::FilterData FirstShapeWords(const physkit::Controller& controller)
{
    physkit::Shape* shape = nullptr;
    const physkit::RigidDynamic* actor = controller.GetActor();
    // Without an actor or a shape the words are all zero, so Filter reads layer 0 for that
    // controller.
    if (actor == nullptr || actor->GetShapes(&shape, 1, 0) == 0)
        return {};
    return shape->GetQueryFilterData();
}
}

bool ControllerFilterCallback::Filter(const physkit::Controller& first, const physkit::Controller& second)
{
    const PhysicsManager* manager = GetPhysicsManager();
    const GameObject* a = OwnerGameObject(first);
    const GameObject* b = OwnerGameObject(second);
    // For owners on layers 8 and 10, bit 10 of row 8 is tested. If the manager or either
    // GameObject is missing, this test is skipped and the shape words decide.
    if (manager != nullptr && a != nullptr && b != nullptr &&
        (manager->GetLayerCollisionMatrix()[a->GetLayer()] & (1u << b->GetLayer())) == 0)
        return false;
    const physkit::FilterData wordsA = FirstShapeWords(first), wordsB = FirstShapeWords(second);
    const bool layersIgnored = manager != nullptr &&
                               manager->GetIgnoreLayerCollision(int(wordsA.word0 & kFilterLayerMask),
                                                                int(wordsB.word0 & kFilterLayerMask));
    return !layersIgnored && !CollidersIgnored(wordsA, wordsB);
}

void ControllerHitReport::Record(const physkit::ControllerHit& hit, Object* other)
{
    const GameObject* mover = hit.controller != nullptr ? OwnerGameObject(*hit.controller) : nullptr;
    if (mover == nullptr || !mover->WillHandleMessage(kControllerColliderHitMessage))
        return;
    // Doubling before the append takes the capacity through 1, 2, 4, 8, so a long move seldom
    // reallocates.
    if (m_Hits.size() == m_Hits.capacity())
        m_Hits.reserve(m_Hits.capacity() == 0 ? 1 : m_Hits.capacity() * 2);
    Hit& record = m_Hits.emplace_back();
    record.other = other;
    record.point = Vector3f(float(hit.worldPosition[0]), float(hit.worldPosition[1]), float(hit.worldPosition[2]));
    record.normal = Vector3f(hit.worldNormal.x, hit.worldNormal.y, hit.worldNormal.z);
    record.moveDirection = Vector3f(hit.direction.x, hit.direction.y, hit.direction.z);
    record.moveLength = hit.length;
}

void ControllerHitReport::OnShapeHit(const physkit::ControllerShapeHit& hit)
{
    // A cast from an untyped pointer adjusts nothing, so the user data must hold the address of
    // the Object itself.
    Record(hit, hit.shape != nullptr ? static_cast<Object*>(hit.shape->userData) : nullptr);
}

void ControllerHitReport::OnControllerHit(const physkit::ControllersHit& hit)
{
    Record(hit, hit.other != nullptr ? static_cast<Object*>(hit.other->userData) : nullptr);
}

ControllerFilterCallback& GetControllerFilterCallback()
{
    static ControllerFilterCallback s_Filter;
    return s_Filter;
}

ControllerHitReport& GetControllerHitReport()
{
    static ControllerHitReport s_Report;
    return s_Report;
}
