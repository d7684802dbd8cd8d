// The manager's contact side: the filter and listener the solver calls inside
// its step, the pair table they keep, and the collision and trigger messages
// sent from copies after the step.

#include <algorithm>
#include <cstring>

#include "Modules/Physics2D/EffectorHooks2D.h"
#include "Modules/Physics2D/Physics2DMessages.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Public/Collider2D.h"
#include "Modules/Physics2D/Public/Physics2DSettings.h"
#include "Modules/Physics2D/Public/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Collision.h"
#include "Modules/Physics2D/Solver/Contacts.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ComponentListChanges.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Platform/Orrery/MetadataFlags.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

// Turns the solver's begin, end, pre-solve and post-solve calls into one record per touching
// collider pair, and those records into enter, stay and exit messages. A record counts the pair's
// touching contacts and holds a state that the event handlers adjust without sending anything
// themselves. ProcessContactPairs later walks the table, copies the pairs that have a message to
// deliver into a queue and advances or erases the originals. DispatchContactMessages then sends
// from the copies, so scripts that change the table cannot disturb the walk. The ignored pairs are
// a separate table that the filter consults.
class PhysicsManager2D::WorldContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture2D* fixtureA, b2Fixture2D* fixtureB) override
    {
        // Looked up on each call, unlike the listener's stored reference: with no manager loaded
        // the solver's default rule decides.
        PhysicsManager2D* manager = GetPhysicsManager2DPtr();
        return manager != nullptr ? manager->ShouldCollide(fixtureA, fixtureB) : DefaultShouldCollide(fixtureA, fixtureB);
    }
};

// Passes the solver's events on to the manager, which does all the work. The listener holds a
// plain reference, so the manager has to outlive it; CreateContactCallbacks and
// DestroyContactCallbacks tie the two together.
class PhysicsManager2D::WorldContactListener2D : public b2ContactListener
{
public:
    explicit WorldContactListener2D(PhysicsManager2D& manager) : m_Manager(manager) {}

    void BeginContact(b2Contact* contact) override { m_Manager.OnContactBegin(*contact); }
    void EndContact(b2Contact* contact) override { m_Manager.OnContactEnd(*contact); }
    // The previous manifold is not passed on: OnContactPreSolve reads the current one from the
    // contact itself.
    void PreSolve(b2Contact* contact, const b2ContactManifold&) override { m_Manager.OnContactPreSolve(*contact); }
    void PostSolve(b2Contact* contact, const b2ContactImpulseReport& impulses) override
    {
        m_Manager.OnContactPostSolve(*contact, impulses);
    }

private:
    PhysicsManager2D& m_Manager;
};

namespace
{
// The collider stored as the fixture's user data, or null when there is none. The cast is
// unchecked, so a fixture's user data must be a Collider2D or null.
Collider2D* ColliderOf(const b2Fixture2D* fixture)
{
    return static_cast<Collider2D*>(fixture->m_UserData);
}

// Zero stands for no object in the IDs handed to scripting.
int InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// Takes the bodies the two colliders are attached to now. The instance IDs are kept beside the
// pointers because ForgetRigidbodyContacts clears only the pointers: an exit message sent after a
// body has gone can still name it by ID.
void KeepRigidbodies(ContactPairRecord& record)
{
    // Which GameObjects receive messages depends on the bodies, so the cached answer is void. This
    // also covers OnContactBegin changing the trigger flag just before calling here.
    record.receiversKnown = false;
    record.rigidbodyA = record.colliderA->GetAttachedRigidbody(false);
    record.rigidbodyB = record.colliderB->GetAttachedRigidbody(false);
    record.rigidbodyInstanceIDA = InstanceIDOf(record.rigidbodyA);
    record.rigidbodyInstanceIDB = InstanceIDOf(record.rigidbodyB);
}

// The pair record of the contact's two colliders, or null; the contact remembers its bucket.
ContactPairRecord* PairOf(ColliderPairTable& pairs, b2Contact& contact)
{
    Collider2D* colliderA = ColliderOf(contact.GetFixtureA());
    Collider2D* colliderB = ColliderOf(contact.GetFixtureB());
    ColliderPairTable::Bucket* bucket = colliderA != nullptr && colliderB != nullptr
                                            ? pairs.FindFromSlot(colliderA, colliderB, contact.m_ListenerSlot)
                                            : nullptr;
    return bucket != nullptr ? bucket->record : nullptr;
}

// Whether the contact's fixture A lies on the pair's collider B.
bool IsSwapped(const ContactPairRecord& record, const b2Contact& contact)
{
    return ColliderOf(contact.GetFixtureA()) != record.colliderA;
}

// The contact's point record, or null. Points are stored in the order of the pair's colliders,
// which may be the reverse of the contact's fixtures, so fixtures and child indices are exchanged
// together before the search.
ContactPointRecord* PointOf(ContactPairRecord& record, const b2Contact& contact)
{
    return IsSwapped(record, contact) ? record.FindContact(contact.GetFixtureB(), contact.GetChildIndexB(),
                                                           contact.GetFixtureA(), contact.GetChildIndexA())
                                      : record.FindContact(contact.GetFixtureA(), contact.GetChildIndexA(),
                                                           contact.GetFixtureB(), contact.GetChildIndexB());
}

// A missing body counts as asleep. A sleeping crate resting on a collider without a rigid body
// therefore gets no stay messages, while an awake body on either side is enough to keep them
// coming.
bool IsAsleepOrMissing(const Rigidbody2D* rigidbody)
{
    return rigidbody == nullptr || rigidbody->IsSleeping();
}

// Initial room only; a pair with more touching shapes grows its array.
constexpr int kReservedContacts = 4;

// Processing and dispatch are bound by memory latency over objects spread through
// the heap: the walks fetch what the pairs a few steps ahead will read. The helpers
// are inlined by force, else the compiler takes them for side-effect free and drops the calls.
constexpr uint32_t kFetchRecordAhead = 24;
// Each stage follows pointers that an earlier stage has fetched: the record at 24 ahead, its
// bodies and colliders at 10, their solver bodies and GameObjects at 5, the component lists at 2.
// The distances must keep falling in that order, or a stage waits on memory that has not arrived.
constexpr uint32_t kFetchBodiesAhead = 10;
constexpr uint32_t kFetchSolverBodiesAhead = 5;
constexpr uint32_t kFetchComponentsAhead = 2;

// A hint to the cache only; no result depends on it.
[[gnu::always_inline]] inline void Prefetch(const void* address)
{
    if (address != nullptr)
        __builtin_prefetch(address);
}

// Null for an empty bucket and for an index past the end, which looking ahead produces near the
// end of the table: with 32 buckets, index 10 plus 24 gives 34.
[[gnu::always_inline]] inline const ContactPairRecord* LiveRecordAt(ColliderPairTable& pairs, uint32_t index)
{
    if (index >= pairs.capacity())
        return nullptr;
    const ColliderPairTable::Bucket& bucket = pairs.begin()[index];
    return ColliderPairTable::IsLive(bucket) ? bucket.record : nullptr;
}

// Known receivers stay valid only while the component list change count equals the one seen at the
// check, so a change to any counted list makes the pair look again.
bool IsCurrent(const ContactPairRecord& record, uint32_t componentListChanges)
{
    return record.receiversKnown && record.receiversCheckedAt == componentListChanges;
}

// A pair whose receivers are known to handle nothing is decided by its record alone; the
// others read their bodies (sleeping) and, when not known, their receivers. The walk reads a
// record once ahead of its turn, when the record has arrived, and notes what else the pair
// will read; the nearer steps fetch that without reading the record again, so a pair that
// needs nothing but its record costs the walk one early read.
class PairWalkPrefetch
{
public:
    PairWalkPrefetch(ColliderPairTable& pairs, uint32_t componentListChanges)
        : m_Pairs(pairs), m_ComponentListChanges(componentListChanges)
    {
        // Ahead notes only the bucket ten steps on, so the first ten buckets have to be noted here
        // before the walk starts.
        for (uint32_t index = 0; index < kFetchBodiesAhead; ++index)
            Note(index);
    }

