/*
 * Answers rays, circle casts, point overlaps and particle tests against the 2D solver world. The
 * public methods take the world from PrepareWorld and refuse input that cannot be cast; the rays,
 * casts and overlaps then go to a callback object whose Run collects fixtures from the world and
 * turns them into results. Fixtures lead back to their Collider2D through their user data and are
 * screened by ContactFilter2D, whose ranges must be normalized before they are compared. Casts
 * keep one hit per collider in order of fraction, while overlaps are ordered by Transform z.
 * Particle collisions gather nearby shapes once for all particles and then treat them one by one;
 * particle triggers test a given list of colliders instead.
 */
#include "Modules/Physics2D/Physics2DQueries.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Public/Collider2D.h"
#include "Modules/Physics2D/Public/Physics2DSettings.h"
#include "Modules/Physics2D/Public/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Collision.h"
#include "Modules/Physics2D/Solver/Contacts.h"
#include "Modules/Physics2D/Solver/SolverMemory.h"
#include "Modules/Physics2D/Solver/World.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// Both the upper limit of a filter's normal angles and the period by which AcceptsNormal wraps an
// angle, so the two must stay the same value.
constexpr float kLargestAngle = 359.9999f;
constexpr float kRadiansToDegrees = 57.29578f;
// Compared with a squared length, so it stands for a ray of about 1.2e-7 units. Shorter rays are
// not passed to the solver.
constexpr float kSmallestCastLengthSquared = 1.4210855e-14f;
constexpr float kSmallestCircleRadius = 1e-4f;
// Used in two units: as a fraction of the path in Cast2DQueryBase and as a separation in world
// units in CollideParticle. A change affects both.
constexpr float kStartTimeTolerance = 1.1920929e-6f;

// May give null; AcceptsFixture and FindParticleCollisions drop such fixtures, so code behind them
// can use the result unchecked.
Collider2D* ColliderOf(const b2Fixture2D& fixture)
{
    return static_cast<Collider2D*>(fixture.m_UserData);
}

// The depth of a collider for filters and sorting. Without a GameObject or Transform it counts as
// lying at z 0.
float TransformZ(const Collider2D& collider)
{
    const GameObject* gameObject = collider.GetGameObjectPtr();
    const auto* transform = gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    return transform != nullptr ? transform->GetPosition().z : 0.0f;
}

b2Vector2D ToSolver(const Vector2f& v)
{
    return b2Vector2D(v.x, v.y);
}

Vector2f FromSolver(const b2Vector2D& v)
{
    return Vector2f(v.x, v.y);
}

// A zero vector stays zero instead of being divided by its length, so a cast without direction
// ends where it starts. A NaN length also fails the comparison and gives zero.
Vector2f NormalizedOrZero(const Vector2f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector2f(0.0f, 0.0f);
}

bool IsFinite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Both ends belong to the range: 3 is inside 1 to 3, and is therefore refused when outside is set.
// A NaN value counts as outside.
bool IsInsideRange(float value, float minimum, float maximum, bool outside)
{
    const bool inside = minimum <= value && value <= maximum;
    return outside ? !inside : inside;
}

// The world to ask, after moved Transforms were pushed into it; null while it is empty.
b2World2D* PrepareWorld(bool syncTransforms)
{
    PhysicsManager2D* manager = GetPhysicsManager2DPtr();
    if (manager == nullptr || manager->IsWorldEmpty())
        return nullptr;
    // Has to precede the query, which would otherwise meet colliders at their old poses. The
    // particle methods pass false and take the world as it stands.
    if (syncTransforms)
        manager->AutoSyncTransforms();
    return manager->GetWorld();
}

// Keeps one hit per collider, the one of the smaller fraction.
void AddHitOncePerCollider(RaycastHit2DList& hits, const RaycastHit2D& hit)
{
    for (RaycastHit2D& existing : hits)
    {
        if (existing.m_Collider == hit.m_Collider)
        {
            // On equal fractions the hit that came first stays.
            if (hit.fraction < existing.fraction)
                existing = hit;
            return;
        }
    }
    hits.push_back(hit);
}

void SortByFraction(RaycastHit2DList& hits)
{
    // The sort is not stable, so hits of equal fraction come out in no fixed order.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
}

// Collects the hits of one ray into the caller's list. The list is appended to, not cleared, so it
// has to be empty before Run.
class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(const ContactFilter2D& filter, const Vector2f& start, const Vector2f& end, RaycastHit2DList& hits)
        : m_Filter(filter), m_Start(start), m_End(end), m_Hits(hits)
    {
        // Works on the query's own copy, so the caller's filter keeps the values it was given.
        m_Filter.Normalize();
    }

    float ReportFixture(b2Fixture2D* fixture, const b2Vector2D& point, const b2Vector2D& normal, float fraction) override
    {
        return ReportRayHit(*fixture, FromSolver(point), FromSolver(normal), fraction);
    }

    // A ray has no width, so centroid and point are the same. A ray from (0, 0) to (10, 0) that
    // meets a shape at x 4 arrives with fraction 0.4 and gets distance 4.
    float ReportRayHit(const b2Fixture2D& fixture, const Vector2f& point, const Vector2f& normal, float fraction)
    {
        // In the solver's ray callback -1 means to ignore this fixture and go on as if it had not
        // been met.
        if (!m_Filter.AcceptsFixture(fixture) || !m_Filter.AcceptsNormal(normal))
            return -1.0f;
        RaycastHit2D hit;
        hit.centroid = point;
        hit.point = point;
        hit.normal = normal;
        hit.distance = fraction > 0.0f ? Magnitude(point - m_Start) : 0.0f;
        hit.fraction = fraction;
        hit.m_Collider = ColliderOf(fixture);
        AddHitOncePerCollider(m_Hits, hit);
        // Leaves the ray at its full length, so that colliders behind this one are reported too.
        // Returning the fraction would clip the ray to the nearest hit. Fixtures do not arrive in
        // order of distance, hence the sort in Run.
        return 1.0f;
    }

    // Start-inside hits first when asked (or set so), then the cast; sorted by fraction.
    int Run(b2World2D& world, bool startInside)
    {
        const Vector2f along = m_End - m_Start;
        const float lengthSquared = SqrMagnitude(along);
        const Physics2DSettings* settings = GetPhysics2DSettings();
        if (startInside || (settings != nullptr && settings->m_QueriesStartInColliders))
        {
            dynamic_array<Collider2D*> inside(kMemTempAlloc);
            GetPhysicsQuery2D()->OverlapPointAll(m_Start, m_Filter, inside);
            // There is no surface to take a normal from inside a collider, so the hit faces back
            // along the ray. A ray too short to have a direction gets a zero normal.
            const Vector2f back = lengthSquared > kSmallestCastLengthSquared ? NormalizedOrZero(-along) : Vector2f(0.0f, 0.0f);
            for (Collider2D* collider : inside)
            {
                RaycastHit2D hit;
                hit.centroid = m_Start;
                hit.point = m_Start;
                hit.normal = back;
                hit.m_Collider = collider;
                // Needs no search for duplicates, as OverlapPointAll lists a collider once.
                // Distance and fraction keep the defaults of RaycastHit2D.
                m_Hits.push_back(hit);
            }
        }
        // A ray of no length can only give the start-inside hits, which then stay in the order of
        // OverlapPointAll, lowest z first.
        if (lengthSquared > kSmallestCastLengthSquared)
        {
            world.CastRay(this, ToSolver(m_Start), ToSolver(m_End));
            SortByFraction(m_Hits);
        }
        return int(m_Hits.size());
    }

