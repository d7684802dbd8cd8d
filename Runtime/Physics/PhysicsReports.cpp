/*
 * Queues what the kit's callbacks report and delivers it later as engine messages. OnContact,
 * OnTrigger and OnConstraintBreak fill one queue each, and ProcessCollisions, ProcessTriggers and
 * ProcessJointBreaks empty them. Touching trigger pairs are also kept in two maps keyed by their
 * shapes: m_Stay for pairs that ProcessTriggerStays must report again, m_Tracked for the others. A
 * pair usually leaves in two steps, first marked and later erased by RemoveMarkedPairs, so that
 * marking never disturbs a loop over the maps. CollisionToManaged builds the managed object for a
 * collision record as its current receiver sees it.
 */
#include "Runtime/Physics/PhysicsReports.h"

#include <cstring>

#include "Platform/Orrery/MetadataFlags.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Physics/PhysicsMessages.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
// The receiver of a side: the body, else the collider.
Component* Receiver(Rigidbody* body, Collider* collider)
{
    // The cast gives both branches a common pointer type. The result is null when a side has
    // neither body nor collider.
    return body != nullptr ? static_cast<Component*>(body) : collider;
}

// The attached body of a collider, else the collider itself.
Component* BodyOrCollider(Collider& collider)
{
    return Receiver(collider.GetAttachedRigidbody(), &collider);
}

// Asks the message mask of the component's whole GameObject, so a handler on a sibling component
// counts too. A null component or a missing GameObject gives false.
bool WantsStay(const Component* component)
{
    const GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr && MaskHasMessage(gameObject->GetSupportedMessageMask(), kTriggerStayMessage);
}

void Deliver(Component& receiver, const EngineMessage& message, Object* parameter)
{
    MessageData data;
    data.SetData(parameter, message.parameterClass);
    receiver.SendEngineMessage(message, data);
}

// Zero stands for no object, both for broken joints and in the managed contact points.
int32_t InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}
}

// A marked node counts as absent, even though it stays in the map until RemoveMarkedPairs runs.
PhysicsReports::TriggerPairNode* PhysicsReports::PairMap::Find(const ShapeKey& key)
{
    auto it = nodes.find(key);
    return it != nodes.end() && !it->second.removed ? &it->second : nullptr;
}

// Only flags the node and queues its key, so references and iterators into the map stay valid.
void PhysicsReports::PairMap::Mark(const ShapeKey& key, TriggerPairNode& node)
{
    node.removed = true;
    removals.push_back(key);
}

void PhysicsReports::OnContact(const physkit::ContactPairHeader& header, const physkit::ContactPair* pairs,
                               uint32_t count)
{
    constexpr uint32_t kRemovedActors =
        physkit::kContactPairHeaderRemovedActor0 | physkit::kContactPairHeaderRemovedActor1;
    constexpr uint32_t kRemovedShapes = physkit::kContactPairRemovedShape0 | physkit::kContactPairRemovedShape1;
    // Each pair below reads both actors, so one removed actor drops the whole report. A removed
    // shape drops only its own pair.
    if ((header.flags & kRemovedActors) != 0)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        const physkit::ContactPair& pair = pairs[i];
        if ((pair.flags & kRemovedShapes) != 0)
            continue;
        CollisionRecord& record = m_Collisions.emplace_back();
        record.events = pair.events;
        for (int side = 0; side < 2; ++side)
        {
            // Only a dynamic actor's user data is read as a Rigidbody. For another actor the body
            // stays null and the collider becomes the receiver.
            const physkit::Actor* actor = header.actors[side];
            record.bodies[side] = actor != nullptr && actor->GetType() == physkit::kActorRigidDynamic
                                      ? static_cast<Rigidbody*>(actor->userData)
                                      : nullptr;
            record.colliders[side] = static_cast<Collider*>(pair.shapes[side]->userData);
        }
        for (uint32_t p = 0; p < pair.contactCount; ++p)
        {
            const physkit::ContactPairPoint& point = pair.points[p];
            CollisionContactPoint& node = record.points.emplace_back();
            node.colliders[0] = record.colliders[0];
            node.colliders[1] = record.colliders[1];
            node.point = ToVector(point.position);
            node.normal = ToVector(point.normal);
            node.separation = point.separation;
            // The impulses of all points are summed: (0,3,0) and (0,2,0) add (0,5,0) to the
            // record.
            if ((pair.flags & physkit::kContactPairHasImpulses) != 0)
                record.impulse += ToVector(point.impulse);
        }
        Vector3f velocities[2];
        for (int side = 0; side < 2; ++side)
        {
            const physkit::Actor* actor = header.actors[side];
            velocities[side] = actor != nullptr && actor->GetType() == physkit::kActorRigidDynamic
                                   ? ToVector(static_cast<const physkit::RigidDynamic*>(actor)->GetLinearVelocity())
                                   : Vector3f::zero;
        }
        // Side 0 minus side 1, where a side that is not dynamic counts as zero. A body falling at
        // (0,-4,0) on static ground, as side 0, gives (0,-4,0).
        record.relativeVelocity = velocities[0] - velocities[1];
    }
}