    // Before the walk looks at the bucket at index; called for every bucket in turn.
    [[gnu::always_inline]] void Ahead(uint32_t index)
    {
        if (const ContactPairRecord* record = LiveRecordAt(m_Pairs, index + kFetchRecordAhead))
            Prefetch(record);
        Note(index + kFetchBodiesAhead);
        // The note written when this bucket was ten ahead. Zero means the pair needs only its
        // record, and the record is then not touched again here.
        const uint8_t reads = m_Reads[(index + kFetchSolverBodiesAhead) % kRing];
        const ContactPairRecord* near = reads != 0 ? LiveRecordAt(m_Pairs, index + kFetchSolverBodiesAhead) : nullptr;
        if (near != nullptr)
        {
            const ContactPairRecord& record = *near;
            if (record.rigidbodyA != nullptr)
                Prefetch(record.rigidbodyA->GetBody());
            if (record.rigidbodyB != nullptr)
                Prefetch(record.rigidbodyB->GetBody());
            if ((reads & kReadsReceivers) != 0)
            {
                Prefetch(record.colliderA->GetGameObjectPtr());
                Prefetch(record.colliderB->GetGameObjectPtr());
            }
        }
        // The receivers' component lists, read to find whether the pair's messages reach a handler.
        const ContactPairRecord* nearest = (m_Reads[(index + kFetchComponentsAhead) % kRing] & kReadsReceivers) != 0
                                               ? LiveRecordAt(m_Pairs, index + kFetchComponentsAhead)
                                               : nullptr;
        if (nearest != nullptr)
        {
            const ContactPairRecord& record = *nearest;
            for (const Collider2D* collider : {record.colliderA, record.colliderB})
            {
                if (const GameObject* gameObject = collider->GetGameObjectPtr())
                    Prefetch(gameObject->GetComponents().data());
            }
        }
    }

private:
    // Bits of a note; a note of zero means an empty bucket or a pair decided by its record alone.
    static constexpr uint8_t kReadsBodies = 1;
    static constexpr uint8_t kReadsReceivers = 2;
    // More than the distance from the early read to the nearest step.
    static constexpr uint32_t kRing = 16;
    // A note must survive from its writing at ten ahead until its last use at two ahead, eight
    // steps later. At index 20 the walk writes slot 30 % 16 = 14 and reads slots 25 % 16 = 9 and
    // 22 % 16 = 6, so nothing still needed is overwritten.
    static_assert(kRing > kFetchBodiesAhead - kFetchComponentsAhead);