private:
    ContactFilter2D m_Filter;
    Vector2f m_Start;
    Vector2f m_End;
    RaycastHit2DList& m_Hits;
};

// Works in two stages: the world reports fixtures whose boxes meet the query bounds, then the
// derived class tests the real shape. The result list also serves as the record of colliders
// already found, so it must be empty at the start.
class Overlap2DQueryBase : public b2QueryCallback
{
public:
    Overlap2DQueryBase(const ContactFilter2D& filter, dynamic_array<Collider2D*>& colliders)
        : m_Filter(filter), m_Colliders(colliders)
    {
        m_Filter.Normalize();
    }

    bool ReportFixture(b2Fixture2D* fixture) override { return ReportBoundsFixture(*fixture); }

    bool ReportBoundsFixture(const b2Fixture2D& fixture)
    {
        if (!m_Filter.AcceptsFixture(fixture))
            return true;
        Collider2D* collider = ColliderOf(fixture);
        // A collider can own several fixtures. Looking it up before TestFixture lists it once and
        // saves the exact test for its remaining fixtures.
        if (std::find(m_Colliders.begin(), m_Colliders.end(), collider) != m_Colliders.end())
            return true;
        if (TestFixture(fixture))
            m_Colliders.push_back(collider);
        // True asks the world for the next fixture; false would end the query early.
        return true;
    }

    // Lowest Transform z first.
    int Run(b2World2D& world)
    {
        world.QueryBounds(this, ComputeQueryBounds());
        std::sort(m_Colliders.begin(), m_Colliders.end(),
                  [](const Collider2D* a, const Collider2D* b) { return TransformZ(*a) < TransformZ(*b); });
        return int(m_Colliders.size());
    }

protected:
    // Must enclose everything TestFixture could accept, because a fixture outside these bounds is
    // never tested.
    virtual b2Bounds2D ComputeQueryBounds() const = 0;
    virtual bool TestFixture(const b2Fixture2D& fixture) const = 0;

private:
    ContactFilter2D m_Filter;
    dynamic_array<Collider2D*>& m_Colliders;
};

class OverlapPointQuery2D : public Overlap2DQueryBase
{
public:
    OverlapPointQuery2D(const ContactFilter2D& filter, const Vector2f& point, dynamic_array<Collider2D*>& colliders)
        : Overlap2DQueryBase(filter, colliders), m_Point(ToSolver(point))
    {
    }

protected:
    // A box of no size: both corners are the point, so only fixtures whose boxes hold the point
    // are reported.
    b2Bounds2D ComputeQueryBounds() const override { return b2Bounds2D{m_Point, m_Point}; }
    bool TestFixture(const b2Fixture2D& fixture) const override
    {
        // The box of a round or slanted shape also covers empty corners, so the shape itself has
        // to decide.
        return fixture.GetShape()->ContainsPoint(fixture.GetBody()->GetTransform(), m_Point);
    }

private:
    b2Vector2D m_Point;
};

// A temporary contact between two shape children, evaluated at the given
// poses; false when the kinds have no contact or touch at no point.
bool ContactPointsAt(b2Fixture2D& castFixture, b2Fixture2D& other, int32_t otherChild, const b2Transform2D& castTransform,
                     b2SmallBlockAllocator& allocator, b2WorldContactPoints& points, int& pointCount, bool& castIsFirst)
{
    // The contact may hold the two fixtures in swapped order to suit the shape kinds, so the order
    // is read back from it. Transforms and radii below must follow that order, and castIsFirst
    // tells the caller which way the normal runs.
    b2Contact* contact = CreateContact(&castFixture, 0, &other, otherChild, &allocator);
    if (contact == nullptr)
        return false;
    castIsFirst = contact->GetFixtureA() == &castFixture;
    const b2Transform2D& otherTransform = other.GetBody()->GetTransform();
    const b2Transform2D& transformA = castIsFirst ? castTransform : otherTransform;
    const b2Transform2D& transformB = castIsFirst ? otherTransform : castTransform;
    b2ContactManifold manifold;
    contact->EvaluateManifold(&manifold, transformA, transformB);
    pointCount = manifold.pointCount;
    // The points are written only when there is at least one, so callers must not read them after
    // a false result.
    if (pointCount > 0)
        BuildWorldContactPoints(&points, manifold, transformA, contact->GetFixtureA()->GetShape()->m_Radius, transformB,
                                contact->GetFixtureB()->GetShape()->m_Radius);
    // Reached with or without points, so the contact goes back to the allocator it came from in
    // both cases.
    DestroyContact(contact, &allocator);
    return pointCount > 0;
}

