/*
 * Runs the physics world: it owns the lists of bodies, joints and contacts and advances them one
 * step at a time. A step updates known contacts, solves islands of connected bodies, looks for new
 * contacts at the moved positions, and then handles bullet impacts in time order before refreshing
 * sensor contacts. Contacts are created from broad-phase pairs and are linked both in the world
 * list and in a list on each of their two bodies, so removal must undo all three links. While a
 * step runs the world is locked, and creating or destroying bodies and joints is refused.
 */
#include "Modules/Physics2D/Solver/World.h"

#include <algorithm>
#include <new>

#include "Modules/Physics2D/Solver/Island.h"

namespace
{
// The process-wide defaults, never deleted: no allocation behind them.
b2ContactFilter gDefaultFilter;
b2ContactListener gDefaultListener;

// Beyond this fraction of the step the time-of-impact search ends (1 − 10 ε).
constexpr float kTimeOfImpactEnd = 0.9999988f;
// Compared with "greater than", so a contact can take part in 9 events in one step.
constexpr int32_t kMaxTimeOfImpactCount = 8;
constexpr int32_t kTimeOfImpactBodies = 64;
constexpr int32_t kTimeOfImpactContacts = 32;
constexpr int32_t kTimeOfImpactPositionIterations = 20;

b2Body2D* BodyOf(b2Contact* contact, bool a)
{
    return (a ? contact->m_FixtureA : contact->m_FixtureB)->GetBody();
}

// Contacts are worth updating only if at least one body passes this test, since otherwise neither
// side can have moved by simulation.
bool IsAwakeAndNotStatic(const b2Body2D* body)
{
    return body->IsAwake() && !body->IsStatic();
}
}

// ---- contact manager

b2ContactManager2D::b2ContactManager2D()
    : m_ContactList(nullptr)
    , m_ContactCount(0)
    , m_SensorContactCount(0)
    , m_ContactFilter(&gDefaultFilter)
    , m_ContactListener(&gDefaultListener)
    , m_Allocator(nullptr)
{
}

// Works in two phases: queries first record pairs in a buffer, then contacts are made from it.
// Sorting by proxy id makes the order of creation independent of how the tree was walked and puts
// duplicates side by side.
void b2ContactManager2D::CollectNewContacts()
{
    m_BroadPhase.ClearPairs();
    for (int32_t i = 0; i < m_BroadPhase.GetMovedCount(); ++i)
    {
        int32_t queryProxy = m_BroadPhase.GetMovedProxies()[i];
        m_BroadPhase.SetQueryProxy(queryProxy);
        m_BroadPhase.Query(m_BroadPhase.GetFatBounds(queryProxy), [this](int32_t proxy) { return m_BroadPhase.RecordPair2D(proxy); });
    }
    // Cleared only after the loop above, which reads the list by index.
    m_BroadPhase.ClearMoved();

    b2ProxyPair* pairs = m_BroadPhase.GetPairs();
    int32_t pairCount = m_BroadPhase.GetPairCount();
    std::sort(pairs, pairs + pairCount, [](const b2ProxyPair& a, const b2ProxyPair& b) {
        return a.proxyIdA < b.proxyIdA || (a.proxyIdA == b.proxyIdA && a.proxyIdB < b.proxyIdB);
    });
    for (int32_t i = 0; i < pairCount;)
    {
        const b2ProxyPair& pair = pairs[i];
        AddProxyPair(static_cast<b2FixtureProxy2D*>(m_BroadPhase.GetUserData(pair.proxyIdA)),
            static_cast<b2FixtureProxy2D*>(m_BroadPhase.GetUserData(pair.proxyIdB)));
        ++i;
        // Two moved proxies can each find the other, so a pair may occur more than once. From
        // (3,7), (3,7), (4,9) only two calls are made.
        while (i < pairCount && pairs[i].proxyIdA == pair.proxyIdA && pairs[i].proxyIdB == pair.proxyIdB)
            ++i;
    }
}