    // Reads the record at index (fetched a few steps before) and fetches its bodies, contacts
    // and colliders as far as the pair will read them.
    [[gnu::always_inline]] void Note(uint32_t index)
    {
        uint8_t reads = 0;
        if (const ContactPairRecord* record = LiveRecordAt(m_Pairs, index))
        {
            const bool known = IsCurrent(*record, m_ComponentListChanges);
            // Nothing more is read for a pair whose cached answer is current and says that no
            // state is handled.
            if (!known || record->handledStates != 0)
            {
                Prefetch(record->rigidbodyA);
                Prefetch(record->rigidbodyB);
                reads = known ? kReadsBodies : kReadsBodies | kReadsReceivers;
            }
            // Read when queued, or to drop ended contacts.
            if (reads != 0 || record->contacts.size() != static_cast<size_t>(record->touchingCount))
                Prefetch(record->contacts.data());
            if (!known)
            {
                Prefetch(record->colliderA);
                Prefetch(record->colliderB);
            }
        }
        // Written for empty buckets too, otherwise the slot would still hold the note of the
        // bucket sixteen places earlier.
        m_Reads[index % kRing] = reads;
    }

    ColliderPairTable& m_Pairs;
    const uint32_t m_ComponentListChanges;
    uint8_t m_Reads[kRing] = {};
};

// The dispatch counterpart of PairWalkPrefetch. Entries lie side by side in one array, so they
// need no early fetch of their own and no check for empty buckets, only bounds checks near the
// end.
[[gnu::always_inline]] inline void PrefetchEntriesAhead(const dynamic_array<ContactPairRecord>& entries, size_t index)
{
    if (index + kFetchBodiesAhead < entries.size())
    {
        const ContactPairRecord& entry = entries[index + kFetchBodiesAhead];
        Prefetch(entry.colliderA);
        Prefetch(entry.colliderB);
    }
    if (index + kFetchSolverBodiesAhead < entries.size())
    {
        const ContactPairRecord& entry = entries[index + kFetchSolverBodiesAhead];
        Prefetch(entry.colliderA->GetGameObjectPtr());
        Prefetch(entry.colliderB->GetGameObjectPtr());
        if (entry.rigidbodyA != nullptr)
            Prefetch(entry.rigidbodyA->GetGameObjectPtr());
        if (entry.rigidbodyB != nullptr)
            Prefetch(entry.rigidbodyB->GetGameObjectPtr());
    }
    if (index + kFetchComponentsAhead < entries.size())
    {
        const ContactPairRecord& entry = entries[index + kFetchComponentsAhead];
        for (const Collider2D* collider : {entry.colliderA, entry.colliderB})
        {
            if (const GameObject* gameObject = collider->GetGameObjectPtr())
                Prefetch(gameObject->GetComponents().data());
        }
    }
}

// Whether sending the message to the GameObject would reach any component's handler.
bool AnyComponentSupports(const GameObject& gameObject, const EngineMessage& message,
                          const EngineMessageHandler& handler)
{
    for (const ComponentPair& pair : gameObject.GetComponents())
    {
        if (handler.Supports(pair.typeIndex, message.messageIndex))
            return true;
    }
    return false;
}

// The GameObjects an entry's messages go to, in sending order: collider A's, side A's
// rigid body's, collider B's, side B's rigid body's. A rigid body counts only when it
// exists and is not on its collider's own GameObject; the others are null.
void ContactReceivers(const ContactPairRecord& entry, GameObject* receivers[4])
{
    // A body on the collider's own GameObject is left out because that GameObject is already a
    // receiver; counting it would deliver the same message twice.
    auto countedBody = [](const Rigidbody2D* rigidbody, const Collider2D* collider) -> GameObject* {
        GameObject* gameObject = rigidbody != nullptr ? rigidbody->GetGameObjectPtr() : nullptr;
        return gameObject != collider->GetGameObjectPtr() ? gameObject : nullptr;
    };
    receivers[0] = entry.colliderA->GetGameObjectPtr();
    receivers[1] = countedBody(entry.rigidbodyA, entry.colliderA);
    receivers[2] = entry.colliderB->GetGameObjectPtr();
    receivers[3] = countedBody(entry.rigidbodyB, entry.colliderB);
}

// States other than enter and exit map to the stay message, so kPairEnterExit must not arrive
// here. ProcessContactPairs splits such a pair into an enter and an exit entry first.
const EngineMessage& ContactMessage(bool trigger, int32_t state)
{
    if (trigger)
        return state == kPairEnter  ? kTriggerEnter2DMessage
               : state == kPairExit ? kTriggerExit2DMessage
                                    : kTriggerStay2DMessage;
    return state == kPairEnter  ? kCollisionEnter2DMessage
           : state == kPairExit ? kCollisionExit2DMessage
                                : kCollisionStay2DMessage;
}

// Whether any message the pair's state will queue reaches a handler on its receivers. What
// the receivers handle is kept with the pair until a component list or the pair changes.
bool AnyReceiverHandles(ContactPairRecord& record, const EngineMessageHandler& handler, uint32_t componentListChanges)
{
    // All three messages are checked at once, not just the one wanted now, so the answer still
    // serves when the pair moves on from enter to stay and exit.
    if (!IsCurrent(record, componentListChanges))
    {
        GameObject* receivers[4];
        ContactReceivers(record, receivers);
        record.handledStates = 0;
        for (int32_t state : {kPairEnter, kPairStay, kPairExit})
        {
            const EngineMessage& message = ContactMessage(record.trigger, state);
            for (const GameObject* receiver : receivers)
            {
                if (receiver != nullptr && AnyComponentSupports(*receiver, message, handler))
                {
                    // One bit per state. If the receivers have only an exit handler, just the exit
                    // bit is set: a pair in kPairEnter is then not worth queuing, but one in
                    // kPairEnterExit is, since it wants either bit.
                    record.handledStates |= static_cast<uint8_t>(1u << state);
                    break;
                }
            }
        }
        record.receiversKnown = true;
        record.receiversCheckedAt = componentListChanges;
    }
    const uint32_t wanted = record.state == kPairEnterExit ? (1u << kPairEnter | 1u << kPairExit) : 1u << record.state;
    return (record.handledStates & wanted) != 0;
}
}