// Moves a shape along a straight line without turning it. Run collects shape children whose boxes
// meet the swept box, keeps those with a usable time of impact, sorts them by it and only then
// builds contacts for point and normal. A derived class supplies the shape, which must live as
// long as the query.
class Cast2DQueryBase : public b2QueryProxyCallback
{
public:
    Cast2DQueryBase(const ContactFilter2D& filter, const Vector2f& start, const Vector2f& end, float angle,
                    RaycastHit2DList& hits)
        : m_Start(start), m_End(end), m_Angle(angle), m_Filter(filter), m_Candidates(kMemTempAlloc), m_Hits(hits)
    {
        m_Filter.Normalize();
    }

    bool ReportProxy(b2FixtureProxy2D* proxy) override { return ReportBoundsProxy(*proxy); }

    bool ReportBoundsProxy(const b2FixtureProxy2D& proxy)
    {
        // Kept per child and not per fixture, since the children of one shape, such as the edges
        // of a chain, have their own time of impact.
        if (m_Filter.AcceptsFixture(*proxy.fixture))
            m_Candidates.push_back(Candidate{proxy.fixture, proxy.childIndex});
        return true;
    }

    int Run(b2World2D& world, bool startInside)
    {
        // Cannot be done in the constructor: GetCastShape is pure virtual there, and the derived
        // class's shape does not exist yet. Start, end and angle stay fixed, so one preparation
        // serves later runs.
        if (!m_Prepared)
            Prepare();
        m_Hits.clear();
        m_Candidates.clear();
        world.QueryBoundsProxies(this, m_SweptBounds);

        size_t kept = 0;
        for (Candidate& candidate : m_Candidates)
        {
            // Packs the survivors to the front of the same array. The write index never passes the
            // read index, so no untested entry is lost: if the second of three misses, the third
            // moves to slot 1 and the list shrinks to two.
            if (TimeOfImpact(candidate, startInside))
                m_Candidates[kept++] = candidate;
        }
        m_Candidates.resize_uninitialized(kept);
        if (kept == 0)
            return 0;
        // Nearest first, so hits are added in order of fraction and a caller that cuts the list at
        // a limit keeps the nearest ones.
        std::sort(m_Candidates.begin(), m_Candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.fraction < b.fraction; });
        for (const Candidate& candidate : m_Candidates)
        {
            RaycastHit2D hit;
            auto existing = std::find_if(m_Hits.begin(), m_Hits.end(), [&](const RaycastHit2D& h) {
                return h.m_Collider == ColliderOf(*candidate.fixture);
            });
            // Tested before ComputeHit to save building a contact for a child that is no nearer
            // than its collider's stored hit.
            if (existing != m_Hits.end() && !(candidate.fraction < existing->fraction))
                continue;
            // Nothing is stored on failure, so a farther child of the same collider can still
            // supply the hit when the nearer one has no contact point or a refused normal.
            if (!ComputeHit(candidate, hit))
                continue;
            if (existing != m_Hits.end())
                *existing = hit;
            else
                m_Hits.push_back(hit);
        }
        return int(m_Hits.size());
    }

protected:
    virtual b2Shape& GetCastShape() = 0;

