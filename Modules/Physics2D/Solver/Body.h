/*
 * Keeps a body's motion in a sweep and derives its transform from it, so a change to the sweep's
 * centre or angle must be followed by SynchronizeTransform before the transform is read. A body
 * heads three lists: fixtures chained through m_Next, and contact and joint edges that name the
 * body on the far side. Definition structs feed the body's constructor and CreateFixture. A
 * fixture reaches the broad-phase through its array of proxies.
 */
#pragma once

// Solver bodies and the fixtures that attach shapes to them.

#include <cstdint>

#include "Modules/Physics2D/Solver/Shapes.h"

class b2World2D;
class b2Body2D;
class b2Fixture2D;
class b2Contact;
class b2Joint;
class b2BroadPhase2D;

// What the solver needs of the rigid body that owns a solver body.
class b2BodyOwner
{
public:
    virtual float GetMass() const = 0;
    virtual void SetMass(float mass) = 0;
    virtual bool GetUseAutoMass() const = 0;
    // Re-applies the owner's constraints after a mass recomputation.
    virtual void UpdateConstraints(bool destroyOnly) = 0;

protected:
    // Protected and not virtual: the solver can't delete an owner through this interface, so the
    // owner's lifetime stays with whoever made it.
    ~b2BodyOwner() = default;
};

enum b2BodyType : int32_t
{
    kStaticBody = 0,
    kKinematicBody = 1,
    kDynamicBody = 2,
};

struct b2BodyDef2D
{
    b2BodyType type = kStaticBody;
    b2Vector2D position;
    float angle = 0.0f;
    b2Vector2D linearVelocity;
    float angularVelocity = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool allowSleep = true;
    bool awake = true;
    bool fixedRotation = false;
    bool bullet = false;
    bool active = true;
    b2BodyOwner* userData = nullptr;
    float gravityScale = 1.0f;
};

struct b2CollisionFilter
{
    // The mask has all 16 bits set, so by default a fixture accepts every category, while it
    // belongs itself to the one in bit 0.
    uint16_t categoryBits = 0x0001;
    uint16_t maskBits = 0xFFFF;
    int16_t groupIndex = 0;
};

struct b2FixtureDef2D
{
    const b2Shape* shape = nullptr;
    void* userData = nullptr;
    float friction = 0.4f;
    float restitution = 0.0f;
    float density = 0.0f;
    bool sensor = false;
    b2CollisionFilter filter;
};

struct b2FixtureProxy2D
{
    b2Bounds2D bounds;
    b2Fixture2D* fixture = nullptr;
    int32_t childIndex = 0;
    // -1 equals b2NullNode and means that no tree leaf stands behind this proxy yet.
    int32_t proxyId = -1;
};

class b2Fixture2D
{
public:
    // The members have no initialisers of their own, so without Reset a new fixture would hold
    // garbage pointers. GetKind reads through m_Shape and so needs a shape attached first.
    b2Fixture2D() { Reset(); }

    // Every field zero, the default filter, no proxies.
    void Reset();

    b2Shape* GetShape() const { return m_Shape; }
    b2ShapeKind GetKind() const { return m_Shape->GetKind(); }
    b2Body2D* GetBody() const { return m_Body; }
    bool IsSensor() const { return m_Sensor; }

    void InitFixture(b2SmallBlockAllocator* allocator, b2Body2D* body, const b2FixtureDef2D& definition);
    void AddToBroadPhase(b2BroadPhase2D* broadPhase, const b2Transform2D& transform);
    void RemoveFromBroadPhase(b2BroadPhase2D* broadPhase);
    void MoveInBroadPhase(b2BroadPhase2D* broadPhase, const b2Transform2D& transform1, const b2Transform2D& transform2);
    void ReleaseShape(b2SmallBlockAllocator* allocator);

    b2ShapeMassData m_MassData;
    float m_Density;
    b2Fixture2D* m_Next;
    b2Body2D* m_Body;
    b2Shape* m_Shape;
    float m_Friction;
    float m_Restitution;
    b2FixtureProxy2D* m_Proxies;
    int32_t m_ProxyCount;
    b2CollisionFilter m_Filter;
    bool m_Sensor;
    void* m_UserData;
};

struct b2ContactEdge
{
    b2Body2D* other = nullptr;
    b2Contact* contact = nullptr;
    b2ContactEdge* prev = nullptr;
    b2ContactEdge* next = nullptr;
};

struct b2JointEdge
{
    b2Body2D* other = nullptr;
    b2Joint* joint = nullptr;
    b2JointEdge* prev = nullptr;
    b2JointEdge* next = nullptr;
};

class b2Body2D
{
public:
    enum Flags : uint16_t
    {
        kIslandFlag = 0x0001,
        kAwakeFlag = 0x0002,
        kAutoSleepFlag = 0x0004,
        kBulletFlag = 0x0008,
        kFixedRotationFlag = 0x0010,
        kActiveFlag = 0x0020,
        kStartAsleepFlag = 0x0400,
    };