void PhysicsReports::OnTrigger(const physkit::TriggerPair* pairs, uint32_t count)
{
    constexpr uint32_t kRemoved = physkit::kTriggerPairRemovedTrigger | physkit::kTriggerPairRemovedOther;
    for (uint32_t i = 0; i < count; ++i)
    {
        const physkit::TriggerPair& pair = pairs[i];
        TriggerRecord record;
        record.status = pair.status;
        if ((pair.flags & kRemoved) != 0)
        {
            // The shapes are gone: the colliders come from the maps.
            const ShapeKey key{pair.triggerShape, pair.otherShape};
            // The reported shapes serve only as a key here and are not dereferenced. Both maps are
            // searched because a promoted pair is in both. The nodes are marked now, as
            // ProcessTriggers builds its key from the colliders' current shapes, which may differ.
            bool found = false;
            for (PairMap* map : {&m_Stay, &m_Tracked})
            {
                if (TriggerPairNode* node = map->Find(key))
                {
                    record.trigger = node->trigger;
                    record.other = node->other;
                    map->Mark(key, *node);
                    found = true;
                }
            }
            // A removed pair that neither map knows has no colliders to notify, so it is dropped.
            if (!found)
                continue;
        }
        else
        {
            record.trigger = static_cast<Collider*>(pair.triggerShape->userData);
            record.other = static_cast<Collider*>(pair.otherShape->userData);
        }
        m_Triggers.push_back(record);
    }
}

void PhysicsReports::OnConstraintBreak(const physkit::ConstraintInfo* constraints, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // Every constraint of the scene is a kit joint whose user data is the engine joint.
        const auto* kitJoint = static_cast<const physkit::Joint*>(constraints[i].externalReference);
        const auto* joint = kitJoint != nullptr ? static_cast<const Object*>(kitJoint->userData) : nullptr;
        // The ID is queued and not the pointer, so a joint destroyed before ProcessJointBreaks
        // simply no longer resolves.
        const int32_t id = InstanceIDOf(joint);
        if (id != 0 && ResolvePPtr(id) != nullptr)
            m_JointBreaks.push_back(id);
    }
}

// The trigger and the other side's receiver are told first, then up to two more. For a trigger on
// a child of a body's object, touched by a collider without a body, the order is trigger,
// collider, the trigger's body. The GameObject comparisons skip the extra sends when body and
// collider share an object, so it is not told twice.
void PhysicsReports::SendTriggerMessage(Collider& trigger, Collider& other, const EngineMessage& message)
{
    Deliver(trigger, message, &other);
    Component& otherReceiver = *BodyOrCollider(other);
    Deliver(otherReceiver, message, &trigger);
    const Rigidbody* otherBody = other.GetAttachedRigidbody();
    if (otherBody != nullptr && otherBody->GetGameObjectPtr() != other.GetGameObjectPtr() && other.GetIsTrigger())
        Deliver(other, message, &trigger);
    Rigidbody* triggerBody = trigger.GetAttachedRigidbody();
    if (triggerBody != nullptr && triggerBody->GetGameObjectPtr() != trigger.GetGameObjectPtr())
        Deliver(*triggerBody, message, &other);
}