// Turns a candidate pair into a contact unless both fixtures share a body, the contact exists
// already, or a filter refuses. The listener hears nothing here; touching is first decided by a
// later update.
void b2ContactManager2D::AddProxyPair(b2FixtureProxy2D* proxyA, b2FixtureProxy2D* proxyB)
{
    b2Fixture2D* fixtureA = proxyA->fixture;
    b2Fixture2D* fixtureB = proxyB->fixture;
    int32_t indexA = proxyA->childIndex;
    int32_t indexB = proxyB->childIndex;
    b2Body2D* bodyA = fixtureA->GetBody();
    b2Body2D* bodyB = fixtureB->GetBody();
    if (bodyA == bodyB)
        return;

    for (b2ContactEdge* edge = bodyB->GetContactList(); edge != nullptr; edge = edge->next)
    {
        if (edge->other != bodyA)
            continue;
        b2Contact* contact = edge->contact;
        // Both orders are compared, because CreateContact may store the two fixtures the other way
        // round.
        if ((contact->m_FixtureA == fixtureA && contact->m_IndexA == indexA && contact->m_FixtureB == fixtureB &&
                contact->m_IndexB == indexB) ||
            (contact->m_FixtureA == fixtureB && contact->m_IndexA == indexB && contact->m_FixtureB == fixtureA &&
                contact->m_IndexB == indexA))
            return;
    }

    if (!bodyB->CanCollideWith(bodyA))
        return;
    if (m_ContactFilter != nullptr && !m_ContactFilter->ShouldCollide(fixtureA, fixtureB))
        return;

    b2Contact* contact = CreateContact(fixtureA, indexA, fixtureB, indexB, m_Allocator);
    if (contact == nullptr)
        return;
    // The contact's own order counts from here on. With the old order, node A would be linked into
    // the wrong body's list.
    fixtureA = contact->m_FixtureA;
    fixtureB = contact->m_FixtureB;
    bodyA = fixtureA->GetBody();
    bodyB = fixtureB->GetBody();

    contact->m_Prev = nullptr;
    contact->m_Next = m_ContactList;
    if (m_ContactList != nullptr)
        m_ContactList->m_Prev = contact;
    m_ContactList = contact;

    // Each node sits in the list of one body and names the other. The nodes are part of the
    // contact, so linking allocates nothing and freeing the contact ends both.
    contact->m_NodeA = {bodyB, contact, nullptr, bodyA->m_ContactList};
    if (bodyA->m_ContactList != nullptr)
        bodyA->m_ContactList->prev = &contact->m_NodeA;
    bodyA->m_ContactList = &contact->m_NodeA;
    contact->m_NodeB = {bodyA, contact, nullptr, bodyB->m_ContactList};
    if (bodyB->m_ContactList != nullptr)
        bodyB->m_ContactList->prev = &contact->m_NodeB;
    bodyB->m_ContactList = &contact->m_NodeB;

    // A pair whose every sensor rides a non-static body wakes nothing.
    bool sensorA = fixtureA->IsSensor(), sensorB = fixtureB->IsSensor();
    // A sensor on a kinematic body passing a sleeping dynamic one gives false and leaves it
    // asleep; the same sensor on a static body gives true.
    bool wakes = (!sensorA && !sensorB) || (sensorA && bodyA->IsStatic()) || (sensorB && bodyB->IsStatic());
    if (wakes)
    {
        // A body created asleep stays so through its first contacts; SolveIslands clears the flag
        // later.
        if (!bodyA->HasFlag(b2Body2D::kStartAsleepFlag))
            bodyA->SetAwake(true);
        if (!bodyB->HasFlag(b2Body2D::kStartAsleepFlag))
            bodyB->SetAwake(true);
    }
    ++m_ContactCount;
    if (sensorA || sensorB)
        ++m_SensorContactCount;
}

// Refreshes each contact or drops it. When one is removed, its successor is read first, because
// the links go with the contact.
void b2ContactManager2D::UpdateContacts()
{
    b2Contact* contact = m_ContactList;
    while (contact != nullptr)
    {
        b2Fixture2D* fixtureA = contact->m_FixtureA;
        b2Fixture2D* fixtureB = contact->m_FixtureB;
        b2Body2D* bodyA = fixtureA->GetBody();
        b2Body2D* bodyB = fixtureB->GetBody();

        // Set when a joint between the bodies was made or destroyed. This test comes before the
        // sleep test so that a pair at rest is also dropped once it may no longer collide.
        if (contact->HasFlag(b2Contact::kFilterFlag))
        {
            if (!bodyB->CanCollideWith(bodyA) || (m_ContactFilter != nullptr && !m_ContactFilter->ShouldCollide(fixtureA, fixtureB)))
            {
                b2Contact* next = contact->m_Next;
                RemoveContact(contact);
                contact = next;
                continue;
            }
            contact->m_Flags &= ~b2Contact::kFilterFlag;
        }

        if (!IsAwakeAndNotStatic(bodyA) && !IsAwakeAndNotStatic(bodyB))
        {
            contact = contact->m_Next;
            continue;
        }

        int32_t proxyIdA = fixtureA->m_Proxies[contact->m_IndexA].proxyId;
        int32_t proxyIdB = fixtureB->m_Proxies[contact->m_IndexB].proxyId;
        // Bounds that no longer overlap end the contact. If the shapes come near again, the broad
        // phase reports the pair anew.
        if (!m_BroadPhase.FatBoundsOverlap(proxyIdA, proxyIdB))
        {
            b2Contact* next = contact->m_Next;
            RemoveContact(contact);
            contact = next;
            continue;
        }
        UpdateContact(contact, m_ContactListener);
        contact = contact->m_Next;
    }
}