// Needs m_World to exist already. The manager owns both objects; the world is only given pointers
// to them.
void PhysicsManager2D::CreateContactCallbacks()
{
    m_ContactListener = FENRA_NEW(WorldContactListener2D, kMemPhysics2D)(*this);
    m_World->SetContactListener(m_ContactListener);
    m_ContactFilter = FENRA_NEW(WorldContactFilter2D, kMemPhysics2D)();
    m_World->SetContactFilter(m_ContactFilter);
}

// Runs while the world still exists, because the world is told to drop the listener before the
// listener is freed.
void PhysicsManager2D::DestroyContactCallbacks()
{
    m_World->SetContactListener(nullptr);
    FENRA_DELETE(m_ContactListener, kMemPhysics2D);
    m_ContactListener = nullptr;
    FENRA_DELETE(m_ContactFilter, kMemPhysics2D);
    m_ContactFilter = nullptr;
}

// Solver events --------------------------------------------------------------

bool PhysicsManager2D::ShouldCollide(b2Fixture2D* fixtureA, b2Fixture2D* fixtureB)
{
    // The checks run in this order: enabled colliders, body types, effector mask or layer matrix,
    // and last the ignored pairs. The first refusal ends the question.
    Collider2D* colliderA = ColliderOf(fixtureA);
    Collider2D* colliderB = ColliderOf(fixtureB);
    if (colliderA == nullptr || colliderB == nullptr)
        return DefaultShouldCollide(fixtureA, fixtureB);
    if (!colliderA->GetEnabled() || !colliderB->GetEnabled())
        return false;
    const b2Body2D* bodyA = fixtureA->GetBody();
    const b2Body2D* bodyB = fixtureB->GetBody();
    // Two bodies that cannot be pushed normally make no contact. The exceptions are a sensor on
    // either side, which still has to report triggers, and a kinematic body whose rigid body asks
    // for full contacts.
    if (!bodyA->IsDynamic() && !bodyB->IsDynamic())
    {
        auto fullKinematic = [](const b2Body2D* body) {
            // Null for a body that belongs to no Rigidbody2D, which then cannot ask for full
            // contacts.
            const auto* rigidbody = static_cast<const Rigidbody2D*>(body->m_UserData);
            return body->GetType() == kKinematicBody && rigidbody != nullptr && rigidbody->m_UseFullKinematicContacts;
        };
        if (!fullKinematic(bodyA) && !fullKinematic(bodyB) && !fixtureA->IsSensor() && !fixtureB->IsSensor())
            return false;
    }
    // One collider under an effector that filters by its own mask is enough to replace the layer
    // matrix for the pair. Ignored pairs are still honoured afterwards.
    const bool byEffector = (colliderA->m_UsedByEffector && IsFilteredByEffectorMask(*colliderA)) ||
                            (colliderB->m_UsedByEffector && IsFilteredByEffectorMask(*colliderB));
    if (byEffector)
    {
        if (!EffectorShouldCollide(*colliderA, *colliderB))
            return false;
    }
    else if (const Physics2DSettings* settings = GetPhysics2DSettings())
    {
        const GameObject* gameObjectA = colliderA->GetGameObjectPtr();
        const GameObject* gameObjectB = colliderB->GetGameObjectPtr();
        // The mask keeps the layer index within 0 to 31.
        if (gameObjectA != nullptr && gameObjectB != nullptr &&
            settings->GetIgnoreLayerCollision(static_cast<int>(gameObjectA->GetLayer() & 31),
                                              static_cast<int>(gameObjectB->GetLayer() & 31)))
            return false;
    }
    return !IsPairIgnored(colliderA, colliderB);
}

// Counts the contact into its pair, making the record at the first touch. Two colliders built from
// several shapes have several contacts but share one record, so only the first contact yields an
// enter.
void PhysicsManager2D::OnContactBegin(b2Contact& contact)
{
    // Called before the collider check, so effectors hear of contacts that get no pair record as
    // well.
    EffectorContactsBegin(contact);
    Collider2D* colliderA = ColliderOf(contact.GetFixtureA());
    Collider2D* colliderB = ColliderOf(contact.GetFixtureB());
    if (colliderA == nullptr || colliderB == nullptr)
        return;
    // One sensor is enough to make the whole pair a trigger pair.
    const bool trigger = contact.GetFixtureA()->IsSensor() || contact.GetFixtureB()->IsSensor();
    bool inserted = false;
    ColliderPairTable::Bucket& bucket = m_ContactPairs.Insert(colliderA, colliderB, inserted);
    // Later events for this contact start their table lookup from this slot.
    contact.m_ListenerSlot = m_ContactPairs.SlotOf(bucket);
    if (inserted)
    {
        bucket.record = FENRA_NEW_ALIGNED(ContactPairRecord, kMemPhysics2D, ContactPairRecord::kRecordAlignment)();
        ContactPairRecord& record = *bucket.record;
        record.contacts.reserve(kReservedContacts);
        record.touchingCount = 1;
        record.enabled = contact.IsEnabled();
        record.state = kPairEnter;
        record.trigger = trigger;
        // Taken from the bucket rather than from the contact, as the table's order may be the
        // reverse of the fixtures'. IsSwapped compares against this order.
        record.colliderA = bucket.colliderA;
        record.colliderB = bucket.colliderB;
        KeepRigidbodies(record);
        return;
    }
    ContactPairRecord& record = *bucket.record;
    record.trigger = trigger;
    record.touchingCount += 1;
    // A rebuild may have moved a collider to another body: the record follows.
    KeepRigidbodies(record);
    // The collider is being rebuilt, so this is a new contact for an old touch. It inherits the
    // pair's enabled state, and the flag makes OnContactPreSolve hold a disabled contact disabled;
    // the state stays kPairStay.
    if (record.keepAlive)
    {
        contact.m_Flags = record.enabled ? (contact.m_Flags & ~b2Contact::kKeepDisabledFlag)
                                         : (contact.m_Flags | b2Contact::kKeepDisabledFlag);
        contact.SetEnabled(record.enabled);
        return;
    }
    record.enabled = contact.IsEnabled();
    // The pair parted and touched again before its messages went out. A waiting exit turns back
    // into a stay, and an enter followed by an exit back into a plain enter, so the short gap is
    // not reported.
    if (record.state == kPairExit)
        record.state = kPairStay;
    else if (record.state == kPairEnterExit)
        record.state = kPairEnter;
}