void PhysicsReports::ProcessTriggers()
{
    // The queue is moved out and emptied before any handler runs, so a report that arrives during
    // delivery waits for the next call and does not change this loop.
    const dynamic_array<TriggerRecord> records = std::move(m_Triggers);
    m_Triggers.clear();
    for (const TriggerRecord& record : records)
    {
        // A collider destroyed in an earlier delivery of this step is gone.
        if (record.trigger == nullptr || record.other == nullptr || record.trigger->GetShape() == nullptr ||
            record.other->GetShape() == nullptr)
            continue;
        // The key is ordered, trigger shape first, to match the one OnTrigger builds.
        const ShapeKey key{record.trigger->GetShape(), record.other->GetShape()};
        const EngineMessage* message = nullptr;
        if (record.status == physkit::kPairNotifyTouchLost)
        {
            // The pair may be in both maps after a promotion, so both are marked. The exit message
            // goes out even if neither map holds the pair.
            for (PairMap* map : {&m_Stay, &m_Tracked})
            {
                if (TriggerPairNode* node = map->Find(key))
                    map->Mark(key, *node);
            }
            message = &kTriggerExitMessage;
        }
        else if (record.status == physkit::kPairNotifyTouchFound)
        {
            // Checks the colliders and their bodies, because SendTriggerMessage may deliver to
            // either.
            const bool stay = WantsStay(record.trigger) || WantsStay(record.other) ||
                              WantsStay(BodyOrCollider(*record.other)) || WantsStay(BodyOrCollider(*record.trigger));
            TriggerPairNode& node = (stay ? m_Stay : m_Tracked).nodes[key];
            // Writing false to the removed flag revives a node marked earlier. If a pair exits and
            // enters again before the clean-up, its key is still queued, but RemoveMarkedPairs
            // sees the cleared flag and keeps the node.
            node = {false, record.trigger, record.other};
            message = &kTriggerEnterMessage;
        }
        if (message != nullptr)
            SendTriggerMessage(*record.trigger, *record.other, *message);
    }
}

// A pair is reported only while both colliders still have the shapes it was recorded with. If a
// shape was replaced or is gone, the pair is marked instead, and no exit message is sent from
// here.
void PhysicsReports::ProcessTriggerStays()
{
    for (auto& [key, node] : m_Stay.nodes)
    {
        if (node.removed)
            continue;
        const physkit::Shape* otherShape = node.other->GetShape();
        if (node.trigger->GetShape() == key.first && otherShape != nullptr && otherShape == key.second)
            SendTriggerMessage(*node.trigger, *node.other, kTriggerStayMessage);
        else
            m_Stay.Mark(key, node);
    }
}

void PhysicsReports::ProcessCollisions()
{
    dynamic_array<CollisionRecord> records = std::move(m_Collisions);
    m_Collisions.clear();
    // The table fixes the order within a record: with both found and lost set, both sides get
    // enter before either gets exit.
    const struct
    {
        uint32_t event;
        const EngineMessage* message;
    } kOrder[] = {{physkit::kPairNotifyTouchFound, &kCollisionEnterMessage},
                  {physkit::kPairNotifyTouchLost, &kCollisionExitMessage},
                  {physkit::kPairNotifyTouchPersists, &kCollisionStayMessage}};
    for (CollisionRecord& record : records)
    {
        for (const auto& step : kOrder)
        {
            if ((record.events & step.event) == 0)
                continue;
            for (uint8_t side = 0; side < 2; ++side)
            {
                Component* receiver = Receiver(record.bodies[side], record.colliders[side]);
                if (receiver == nullptr)
                    continue;
                // Names the receiving side for CollisionToManaged, so it must be set before each
                // send. Both sides share the one record.
                record.flipped = side;
                MessageData data;
                // The message carries a pointer to a record that lives only until this method
                // returns, so a receiver must copy what it wants to keep.
                data.SetData(static_cast<void*>(&record), step.message->parameterClass);
                receiver->SendEngineMessage(*step.message, data);
            }
        }
    }
}

