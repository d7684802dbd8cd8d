/*
 * Creates, updates and destroys the contacts between pairs of fixtures. A table indexed by the two
 * shape kinds picks the contact class, and each class forwards to the manifold routine for its
 * pair, recasting capsules and rounded chain segments as two-vertex polygons. CreateContact fills
 * the table on first use and swaps the fixtures where needed, so a class finds its shapes in the
 * order it expects. UpdateContact then refreshes the manifold, carries impulses over from the old
 * one, sets the touching flag and tells the listener.
 */
#include "Modules/Physics2D/Solver/Contacts.h"

#include <cmath>
#include <new>

#include "Modules/Physics2D/Solver/SolverMemory.h"

// Mixes the two materials once, at creation. Friction is the geometric mean, so 0.9 and 0.4 give
// 0.6 and a frictionless fixture makes the whole contact frictionless. Restitution is the larger
// value, so one bouncy fixture is enough.
b2Contact::b2Contact(b2Fixture2D* fixtureA, int32_t indexA, b2Fixture2D* fixtureB, int32_t indexB)
    : m_Flags(kEnabledFlag)
    , m_IslandPass(0)
    , m_Prev(nullptr)
    , m_Next(nullptr)
    , m_FixtureA(fixtureA)
    , m_FixtureB(fixtureB)
    , m_IndexA(indexA)
    , m_IndexB(indexB)
    , m_TimeOfImpactCount(0)
    , m_TimeOfImpact(0.0f)
    , m_Friction(std::sqrt(fixtureA->m_Friction * fixtureB->m_Friction))
    , m_Restitution(fixtureA->m_Restitution > fixtureB->m_Restitution ? fixtureA->m_Restitution : fixtureB->m_Restitution)
    , m_TangentSpeed(0.0f)
    , m_ListenerSlot(0)
{
    // An empty manifold means the first UpdateContact finds no old points to take impulses from.
    m_Manifold.pointCount = 0;
    m_Manifold.radiusA = fixtureA->m_Shape->m_Radius;
    m_Manifold.radiusB = fixtureB->m_Shape->m_Radius;
}

