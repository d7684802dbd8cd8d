/*
 * Keeps each body's pose, mass, fixtures, broad-phase proxies and contacts consistent with one
 * another. A fixture clones its shape from the world's block allocator and holds one proxy slot
 * per shape child, filled while its body is active. Changes of fixtures, type or rotation freezing
 * lead into RecomputeMass, which exchanges mass with the owner, moves the centre of mass and then
 * lets the owner rebuild its constraints. Creating or destroying fixtures, changing type and
 * setting the pose do nothing while the world is locked. Changes that could alter pairing touch
 * the proxies, so that pairs are looked at again.
 */
#include "Modules/Physics2D/Solver/Body.h"

#include <new>

#include "Modules/Physics2D/Solver/World.h"

// ---- fixtures

void b2Fixture2D::Reset()
{
    m_MassData = b2ShapeMassData{};
    m_Density = 0.0f;
    m_Next = nullptr;
    m_Body = nullptr;
    m_Shape = nullptr;
    m_Friction = 0.0f;
    m_Restitution = 0.0f;
    m_Proxies = nullptr;
    m_ProxyCount = 0;
    m_Filter = b2CollisionFilter{};
    m_Sensor = false;
    m_UserData = nullptr;
}

void b2Fixture2D::InitFixture(b2SmallBlockAllocator* allocator, b2Body2D* body, const b2FixtureDef2D& definition)
{
    m_UserData = definition.userData;
    m_Friction = definition.friction;
    m_Restitution = definition.restitution;
    m_Filter = definition.filter;
    m_Sensor = definition.sensor;
    m_Density = definition.density;
    m_Next = nullptr;
    m_Body = body;
    m_Shape = definition.shape->CloneInto(allocator);
    int32_t childCount = m_Shape->GetChildCount();
    // The slots are sized for every child now but the proxy count stays 0, so loops over proxies
    // do nothing until AddToBroadPhase runs.
    m_Proxies = static_cast<b2FixtureProxy2D*>(allocator->AllocateBlock(sizeof(b2FixtureProxy2D) * childCount));
    for (int32_t i = 0; i < childCount; ++i)
        new (m_Proxies + i) b2FixtureProxy2D();
    m_ProxyCount = 0;
    m_MassData = b2ShapeMassData{};
}

void b2Fixture2D::AddToBroadPhase(b2BroadPhase2D* broadPhase, const b2Transform2D& transform)
{
    m_ProxyCount = m_Shape->GetChildCount();
    for (int32_t i = 0; i < m_ProxyCount; ++i)
    {
        b2FixtureProxy2D* proxy = m_Proxies + i;
        m_Shape->ComputeBounds(&proxy->bounds, transform, i);
        // The broad phase is handed the slot's address, so the array must stay where it is until
        // RemoveFromBroadPhase.
        proxy->proxyId = broadPhase->CreateProxy2D(proxy->bounds, proxy);
        proxy->fixture = this;
        proxy->childIndex = i;
    }
}

void b2Fixture2D::RemoveFromBroadPhase(b2BroadPhase2D* broadPhase)
{
    for (int32_t i = 0; i < m_ProxyCount; ++i)
    {
        broadPhase->DestroyProxy2D(m_Proxies[i].proxyId);
        m_Proxies[i].proxyId = -1;
    }
    m_ProxyCount = 0;
}

void b2Fixture2D::MoveInBroadPhase(b2BroadPhase2D* broadPhase, const b2Transform2D& transform1, const b2Transform2D& transform2)
{
    for (int32_t i = 0; i < m_ProxyCount; ++i)
    {
        b2FixtureProxy2D* proxy = m_Proxies + i;
        b2Bounds2D bounds1, bounds2;
        m_Shape->ComputeBounds(&bounds1, transform1, proxy->childIndex);
        m_Shape->ComputeBounds(&bounds2, transform2, proxy->childIndex);
        // The box covers both ends of the motion: a child spanning x 0 to 1 at the start and 4 to
        // 5 at the end gets 0 to 5. With equal transforms it is simply the box at that pose, with
        // zero displacement.
        proxy->bounds = Union(bounds1, bounds2);
        broadPhase->MoveProxy2D(proxy->proxyId, proxy->bounds, transform2.p - transform1.p);
    }
}

