/*
 * Declares a physics world that holds its allocators and contact manager by value and reaches
 * bodies, joints and contacts through raw list heads. Step takes one time step with separate
 * iteration counts for velocities and positions, while the contact manager joins a broad phase
 * with the list of contacts. Queries and ray casts hand their results to caller-supplied callback
 * objects instead of returning them. The state is public, so other solver code can read and change
 * it directly.
 */
#pragma once

// The 2D solver's world: bodies, fixtures, joints and contacts, stepped one
// fixed time step at a time, with box queries and ray casts.

#include <cstdint>

#include "Modules/Physics2D/Solver/BroadPhase.h"
#include "Modules/Physics2D/Solver/ContactSolver.h"
#include "Modules/Physics2D/Solver/Joints.h"
#include "Modules/Physics2D/Solver/SolverMemory.h"

class b2QueryCallback
{
public:
    virtual ~b2QueryCallback() = default;
    virtual bool ReportFixture(b2Fixture2D* fixture) = 0;
};

class b2QueryProxyCallback
{
public:
    virtual ~b2QueryProxyCallback() = default;
    virtual bool ReportProxy(b2FixtureProxy2D* proxy) = 0;
};

class b2RayCastCallback
{
public:
    virtual ~b2RayCastCallback() = default;
    // 0 stops the cast, a positive value clips the ray, a negative one ignores the hit.
    virtual float ReportFixture(b2Fixture2D* fixture, const b2Vector2D& point, const b2Vector2D& normal, float fraction) = 0;
};

// The filter, listener and allocator are plain pointers and no destructor is declared, so
// destroying the manager deletes none of them.
class b2ContactManager2D
{
public:
    b2ContactManager2D();

    void CollectNewContacts();
    void AddProxyPair(b2FixtureProxy2D* proxyA, b2FixtureProxy2D* proxyB);
    void UpdateContacts();
    void RemoveContact(b2Contact* contact);
    void RemoveAllContacts();

    b2BroadPhase2D m_BroadPhase;
    b2Contact* m_ContactList;
    int32_t m_ContactCount;
    // Contacts with a sensor fixture (a fixture's sensor flag never changes).
    int32_t m_SensorContactCount;
    b2ContactFilter* m_ContactFilter;
    b2ContactListener* m_ContactListener;
    b2SmallBlockAllocator* m_Allocator;
};

class b2Island2D;

class b2World2D
{
public:
    // Each value is its own bit, so m_Flags can hold several at once: 0x6 means kLockedFlag and
    // kClearForcesFlag are both set.
    enum Flags : int32_t
    {
        kNewFixtureFlag = 0x1,
        kLockedFlag = 0x2,
        kClearForcesFlag = 0x4,
    };

    explicit b2World2D(const b2Vector2D& gravity);
    ~b2World2D();
    // Copying is ruled out because a copy would share the raw body, joint and contact lists with
    // the original, and both destructors would then work on the same objects.
    b2World2D(const b2World2D&) = delete;
    b2World2D& operator=(const b2World2D&) = delete;

    // Only the pointer is stored, replacing the previous one, so the filter must stay alive for as
    // long as the world can use it.
    void SetContactFilter(b2ContactFilter* filter) { m_ContactManager.m_ContactFilter = filter; }
    void SetContactListener(b2ContactListener* listener) { m_ContactManager.m_ContactListener = listener; }

    b2Body2D* CreateBody(const b2BodyDef2D& definition);
    void DestroyBody(b2Body2D* body);
    b2Joint* CreateJoint(const b2JointDefBase& definition);
    void DestroyJoint(b2Joint* joint);

    void Step(float dt, int32_t velocityIterations, int32_t positionIterations);

    void QueryBounds(b2QueryCallback* callback, const b2Bounds2D& bounds);
    void QueryBoundsProxies(b2QueryProxyCallback* callback, const b2Bounds2D& bounds);
    void CastRay(b2RayCastCallback* callback, const b2Vector2D& point1, const b2Vector2D& point2);

    bool IsLocked() const { return (m_Flags & kLockedFlag) != 0; }
    const b2Vector2D& GetGravity() const { return m_Gravity; }
    // Only the stored vector changes; no body is touched or woken here.
    void SetGravity(const b2Vector2D& gravity) { m_Gravity = gravity; }
    b2Body2D* GetBodyList() const { return m_BodyList; }
    b2Joint* GetJointList() const { return m_JointList; }
    b2Contact* GetContactList() const { return m_ContactManager.m_ContactList; }
    int32_t GetBodyCount() const { return m_BodyCount; }
    int32_t GetJointCount() const { return m_JointCount; }
    int32_t GetContactCount() const { return m_ContactManager.m_ContactCount; }
    float GetPreviousInverseDt() const { return m_PreviousInverseDt; }
    b2ContactManager2D& GetContactManager() { return m_ContactManager; }
    b2SmallBlockAllocator& GetBlockAllocator() { return m_BlockAllocator; }

    // Declared ahead of m_ContactManager, which keeps an allocator pointer, so this allocator is
    // constructed before the manager and destroyed after it.
    b2SmallBlockAllocator m_BlockAllocator;
    b2StackArena m_StackArena;
    int32_t m_Flags;
    b2ContactManager2D m_ContactManager;
    b2Body2D* m_BodyList;
    b2Joint* m_JointList;
    int32_t m_BodyCount;
    int32_t m_JointCount;
    b2Vector2D m_Gravity;
    bool m_AllowSleep;
    float m_PreviousInverseDt;
    bool m_WarmStarting;
    bool m_Continuous;
    bool m_SubStepping;
    bool m_StepComplete;
    // Counts the island passes; 0 is never a pass, so new contacts are in none.
    uint32_t m_IslandPass = 0;

private:
    void SolveIslands(const b2StepInfo& step);
    void SolveTimeOfImpact(const b2StepInfo& step);
    void FlagContactsBetween(b2Body2D* bodyA, b2Body2D* bodyB);
};