private:
    struct Candidate
    {
        b2Fixture2D* fixture;
        int32_t childIndex;
        float fraction = 0.0f;
        // Where the origin of the cast shape lies at the moment of impact, not the point of
        // contact.
        Vector2f centroid{0.0f, 0.0f};
        float distance = 0.0f;
    };

    void Prepare()
    {
        m_Prepared = true;
        b2Shape& shape = GetCastShape();
        // The fixture exists only to give CreateContact something that holds the shape. It borrows
        // the shape from the derived class, and its pose is passed separately.
        m_CastFixture.m_Shape = &shape;
        m_StartTransform.Set(ToSolver(m_Start), m_Angle);
        m_EndTransform.Set(ToSolver(m_End), m_Angle);
        b2Bounds2D startBounds, endBounds;
        shape.ComputeBounds(&startBounds, m_StartTransform, 0);
        shape.ComputeBounds(&endBounds, m_EndTransform, 0);
        // As the angle does not change, the box around the start and end boxes covers the whole
        // path. A circle of radius 0.5 going from (0, 0) to (4, 0) gives (-0.5, -0.5) to (4.5,
        // 0.5).
        m_SweptBounds.lowerBound = b2Vector2D(std::min(startBounds.lowerBound.x, endBounds.lowerBound.x),
                                              std::min(startBounds.lowerBound.y, endBounds.lowerBound.y));
        m_SweptBounds.upperBound = b2Vector2D(std::max(startBounds.upperBound.x, endBounds.upperBound.x),
                                              std::max(startBounds.upperBound.y, endBounds.upperBound.y));
        SetSupportProxy(&m_CastProxy, shape, 0);
        m_CastSweep.c0 = ToSolver(m_Start);
        m_CastSweep.c = ToSolver(m_End);
        // Equal angles make the sweep a pure shift.
        m_CastSweep.a0 = m_Angle;
        m_CastSweep.a = m_Angle;
    }

    // Fills in the candidate's fraction, centroid and distance when it is hit. On false these
    // fields are not written and Run drops the candidate.
    bool TimeOfImpact(Candidate& candidate, bool startInside)
    {
        const b2Fixture2D& fixture = *candidate.fixture;
        const b2Body2D& body = *fixture.GetBody();
        b2SupportProxy otherProxy;
        SetSupportProxy(&otherProxy, *fixture.GetShape(), candidate.childIndex);
        b2TimeOfImpactInput input;
        input.proxyA = &m_CastProxy;
        input.proxyB = &otherProxy;
        input.sweepA = m_CastSweep;
        // The same pose at start and end holds the body still, so the resulting time is a fraction
        // of the cast alone, whatever the body's velocity.
        input.sweepB.c0 = body.GetTransform().p;
        input.sweepB.c = body.GetTransform().p;
        input.sweepB.a0 = body.GetAngle();
        input.sweepB.a = body.GetAngle();
        input.tMax = 1.0f;
        b2TimeOfImpactOutput output;
        ComputeTimeOfImpact(&output, input);
        if (output.state == kTimeOfImpactTouching)
        {
            // A touch at the very start is ambiguous. If the shapes overlap there, the cast began
            // inside and the candidate is dropped; if they merely lie side by side, it remains a
            // hit with a fraction near 0.
            if (!startInside && output.t <= kStartTimeTolerance &&
                ShapesOverlap(GetCastShape(), 0, *fixture.GetShape(), candidate.childIndex, m_StartTransform,
                              body.GetTransform()))
                return false;
        }
        else if (!(output.state == kTimeOfImpactOverlapped && startInside))
            return false;
        candidate.fraction = output.t;
        // From (0, 0) to (10, 0) with time 0.25 the centroid is (2.5, 0) and the distance 2.5.
        candidate.centroid = m_Start + (m_End - m_Start) * output.t;
        candidate.distance = Magnitude(candidate.centroid - m_Start);
        return true;
    }

    // Places the cast shape at its impact pose and takes point and normal from a contact there.
    // The hit is written only after the last check, so it is untouched on false.
    bool ComputeHit(const Candidate& candidate, RaycastHit2D& hit)
    {
        b2Transform2D castTransform;
        castTransform.Set(ToSolver(candidate.centroid), m_Angle);
        b2WorldContactPoints points;
        int pointCount = 0;
        bool castIsFirst = false;
        if (!ContactPointsAt(m_CastFixture, *candidate.fixture, candidate.childIndex, castTransform, m_Allocator, points,
                             pointCount, castIsFirst))
            return false;
        // From the candidate towards the cast shape.
        Vector2f normal = FromSolver(points.normal);
        // The solver's normal runs from the contact's first fixture to its second, so it is turned
        // round when the cast shape is the first. A circle falling on flat ground then gets (0,
        // 1).
        if (castIsFirst)
            normal = -normal;
        // Must follow the flip, as the filter's angles refer to the normal the caller will see.
        if (!m_Filter.AcceptsNormal(normal))
            return false;
        Vector2f point = FromSolver(points.points[0]);
        if (pointCount == 2)
        {
            // Two points arise where flat sides meet. With nearly equal separations neither is
            // deeper, so their middle is used: (0, 0) and (2, 0) give (1, 0). Otherwise the point
            // with the smaller separation wins, so -0.01 is preferred to 0.02.
            if (std::fabs(points.separations[0] - points.separations[1]) <= 2.5e-5f)
                point = (FromSolver(points.points[0]) + FromSolver(points.points[1])) * 0.5f;
            else if (points.separations[1] < points.separations[0])
                point = FromSolver(points.points[1]);
        }
        hit.centroid = candidate.centroid;
        hit.point = point;
        hit.normal = normal;
        hit.distance = candidate.distance;
        hit.fraction = candidate.fraction;
        hit.m_Collider = ColliderOf(*candidate.fixture);
        return true;
    }

    Vector2f m_Start;
    Vector2f m_End;
    float m_Angle;
    ContactFilter2D m_Filter;
    b2Fixture2D m_CastFixture;
    b2SmallBlockAllocator m_Allocator;
    b2Bounds2D m_SweptBounds;
    b2Transform2D m_StartTransform;
    b2Transform2D m_EndTransform;
    b2SupportProxy m_CastProxy;
    b2Sweep2D m_CastSweep;
    bool m_Prepared = false;
    dynamic_array<Candidate> m_Candidates;
    RaycastHit2DList& m_Hits;
};

class CircleCast2DQuery : public Cast2DQueryBase
{
public:
    CircleCast2DQuery(const ContactFilter2D& filter, const Vector2f& start, const Vector2f& end, float radius,
                      RaycastHit2DList& hits)
        : Cast2DQueryBase(filter, start, end, 0.0f, hits)
    {
        // Set after the base constructor has run, which is early enough because the base first
        // reads the shape in Run.
        m_Circle.m_Radius = radius;
    }

protected:
    b2Shape& GetCastShape() override { return m_Circle; }

private:
    b2CircleShape m_Circle;
};

// The ray set-up of Raycast and RaycastAll; false when nothing can be cast.
bool RayEnd(const Vector2f& origin, const Vector2f& direction, float& distance, bool& infinite, Vector2f& end,
            Vector2f& normalizedDirection)
{
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(distance))
        return false;
    normalizedDirection = NormalizedOrZero(direction);
    infinite = distance == INFINITY;
    // Replaced by a finite length, as infinity times a zero component of the direction would be
    // NaN. The caller learns of it through the infinite flag and has to scale the fractions.
    if (infinite)
        distance = PhysicsQuery2D::kInfiniteCastDistance;
    end = origin + normalizedDirection * distance;
    // A finite distance can still be too large for the end point or its length to fit a float. It
    // falls back to the same long ray, but infinite stays false, so fractions are not scaled.
    if (!IsFinite(end - origin) || !std::isfinite(Magnitude(end - origin)))
        end = origin + normalizedDirection * PhysicsQuery2D::kInfiniteCastDistance;
    return true;
}

// Shared by Raycast and RaycastAll. It appends to hits, which both pass in empty, and returns
// their number.
int RunRaycast(const Vector2f& origin, const Vector2f& direction, float distance, const ContactFilter2D& filter,
               RaycastHit2DList& hits)
{
    b2World2D* world = PrepareWorld(true);
    Vector2f end, normalized;
    bool infinite = false;
    if (world == nullptr || !RayEnd(origin, direction, distance, infinite, end, normalized))
        return 0;
    Raycast2DQuery query(filter, origin, end, hits);
    const int count = query.Run(*world, false);
    if (infinite)
    {
        // A share of an endless ray would mean nothing, so the fraction becomes a distance: a hit
        // 5 units away has 5 / kInfiniteCastDistance, which turns into 5.
        for (RaycastHit2D& hit : hits)
            hit.fraction *= PhysicsQuery2D::kInfiniteCastDistance;
    }
    return count;
}
}