void b2Fixture2D::ReleaseShape(b2SmallBlockAllocator* allocator)
{
    // The block must be freed with the size it was allocated with, and that size comes from the
    // shape, so the proxies go before the shape.
    allocator->FreeBlock(m_Proxies, sizeof(b2FixtureProxy2D) * m_Shape->GetChildCount());
    m_Proxies = nullptr;
    DestroyShapeInPool(m_Shape, allocator);
    m_Shape = nullptr;
}

bool DefaultShouldCollide(const b2Fixture2D* fixtureA, const b2Fixture2D* fixtureB)
{
    const b2CollisionFilter& a = fixtureA->m_Filter;
    const b2CollisionFilter& b = fixtureB->m_Filter;
    // A shared non-zero group overrides the masks: both 3 collide, both -3 do not. Different
    // groups, or both 0, fall through to the masks.
    if (a.groupIndex == b.groupIndex && a.groupIndex != 0)
        return a.groupIndex > 0;
    // Both sides must agree. With A category 2, mask 4 and B category 4, mask 1, A accepts B but 2
    // & 1 is 0, so the pair is refused.
    return (a.maskBits & b.categoryBits) != 0 && (a.categoryBits & b.maskBits) != 0;
}

// ---- bodies

b2Body2D::b2Body2D(const b2BodyDef2D& definition, b2World2D* world)
    : m_Type(definition.type)
    , m_Flags(0)
    , m_IslandIndex(0)
    , m_LinearVelocity(definition.linearVelocity)
    , m_AngularVelocity(definition.angularVelocity)
    , m_Torque(0.0f)
    , m_World(world)
    , m_Prev(nullptr)
    , m_Next(nullptr)
    , m_FixtureList(nullptr)
    , m_FixtureCount(0)
    , m_JointList(nullptr)
    , m_ContactList(nullptr)
    , m_Mass(definition.type == kDynamicBody ? 1.0f : 0.0f)
    , m_InvMass(definition.type == kDynamicBody ? 1.0f : 0.0f)
    , m_Inertia(0.0f)
    , m_InvInertia(0.0f)
    , m_LinearDamping(definition.linearDamping)
    , m_AngularDamping(definition.angularDamping)
    , m_GravityScale(definition.gravityScale)
    , m_SleepTime(0.0f)
    , m_UserData(definition.userData)
{
    if (definition.bullet)
        m_Flags |= kBulletFlag;
    if (definition.fixedRotation)
        m_Flags |= kFixedRotationFlag;
    if (definition.allowSleep)
        m_Flags |= kAutoSleepFlag;
    if (definition.awake)
        m_Flags |= kAwakeFlag;
    else
        m_Flags |= kStartAsleepFlag;
    if (definition.active)
        m_Flags |= kActiveFlag;

    m_Transform.Set(definition.position, definition.angle);
    m_Sweep.localCenter = {};
    // The local centre is still zero without fixtures, so the centre of mass coincides with the
    // body's origin.
    m_Sweep.c0 = m_Sweep.c = definition.position;
    m_Sweep.a0 = m_Sweep.a = definition.angle;
    m_Sweep.alpha0 = 0.0f;
}

// Sleeping discards motion: velocities and accumulated forces are zeroed, and waking does not
// bring them back.
void b2Body2D::PutToSleep()
{
    m_Flags &= ~kAwakeFlag;
    m_SleepTime = 0.0f;
    m_LinearVelocity = {};
    m_AngularVelocity = 0.0f;
    m_Force = {};
    m_Torque = 0.0f;
}

void b2Body2D::SetAwake(bool flag)
{
    // A static body asked to wake falls through to PutToSleep. A body already awake keeps its
    // sleep timer, since only a real wake-up resets it.
    if (flag && !IsStatic())
    {
        if (!IsAwake())
        {
            m_Flags |= kAwakeFlag;
            m_SleepTime = 0.0f;
        }
        return;
    }
    PutToSleep();
}