    b2Body2D(const b2BodyDef2D& definition, b2World2D* world);

    b2BodyType GetType() const { return m_Type; }
    bool IsStatic() const { return m_Type == kStaticBody; }
    bool IsDynamic() const { return m_Type == kDynamicBody; }
    bool IsAwake() const { return (m_Flags & kAwakeFlag) != 0; }
    bool IsActive() const { return (m_Flags & kActiveFlag) != 0; }
    bool IsBullet() const { return (m_Flags & kBulletFlag) != 0; }
    // True when at least one bit of the argument is set: with 0x0022, awake plus active, a body
    // that is active but asleep still answers true. To require both, test them one at a time.
    bool HasFlag(uint16_t flag) const { return (m_Flags & flag) != 0; }
    const b2Transform2D& GetTransform() const { return m_Transform; }
    const b2Vector2D& GetPosition() const { return m_Transform.p; }
    float GetAngle() const { return m_Sweep.a; }
    // The centre of mass, which differs from GetPosition, the body's origin, whenever the local
    // centre isn't zero.
    const b2Vector2D& GetWorldCenter() const { return m_Sweep.c; }
    const b2Vector2D& GetLocalCenter() const { return m_Sweep.localCenter; }
    b2World2D* GetWorld() const { return m_World; }
    b2Fixture2D* GetFixtureList() const { return m_FixtureList; }
    b2ContactEdge* GetContactList() const { return m_ContactList; }
    b2JointEdge* GetJointList() const { return m_JointList; }
    b2Body2D* GetNext() const { return m_Next; }

    void SetAwake(bool flag);
    void SetBodyType(b2BodyType type);
    void SetPositionAndAngle(const b2Vector2D& position, float angle);
    void SetActive(bool flag);
    void SetRotationFrozen(bool flag);
    void SetBullet(bool flag);
    void RecomputeMass();
    b2Fixture2D* CreateFixture(const b2FixtureDef2D& definition, bool recomputeMass);
    void DestroyFixture(b2Fixture2D* fixture, bool recomputeMass);
    void RefreshFilter(b2Fixture2D* fixture);
    bool CanCollideWith(const b2Body2D* other) const;
    void UpdateFixtureBounds();

    // The transform from the sweep's end values.
    void SynchronizeTransform()
    {
        // The rotation must be set first because the next line uses it. The sweep tracks the
        // centre of mass, so the origin is found by stepping back from it: with centre (5, 0),
        // local centre (1, 0) and a quarter turn, the rotated offset is (0, 1) and the origin
        // lands on (5, -1).
        m_Transform.q.Set(m_Sweep.a);
        m_Transform.p = m_Sweep.c - Rotate(m_Transform.q, m_Sweep.localCenter);
    }
    // Moves the sweep start to alpha and the body with it (continuous collision).
    void AdvanceTo(float alpha)
    {
        m_Sweep.Advance(alpha);
        // Ending the sweep where it now starts drops the rest of the step's motion. Both copies
        // must come before SynchronizeTransform, which reads the end values.
        m_Sweep.c = m_Sweep.c0;
        m_Sweep.a = m_Sweep.a0;
        SynchronizeTransform();
    }
    void ApplyForceToCenter(const b2Vector2D& force)
    {
        // Static and kinematic bodies ignore forces. For a dynamic body repeated calls add up in
        // m_Force, and a sleeping one isn't woken.
        if (IsDynamic())
            m_Force += force;
    }
    void SetLinearVelocity(const b2Vector2D& velocity)
    {
        if (!IsStatic())
            m_LinearVelocity = velocity;
    }
    void SetAngularVelocity(float velocity)
    {
        if (!IsStatic())
            m_AngularVelocity = velocity;
    }

    b2BodyType m_Type;
    uint16_t m_Flags;
    int32_t m_IslandIndex;
    b2Transform2D m_Transform;
    b2Sweep2D m_Sweep;
    b2Vector2D m_LinearVelocity;
    float m_AngularVelocity;
    b2Vector2D m_Force;
    float m_Torque;
    b2World2D* m_World;
    b2Body2D* m_Prev;
    b2Body2D* m_Next;
    b2Fixture2D* m_FixtureList;
    int32_t m_FixtureCount;
    b2JointEdge* m_JointList;
    b2ContactEdge* m_ContactList;
    float m_Mass, m_InvMass;
    float m_Inertia, m_InvInertia;
    float m_LinearDamping;
    float m_AngularDamping;
    float m_GravityScale;
    float m_SleepTime;
    b2BodyOwner* m_UserData;

private:
    void PutToSleep();
    void RemoveContacts();
};

// Collision by group, then by category and mask.
bool DefaultShouldCollide(const b2Fixture2D* fixtureA, const b2Fixture2D* fixtureB);