namespace
{
// The cast is unchecked. It relies on the registration table and on the swap in CreateContact to
// put a shape of kind T on this side.
template<typename T>
const T& ShapeOf(const b2Fixture2D* fixture)
{
    return *static_cast<const T*>(fixture->m_Shape);
}

bool IsThin(const b2Shape& shape)
{
    return !IsRoundedRadius(shape.m_Radius);
}

// Wraps a segment as a two-vertex polygon so that the polygon routines can take it. The radius is
// set after SetAsSegment, so the caller's value is the one that stands. The result is a temporary
// copy, and the fixture's shape is not touched.
b2PolygonShape SegmentPolygon(const b2Vector2D& a, const b2Vector2D& b, float radius)
{
    b2PolygonShape segment;
    segment.SetAsSegment(a, b);
    segment.m_Radius = radius;
    return segment;
}

b2PolygonShape CapsuleSegment(const b2CapsuleShape& capsule)
{
    return SegmentPolygon(capsule.m_Vertex1, capsule.m_Vertex2, capsule.m_Radius);
}

// Reads the vertices index and index + 1, so index must be at most the vertex count minus two.
b2PolygonShape ChainSegment(const b2ChainShape& chain, int32_t index)
{
    return SegmentPolygon(chain.m_Vertices[index], chain.m_Vertices[index + 1], chain.m_Radius);
}

// Classes other than the chain ones keep child indices 0 and 0.
class b2CircleContact : public b2Contact
{
public:
    b2CircleContact(b2Fixture2D* a, int32_t, b2Fixture2D* b, int32_t) : b2Contact(a, 0, b, 0) {}
    void EvaluateManifold(b2ContactManifold* manifold, const b2Transform2D& xfA, const b2Transform2D& xfB) override
    {
        ManifoldCircleCircle(manifold, ShapeOf<b2CircleShape>(m_FixtureA), xfA, ShapeOf<b2CircleShape>(m_FixtureB), xfB);
    }
};

// The polygon is always fixture A, even if the caller of CreateContact named the circle first.
class b2PolygonAndCircleContact : public b2Contact
{
public:
    b2PolygonAndCircleContact(b2Fixture2D* a, int32_t, b2Fixture2D* b, int32_t) : b2Contact(a, 0, b, 0) {}
    void EvaluateManifold(b2ContactManifold* manifold, const b2Transform2D& xfA, const b2Transform2D& xfB) override
    {
        ManifoldPolygonCircle(manifold, ShapeOf<b2PolygonShape>(m_FixtureA), xfA, ShapeOf<b2CircleShape>(m_FixtureB), xfB);
    }
};

class b2PolygonContact : public b2Contact
{
public:
    b2PolygonContact(b2Fixture2D* a, int32_t, b2Fixture2D* b, int32_t) : b2Contact(a, 0, b, 0) {}
    void EvaluateManifold(b2ContactManifold* manifold, const b2Transform2D& xfA, const b2Transform2D& xfB) override
    {
        const b2PolygonShape& polygonA = ShapeOf<b2PolygonShape>(m_FixtureA);
        const b2PolygonShape& polygonB = ShapeOf<b2PolygonShape>(m_FixtureB);
        // The plain polygon routine is used only if both radii are thin. One rounded polygon is
        // enough to send the pair to the rounded routine.
        if (IsThin(polygonA) && IsThin(polygonB))
            ManifoldPolygonPolygon(manifold, polygonA, xfA, polygonB, xfB);
        else
            ManifoldRoundedPolygons(manifold, polygonA, xfA, polygonB, xfB);
    }
};

class b2EdgeAndCircleContact : public b2Contact
{
public:
    b2EdgeAndCircleContact(b2Fixture2D* a, int32_t, b2Fixture2D* b, int32_t) : b2Contact(a, 0, b, 0) {}
    void EvaluateManifold(b2ContactManifold* manifold, const b2Transform2D& xfA, const b2Transform2D& xfB) override
    {
        ManifoldEdgeCircle(manifold, ShapeOf<b2EdgeShape>(m_FixtureA), xfA, ShapeOf<b2CircleShape>(m_FixtureB), xfB);
    }
};

class b2EdgeAndPolygonContact : public b2Contact
{
public:
    b2EdgeAndPolygonContact(b2Fixture2D* a, int32_t, b2Fixture2D* b, int32_t) : b2Contact(a, 0, b, 0) {}
    void EvaluateManifold(b2ContactManifold* manifold, const b2Transform2D& xfA, const b2Transform2D& xfB) override
    {
        ManifoldEdgePolygon(manifold, ShapeOf<b2EdgeShape>(m_FixtureA), xfA, ShapeOf<b2PolygonShape>(m_FixtureB), xfB);
    }
};

class b2ChainAndCircleContact : public b2Contact
{
public:
    b2ChainAndCircleContact(b2Fixture2D* a, int32_t indexA, b2Fixture2D* b, int32_t indexB) : b2Contact(a, indexA, b, indexB) {}
    void EvaluateManifold(b2ContactManifold* manifold, const b2Transform2D& xfA, const b2Transform2D& xfB) override
    {
        // A chain has no edge object per child, so the edge is built on the stack for this call
        // from the child index stored in the contact.
        b2EdgeShape edge;
        ShapeOf<b2ChainShape>(m_FixtureA).GetChildEdge(&edge, m_IndexA);
        ManifoldEdgeCircle(manifold, edge, xfA, ShapeOf<b2CircleShape>(m_FixtureB), xfB);
    }
};

class b2ChainAndPolygonContact : public b2Contact
{
public:
    b2ChainAndPolygonContact(b2Fixture2D* a, int32_t indexA, b2Fixture2D* b, int32_t indexB) : b2Contact(a, indexA, b, indexB) {}
    void EvaluateManifold(b2ContactManifold* manifold, const b2Transform2D& xfA, const b2Transform2D& xfB) override
    {
        const b2ChainShape& chain = ShapeOf<b2ChainShape>(m_FixtureA);
        const b2PolygonShape& polygon = ShapeOf<b2PolygonShape>(m_FixtureB);
        // Two thin shapes take the edge route, with the child edge built by the chain itself. As
        // soon as either is rounded, the chain child becomes a two-vertex polygon made from its
        // end points and the chain's radius.
        if (IsThin(chain) && IsThin(polygon))
        {
            b2EdgeShape edge;
            chain.GetChildEdge(&edge, m_IndexA);
            ManifoldEdgePolygon(manifold, edge, xfA, polygon, xfB);
            return;
        }
        b2PolygonShape segment = ChainSegment(chain, m_IndexA);
        ManifoldRoundedPolygons(manifold, segment, xfA, polygon, xfB);
    }
};

// Both capsules become two-vertex polygons that carry the capsule's radius, so no capsule routine
// of its own is needed.
class b2CapsuleContact : public b2Contact
{
public:
    b2CapsuleContact(b2Fixture2D* a, int32_t, b2Fixture2D* b, int32_t) : b2Contact(a, 0, b, 0) {}
    void EvaluateManifold(b2ContactManifold* manifold, const b2Transform2D& xfA, const b2Transform2D& xfB) override
    {
        b2PolygonShape segmentA = CapsuleSegment(ShapeOf<b2CapsuleShape>(m_FixtureA));
        b2PolygonShape segmentB = CapsuleSegment(ShapeOf<b2CapsuleShape>(m_FixtureB));
        ManifoldRoundedPolygons(manifold, segmentA, xfA, segmentB, xfB);
    }
};

class b2CapsuleAndCircleContact : public b2Contact
{
public:
    b2CapsuleAndCircleContact(b2Fixture2D* a, int32_t, b2Fixture2D* b, int32_t) : b2Contact(a, 0, b, 0) {}
    void EvaluateManifold(b2ContactManifold* manifold, const b2Transform2D& xfA, const b2Transform2D& xfB) override
    {
        b2PolygonShape segment = CapsuleSegment(ShapeOf<b2CapsuleShape>(m_FixtureA));
        // The polygon routine serves here too, since the capsule is passed as a segment with a
        // radius.
        ManifoldPolygonCircle(manifold, segment, xfA, ShapeOf<b2CircleShape>(m_FixtureB), xfB);
    }
};

// The capsule is fixture B here, unlike in the capsule and circle pair, so it is the second shape
// that gets converted.
class b2PolygonAndCapsuleContact : public b2Contact
{
public:
    b2PolygonAndCapsuleContact(b2Fixture2D* a, int32_t, b2Fixture2D* b, int32_t) : b2Contact(a, 0, b, 0) {}
    void EvaluateManifold(b2ContactManifold* manifold, const b2Transform2D& xfA, const b2Transform2D& xfB) override
    {
        b2PolygonShape segment = CapsuleSegment(ShapeOf<b2CapsuleShape>(m_FixtureB));
        ManifoldRoundedPolygons(manifold, ShapeOf<b2PolygonShape>(m_FixtureA), xfA, segment, xfB);
    }
};

class b2EdgeAndCapsuleContact : public b2Contact
{
public:
    b2EdgeAndCapsuleContact(b2Fixture2D* a, int32_t, b2Fixture2D* b, int32_t) : b2Contact(a, 0, b, 0) {}
    void EvaluateManifold(b2ContactManifold* manifold, const b2Transform2D& xfA, const b2Transform2D& xfB) override
    {
        const b2EdgeShape& edge = ShapeOf<b2EdgeShape>(m_FixtureA);
        // The edge's two end points and its radius are all that is passed on to the rounded
        // routine.
        b2PolygonShape segmentA = SegmentPolygon(edge.m_Vertex1, edge.m_Vertex2, edge.m_Radius);
        b2PolygonShape segmentB = CapsuleSegment(ShapeOf<b2CapsuleShape>(m_FixtureB));
        ManifoldRoundedPolygons(manifold, segmentA, xfA, segmentB, xfB);
    }
};

class b2ChainAndCapsuleContact : public b2Contact
{
public:
    b2ChainAndCapsuleContact(b2Fixture2D* a, int32_t indexA, b2Fixture2D* b, int32_t indexB) : b2Contact(a, indexA, b, indexB) {}
    void EvaluateManifold(b2ContactManifold* manifold, const b2Transform2D& xfA, const b2Transform2D& xfB) override
    {
        // The chain contributes just the segment of this contact's child index. Its other children
        // are handled by contacts of their own.
        b2PolygonShape segmentA = ChainSegment(ShapeOf<b2ChainShape>(m_FixtureA), m_IndexA);
        b2PolygonShape segmentB = CapsuleSegment(ShapeOf<b2CapsuleShape>(m_FixtureB));
        ManifoldRoundedPolygons(manifold, segmentA, xfA, segmentB, xfB);
    }
};

// Builds T in a block of exactly sizeof(T). DestroyContactOf has to be given the same T, because
// the block is returned with that size.
template<typename T>
b2Contact* CreateContactOf(b2Fixture2D* fixtureA, int32_t indexA, b2Fixture2D* fixtureB, int32_t indexB, b2SmallBlockAllocator* allocator)
{
    return new (allocator->AllocateBlock(sizeof(T))) T(fixtureA, indexA, fixtureB, indexB);
}

// The contact must really be a T, which holds when both functions come from the same table entry.
// The destructor is called by hand because the memory came from the block allocator and not from
// new.
template<typename T>
void DestroyContactOf(b2Contact* contact, b2SmallBlockAllocator* allocator)
{
    static_cast<T*>(contact)->~T();
    allocator->FreeBlock(contact, sizeof(T));
}

// Enters the pair under both orders, so a lookup works whichever fixture comes first. The primary
// flag is true for the order T expects: for polygon and circle, [polygon][circle] is primary and
// [circle][polygon] tells CreateContact to swap. A pair of equal kinds has one entry, always
// primary.
template<typename T>
void Register(b2ShapeKind kindA, b2ShapeKind kindB)
{
    b2ContactRegistration (&table)[kSolverShapeKindCount][kSolverShapeKindCount] = GetSolverProcessState().contactKinds;
    table[kindA][kindB] = {&CreateContactOf<T>, &DestroyContactOf<T>, true};
    if (kindA != kindB)
        table[kindB][kindA] = {&CreateContactOf<T>, &DestroyContactOf<T>, false};
}

void RegisterContactKinds()
{
    b2SolverProcessState& state = GetSolverProcessState();
    // The table belongs to the process state, so it is filled once and later calls return here.
    if (state.contactKindsRegistered)
        return;
    Register<b2CircleContact>(kCircleShape, kCircleShape);
    Register<b2PolygonAndCircleContact>(kPolygonShape, kCircleShape);
    Register<b2PolygonContact>(kPolygonShape, kPolygonShape);
    Register<b2EdgeAndCircleContact>(kEdgeShape, kCircleShape);
    Register<b2EdgeAndPolygonContact>(kEdgeShape, kPolygonShape);
    Register<b2ChainAndCircleContact>(kChainShape, kCircleShape);
    Register<b2ChainAndPolygonContact>(kChainShape, kPolygonShape);
    Register<b2CapsuleContact>(kCapsuleShape, kCapsuleShape);
    Register<b2CapsuleAndCircleContact>(kCapsuleShape, kCircleShape);
    Register<b2PolygonAndCapsuleContact>(kPolygonShape, kCapsuleShape);
    Register<b2EdgeAndCapsuleContact>(kEdgeShape, kCapsuleShape);
    // No pair is registered between two shapes of edge or chain kind, so these don't get a contact
    // class here.
    Register<b2ChainAndCapsuleContact>(kChainShape, kCapsuleShape);
    state.contactKindsRegistered = true;
}
}