void b2Body2D::SetBullet(bool flag)
{
    if (flag)
        m_Flags |= kBulletFlag;
    else
        m_Flags &= ~kBulletFlag;
}

void b2Body2D::RemoveContacts()
{
    b2ContactEdge* edge = m_ContactList;
    while (edge != nullptr)
    {
        // The edge belongs to the contact being removed, so its successor is read first.
        b2ContactEdge* next = edge->next;
        m_World->m_ContactManager.RemoveContact(edge->contact);
        edge = next;
    }
    m_ContactList = nullptr;
}

void b2Body2D::SetBodyType(b2BodyType type)
{
    if (m_World->IsLocked() || m_Type == type)
        return;
    // The type is stored first because RecomputeMass and SetAwake both branch on it.
    m_Type = type;
    RecomputeMass();
    if (m_Type == kStaticBody)
    {
        m_LinearVelocity = {};
        m_AngularVelocity = 0.0f;
        // Start and end of the sweep are made equal before UpdateFixtureBounds, which derives its
        // starting pose from them; otherwise the boxes would still cover old motion.
        m_Sweep.a0 = m_Sweep.a;
        m_Sweep.c0 = m_Sweep.c;
        UpdateFixtureBounds();
    }
    SetAwake(true);
    m_Force = {};
    m_Torque = 0.0f;
    RemoveContacts();

    b2BroadPhase2D* broadPhase = &m_World->m_ContactManager.m_BroadPhase;
    for (b2Fixture2D* fixture = m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
    {
        // The old contacts are gone, and touching the proxies lets pairs form again under the new
        // type even if the body never moves.
        for (int32_t i = 0; i < fixture->m_ProxyCount; ++i)
            broadPhase->TouchProxy2D(fixture->m_Proxies[i].proxyId);
    }
}

// A teleport: both sweep ends take the new pose, so no motion is left between them. Velocities and
// the awake state are untouched.
void b2Body2D::SetPositionAndAngle(const b2Vector2D& position, float angle)
{
    if (m_World->IsLocked())
        return;
    m_Transform.q.Set(angle);
    m_Transform.p = position;
    // The sweep tracks the centre of mass, not the origin: position (2,0), a quarter turn and
    // local centre (1,0) give (2,1).
    m_Sweep.c = Apply(m_Transform, m_Sweep.localCenter);
    m_Sweep.a = angle;
    m_Sweep.c0 = m_Sweep.c;
    m_Sweep.a0 = angle;
    b2BroadPhase2D* broadPhase = &m_World->m_ContactManager.m_BroadPhase;
    for (b2Fixture2D* fixture = m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
        fixture->MoveInBroadPhase(broadPhase, m_Transform, m_Transform);
}

void b2Body2D::SetActive(bool flag)
{
    if (flag == IsActive())
        return;
    b2BroadPhase2D* broadPhase = &m_World->m_ContactManager.m_BroadPhase;
    if (flag)
    {
        m_Flags |= kActiveFlag;
        for (b2Fixture2D* fixture = m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
            fixture->AddToBroadPhase(broadPhase, m_Transform);
        return;
    }
    m_Flags &= ~kActiveFlag;
    // The proxy slots stay allocated, so a later activation refills them without touching the
    // allocator.
    for (b2Fixture2D* fixture = m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
        fixture->RemoveFromBroadPhase(broadPhase);
    RemoveContacts();
}

void b2Body2D::SetRotationFrozen(bool flag)
{
    if (HasFlag(kFixedRotationFlag) == flag)
        return;
    if (flag)
        m_Flags |= kFixedRotationFlag;
    else
        m_Flags &= ~kFixedRotationFlag;
    m_AngularVelocity = 0.0f;
    // The inverse inertia depends on the flag: zero while frozen, so torque cannot turn the body,
    // and computed again once released.
    RecomputeMass();
}

void b2Body2D::RecomputeMass()
{
    m_Mass = 0.0f;
    m_InvMass = 0.0f;
    m_Inertia = 0.0f;
    m_InvInertia = 0.0f;
    m_Sweep.localCenter = {};

    // Static and kinematic bodies keep zero mass and inverse mass, with the centre at the origin.
    // They return before the owner is asked for a mass or told to update constraints.
    if (m_Type != kDynamicBody)
    {
        m_Sweep.c0 = m_Sweep.c = m_Transform.p;
        m_Sweep.a0 = m_Sweep.a;
        return;
    }

    float computedMass = 0.0f;
    float inertiaSum = 0.0f;
    b2Vector2D centerSum;
    for (b2Fixture2D* fixture = m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
    {
        if (fixture->m_Density == 0.0f || fixture->m_Sensor)
            continue;
        fixture->m_Shape->ComputeMassData(&fixture->m_MassData, fixture->m_Density);
        computedMass += fixture->m_MassData.mass;
        // Centres are weighted by mass: 1 at (0,0) and 3 at (4,0) sum to (12,0), and dividing by 4
        // gives (3,0).
        centerSum += fixture->m_MassData.mass * fixture->m_MassData.center;
        inertiaSum += fixture->m_MassData.inertia;
    }
    b2Vector2D localCenter;
    if (computedMass > 0.0f)
    {
        localCenter = (1.0f / computedMass) * centerSum;
    }
    else
    {
        // With nothing that has mass, the body counts as mass 1 centred on its origin, which keeps
        // the divisions below finite.
        computedMass = 1.0f;
    }

    // Without an owner the computed mass stands; an owner supplies its mass
    // or, with automatic mass, takes the clamped computed one.
    float mass = computedMass;
    if (m_UserData != nullptr)
    {
        if (m_UserData->GetUseAutoMass())
        {
            computedMass = b2Clamp(computedMass, 0.0001f, 1000000.0f);
            m_UserData->SetMass(computedMass);
        }
        mass = m_UserData->GetMass();
    }

    if (HasFlag(kFixedRotationFlag))
    {
        m_Mass = mass;
        m_InvMass = 1.0f / m_Mass;
        m_Inertia = 0.0f;
        m_InvInertia = 0.0f;
    }
    else
    {
        if (inertiaSum > 0.0f)
        {
            // Moves the summed inertia from the body's origin to the centre of mass, then scales
            // it to the mass in use. With sum 20, computed mass 2 and centre 3 away, 20 - 18 = 2;
            // an owner mass of 10 makes it 10. The epsilon floor keeps the inverse finite when
            // rounding leaves zero or less.
            float centred = inertiaSum - computedMass * Dot(localCenter, localCenter);
            if (centred < b2Epsilon)
                centred = b2Epsilon;
            m_Inertia = (mass / computedMass) * centred;
        }
        else
        {
            m_Inertia = 1.0f;
        }
        m_Mass = mass;
        m_InvInertia = 1.0f / m_Inertia;
        m_InvMass = 1.0f / m_Mass;
    }

    b2Vector2D oldCenter = m_Sweep.c;
    m_Sweep.localCenter = localCenter;
    m_Sweep.c0 = m_Sweep.c = Apply(m_Transform, m_Sweep.localCenter);
    // The velocity belongs to the centre of mass, so when that point shifts on a spinning body it
    // takes the velocity of the new point. At 2 rad/s, a shift of (1,0) adds (0,2).
    m_LinearVelocity += Cross(m_AngularVelocity, m_Sweep.c - oldCenter);

    // This comes after the new centre is stored, because the owner's freeze joints are placed at
    // the centre of mass.
    if (m_UserData != nullptr)
        m_UserData->UpdateConstraints(false);
}

// Returns null while the world is locked. A caller adding several fixtures can pass false for
// recomputeMass and call RecomputeMass once at the end.
b2Fixture2D* b2Body2D::CreateFixture(const b2FixtureDef2D& definition, bool recomputeMass)
{
    if (m_World->IsLocked())
        return nullptr;
    b2SmallBlockAllocator* allocator = &m_World->m_BlockAllocator;
    b2Fixture2D* fixture = new (allocator->AllocateBlock(sizeof(b2Fixture2D))) b2Fixture2D();
    fixture->InitFixture(allocator, this, definition);
    if (IsActive())
        fixture->AddToBroadPhase(&m_World->m_ContactManager.m_BroadPhase, m_Transform);
    fixture->m_Next = m_FixtureList;
    m_FixtureList = fixture;
    ++m_FixtureCount;
    fixture->m_Body = this;
    if (recomputeMass && fixture->m_Density > 0.0f)
        RecomputeMass();
    m_World->m_Flags |= b2World2D::kNewFixtureFlag;
    return fixture;
}

// The fixture must belong to this body; null is ignored. Contacts and proxies refer to the
// fixture, so they go before its shape and memory are released.
void b2Body2D::DestroyFixture(b2Fixture2D* fixture, bool recomputeMass)
{
    if (fixture == nullptr || m_World->IsLocked())
        return;
    // Walking the links rather than the nodes lets the head be unlinked like any other entry.
    for (b2Fixture2D** node = &m_FixtureList; *node != nullptr; node = &(*node)->m_Next)
    {
        if (*node == fixture)
        {
            *node = fixture->m_Next;
            break;
        }
    }

    b2ContactEdge* edge = m_ContactList;
    while (edge != nullptr)
    {
        b2Contact* contact = edge->contact;
        edge = edge->next;
        if (contact->m_FixtureA == fixture || contact->m_FixtureB == fixture)
            m_World->m_ContactManager.RemoveContact(contact);
    }

    b2SmallBlockAllocator* allocator = &m_World->m_BlockAllocator;
    if (IsActive())
        fixture->RemoveFromBroadPhase(&m_World->m_ContactManager.m_BroadPhase);
    fixture->m_Body = nullptr;
    fixture->m_Next = nullptr;
    fixture->ReleaseShape(allocator);
    DestroyInPool(allocator, fixture);
    --m_FixtureCount;
    if (recomputeMass)
        RecomputeMass();
}

void b2Body2D::RefreshFilter(b2Fixture2D* fixture)
{
    if (fixture->m_Body == nullptr)
        return;
    // Existing contacts are only flagged for refiltering here, not removed.
    for (b2ContactEdge* edge = m_ContactList; edge != nullptr; edge = edge->next)
    {
        b2Contact* contact = edge->contact;
        if (contact->m_FixtureA == fixture || contact->m_FixtureB == fixture)
            contact->m_Flags |= b2Contact::kFilterFlag;
    }
    b2BroadPhase2D* broadPhase = &m_World->m_ContactManager.m_BroadPhase;
    // Pairs the old filter refused have no contact to flag, so touching the proxies gets them
    // considered again.
    for (int32_t i = 0; i < fixture->m_ProxyCount; ++i)
        broadPhase->TouchProxy2D(fixture->m_Proxies[i].proxyId);
}

bool b2Body2D::CanCollideWith(const b2Body2D* other) const
{
    if (IsStatic() && other->IsStatic())
        return false;
    for (b2JointEdge* edge = m_JointList; edge != nullptr; edge = edge->next)
    {
        // One joint that forbids collision is enough, even if others between the same bodies allow
        // it.
        if (edge->other == other && !edge->joint->m_CollideConnected)
            return false;
    }
    return true;
}

void b2Body2D::UpdateFixtureBounds()
{
    b2Transform2D transform1;
    transform1.q.Set(m_Sweep.a0);
    // Recovers the origin at the start of the sweep from the centre: c0 (5,2), a quarter turn and
    // local centre (1,0) give (5,1).
    transform1.p = m_Sweep.c0 - Rotate(transform1.q, m_Sweep.localCenter);
    b2BroadPhase2D* broadPhase = &m_World->m_ContactManager.m_BroadPhase;
    for (b2Fixture2D* fixture = m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
        fixture->MoveInBroadPhase(broadPhase, transform1, m_Transform);
}
