#pragma once

// A contact between two fixture children whose fat boxes overlap, and the
// interfaces through which the world reports and filters contacts.

#include <cstdint>

#include "Modules/Physics2D/Solver/Body.h"
#include "Modules/Physics2D/Solver/Collision.h"

class b2Contact;

struct b2ContactImpulseReport
{
    float normalImpulses[b2MaxManifoldPoints] = {};
    float tangentImpulses[b2MaxManifoldPoints] = {};
    int32_t count = 0;
};

class b2ContactListener
{
public:
    virtual ~b2ContactListener() = default;
    virtual void BeginContact(b2Contact*) {}
    virtual void EndContact(b2Contact*) {}
    virtual void PreSolve(b2Contact*, const b2ContactManifold&) {}
    virtual void PostSolve(b2Contact*, const b2ContactImpulseReport&) {}
};

class b2ContactFilter
{
public:
    virtual ~b2ContactFilter() = default;
    virtual bool ShouldCollide(b2Fixture2D* fixtureA, b2Fixture2D* fixtureB) { return DefaultShouldCollide(fixtureA, fixtureB); }
};

class b2Contact
{
public:
    enum Flags : uint32_t
    {
        kIslandFlag = 0x01,
        kTouchingFlag = 0x02,
        kEnabledFlag = 0x04,
        kFilterFlag = 0x08,
        kTimeOfImpactFlag = 0x20,
        kKeepDisabledFlag = 0x40,
    };

    virtual void EvaluateManifold(b2ContactManifold* manifold, const b2Transform2D& xfA, const b2Transform2D& xfB) = 0;
    virtual ~b2Contact() = default;

    bool IsTouching() const { return (m_Flags & kTouchingFlag) != 0; }
    bool IsEnabled() const { return (m_Flags & kEnabledFlag) != 0; }
    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
    void SetEnabled(bool flag) { m_Flags = flag ? (m_Flags | kEnabledFlag) : (m_Flags & ~kEnabledFlag); }
    b2Fixture2D* GetFixtureA() const { return m_FixtureA; }
    b2Fixture2D* GetFixtureB() const { return m_FixtureB; }
    int32_t GetChildIndexA() const { return m_IndexA; }
    int32_t GetChildIndexB() const { return m_IndexB; }
    const b2ContactManifold& GetManifold() const { return m_Manifold; }
    b2ContactManifold& GetManifold() { return m_Manifold; }
    b2Contact* GetNext() const { return m_Next; }

    uint32_t m_Flags;
    // The island pass that last took this contact in (b2World2D::m_IslandPass): no walk
    // over every contact clears a flag before each pass.
    uint32_t m_IslandPass;
    b2Contact* m_Prev;
    b2Contact* m_Next;
    b2ContactEdge m_NodeA;
    b2ContactEdge m_NodeB;
    b2Fixture2D* m_FixtureA;
    b2Fixture2D* m_FixtureB;
    int32_t m_IndexA;
    int32_t m_IndexB;
    b2ContactManifold m_Manifold;
    int32_t m_TimeOfImpactCount;
    float m_TimeOfImpact;
    float m_Friction;
    float m_Restitution;
    float m_TangentSpeed;
    // Kept for the contact listener (the manager: where its pair record lies); 0 when new.
    uint32_t m_ListenerSlot;

protected:
    b2Contact(b2Fixture2D* fixtureA, int32_t indexA, b2Fixture2D* fixtureB, int32_t indexB);
};

// None when the two shape kinds have no contact class; fixture A then has the table's row kind.
b2Contact* CreateContact(b2Fixture2D* fixtureA, int32_t indexA, b2Fixture2D* fixtureB, int32_t indexB, b2SmallBlockAllocator* allocator);
void DestroyContact(b2Contact* contact, b2SmallBlockAllocator* allocator);
void UpdateContact(b2Contact* contact, b2ContactListener* listener);