// Undoes one OnContactBegin. The exit is only noted here; the record stays in the table until
// ProcessContactPairs has had its chance to report it.
void PhysicsManager2D::OnContactEnd(b2Contact& contact)
{
    EffectorContactsEnd(contact);
    // A disabled state lasts only as long as the touch: the contact starts its next one enabled.
    contact.m_Flags &= ~b2Contact::kKeepDisabledFlag;
    contact.SetEnabled(true);
    ContactPairRecord* pair = PairOf(m_ContactPairs, contact);
    // Reached for contacts without colliders, and for pairs that ForgetColliderContacts has
    // already erased.
    if (pair == nullptr)
        return;
    ContactPairRecord& record = *pair;
    record.touchingCount -= 1;
    if (!record.trigger)
    {
        if (ContactPointRecord* point = PointOf(record, contact))
        {
            // The enter message has not been sent yet and should still carry this point, so it is
            // only marked. ProcessContactPairs drops marked points after it has copied them into
            // the queue.
            if (record.state == kPairEnter || record.state == kPairEnterExit)
            {
                point->removed = true;
            }
            else
            {
                *point = record.contacts.back();
                // The last point fills the gap, so the order of a pair's points is not kept.
                record.contacts.pop_back();
            }
        }
    }
    // Only the last contact ends the pair: with three touching shapes the count goes 3, 2, 1
    // without a change and the exit is noted at 0. During a rebuild the count may reach 0 without
    // an exit, because the new shapes are expected to touch again.
    if (record.touchingCount <= 0 && !record.keepAlive)
    {
        if (record.state == kPairStay)
            record.state = kPairExit;
        else if (record.state == kPairEnter)
            record.state = kPairEnterExit;
    }
}

// Refreshes the contact's point record with this step's geometry and the velocities before
// solving. OnContactPostSolve adds the impulses to the same record.
void PhysicsManager2D::OnContactPreSolve(b2Contact& contact)
{
    // Box2D enables every contact again at each update, so a contact carried disabled through a
    // rebuild has to be disabled anew each step. Effectors are not asked about it then.
    if (contact.HasFlag(b2Contact::kKeepDisabledFlag))
        contact.SetEnabled(false);
    else
        EffectorContactsPreSolve(contact);
    ContactPairRecord* pair = PairOf(m_ContactPairs, contact);
    if (pair == nullptr)
        return;
    ContactPairRecord& record = *pair;
    const bool swapped = IsSwapped(record, contact);
    b2Fixture2D* fixtureA = swapped ? contact.GetFixtureB() : contact.GetFixtureA();
    b2Fixture2D* fixtureB = swapped ? contact.GetFixtureA() : contact.GetFixtureB();
    const int32_t childA = swapped ? contact.GetChildIndexB() : contact.GetChildIndexA();
    const int32_t childB = swapped ? contact.GetChildIndexA() : contact.GetChildIndexB();
    ContactPointRecord* point = record.FindContact(fixtureA, childA, fixtureB, childB);
    // Point records are made here, at the first pre-solve, not in OnContactBegin. A pair can
    // therefore be touching while its list of contacts is still empty.
    if (point == nullptr)
    {
        record.contacts.push_back(ContactPointRecord{});
        point = &record.contacts.back();
        point->fixtureA = fixtureA;
        point->fixtureB = fixtureB;
        point->childA = childA;
        point->childB = childB;
    }
    // Read after the effectors have had their say, since they may have switched the contact off
    // for this step.
    record.enabled = contact.IsEnabled();
    point->enabled = record.enabled;

    // The manifold is laid out in the contact's own fixture order, so the exchanged fixtures above
    // must not be used to evaluate it.
    const b2Fixture2D* first = contact.GetFixtureA();
    const b2Fixture2D* second = contact.GetFixtureB();
    b2WorldContactPoints world;
    // The manifold carries both shapes' radii, set by this step's update.
    const b2ContactManifold& manifold = contact.GetManifold();
    BuildWorldContactPoints(&world, manifold, first->GetBody()->GetTransform(), manifold.radiusA,
                            second->GetBody()->GetTransform(), manifold.radiusB);
    // Stored from collider B towards collider A.
    point->normal = swapped ? world.normal : -world.normal;
    point->pointCount = contact.GetManifold().pointCount;
    const b2Body2D* bodyA = fixtureA->GetBody();
    const b2Body2D* bodyB = fixtureB->GetBody();
    // A 2D manifold has at most two points, and the record's arrays are read and written for no
    // more than two.
    for (int32_t i = 0; i < point->pointCount && i < 2; ++i)
    {
        const b2Vector2D p = world.points[i];
        point->points[i] = p;
        point->separations[i] = world.separations[i];
        // Velocity of the body's material at the contact point: linear velocity plus spin around
        // the centre of mass. With body A at rest and body B turning at 2 rad/s about a centre one
        // unit to the left of the point, velocityB is (0, 2), and so is the relative velocity.
        const b2Vector2D velocityA =
            bodyA->m_LinearVelocity + Cross(bodyA->m_AngularVelocity, p - bodyA->GetWorldCenter());
        const b2Vector2D velocityB =
            bodyB->m_LinearVelocity + Cross(bodyB->m_AngularVelocity, p - bodyB->GetWorldCenter());
        point->relativeVelocities[i] = velocityB - velocityA;
    }
}