void ContactFilter2D::Normalize()
{
    // An infinite limit of either sign means no limit on this side.
    if (std::isinf(m_MinDepth))
        m_MinDepth = -FLT_MAX;
    if (std::isinf(m_MaxDepth))
        m_MaxDepth = FLT_MAX;
    // GetRayIntersectionAll relies on this swap: a ray from z 10 down to z -5 sets the limits to
    // 10 and -5, and they become -5 to 10.
    if (m_MinDepth > m_MaxDepth)
        std::swap(m_MinDepth, m_MaxDepth);

    // Invalid limits open the range: a minimum of -10 or NaN becomes 0, a maximum of 400 or NaN
    // becomes kLargestAngle. A negative maximum becomes 0.
    if (!std::isfinite(m_MinNormalAngle) || m_MinNormalAngle < 0.0f)
        m_MinNormalAngle = 0.0f;
    else
        m_MinNormalAngle = std::min(m_MinNormalAngle, kLargestAngle);
    if (!std::isfinite(m_MaxNormalAngle))
        m_MaxNormalAngle = kLargestAngle;
    else if (m_MaxNormalAngle < 0.0f)
        m_MaxNormalAngle = 0.0f;
    else
        m_MaxNormalAngle = std::min(m_MaxNormalAngle, kLargestAngle);
    // A range across 0 degrees cannot be written as minimum above maximum, since 315 to 45 becomes
    // 45 to 315. Setting m_UseOutsideNormalAngle selects the rest of the circle.
    if (m_MinNormalAngle > m_MaxNormalAngle)
        std::swap(m_MinNormalAngle, m_MaxNormalAngle);
}

// Expects a normalized filter, because an unswapped depth range would match nothing.
bool ContactFilter2D::AcceptsFixture(const b2Fixture2D& fixture) const
{
    const Collider2D* collider = ColliderOf(fixture);
    if (collider == nullptr)
        return false;
    if (fixture.IsSensor())
    {
        const Physics2DSettings* settings = GetPhysics2DSettings();
        // Triggers need the consent of both the filter and the project settings; without settings
        // they are refused.
        if (!m_UseTriggers || settings == nullptr || !settings->m_QueriesHitTriggers)
            return false;
    }
    const GameObject* gameObject = collider->GetGameObjectPtr();
    // One bit per layer: layer 8 tests 1 << 8, or 256. The & 31 keeps the shift within the 32
    // bits, and the unsigned types make bit 31 usable. A collider without a GameObject has no
    // layer and fails any mask.
    if (m_UseLayerMask && (gameObject == nullptr || (uint32_t(m_LayerMask) & (1u << (gameObject->GetLayer() & 31))) == 0))
        return false;
    if (m_UseDepth && !IsInsideRange(TransformZ(*collider), m_MinDepth, m_MaxDepth, m_UseOutsideDepth))
        return false;
    return true;
}

bool ContactFilter2D::AcceptsNormal(const Vector2f& normal) const
{
    if (!m_UseNormalAngle)
        return true;
    float angle = std::atan2(normal.y, normal.x) * kRadiansToDegrees;
    // atan2 gives -180 to 180, while the limits start at 0. A normal of (0, -1) yields -90, the
    // floor is -1, and one period is added to reach 269.9999.
    angle -= kLargestAngle * std::floor(angle / kLargestAngle);
    return IsInsideRange(angle, m_MinNormalAngle, m_MaxNormalAngle, m_UseOutsideNormalAngle);
}

// The results array needs room for limit entries. All hits are gathered and sorted first, so the
// limit cuts off the farthest ones.
int PhysicsQuery2D::Raycast(const Vector2f& origin, const Vector2f& direction, float distance,
                            const ContactFilter2D& filter, RaycastHit2D* results, int limit) const
{
    if (limit <= 0)
        return 0;
    RaycastHit2DList hits(kMemTempAlloc);
    const int count = std::min(RunRaycast(origin, direction, distance, filter, hits), limit);
    std::copy(hits.begin(), hits.begin() + count, results);
    return count;
}

int PhysicsQuery2D::RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance,
                               const ContactFilter2D& filter, RaycastHit2DList& results) const
{
    // Comes before any check, so the list is also empty when nothing can be cast.
    results.clear();
    return RunRaycast(origin, direction, distance, filter, results);
}

int PhysicsQuery2D::CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance,
                               const ContactFilter2D& filter, RaycastHit2D* results, int limit) const
{
    b2World2D* world = PrepareWorld(true);
    // Written as a negated comparison so that a NaN radius is refused as well.
    if (world == nullptr || limit <= 0 || !(radius > kSmallestCircleRadius))
        return 0;
    // Any NaN or infinity but an infinite distance gives no hits; it would reach the broad-phase.
    if (!IsFinite(origin) || !IsFinite(direction) || !std::isfinite(radius) || std::isnan(distance))
        return 0;
    const bool infinite = distance == INFINITY;
    if (infinite)
        distance = kInfiniteCastDistance;
    const Vector2f end = origin + NormalizedOrZero(direction) * distance;
    // Unlike the rays, a circle cast whose end overflows is not shortened but gives no hits.
    if (!IsFinite(end))
        return 0;
    RaycastHit2DList hits(kMemTempAlloc);
    CircleCast2DQuery query(filter, origin, end, radius, hits);
    const int count = std::min(query.Run(*world, false), limit);
    for (int i = 0; i < count; ++i)
    {
        results[i] = hits[i];
        if (infinite)
            results[i].fraction *= kInfiniteCastDistance;
    }
    return count;
}