void PhysicsReports::ProcessJointBreaks()
{
    // Resolves the ID afresh at each use, since a handler may have destroyed or deactivated the
    // joint in the meantime.
    auto activeJoint = [](int32_t id) -> Fenra::Joint* {
        auto* joint = dynamic_cast<Fenra::Joint*>(ResolvePPtr(id));
        return joint != nullptr && joint->GetGameObjectPtr() != nullptr && joint->GetGameObjectPtr()->IsActiveInHierarchy()
                   ? joint
                   : nullptr;
    };
    // The forces are read before any message runs: a handler may change the joints.
    dynamic_array<float> forces(kMemTempAlloc);
    // A joint that is not active keeps the force 0.
    forces.resize_fill(m_JointBreaks.size(), 0.0f);
    for (size_t i = 0; i < m_JointBreaks.size(); ++i)
    {
        if (const Fenra::Joint* joint = activeJoint(m_JointBreaks[i]))
        {
            Vector3f linear, angular;
            joint->GetConstraintForces(linear, angular);
            // Only the linear part counts: (3,4,0) gives 5, whatever the angular force is.
            forces[i] = Magnitude(linear);
        }
    }
    for (size_t i = 0; i < m_JointBreaks.size(); ++i)
    {
        if (Fenra::Joint* joint = activeJoint(m_JointBreaks[i]))
        {
            // The added flag restricts immediate destruction while the handlers run. The previous
            // flags are restored before the joint itself is destroyed below.
            const int32_t previous = SetRestrictedCallFlags(GetRestrictedCallFlags() | kRestrictImmediateDestruction);
            MessageData data;
            data.SetData(forces[i], kJointBreakMessage.parameterClass);
            joint->SendEngineMessage(kJointBreakMessage, data);
            SetRestrictedCallFlags(previous);
        }
        // Resolved once more, as the handler may have removed the joint. Activity is not asked
        // here, so an inactive joint is destroyed too, just without a message.
        auto* joint = dynamic_cast<Fenra::Joint*>(ResolvePPtr(m_JointBreaks[i]));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
            DestroyObjectImmediate(joint, false);
    }
    m_JointBreaks.clear();
}

// Erases nodes, so it must not run inside a loop over the maps.
void PhysicsReports::RemoveMarkedPairs()
{
    for (PairMap* map : {&m_Stay, &m_Tracked})
    {
        for (const ShapeKey& key : map->removals)
        {
            auto it = map->nodes.find(key);
            // A key queued twice finds nothing the second time, and a pair that was entered again
            // is no longer flagged and stays.
            if (it != map->nodes.end() && it->second.removed)
                map->nodes.erase(it);
        }
        map->removals.clear();
    }
}

// Offers the predicate only unmarked nodes, so a key is not queued again for a pair already
// marked. No exit message is sent.
template<typename Predicate>
void PhysicsReports::MarkPairs(Predicate&& involves)
{
    for (PairMap* map : {&m_Stay, &m_Tracked})
    {
        for (auto& [key, node] : map->nodes)
        {
            if (!node.removed && involves(node))
                map->Mark(key, node);
        }
    }
}

// Compares pointers only and does not read the stored colliders.
void PhysicsReports::MarkPairsOfCollider(const Collider& collider)
{
    MarkPairs([&](const TriggerPairNode& node) { return node.trigger == &collider || node.other == &collider; });
}

// Reads the attachment at the time of the call, so it finds only colliders that still report this
// body.
void PhysicsReports::MarkPairsOfBody(const Rigidbody& body)
{
    MarkPairs([&](const TriggerPairNode& node) {
        return node.trigger->GetAttachedRigidbody() == &body || node.other->GetAttachedRigidbody() == &body;
    });
}