// The impulses use the same point index as the manifold read in OnContactPreSolve, so they line up
// with the stored points. Without a point record there is nothing to fill in.
void PhysicsManager2D::OnContactPostSolve(b2Contact& contact, const b2ContactImpulseReport& impulses)
{
    ContactPairRecord* pair = PairOf(m_ContactPairs, contact);
    ContactPointRecord* point = pair != nullptr ? PointOf(*pair, contact) : nullptr;
    if (point == nullptr)
        return;
    for (int32_t i = 0; i < point->pointCount && i < 2; ++i)
    {
        point->normalImpulses[i] = impulses.normalImpulses[i];
        point->tangentImpulses[i] = impulses.tangentImpulses[i];
    }
}

// Pair bookkeeping -------------------------------------------------------------

ContactPairRecord* PhysicsManager2D::FindContactPair(Collider2D* a, Collider2D* b)
{
    if (a == nullptr || b == nullptr)
        return nullptr;
    ColliderPairTable::Bucket* bucket = m_ContactPairs.Find(a, b);
    return bucket != nullptr ? bucket->record : nullptr;
}

// Erases inside the walk, so Erase must leave the other buckets where they are. Contacts of the
// collider that end later find no record, and OnContactEnd returns early for them.
void PhysicsManager2D::ForgetColliderContacts(const Collider2D& collider)
{
    for (ColliderPairTable::Bucket& bucket : m_ContactPairs)
    {
        if (ColliderPairTable::IsLive(bucket) && (bucket.colliderA == &collider || bucket.colliderB == &collider))
            m_ContactPairs.Erase(bucket);
    }
}

void PhysicsManager2D::ForgetRigidbodyContacts(const Rigidbody2D& rigidbody)
{
    if (m_ContactPairs.size() == 0)
        return;
    for (ColliderPairTable::Bucket& bucket : m_ContactPairs)
    {
        if (!ColliderPairTable::IsLive(bucket))
            continue;
        ContactPairRecord& record = *bucket.record;
        if (record.rigidbodyA == &rigidbody)
            record.rigidbodyA = nullptr;
        if (record.rigidbodyB == &rigidbody)
            record.rigidbodyB = nullptr;
        // Cleared on every live pair, not just those that named the body; the cost is one fresh
        // receiver check per pair.
        record.receiversKnown = false;
    }
}

// Must run before the old shapes are removed. From then on ends and begins change only the count,
// and the next ProcessContactPairs settles the matter: some contact touching means the pair stays,
// none means it exits.
void PhysicsManager2D::MarkColliderContactsRebuilding(const Collider2D& collider)
{
    for (ColliderPairTable::Bucket& bucket : m_ContactPairs)
    {
        if (ColliderPairTable::IsLive(bucket) && (bucket.colliderA == &collider || bucket.colliderB == &collider))
        {
            bucket.record->keepAlive = true;
            bucket.record->state = kPairStay;
        }
    }
}

bool PhysicsManager2D::IsPairIgnored(Collider2D* a, Collider2D* b)
{
    // A collider paired with itself, or with null, never counts as ignored.
    if (a == b || a == nullptr || b == nullptr)
        return false;
    return m_IgnoredPairs.Find(a, b) != nullptr;
}

// The table is keyed by address, so the entries have to go with the collider; otherwise a new
// collider placed at the same address would inherit them.
void PhysicsManager2D::ForgetIgnoredCollisions(const Collider2D& collider)
{
    for (ColliderPairTable::Bucket& bucket : m_IgnoredPairs)
    {
        if (ColliderPairTable::IsLive(bucket) && (bucket.colliderA == &collider || bucket.colliderB == &collider))
            m_IgnoredPairs.Erase(bucket);
    }
}