// Treats colliders as flat shapes lying at their Transform's z. A 2D ray along the XY projection
// finds the candidates, then the 3D ray is cut with each candidate's plane and the collider is
// asked about that very point.
int PhysicsQuery2D::GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance,
                                          int32_t layerMask, RaycastHit2DList& results) const
{
    results.clear();
    b2World2D* world = PrepareWorld(true);
    if (world == nullptr)
        return 0;
    const float directionLength = Magnitude(direction);
    if (!(directionLength > 0.0f) || std::isnan(distance))
        return 0;
    const Vector3f unit = direction / directionLength;
    const bool infinite = distance == INFINITY;
    // Turns a distance along the ray into a fraction: 5 of 20 gives 0.25. For an infinite ray the
    // fraction is the distance itself. With distance 0 the scale is not used, as the check of endZ
    // returns first.
    const float scale = infinite ? 1.0f : 1.0f / distance;
    const float length = infinite ? kInfiniteCastDistance : distance;
    const float endZ = origin.z + unit.z * length;
    // A ray that stays at one depth crosses no collider plane. The negation also catches a NaN.
    if (!(std::fabs(origin.z - endZ) > 1e-6f))
        return 0;

    ContactFilter2D filter;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    filter.m_UseTriggers = settings != nullptr && settings->m_QueriesHitTriggers;
    filter.m_UseLayerMask = true;
    filter.m_LayerMask = layerMask;
    filter.m_UseDepth = true;
    filter.m_MinDepth = origin.z;
    filter.m_MaxDepth = endZ;
    const Vector2f start(origin.x, origin.y);
    const Vector2f end(origin.x + unit.x * length, origin.y + unit.y * length);
    RaycastHit2DList hits(kMemTempAlloc);
    Raycast2DQuery query(filter, start, end, hits);
    // The start must count as inside here: a ray straight along z projects to a single point, and
    // start-inside hits are then the only ones it can have.
    query.Run(*world, true);

    // Orders the colliders as the ray reaches them, which replaces the order by 2D fraction.
    const bool forwards = origin.z < endZ;
    std::sort(hits.begin(), hits.end(), [forwards](const RaycastHit2D& a, const RaycastHit2D& b) {
        return forwards ? TransformZ(*a.m_Collider) < TransformZ(*b.m_Collider)
                        : TransformZ(*a.m_Collider) > TransformZ(*b.m_Collider);
    });
    const Ray ray(origin, unit);
    for (const RaycastHit2D& hit : hits)
    {
        const float z = TransformZ(*hit.m_Collider);
        // Both forms describe the plane at height z, with the normal pointing the way the ray
        // travels: for z 3, 1 * 3 - 3 and -1 * 3 + 3 are both 0.
        const Plane plane = forwards ? Plane(0.0f, 0.0f, 1.0f, -z) : Plane(0.0f, 0.0f, -1.0f, z);
        float t = 0.0f;
        if (!IntersectRayPlane(ray, plane, t))
            continue;
        const Vector2f point(origin.x + t * unit.x, origin.y + t * unit.y);
        // The projected ray may cross the collider somewhere else than at the depth where the
        // collider lies, so the crossing point decides.
        if (!hit.m_Collider->OverlapPoint(point))
            continue;
        // Collider, centroid and normal remain those of the 2D pass; point, distance and fraction
        // are replaced by those of the 3D ray.
        RaycastHit2D& result = results.emplace_back(hit);
        result.point = point;
        result.distance = t;
        result.fraction = scale * t;
    }
    return int(results.size());
}

Collider2D* PhysicsQuery2D::OverlapPoint(const Vector2f& point, const ContactFilter2D& filter) const
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    // The list is sorted by z, so among overlapping colliders the one with the lowest z is
    // returned.
    return OverlapPointAll(point, filter, colliders) > 0 ? colliders[0] : nullptr;
}

int PhysicsQuery2D::OverlapPointAll(const Vector2f& point, const ContactFilter2D& filter,
                                    dynamic_array<Collider2D*>& results) const
{
    results.clear();
    b2World2D* world = PrepareWorld(true);
    if (world == nullptr || !IsFinite(point))
        return 0;
    OverlapPointQuery2D query(filter, point, results);
    return query.Run(*world);
}

namespace
{
// A collider shape child near the particles, with its broad-phase box.
struct ParticleCandidate
{
    b2Bounds2D bounds;
    b2Fixture2D* fixture;
    int32_t childIndex;
};

// Collects the shapes particles may hit, by its own rules instead of a ContactFilter2D: no
// sensors, dynamic bodies only on request, and a layer mask.
class FindParticleCollisions : public b2QueryProxyCallback
{
public:
    FindParticleCollisions(const ParticleCollisionQuery2D& query, dynamic_array<ParticleCandidate>& candidates)
        : m_Query(query), m_Candidates(candidates)
    {
    }

    bool ReportProxy(b2FixtureProxy2D* proxy) override { return ReportBoundsProxy(*proxy); }