// Returns null if the two kinds have no entry, so callers must check the result. The contact's
// fixture A may be the caller's fixture B.
b2Contact* CreateContact(b2Fixture2D* fixtureA, int32_t indexA, b2Fixture2D* fixtureB, int32_t indexB, b2SmallBlockAllocator* allocator)
{
    RegisterContactKinds();
    const b2ContactRegistration& entry = GetSolverProcessState().contactKinds[fixtureA->GetKind()][fixtureB->GetKind()];
    if (entry.create == nullptr)
        return nullptr;
    if (entry.primary)
        return entry.create(fixtureA, indexA, fixtureB, indexB, allocator);
    // The child indices are swapped along with the fixtures. Otherwise a chain's child index would
    // end up on the other shape.
    return entry.create(fixtureB, indexB, fixtureA, indexA, allocator);
}

// Wakes both bodies if the contact was holding them apart, because a sleeping body would otherwise
// stay where its support has gone. Sensors hold nothing, so they wake nobody. The contact's memory
// is given back, so the pointer must not be used afterwards.
void DestroyContact(b2Contact* contact, b2SmallBlockAllocator* allocator)
{
    b2Fixture2D* fixtureA = contact->m_FixtureA;
    b2Fixture2D* fixtureB = contact->m_FixtureB;
    if (contact->m_Manifold.pointCount > 0 && !fixtureA->IsSensor() && !fixtureB->IsSensor())
    {
        fixtureA->GetBody()->SetAwake(true);
        fixtureB->GetBody()->SetAwake(true);
    }
    // Both orders of a pair hold the same destroy function, so the lookup finds the right one from
    // the contact's own fixtures.
    GetSolverProcessState().contactKinds[fixtureA->GetKind()][fixtureB->GetKind()].destroy(contact, allocator);
}