// Moves each selected pair one step through its states and queues copies for the messages. The
// states advance even when nothing may be queued, so a call without send, or from inside a
// dispatch, uses up the pending enters and exits silently.
void PhysicsManager2D::ProcessContactPairs(const Collider2D* collider, bool send)
{
    dynamic_array<ContactPairRecord> queue(kMemTempAlloc);
    // The queued entries' contacts in one block, entry i's from contactStarts[i]; each entry
    // wraps its part once the walk is done and the block no longer moves.
    dynamic_array<ContactPointRecord> queuedContacts(kMemTempAlloc);
    dynamic_array<uint32_t> contactStarts(kMemTempAlloc);
    // Room for every pair is taken at the first entry: a walk that queues nothing takes none.
    auto enqueue = [&](const ContactPairRecord& record, bool withContacts) -> ContactPairRecord& {
        if (queue.capacity() == 0)
        {
            // A pair that both entered and exited takes two entries, so the full walk leaves some
            // slack; the arrays can still grow beyond it. The extra start is for the closing one
            // added after the walk.
            queue.reserve(collider != nullptr ? 8 : m_ContactPairs.size() + 8);
            contactStarts.reserve(queue.capacity() + 1);
            queuedContacts.reserve(queue.capacity() * 2);
        }
        contactStarts.push_back(static_cast<uint32_t>(queuedContacts.size()));
        if (withContacts)
            queuedContacts.insert(queuedContacts.end(), record.contacts.begin(), record.contacts.end());
        return queue.emplace_back(record, kMemTempAlloc);
    };
    // Entries queued while a dispatch runs are dropped, and a pair whose messages reach no
    // handler is not queued, unless a send has to warn about the restricted phase.
    const bool queues = send && !m_Dispatching;
    const bool sendsWarn = (GetRestrictedCallFlags() & kRestrictEngineMessages) != 0;
    const EngineMessageHandler& handler = GetEngineMessageHandler();
    const uint32_t componentListChanges = GetComponentListChangeCount();
    PairWalkPrefetch prefetch(m_ContactPairs, componentListChanges);
    for (uint32_t index = 0; index < m_ContactPairs.capacity(); ++index)
    {
        // A walk for a single collider skips most buckets, so looking ahead would fetch records it
        // never reads.
        if (collider == nullptr)
            prefetch.Ahead(index);
        ColliderPairTable::Bucket& bucket = m_ContactPairs.begin()[index];
        if (!ColliderPairTable::IsLive(bucket) ||
            (collider != nullptr && bucket.colliderA != collider && bucket.colliderB != collider))
            continue;
        ContactPairRecord& record = *bucket.record;
        // Protection for a rebuild ends at the first processing after it. A count of 0 means the
        // new shapes did not touch the other collider again, which is a true exit.
        if (record.keepAlive)
        {
            record.keepAlive = false;
            if (record.touchingCount == 0)
                record.state = kPairExit;
        }
        bool queued = false;
        if (queues)
        {
            // A body destroyed since the pair last began has been cleared from the record. No
            // script runs before the dispatch, which refuses immediate destruction throughout.
            queued = (sendsWarn || AnyReceiverHandles(record, handler, componentListChanges)) &&
                     !(record.state == kPairStay && IsAsleepOrMissing(record.rigidbodyA) &&
                       IsAsleepOrMissing(record.rigidbodyB));
            // Copied before ended points are dropped below and before the state moves on, so the
            // message sees the pair as it was.
            if (queued)
                enqueue(record, true);
        }
        // Ended contacts are dropped only while their number differs from the touching count.
        const bool mayDrop = record.contacts.size() != static_cast<size_t>(record.touchingCount);
        if (mayDrop && std::any_of(record.contacts.begin(), record.contacts.end(),
                                   [](const ContactPointRecord& point) { return point.removed; }))
        {
            for (size_t i = 0; i < record.contacts.size();)
            {
                if (!record.contacts[i].removed)
                {
                    ++i;
                    continue;
                }
                record.contacts[i] = record.contacts.back();
                record.contacts.pop_back();
            }
        }
        // Runs whether or not the pair was queued. An enter becomes a stay for the next walk,
        // while an exited pair leaves the table.
        switch (record.state)
        {
        case kPairEnter:
            record.state = kPairStay;
            break;
        case kPairExit:
            m_ContactPairs.Erase(bucket);
            break;
        case kPairEnterExit:
            if (queued)
            {
                // Has to be set before the second enqueue, after which back() is the exit entry.
                // The pair is thus reported as an enter with its points, then an exit with none.
                queue.back().state = kPairEnter;
                ContactPairRecord& exit = enqueue(record, false);
                exit.state = kPairExit;
                exit.touchingCount = 0;
            }
            m_ContactPairs.Erase(bucket);
            break;
        default:
            break;
        }
    }
    if (!queues || queue.empty())
        return;
    // The closing start lets every entry take its length from the next one. Entries with 2, 0 and
    // 1 contacts have the starts 0, 2, 2 and 3, giving lengths 2, 0 and 1.
    contactStarts.push_back(static_cast<uint32_t>(queuedContacts.size()));
    for (size_t i = 0; i < queue.size(); ++i)
        queue[i].contacts.assign_external(queuedContacts.data() + contactStarts[i],
                                          contactStarts[i + 1] - contactStarts[i]);
    DispatchContactMessages(queue);
}

// Messages -----------------------------------------------------------------------