    bool ReportBoundsProxy(const b2FixtureProxy2D& proxy)
    {
        const b2Fixture2D& fixture = *proxy.fixture;
        const Collider2D* collider = ColliderOf(fixture);
        if (fixture.IsSensor() || (fixture.GetBody()->IsDynamic() && !m_Query.collidesWithDynamic) || collider == nullptr)
            return true;
        const GameObject* gameObject = collider->GetGameObjectPtr();
        if (gameObject == nullptr || (uint32_t(m_Query.collidesWith) & (1u << (gameObject->GetLayer() & 31))) == 0)
            return true;
        m_Candidates.push_back(ParticleCandidate{proxy.bounds, proxy.fixture, proxy.childIndex});
        // False ends the world query once the limit is reached. Children count singly, so one
        // chain can use up many places, and which shapes are kept depends on the order in which
        // the world reports them.
        return int(m_Candidates.size()) < m_Query.maxCollisionShapes;
    }

private:
    const ParticleCollisionQuery2D& m_Query;
    dynamic_array<ParticleCandidate>& m_Candidates;
};

// With x running from 1 to 3 and grow 0.5 the box spans 0.5 to 3.5. The grow value must be at
// least the particle's radius, or hits at the rim would be missed.
b2Bounds2D SweptParticleBounds(const ParticleBlock2D& block, int i, float grow)
{
    b2Bounds2D bounds;
    bounds.lowerBound = b2Vector2D(std::min(block.startX[i], block.endX[i]) - grow, std::min(block.startY[i], block.endY[i]) - grow);
    bounds.upperBound = b2Vector2D(std::max(block.startX[i], block.endX[i]) + grow, std::max(block.startY[i], block.endY[i]) + grow);
    return bounds;
}

// The record of one particle's nearest hit, with the force on a dynamic body it hits.
void CollideParticle(const ParticleCollisionQuery2D& query, const ParticleBlock2D& block, int i,
                     const dynamic_array<ParticleCandidate>& candidates, const b2Bounds2D& swept,
                     b2SmallBlockAllocator& allocator, ParticleCollisionList& collisions, ParticleForceList& forces)
{
    const float radius = block.radii[i];
    const b2Vector2D start(block.startX[i], block.startY[i]);
    const b2Vector2D end(block.endX[i], block.endY[i]);
    b2CircleShape circle;
    circle.m_Radius = radius;
    b2SupportProxy circleProxy;
    SetSupportProxy(&circleProxy, circle, 0);

    const ParticleCandidate* winner = nullptr;
    float winnerTime = 0.0f;
    for (const ParticleCandidate& candidate : candidates)
    {
        // The cheap box test spares most distant shapes the time of impact. The candidates were
        // gathered for all particles together, so many are far from this one.
        if (!BoundsOverlap(swept, candidate.bounds))
            continue;
        const b2Body2D& body = *candidate.fixture->GetBody();
        b2SupportProxy otherProxy;
        SetSupportProxy(&otherProxy, *candidate.fixture->GetShape(), candidate.childIndex);
        b2TimeOfImpactInput input;
        input.proxyA = &circleProxy;
        input.proxyB = &otherProxy;
        input.sweepA.c0 = start;
        input.sweepA.c = end;
        input.sweepB.c0 = body.GetTransform().p;
        input.sweepB.c = body.GetTransform().p;
        input.sweepB.a0 = body.GetAngle();
        input.sweepB.a = body.GetAngle();
        b2TimeOfImpactOutput output;
        ComputeTimeOfImpact(&output, input);
        // A particle that already overlaps a shape counts as a hit too, unlike in a circle cast
        // that does not start inside.
        if (output.state != kTimeOfImpactOverlapped && output.state != kTimeOfImpactTouching)
            continue;
        // On equal times the later candidate wins.
        if (winner == nullptr || output.t <= winnerTime)
        {
            winner = &candidate;
            winnerTime = output.t;
        }
    }
    if (winner == nullptr)
        return;

    const b2Vector2D position = (1.0f - winnerTime) * start + winnerTime * end;
    b2Fixture2D particleFixture;
    particleFixture.m_Shape = &circle;
    b2Transform2D particleTransform;
    particleTransform.Set(position, 0.0f);
    b2WorldContactPoints points;
    int pointCount = 0;
    bool particleIsFirst = false;
    // Returns before anything is appended, so a hit without a contact point leaves no record.
    if (!ContactPointsAt(particleFixture, *winner->fixture, winner->childIndex, particleTransform, allocator, points,
                         pointCount, particleIsFirst))
        return;
    // From the candidate towards the particle.
    b2Vector2D normal = particleIsFirst ? -points.normal : points.normal;
    b2Vector2D contact = position;
    const float separation = points.separations[0];
    if (separation < kStartTimeTolerance)
    {
        const Physics2DSettings* settings = GetPhysics2DSettings();
        const float baumgarte = settings != nullptr ? settings->m_BaumgarteScale : 0.2f;
        const float maxCorrection = settings != nullptr ? settings->m_MaxLinearCorrection : 0.2f;
        // Pushes a sunken particle out by part of its depth. With both settings at 0.2, a
        // separation of -0.105 gives (-0.105 + 0.005) * 0.2 = -0.02, so the contact moves 0.02
        // along the normal. Depths up to 0.005 are left alone, and one step never exceeds
        // maxCorrection.
        const float push = std::max(std::min((separation + 0.005f) * baumgarte, 0.0f), -maxCorrection);
        contact = position - push * normal;
    }

    const Collider2D* collider = ColliderOf(*winner->fixture);
    Rigidbody2D* body = collider->GetAttachedRigidbody(false);
    ParticleCollisionRecord& record = collisions.Append();
    record.particleIndex = block.indices[i];
    record.startPosition = Vector3f(block.startX[i], block.startY[i], block.startZ[i]);
    const Vector2f travel(end.x - start.x, end.y - start.y);
    const Vector2f direction = Magnitude(travel) > 1e-5f ? NormalizedOrZero(travel) : Vector2f(0.0f, 0.0f);
    record.direction = Vector3f(direction.x, direction.y, 0.0f);
    record.normal = Vector3f(normal.x, normal.y, 0.0f);
    // This is the corrected centre of the particle, not the point on the surface. The z is carried
    // over from the start because the solver knows no depth.
    record.contactPosition = Vector3f(contact.x, contact.y, block.startZ[i]);
    record.colliderInstanceID = collider->GetInstanceID();
    // A collider without a rigidbody puts its own ID here, so the field is filled in both cases.
    record.rigidbodyInstanceID = body != nullptr ? body->GetInstanceID() : collider->GetInstanceID();

    // The collision record above stands in any case; only the force depends on these conditions.
    if (body == nullptr || body->m_BodyType != kRigidbodyDynamic || !IsWorldPlayingThisFrame() || !(query.colliderForce > 0.0f))
        return;
    const Vector2f velocity = travel / query.deltaTime;
    const float speed = Magnitude(velocity);
    const Vector2f unit = speed > 0.0f ? velocity / speed : Vector2f(0.0f, 0.0f);
    float force = query.colliderForce;
    // The cosine of the angle between the path and the surface normal: 1 for a head-on hit, 0.5 at
    // 60 degrees, and 0 for a particle moving along or away from the surface.
    if (query.multiplyColliderForceByCollisionAngle)
        force *= std::max(-(unit.x * normal.x + unit.y * normal.y), 0.0f);
    if (query.multiplyColliderForceByParticleSpeed)
        force *= speed;
    if (query.multiplyColliderForceByParticleSize)
        force *= 3.1415927f * radius * radius;
    ParticleForceRecord& forceRecord = forces.Append();
    forceRecord.force = Vector3f(unit.x * force, unit.y * force, 0.0f);
    // Goes back from the centre by one radius against the normal, which is the spot on the
    // particle's rim facing the collider.
    forceRecord.applicationPoint = Vector3f(contact.x - normal.x * radius, contact.y - normal.y * radius, 0.0f);
    forceRecord.rigidbody = body;
}
}