void UpdateContact(b2Contact* contact, b2ContactListener* listener)
{
    // A full copy, because EvaluateManifold writes into the contact's manifold in place. The old
    // points are needed afterwards for the impulses and for PreSolve.
    b2ContactManifold oldManifold = contact->m_Manifold;
    // Enables the contact again on each update, so clearing the enabled flag lasts until the next
    // update unless kKeepDisabledFlag is set as well.
    if (!contact->HasFlag(b2Contact::kKeepDisabledFlag))
        contact->m_Flags |= b2Contact::kEnabledFlag;

    // Has to be read before the touching flag is rewritten below, since begin and end are found by
    // comparing the two states.
    bool wasTouching = contact->IsTouching();
    b2Fixture2D* fixtureA = contact->m_FixtureA;
    b2Fixture2D* fixtureB = contact->m_FixtureB;
    bool sensor = fixtureA->IsSensor() || fixtureB->IsSensor();
    b2Body2D* bodyA = fixtureA->GetBody();
    b2Body2D* bodyB = fixtureB->GetBody();
    const b2Transform2D& xfA = bodyA->GetTransform();
    const b2Transform2D& xfB = bodyB->GetTransform();

    bool touching;
    if (sensor)
    {
        // A sensor needs a yes or no, so it gets an overlap test and its manifold is left without
        // points, which gives the solver nothing to push on.
        touching = ShapesOverlap(*fixtureA->m_Shape, contact->m_IndexA, *fixtureB->m_Shape, contact->m_IndexB, xfA, xfB);
        contact->m_Manifold.pointCount = 0;
    }
    else
    {
        b2ContactManifold& manifold = contact->m_Manifold;
        // Taken from the shapes again on each update, so a radius changed after creation reaches
        // the solver.
        manifold.radiusA = fixtureA->m_Shape->m_Radius;
        manifold.radiusB = fixtureB->m_Shape->m_Radius;
        contact->EvaluateManifold(&manifold, xfA, xfB);
        touching = manifold.pointCount > 0;
        // Warm starting: impulses follow the feature key.
        for (int32_t i = 0; i < manifold.pointCount; ++i)
        {
            b2ManifoldPoint& point = manifold.points[i];
            // A point without a match among the old ones starts from zero. If the old keys were 5
            // and 9 and the new ones are 9 and 12, the first new point takes the impulses of the
            // second old point and the other starts at zero.
            point.normalImpulse = 0.0f;
            point.tangentImpulse = 0.0f;
            uint32_t key = point.key.Value();
            for (int32_t j = 0; j < oldManifold.pointCount; ++j)
            {
                if (oldManifold.points[j].key.Value() == key)
                {
                    point.normalImpulse = oldManifold.points[j].normalImpulse;
                    point.tangentImpulse = oldManifold.points[j].tangentImpulse;
                    break;
                }
            }
        }
        // Bodies are woken when touching begins or ends, not while it lasts, so a resting pile can
        // stay asleep. Sensor contacts don't get here.
        if (touching != wasTouching)
        {
            bodyA->SetAwake(true);
            bodyB->SetAwake(true);
        }
    }

    if (touching)
        contact->m_Flags |= b2Contact::kTouchingFlag;
    else
        contact->m_Flags &= ~b2Contact::kTouchingFlag;

    // The flag is already up to date at this point, so the listener sees the new state. Without a
    // listener the update is complete.
    if (listener == nullptr)
        return;
    if (!wasTouching && touching)
        listener->BeginContact(contact);
    if (wasTouching && !touching)
        listener->EndContact(contact);
    // Called on each update while a solid contact touches, and after BeginContact on the first.
    // The listener gets the old manifold to compare with the new one, which is already in the
    // contact.
    if (!sensor && touching)
        listener->PreSolve(contact, oldManifold);
}