void PhysicsManager2D::DispatchContactMessages(dynamic_array<ContactPairRecord>& entries)
{
    // Keeps a send that leads back here from starting a second dispatch inside the first.
    if (m_Dispatching)
        return;
    m_Dispatching = true;
    // Entries hold plain pointers to colliders and bodies, so nothing may be destroyed at once
    // while handlers run. The previous flags are put back after the loop.
    const int32_t previousFlags = SetRestrictedCallFlags(GetRestrictedCallFlags() | kRestrictImmediateDestruction);
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const bool changeStops = settings != nullptr && settings->m_ChangeStopsCallbacks;
    // A send that reaches no handler does nothing, unless it has to warn about the restricted phase.
    const bool sendsWarn = (previousFlags & kRestrictEngineMessages) != 0;
    const EngineMessageHandler& handler = GetEngineMessageHandler();
    for (size_t index = 0; index < entries.size(); ++index)
    {
        PrefetchEntriesAhead(entries, index);
        ContactPairRecord& entry = entries[index];
        // An entry withdrawn before its turn is skipped whatever the settings say.
        if (entry.state == kPairNone)
            continue;
        GameObject* receivers[4];
        ContactReceivers(entry, receivers);
        // Chosen once per entry, so a state that changes during a send does not change what the
        // remaining receivers get.
        const EngineMessage* message = &ContactMessage(entry.trigger, entry.state);
        bool first = true;
        for (int side = 0; side < 4; ++side)
        {
            if (receivers[side] == nullptr)
                continue;
            // An entry withdrawn by an earlier send stops here only if the settings ask for it;
            // otherwise its other receivers still get the message.
            if (!first && changeStops && entry.state == kPairNone)
                break;
            first = false;
            if (!sendsWarn && !AnyComponentSupports(*receivers[side], *message, handler))
                continue;
            // Receivers 0 and 1 are collider A and its body, 2 and 3 collider B and its body. Each
            // side is told about the other side's collider.
            const bool sideA = side < 2;
            MessageData data;
            if (entry.trigger)
            {
                data.SetData(static_cast<Object*>(sideA ? entry.colliderB : entry.colliderA),
                             &Collider2D::s_ClassTypeRecord);
            }
            else
            {
                // All sends of an entry share the one record by address, so the receiving side is
                // set again before each. CreateCollision2DObject reads it to decide which collider
                // is the other one.
                entry.receiver = sideA ? entry.colliderA : entry.colliderB;
                data.SetData(&entry, message->parameterClass);
            }
            receivers[side]->SendEngineMessage(*message, data);
        }
    }
    SetRestrictedCallFlags(previousFlags);
    m_Dispatching = false;
}

// Builds the scripting collision object as its receiver sees it: collider and rigidbody are the
// other side's, otherCollider and otherRigidbody the receiver's own.
ScriptingObjectPtr PhysicsManager2D::CreateCollision2DObject(const ContactPairRecord& entry)
{
    const Physics2DScriptingClasses* classes = GetPhysics2DScriptingClasses();
    if (classes == nullptr || classes->collision2D == nullptr)
        return nullptr;
    ScriptingObjectPtr object = orrery_api_make_object(classes->collision2D);
    if (object == nullptr)
        return nullptr;
    const bool receiverIsA = entry.receiver == entry.colliderA;
    b2Vector2D relativeVelocity;
    // An entry can have no points, for example an exit whose contacts were removed as they ended.
    if (!entry.contacts.empty())
        relativeVelocity = entry.contacts[0].relativeVelocities[0];
    Collision2DFields fields;
    fields.collider = InstanceIDOf(receiverIsA ? entry.colliderB : entry.colliderA);
    fields.otherCollider = InstanceIDOf(receiverIsA ? entry.colliderA : entry.colliderB);
    // Uses the IDs saved in the record instead of the pointers, which are null for a body
    // destroyed since the pair last began.
    fields.rigidbody = receiverIsA ? entry.rigidbodyInstanceIDB : entry.rigidbodyInstanceIDA;
    fields.otherRigidbody = receiverIsA ? entry.rigidbodyInstanceIDA : entry.rigidbodyInstanceIDB;
    fields.contacts = nullptr;
    // The stored velocity is collider B's minus collider A's, so each receiver gets the other's
    // velocity minus its own. With A at rest and B moving at (-3, 0), A is given (-3, 0) and B (3,
    // 0).
    fields.relativeVelocity = receiverIsA ? relativeVelocity : -relativeVelocity;
    fields.enabled = entry.enabled ? 1 : 0;
    // Copies the struct straight behind the object header, so Collision2DFields must match the
    // field layout of the scripting class exactly.
    std::memcpy(reinterpret_cast<char*>(object) + orrery::kObjectHeaderSize, &fields, sizeof(fields));
    return object;
}

// Reads the live pair rather than a queued copy, so it returns the points of the moment of the
// call. The list is emptied first, and stays empty when it returns 0.
size_t PhysicsManager2D::CreateCollisionContacts(Collider2D* first, Collider2D* second, const Rigidbody2D* firstBody,
                                                 const Rigidbody2D* secondBody, bool enabled,
                                                 dynamic_array<ContactPoint2D>& points)
{
    points.clear();
    ContactPairRecord* record = first != second ? FindContactPair(first, second) : nullptr;
    if (record == nullptr || record->trigger || (record->state != kPairEnter && record->state != kPairStay))
        return 0;
    // The normal from the first collider towards the second; the velocity the first's body minus the second's.
    const float sign = first == record->colliderA ? -1.0f : 1.0f;
    for (const ContactPointRecord& contact : record->contacts)
    {
        for (int32_t i = 0; i < contact.pointCount && i < 2; ++i)
        {
            ContactPoint2D point;
            point.point = contact.points[i];
            // The stored normal runs from collider B to collider A. If it is (0, 1) and first is
            // collider A, the sign of -1 gives (0, -1), pointing from A to B; if first is collider
            // B it is used unchanged.
            point.normal = sign * contact.normal;
            point.relativeVelocity = sign * contact.relativeVelocities[i];
            point.separation = contact.separations[i];
            point.normalImpulse = contact.normalImpulses[i];
            point.tangentImpulse = contact.tangentImpulses[i];
            point.collider = InstanceIDOf(first);
            point.otherCollider = InstanceIDOf(second);
            point.rigidbody = InstanceIDOf(firstBody);
            point.otherRigidbody = InstanceIDOf(secondBody);
            point.enabled = enabled ? 1 : 0;
            points.push_back(point);
        }
    }
    return points.size();
}