void PhysicsQuery2D::QueryParticleCollisions(const ParticleCollisionQuery2D& query, ParticleCollisionList& collisions,
                                             ParticleForceList& forces) const
{
    b2World2D* world = PrepareWorld(false);
    if (world == nullptr || query.maxCollisionShapes < 1 || query.blocks == nullptr)
        return;
    // Starts inside out so that the first particle sets all four sides. Without particles it stays
    // that way and the check below returns.
    b2Bounds2D all{b2Vector2D(FLT_MAX, FLT_MAX), b2Vector2D(-FLT_MAX, -FLT_MAX)};
    float largestRadius = 0.0f;
    for (int b = 0; b < query.blockCount; ++b)
    {
        const ParticleBlock2D& block = query.blocks[b];
        // Particles are packed four to a block and the last block may be partly filled: with 6
        // particles, block 1 uses only slots 0 and 1.
        for (int i = 0; i < 4 && b * 4 + i < query.particleCount; ++i)
        {
            all.lowerBound.x = std::min({all.lowerBound.x, block.startX[i], block.endX[i]});
            all.lowerBound.y = std::min({all.lowerBound.y, block.startY[i], block.endY[i]});
            all.upperBound.x = std::max({all.upperBound.x, block.startX[i], block.endX[i]});
            all.upperBound.y = std::max({all.upperBound.y, block.startY[i], block.endY[i]});
            largestRadius = std::max(largestRadius, block.radii[i]);
        }
    }
    // An infinity or NaN in any term carries through the sum, so one test covers all five values
    // before they reach the world query.
    if (!(all.lowerBound.x <= all.upperBound.x && all.lowerBound.y <= all.upperBound.y) ||
        !std::isfinite(all.lowerBound.x + all.lowerBound.y + all.upperBound.x + all.upperBound.y + largestRadius))
        return;
    const float grow = largestRadius + 1e-5f;
    all.lowerBound = all.lowerBound - b2Vector2D(grow, grow);
    all.upperBound = all.upperBound + b2Vector2D(grow, grow);

    dynamic_array<ParticleCandidate> candidates(kMemTempAlloc);
    FindParticleCollisions finder(query, candidates);
    // One world query serves all particles, and CollideParticle then works from this list.
    world->QueryBoundsProxies(&finder, all);
    if (candidates.empty())
        return;

    b2SmallBlockAllocator allocator;
    for (int b = 0; b < query.blockCount; ++b)
    {
        const ParticleBlock2D& block = query.blocks[b];
        // Taken over all four slots, used or not. A larger value only lets more shapes past the
        // box test, not false hits.
        const float blockRadius = std::max({block.radii[0], block.radii[1], block.radii[2], block.radii[3]});
        for (int i = 0; i < 4; ++i)
        {
            if (b * 4 + i >= query.particleCount || !(block.radii[i] > kSmallestCircleRadius))
                continue;
            const b2Bounds2D swept = SweptParticleBounds(block, i, blockRadius);
            CollideParticle(query, block, i, candidates, swept, allocator, collisions, forces);
        }
    }
}

// Sets results to 1 for particles whose path meets one of the given colliders. Misses are not
// written, so the caller must have reset the results. The particle is treated as a point without
// radius.
void PhysicsQuery2D::TestParticleTriggers(ParticleTriggerQuery2D& query) const
{
    if (PrepareWorld(false) == nullptr || query.blocks == nullptr || query.colliders == nullptr)
        return;
    for (int b = 0; b < query.blockCount; ++b)
    {
        ParticleTriggerBlock2D& block = query.blocks[b];
        for (int i = 0; i < 4; ++i)
        {
            const b2Vector2D start(block.startX[i], block.startY[i]);
            const b2Vector2D end(block.endX[i], block.endY[i]);
            for (int c = 0; c < query.colliderCount; ++c)
            {
                Component* component = query.colliders[c];
                // The list holds plain components, so the type is checked before the cast.
                if (component == nullptr || !component->IsDerivedFrom(Collider2D::s_ClassTypeRecord))
                    continue;
                const auto* collider = static_cast<const Collider2D*>(component);
                if (collider->m_IsTrigger)
                    continue;
                bool hit = false;
                for (const b2Fixture2D* fixture : collider->GetFixtures())
                {
                    const b2Shape& shape = *fixture->GetShape();
                    const b2Transform2D& transform = fixture->GetBody()->GetTransform();
                    // A ray that starts inside a shape does not report entering it, so the start
                    // point needs a test of its own.
                    if (shape.ContainsPoint(transform, start))
                        hit = true;
                    // Stops at the first child hit and is skipped altogether when the start lies
                    // inside.
                    for (int32_t child = 0; child < shape.GetChildCount() && !hit; ++child)
                    {
                        b2RayCastHit rayHit;
                        b2RayCastRequest request;
                        request.p1 = start;
                        request.p2 = end;
                        // Limits the ray to the stretch the particle covers, from start to end.
                        request.maxFraction = 1.0f;
                        hit = shape.CastRay(&rayHit, request, transform, child);
                    }
                    if (hit)
                        break;
                }
                if (hit)
                {
                    block.results[i] = 1;
                    // One collider is enough to set the flag, so the rest of the list is skipped
                    // for this particle.
                    break;
                }
            }
        }
    }
}