// Reports the end first, while the contact is still linked and its fixtures can be read by the
// listener, then unlinks it from the world and both bodies and frees it.
void b2ContactManager2D::RemoveContact(b2Contact* contact)
{
    if (m_ContactListener != nullptr && contact->IsTouching())
        m_ContactListener->EndContact(contact);

    if (contact->m_Prev != nullptr)
        contact->m_Prev->m_Next = contact->m_Next;
    if (contact->m_Next != nullptr)
        contact->m_Next->m_Prev = contact->m_Prev;
    if (contact == m_ContactList)
        m_ContactList = contact->m_Next;

    b2Body2D* bodyA = contact->m_FixtureA->GetBody();
    b2Body2D* bodyB = contact->m_FixtureB->GetBody();
    auto unlink = [](b2Body2D* body, b2ContactEdge* edge) {
        if (edge->prev != nullptr)
            edge->prev->next = edge->next;
        if (edge->next != nullptr)
            edge->next->prev = edge->prev;
        if (edge == body->m_ContactList)
            body->m_ContactList = edge->next;
    };
    unlink(bodyA, &contact->m_NodeA);
    unlink(bodyB, &contact->m_NodeB);

    // Must come before the contact is destroyed, as it reads the fixtures through it. The count
    // has to mirror AddProxyPair, since Step skips its sensor pass when it is 0.
    if (contact->m_FixtureA->IsSensor() || contact->m_FixtureB->IsSensor())
        --m_SensorContactCount;
    DestroyContact(contact, m_Allocator);
    --m_ContactCount;
}

void b2ContactManager2D::RemoveAllContacts()
{
    // Also forgets pending moves, so the next collection does not recreate contacts from them.
    m_BroadPhase.ClearMoved();
    while (m_ContactList != nullptr)
        RemoveContact(m_ContactList);
}

// ---- world

b2World2D::b2World2D(const b2Vector2D& gravity)
    : m_Flags(kClearForcesFlag)
    , m_BodyList(nullptr)
    , m_JointList(nullptr)
    , m_BodyCount(0)
    , m_JointCount(0)
    , m_Gravity(gravity)
    , m_AllowSleep(true)
    , m_PreviousInverseDt(0.0f)
    , m_WarmStarting(true)
    , m_Continuous(true)
    , m_SubStepping(false)
    , m_StepComplete(true)
{
    // Contacts come from the world's pool; the manager's constructor leaves this pointer null.
    m_ContactManager.m_Allocator = &m_BlockAllocator;
}