// Copies matching pairs into m_Stay and leaves the tracked node in place, which is why the exit
// paths look in both maps. From then on ProcessTriggerStays reports the pair without a new enter
// message.
template<typename Predicate>
void PhysicsReports::PromotePairs(Predicate&& involves)
{
    for (auto& [key, node] : m_Tracked.nodes)
    {
        if (!node.removed && node.trigger != nullptr && node.other != nullptr && involves(node))
            m_Stay.nodes[key] = {false, node.trigger, node.other};
    }
}

void PhysicsReports::PromotePairsOfCollider(const Collider& collider)
{
    PromotePairs([&](const TriggerPairNode& node) { return node.trigger == &collider || node.other == &collider; });
}

void PhysicsReports::PromotePairsOfBody(const Rigidbody& body)
{
    PromotePairs([&](const TriggerPairNode& node) {
        return node.trigger->GetAttachedRigidbody() == &body || node.other->GetAttachedRigidbody() == &body;
    });
}

// Forgets all pairs at once without sending exits. It erases directly, so it must not run while a
// loop walks the maps.
void PhysicsReports::ClearTriggerPairs()
{
    for (PairMap* map : {&m_Stay, &m_Tracked})
    {
        map->nodes.clear();
        map->removals.clear();
    }
}

namespace
{
// The managed records' layouts.
struct ManagedContactPoint
{
    Vector3f point;
    Vector3f normal;
    // Colliders are passed as instance IDs and not as object references.
    int32_t thisCollider;
    int32_t otherCollider;
    float separation;
};
// 12 + 12 + 4 + 4 + 4 bytes. The points are handed over as a plain block of values, so padding or
// a new field would shift each later element.
static_assert(sizeof(ManagedContactPoint) == 36);

// The field order is the memory layout: CollisionToManaged copies the struct as one block behind
// the object header, so it must change together with the managed class.
struct ManagedCollisionFields
{
    Vector3f impulse;
    Vector3f relativeVelocity;
    ScriptingObjectPtr rigidbody;
    ScriptingObjectPtr collider;
    ScriptingArrayPtr contacts;
};
}

// Returns null when the scripting classes are missing or the object cannot be created.
ScriptingObjectPtr CollisionToManaged(const CollisionRecord& record)
{
    const PhysicsScriptingClasses* classes = GetPhysicsScriptingClasses();
    if (classes == nullptr || classes->collision == nullptr || classes->contactPoint == nullptr)
        return nullptr;
    ScriptingObjectPtr object = orrery_api_make_object(classes->collision);
    if (object == nullptr)
        return nullptr;
    // The flipped value is the receiver's side: 1 makes side 0 the other one and side 1 self.
    const int other = record.flipped == 1 ? 0 : 1;
    const int self = 1 - other;
    ManagedCollisionFields fields;
    fields.impulse = record.impulse;
    // Gives the other side's velocity minus the receiver's. With a stored (0,-4,0), side 0 sees
    // (0,4,0) and side 1 sees (0,-4,0).
    fields.relativeVelocity = record.flipped == 1 ? record.relativeVelocity : -record.relativeVelocity;
    fields.rigidbody = GetOrCreateScriptingObject(record.bodies[other]);
    fields.collider = GetOrCreateScriptingObject(record.colliders[other]);
    dynamic_array<ManagedContactPoint> points(kMemTempAlloc);
    for (const CollisionContactPoint& node : record.points)
    {
        ManagedContactPoint& point = points.emplace_back();
        point.point = node.point;
        // The stored normal is side 0's view, so it is turned round for side 1.
        point.normal = record.flipped == 1 ? -node.normal : node.normal;
        point.thisCollider = InstanceIDOf(node.colliders[self]);
        point.otherCollider = InstanceIDOf(node.colliders[other]);
        point.separation = node.separation;
    }
    fields.contacts = ScriptingArrayFromValues(classes->contactPoint, points.data(), points.size());
    std::memcpy(reinterpret_cast<char*>(object) + orrery::kObjectHeaderSize, &fields, sizeof(fields));
    return object;
}