b2World2D::~b2World2D()
{
    // The block allocator frees bodies, fixtures, contacts and joints with its chunks;
    // shapes own chain vertex arrays, so they are released one by one.
    for (b2Body2D* body = m_BodyList; body != nullptr; body = body->m_Next)
    {
        for (b2Fixture2D* fixture = body->m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
        {
            // Proxies are just forgotten here instead of being taken out of the broad phase one by
            // one, as the world is going away as a whole.
            fixture->m_ProxyCount = 0;
            fixture->ReleaseShape(&m_BlockAllocator);
        }
    }
}

// Returns null while a step is running, so callers inside callbacks must check the result. New
// bodies go to the head of the list, so later walks meet the newest first.
b2Body2D* b2World2D::CreateBody(const b2BodyDef2D& definition)
{
    if (IsLocked())
        return nullptr;
    b2Body2D* body = NewInPool<b2Body2D>(&m_BlockAllocator, definition, this);
    body->m_Prev = nullptr;
    body->m_Next = m_BodyList;
    if (m_BodyList != nullptr)
        m_BodyList->m_Prev = body;
    m_BodyList = body;
    ++m_BodyCount;
    return body;
}

// Takes down what hangs on the body before the body itself: joints, contacts, fixtures. Joints go
// first because DestroyJoint marks contacts through the body's contact list, which must still be
// whole. Does nothing while the world is locked.
void b2World2D::DestroyBody(b2Body2D* body)
{
    if (IsLocked())
        return;

    b2JointEdge* jointEdge = body->m_JointList;
    while (jointEdge != nullptr)
    {
        // The edge lies inside the joint that is about to be freed, so the next one is read
        // beforehand.
        b2JointEdge* next = jointEdge->next;
        DestroyJoint(jointEdge->joint);
        jointEdge = next;
    }
    body->m_JointList = nullptr;

    b2ContactEdge* contactEdge = body->m_ContactList;
    while (contactEdge != nullptr)
    {
        b2ContactEdge* next = contactEdge->next;
        m_ContactManager.RemoveContact(contactEdge->contact);
        contactEdge = next;
    }
    body->m_ContactList = nullptr;

    b2Fixture2D* fixture = body->m_FixtureList;
    while (fixture != nullptr)
    {
        b2Fixture2D* next = fixture->m_Next;
        fixture->RemoveFromBroadPhase(&m_ContactManager.m_BroadPhase);
        fixture->ReleaseShape(&m_BlockAllocator);
        DestroyInPool(&m_BlockAllocator, fixture);
        --body->m_FixtureCount;
        fixture = next;
    }
    body->m_FixtureList = nullptr;
    body->m_FixtureCount = 0;

    if (body->m_Prev != nullptr)
        body->m_Prev->m_Next = body->m_Next;
    if (body->m_Next != nullptr)
        body->m_Next->m_Prev = body->m_Prev;
    if (body == m_BodyList)
        m_BodyList = body->m_Next;
    --m_BodyCount;
    DestroyInPool(&m_BlockAllocator, body);
}

// Only marks the contacts; UpdateContacts asks the filters again in the next step. Walking one
// body's list is enough, as a contact between the two is in both.
void b2World2D::FlagContactsBetween(b2Body2D* bodyA, b2Body2D* bodyB)
{
    for (b2ContactEdge* edge = bodyB->m_ContactList; edge != nullptr; edge = edge->next)
    {
        if (edge->other == bodyA)
            edge->contact->m_Flags |= b2Contact::kFilterFlag;
    }
}

// Returns null when the world is locked or the joint object cannot be made, and in both cases no
// list has been touched.
b2Joint* b2World2D::CreateJoint(const b2JointDefBase& definition)
{
    if (IsLocked())
        return nullptr;
    b2Joint* joint = CreateJointObject(definition, &m_BlockAllocator);
    if (joint == nullptr)
        return nullptr;

    joint->m_Prev = nullptr;
    joint->m_Next = m_JointList;
    if (m_JointList != nullptr)
        m_JointList->m_Prev = joint;
    m_JointList = joint;
    ++m_JointCount;

    b2Body2D* bodyA = joint->m_BodyA;
    b2Body2D* bodyB = joint->m_BodyB;
    joint->m_EdgeA = {bodyB, joint, nullptr, bodyA->m_JointList};
    if (bodyA->m_JointList != nullptr)
        bodyA->m_JointList->prev = &joint->m_EdgeA;
    bodyA->m_JointList = &joint->m_EdgeA;
    joint->m_EdgeB = {bodyA, joint, nullptr, bodyB->m_JointList};
    if (bodyB->m_JointList != nullptr)
        bodyB->m_JointList->prev = &joint->m_EdgeB;
    bodyB->m_JointList = &joint->m_EdgeB;

    // The bodies may already be in contact, and that contact was accepted before the joint
    // existed.
    if (!definition.collideConnected)
        FlagContactsBetween(bodyA, bodyB);
    return joint;
}

void b2World2D::DestroyJoint(b2Joint* joint)
{
    if (IsLocked())
        return;
    // Read now, because the joint is freed before the value is needed.
    bool collideConnected = joint->m_CollideConnected;

    if (joint->m_Prev != nullptr)
        joint->m_Prev->m_Next = joint->m_Next;
    if (joint->m_Next != nullptr)
        joint->m_Next->m_Prev = joint->m_Prev;
    if (joint == m_JointList)
        m_JointList = joint->m_Next;

    b2Body2D* bodyA = joint->m_BodyA;
    b2Body2D* bodyB = joint->m_BodyB;
    // Bodies that came to rest on the joint must be simulated again once it no longer holds them.
    bodyA->SetAwake(true);
    bodyB->SetAwake(true);

    auto unlink = [](b2Body2D* body, b2JointEdge* edge) {
        if (edge->prev != nullptr)
            edge->prev->next = edge->next;
        if (edge->next != nullptr)
            edge->next->prev = edge->prev;
        if (edge == body->m_JointList)
            body->m_JointList = edge->next;
        edge->prev = nullptr;
        edge->next = nullptr;
    };
    unlink(bodyA, &joint->m_EdgeA);
    unlink(bodyB, &joint->m_EdgeB);

    DestroyJointObject(joint, &m_BlockAllocator);
    --m_JointCount;
    // Pairs that the joint kept apart are tested again; this runs after unlinking, so the filter
    // no longer finds the joint.
    if (!collideConnected)
        FlagContactsBetween(bodyA, bodyB);
}

// The order matters: contacts are updated before islands are built from them, and impacts are
// searched after the islands have set the sweeps. A dt of 0 leaves only the contact updates and
// the clearing of forces.
void b2World2D::Step(float dt, int32_t velocityIterations, int32_t positionIterations)
{
    // Fixtures added since the last step get their contacts now, before the lock, so that they
    // already count in this step.
    if (m_Flags & kNewFixtureFlag)
    {
        m_ContactManager.CollectNewContacts();
        m_Flags &= ~kNewFixtureFlag;
    }
    m_Flags |= kLockedFlag;

    b2StepInfo step;
    step.dt = dt;
    step.velocityIterations = velocityIterations;
    step.positionIterations = positionIterations;
    step.inverseDt = dt > 0.0f ? 1.0f / dt : 0.0f;
    // Scales stored impulses to the new step length: after steps of 1/60, a step of 1/30 gives 60
    // / 30 = 2. It is 0 in the first step, when nothing has been stored.
    step.dtRatio = m_PreviousInverseDt * dt;
    step.warmStarting = m_WarmStarting;

    m_ContactManager.UpdateContacts();
    // While sub-stepping is halfway through a step, the islands were already solved by an earlier
    // call, and only the impact search goes on.
    if (m_StepComplete && step.dt > 0.0f)
        SolveIslands(step);
    if (m_Continuous && step.dt > 0.0f)
        SolveTimeOfImpact(step);
    // A zero step keeps the old value; otherwise the next ratio would be 0 and the stored impulses
    // lost.
    if (step.dt > 0.0f)
        m_PreviousInverseDt = step.inverseDt;

    if (m_Flags & kClearForcesFlag)
    {
        for (b2Body2D* body = m_BodyList; body != nullptr; body = body->m_Next)
        {
            body->m_Force = {};
            body->m_Torque = 0.0f;
        }
    }

    // Trigger contacts see the positions at the end of the step.
    for (b2Contact* contact = m_ContactManager.m_SensorContactCount > 0 ? m_ContactManager.m_ContactList : nullptr;
         contact != nullptr; contact = contact->m_Next)
    {
        if (!contact->IsEnabled())
            continue;
        bool moving = IsAwakeAndNotStatic(BodyOf(contact, true)) || IsAwakeAndNotStatic(BodyOf(contact, false));
        bool sensor = contact->m_FixtureA->IsSensor() || contact->m_FixtureB->IsSensor();
        if (moving && sensor)
            UpdateContact(contact, m_ContactManager.m_ContactListener);
    }

    m_Flags &= ~kLockedFlag;
}

// Groups awake bodies by a depth-first walk over touching contacts and joints and solves each
// group by itself.
void b2World2D::SolveIslands(const b2StepInfo& step)
{
    b2Island2D island(m_BodyCount, m_ContactManager.m_ContactCount, m_JointCount, &m_StackArena, m_ContactManager.m_ContactListener);

    // Clearing the start-asleep flag here limits its protection to the first step that solves
    // islands.
    for (b2Body2D* body = m_BodyList; body != nullptr; body = body->m_Next)
        body->m_Flags &= ~(b2Body2D::kIslandFlag | b2Body2D::kStartAsleepFlag);
    // Contacts are stamped with the pass number, so raising it unmarks them all without walking
    // the list. Pass 0 is kept free for contacts reset after a wrap.
    if (++m_IslandPass == 0)
    {
        // The count wrapped: no contact may still hold a pass number from before.
        for (b2Contact* contact = m_ContactManager.m_ContactList; contact != nullptr; contact = contact->m_Next)
            contact->m_IslandPass = 0;
        m_IslandPass = 1;
    }
    const uint32_t pass = m_IslandPass;
    for (b2Joint* joint = m_JointList; joint != nullptr; joint = joint->m_Next)
        joint->m_IslandFlag = false;

    // One slot per body is enough: a body is flagged when pushed, so it cannot be on the stack
    // twice.
    b2Body2D** stack = m_StackArena.AllocateArray<b2Body2D*>(m_BodyCount);
    for (b2Body2D* seed = m_BodyList; seed != nullptr; seed = seed->m_Next)
    {
        if (seed->HasFlag(b2Body2D::kIslandFlag) || !seed->IsAwake() || !seed->IsActive() || seed->IsStatic())
            continue;

        island.Clear();
        int32_t stackCount = 0;
        stack[stackCount++] = seed;
        seed->m_Flags |= b2Body2D::kIslandFlag;
        while (stackCount > 0)
        {
            b2Body2D* body = stack[--stackCount];
            island.Add(body);
            // A static body joins the island but the walk does not go on through it. Two stacks on
            // the same ground thus remain separate islands and can sleep independently.
            if (body->IsStatic())
            {
                body->SetAwake(false);
                continue;
            }
            // A sleeper reached from an awake neighbour must be simulated with it.
            body->SetAwake(true);

            for (b2ContactEdge* edge = body->m_ContactList; edge != nullptr; edge = edge->next)
            {
                b2Contact* contact = edge->contact;
                if (contact->m_IslandPass == pass || !contact->IsEnabled() || !contact->IsTouching())
                    continue;
                if (contact->m_FixtureA->IsSensor() || contact->m_FixtureB->IsSensor())
                    continue;
                // Neither side could take an impulse, so such a contact neither joins an island
                // nor links one.
                if (!BodyOf(contact, true)->IsDynamic() && !BodyOf(contact, false)->IsDynamic())
                    continue;
                island.Add(contact);
                contact->m_IslandPass = pass;
                b2Body2D* other = edge->other;
                if (other->HasFlag(b2Body2D::kIslandFlag))
                    continue;
                stack[stackCount++] = other;
                other->m_Flags |= b2Body2D::kIslandFlag;
            }

            for (b2JointEdge* edge = body->m_JointList; edge != nullptr; edge = edge->next)
            {
                b2Joint* joint = edge->joint;
                if (joint->m_IslandFlag)
                    continue;
                b2Body2D* other = edge->other;
                if (!other->IsActive())
                    continue;
                island.Add(joint);
                joint->m_IslandFlag = true;
                if (other->HasFlag(b2Body2D::kIslandFlag))
                    continue;
                stack[stackCount++] = other;
                other->m_Flags |= b2Body2D::kIslandFlag;
            }
        }

        island.SolveIsland(step, m_Gravity, m_AllowSleep);

        // Frees static bodies for the next island. Other bodies keep the flag, which stops them
        // from being solved twice and marks below who has moved.
        for (int32_t i = 0; i < island.m_BodyCount; ++i)
        {
            b2Body2D* body = island.m_Bodies[i];
            if (body->IsStatic())
                body->m_Flags &= ~b2Body2D::kIslandFlag;
        }
    }
    m_StackArena.ArenaFree(stack);

    for (b2Body2D* body = m_BodyList; body != nullptr; body = body->m_Next)
    {
        if (body->HasFlag(b2Body2D::kIslandFlag) && !body->IsStatic())
            body->UpdateFixtureBounds();
    }
    // Finds pairs that the motion brought together, in time for the impact search of the same
    // step.
    m_ContactManager.CollectNewContacts();
}

// Repeatedly picks the earliest impact of a bullet, moves the two bodies to that moment, solves a
// small island around them for the rest of the step and searches again. Times are fractions of the
// step from 0 to 1.
void b2World2D::SolveTimeOfImpact(const b2StepInfo& step)
{
    // Only pairs with a bullet are swept: without one no event can be found, and the
    // per-step time-of-impact state is reset by the next step that has one.
    bool anyBullet = false;
    for (b2Body2D* body = m_BodyList; body != nullptr && !anyBullet; body = body->m_Next)
        anyBullet = body->IsBullet();
    if (!anyBullet)
    {
        m_StepComplete = true;
        return;
    }

    b2Island2D island(kTimeOfImpactBodies, kTimeOfImpactContacts, 0, &m_StackArena, m_ContactManager.m_ContactListener);

    // Only a new step starts from scratch. When sub-stepping resumes, the sweeps and event counts
    // of the earlier calls still apply.
    if (m_StepComplete)
    {
        for (b2Body2D* body = m_BodyList; body != nullptr; body = body->m_Next)
        {
            body->m_Flags &= ~b2Body2D::kIslandFlag;
            body->m_Sweep.alpha0 = 0.0f;
        }
        for (b2Contact* contact = m_ContactManager.m_ContactList; contact != nullptr; contact = contact->m_Next)
        {
            contact->m_Flags &= ~(b2Contact::kTimeOfImpactFlag | b2Contact::kIslandFlag);
            contact->m_TimeOfImpactCount = 0;
            contact->m_TimeOfImpact = 1.0f;
        }
    }

    for (;;)
    {
        b2Contact* minContact = nullptr;
        float minAlpha = 1.0f;
        for (b2Contact* contact = m_ContactManager.m_ContactList; contact != nullptr; contact = contact->m_Next)
        {
            if (!contact->IsEnabled() || contact->m_TimeOfImpactCount > kMaxTimeOfImpactCount)
                continue;

            float alpha = 1.0f;
            // The cached time holds until one of the bodies moves; the end of the loop clears the
            // flag for contacts of dynamic bodies in the island.
            if (contact->HasFlag(b2Contact::kTimeOfImpactFlag))
            {
                alpha = contact->m_TimeOfImpact;
            }
            else
            {
                b2Fixture2D* fixtureA = contact->m_FixtureA;
                b2Fixture2D* fixtureB = contact->m_FixtureB;
                if (fixtureA->IsSensor() || fixtureB->IsSensor())
                    continue;
                b2Body2D* bodyA = fixtureA->GetBody();
                b2Body2D* bodyB = fixtureB->GetBody();
                if (!IsAwakeAndNotStatic(bodyA) && !IsAwakeAndNotStatic(bodyB))
                    continue;
                if (!bodyA->IsBullet() && !bodyB->IsBullet())
                    continue;

                // Both sweeps start at the same fraction.
                float alpha0 = bodyA->m_Sweep.alpha0;
                // An earlier event may have moved one body ahead. With A at 0.25 and B at 0.5, A's
                // sweep is advanced to 0.5, so both describe the same remaining time.
                if (bodyA->m_Sweep.alpha0 < bodyB->m_Sweep.alpha0)
                {
                    alpha0 = bodyB->m_Sweep.alpha0;
                    bodyA->m_Sweep.Advance(alpha0);
                }
                else if (bodyB->m_Sweep.alpha0 < bodyA->m_Sweep.alpha0)
                {
                    alpha0 = bodyA->m_Sweep.alpha0;
                    bodyB->m_Sweep.Advance(alpha0);
                }

                b2SupportProxy proxyA, proxyB;
                SetSupportProxy(&proxyA, *fixtureA->m_Shape, contact->m_IndexA);
                SetSupportProxy(&proxyB, *fixtureB->m_Shape, contact->m_IndexB);
                proxyA.radius = contact->m_Manifold.radiusA;
                proxyB.radius = contact->m_Manifold.radiusB;
                b2TimeOfImpactInput input;
                input.proxyA = &proxyA;
                input.proxyB = &proxyB;
                input.sweepA = bodyA->m_Sweep;
                input.sweepB = bodyB->m_Sweep;
                input.tMax = 1.0f;
                b2TimeOfImpactOutput output;
                ComputeTimeOfImpact(&output, input);
                // The result is a fraction of what remains: from alpha0 = 0.5 an output of 0.4
                // gives 0.5 + 0.5 · 0.4 = 0.7. Other states keep alpha at 1, which means no event.
                if (output.state == kTimeOfImpactTouching)
                    alpha = std::min(alpha0 + (1.0f - alpha0) * output.t, 1.0f);
                contact->m_TimeOfImpact = alpha;
                contact->m_Flags |= b2Contact::kTimeOfImpactFlag;
            }
            if (alpha < minAlpha)
            {
                minContact = contact;
                minAlpha = alpha;
            }
        }

        if (minContact == nullptr || minAlpha > kTimeOfImpactEnd)
        {
            m_StepComplete = true;
            break;
        }

        b2Body2D* bodyA = minContact->m_FixtureA->GetBody();
        b2Body2D* bodyB = minContact->m_FixtureB->GetBody();
        // Kept so that both bodies can be put back if the contact turns out not to count.
        b2Sweep2D backupA = bodyA->m_Sweep;
        b2Sweep2D backupB = bodyB->m_Sweep;
        bodyA->AdvanceTo(minAlpha);
        bodyB->AdvanceTo(minAlpha);

        UpdateContact(minContact, m_ContactManager.m_ContactListener);
        minContact->m_Flags &= ~b2Contact::kTimeOfImpactFlag;
        // Raised before the test below, so that rejected events use up the limit too and the loop
        // is sure to end.
        ++minContact->m_TimeOfImpactCount;

        if (!minContact->IsEnabled() || !minContact->IsTouching())
        {
            // Disabled contacts are skipped by the search, so the same event is not found again
            // after the bodies are put back.
            minContact->SetEnabled(false);
            bodyA->m_Sweep = backupA;
            bodyB->m_Sweep = backupB;
            bodyA->SynchronizeTransform();
            bodyB->SynchronizeTransform();
            continue;
        }

        bodyA->SetAwake(true);
        bodyB->SetAwake(true);
        island.Clear();
        // The two bodies are added before their neighbours; their island indices are later handed
        // to the solver to tell it which pair collided.
        island.Add(bodyA);
        island.Add(bodyB);
        island.Add(minContact);
        bodyA->m_Flags |= b2Body2D::kIslandFlag;
        bodyB->m_Flags |= b2Body2D::kIslandFlag;
        minContact->m_Flags |= b2Contact::kIslandFlag;

        b2Body2D* pair[2] = {bodyA, bodyB};
        for (b2Body2D* body : pair)
        {
            if (!body->IsDynamic())
                continue;
            for (b2ContactEdge* edge = body->m_ContactList; edge != nullptr; edge = edge->next)
            {
                // The island has fixed capacities; contacts beyond them are left out of this
                // event.
                if (island.m_BodyCount == island.m_BodyCapacity || island.m_ContactCount == island.m_ContactCapacity)
                    break;
                b2Contact* contact = edge->contact;
                if (contact->HasFlag(b2Contact::kIslandFlag))
                    continue;
                b2Body2D* other = edge->other;
                // Two dynamic bodies are joined here only if one is a bullet; static and kinematic
                // neighbours are taken without that condition.
                if (other->IsDynamic() && !body->IsBullet() && !other->IsBullet())
                    continue;
                if (contact->m_FixtureA->IsSensor() || contact->m_FixtureB->IsSensor())
                    continue;

                b2Sweep2D backup = other->m_Sweep;
                // A body already in the island is at minAlpha. Others are moved there so that the
                // contact is judged at the moment of impact, and put back if it is not touching.
                if (!other->HasFlag(b2Body2D::kIslandFlag))
                    other->AdvanceTo(minAlpha);
                UpdateContact(contact, m_ContactManager.m_ContactListener);
                if (!contact->IsEnabled() || !contact->IsTouching())
                {
                    other->m_Sweep = backup;
                    other->SynchronizeTransform();
                    continue;
                }
                contact->m_Flags |= b2Contact::kIslandFlag;
                island.Add(contact);
                if (other->HasFlag(b2Body2D::kIslandFlag))
                    continue;
                other->m_Flags |= b2Body2D::kIslandFlag;
                if (!other->IsStatic())
                    other->SetAwake(true);
                island.Add(other);
            }
        }

        b2StepInfo subStep;
        // Covers what is left of the step: an impact at 0.75 of a 1/60 step leaves 1/240. It stays
        // above 0 for a positive step, since later impacts than kTimeOfImpactEnd ended the loop.
        subStep.dt = (1.0f - minAlpha) * step.dt;
        subStep.inverseDt = 1.0f / subStep.dt;
        subStep.dtRatio = 1.0f;
        subStep.positionIterations = kTimeOfImpactPositionIterations;
        subStep.velocityIterations = step.velocityIterations;
        subStep.warmStarting = false;
        island.SolveIslandTimeOfImpact(subStep, bodyA->m_IslandIndex, bodyB->m_IslandIndex);

        for (int32_t i = 0; i < island.m_BodyCount; ++i)
        {
            b2Body2D* body = island.m_Bodies[i];
            body->m_Flags &= ~b2Body2D::kIslandFlag;
            if (!body->IsDynamic())
                continue;
            body->UpdateFixtureBounds();
            // The body has a new path, so cached impact times of its contacts no longer hold.
            for (b2ContactEdge* edge = body->m_ContactList; edge != nullptr; edge = edge->next)
                edge->contact->m_Flags &= ~(b2Contact::kTimeOfImpactFlag | b2Contact::kIslandFlag);
        }
        m_ContactManager.CollectNewContacts();

        // Handles a single event per call and leaves the step incomplete, so that the next Step
        // continues here.
        if (m_SubStepping)
        {
            m_StepComplete = false;
            break;
        }
    }
}

// Reports the fixture of each proxy found, without testing the exact shape. A fixture with several
// children can therefore be reported more than once.
void b2World2D::QueryBounds(b2QueryCallback* callback, const b2Bounds2D& bounds)
{
    b2BroadPhase2D& broadPhase = m_ContactManager.m_BroadPhase;
    broadPhase.Query(bounds, [&](int32_t proxyId) {
        return callback->ReportFixture(static_cast<b2FixtureProxy2D*>(broadPhase.GetUserData(proxyId))->fixture);
    });
}

void b2World2D::QueryBoundsProxies(b2QueryProxyCallback* callback, const b2Bounds2D& bounds)
{
    b2BroadPhase2D& broadPhase = m_ContactManager.m_BroadPhase;
    broadPhase.Query(bounds, [&](int32_t proxyId) {
        return callback->ReportProxy(static_cast<b2FixtureProxy2D*>(broadPhase.GetUserData(proxyId)));
    });
}

// Walks the bounds tree and asks the callback about each shape hit. Hits come in tree order, not
// by distance, so a caller that wants the closest must return the fraction to shorten the ray.
void b2World2D::CastRay(b2RayCastCallback* callback, const b2Vector2D& point1, const b2Vector2D& point2)
{
    const b2ProxyTree& tree = m_ContactManager.m_BroadPhase.GetTree();
    b2RayCastRequest request{point1, point2, 1.0f};
    b2Vector2D r = point2 - point1;
    r.Normalize();
    b2Vector2D v = Cross(1.0f, r);
    b2Vector2D absV = Abs(v);

    float maxFraction = request.maxFraction;
    // Bounds of the part of the ray still in play: from x = 0 to 10 with a fraction of 0.4 they
    // span 0 to 4.
    auto segmentBounds = [&] {
        b2Vector2D end = point1 + maxFraction * (point2 - point1);
        return b2Bounds2D{Min(point1, end), Max(point1, end)};
    };
    b2Bounds2D bounds = segmentBounds();

    b2TreeNodeStack stack;
    if (tree.GetRoot() != b2NullNode)
        stack.Push(tree.GetRoot());
    while (!stack.IsEmpty())
    {
        int32_t index = stack.Pop();
        const b2TreeNode& node = tree.GetNode(index);
        if (!BoundsOverlap(node.fatBounds, bounds))
            continue;
        // Separating axis: the ray's normal.
        b2Vector2D centre = node.fatBounds.GetCenter();
        b2Vector2D extents = node.fatBounds.GetExtents();
        // Bounds can overlap those of a slanted ray without touching it. If the centre is further
        // from the ray's line than the box reaches along the normal, the whole subtree is dropped.
        if (std::fabs(Dot(v, point1 - centre)) - Dot(absV, extents) > 0.0f)
            continue;
        if (!node.IsLeaf())
        {
            stack.Push(node.child1);
            stack.Push(node.child2);
            continue;
        }

        b2FixtureProxy2D* proxy = static_cast<b2FixtureProxy2D*>(node.userData);
        b2Fixture2D* fixture = proxy->fixture;
        request.maxFraction = maxFraction;
        b2RayCastHit hit;
        if (!fixture->m_Shape->CastRay(&hit, request, fixture->GetBody()->GetTransform(), proxy->childIndex))
            continue;
        float fraction = hit.fraction;
        b2Vector2D point = (1.0f - fraction) * point1 + fraction * point2;
        float answer = callback->ReportFixture(fixture, point, hit.normal, fraction);
        if (answer == 0.0f)
            return;
        // Shrinking the bounds lets the nodes still on the stack be rejected early. A negative
        // answer skips this, so the hit is ignored and the ray keeps its length.
        if (answer > 0.0f)
        {
            maxFraction = answer;
            bounds = segmentBounds();
        }
    }
}
