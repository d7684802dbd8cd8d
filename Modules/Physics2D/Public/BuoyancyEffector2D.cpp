/*
 * Pushes bodies that touch the effector's colliders as if they were in a fluid with a horizontal
 * surface. Each fixed step works out one flow vector and one world surface height, then visits the
 * contacts, measures how much of each eligible fixture lies below the surface, and adds buoyancy,
 * flow and drag to the body's force and torque. The area helpers return both the submerged area
 * and its world centroid, and the centroid is where velocity is sampled and force applied. A
 * fixture with no submerged area is left alone.
 */
#include "Modules/Physics2D/Public/BuoyancyEffector2D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Modules/Physics2D/Public/Physics2DSettings.h"
#include "Modules/Physics2D/Public/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Body.h"
#include "Modules/Physics2D/Solver/Shapes.h"
#include "Modules/Physics2D/Solver/SolverState.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord BuoyancyEffector2D::s_ClassTypeRecord{.base = &Effector2D::s_ClassTypeRecord,
                                                                .factory = &ObjectFactory<BuoyancyEffector2D>,
                                                                .className = "BuoyancyEffector2D",
                                                                .persistentTypeID = 253,
                                                                .size = sizeof(BuoyancyEffector2D)};

void RegisterClass_BuoyancyEffector2D(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&BuoyancyEffector2D::s_ClassTypeRecord, nullptr});
}

namespace
{
constexpr float kLargestValue = 1000000.0f;
constexpr float kLargestAngle = 359.9999f;
constexpr float kSmallestArea = 1.1920929e-7f;
constexpr float kSurfaceTolerance = 1.1920929e-7f;
constexpr float kEffectorDegreesToRadians = 0.017453292f;

float ClampedEffectorValue(float value, float low, float high)
{
    // NaN is handled first because std::clamp would hand it back unchanged. It becomes the lower
    // bound, so a NaN density turns into 0 and a NaN surface level into -1000000.
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

Vector2f FromSolver(const b2Vector2D& v)
{
    return Vector2f(v.x, v.y);
}

// The part of a convex polygon (body-local vertices) below the surface.
float ComputePolygonSubmergedArea(const b2Transform2D& transform, int count, const b2Vector2D* vertices,
                                  const b2Fixture2D& fixture, float surfaceY, Vector2f& centroid)
{
    float depths[b2MaxPolygonVertices];
    bool submerged[b2MaxPolygonVertices];
    for (int i = 0; i < count; ++i)
    {
        // Height of the vertex relative to the surface, negative when below; only the y row of the
        // rotation is needed. An unrotated body at y = 1 with a vertex at y = -3 and the surface
        // at 0 gives -3 - (0 - 1) = -2.
        depths[i] = (transform.q.s * vertices[i].x + transform.q.c * vertices[i].y) - (surfaceY - transform.p.y);
        // A vertex level with the surface counts as dry. The two ends of a crossing edge therefore
        // have different depths, and the divisions for the lambdas below never see a zero
        // denominator.
        submerged[i] = depths[i] < -kSurfaceTolerance;
    }
    int intoIndex = -1;
    int outoIndex = -1;
    int dives = 0;
    // Records the edges that cross the surface by their first vertex: intoIndex is the last dry
    // vertex before going under, outoIndex the last wet one before coming out. Starting at 1
    // leaves out the closing edge from the last vertex to the first.
    for (int i = 1; i < count; ++i)
    {
        if (submerged[i] == submerged[i - 1])
            continue;
        if (submerged[i])
            intoIndex = i - 1;
        else
            outoIndex = i - 1;
        ++dives;
    }
    if (dives == 0)
    {
        // With no change between neighbours all vertices share one state, so testing the last is
        // enough. The centroid is not written when 0 is returned here.
        if (!submerged[count - 1])
            return 0.0f;
        // Wholly below: the fixture's own area and centre of mass.
        centroid = FromSolver(Apply(transform, fixture.m_MassData.center));
        return fixture.m_MassData.area;
    }
    // A closed outline that goes under must also come out, so a single crossing means the other
    // lies on the closing edge. For a square whose vertices 0 and 1 are wet, the loop finds
    // outoIndex = 1 and this sets intoIndex = 3.
    if (dives == 1)
    {
        if (intoIndex == -1)
            intoIndex = count - 1;
        else
            outoIndex = count - 1;
    }
    const int into2 = (intoIndex + 1) % count;
    const int outo2 = (outoIndex + 1) % count;
    // Fraction along the edge at which depth reaches 0: going from 1 to -3 gives -1 / (-3 - 1) =
    // 0.25.
    const float intoLambda = -depths[intoIndex] / (depths[into2] - depths[intoIndex]);
    const float outoLambda = -depths[outoIndex] / (depths[outo2] - depths[outoIndex]);
    const b2Vector2D intoPoint = (1.0f - intoLambda) * vertices[intoIndex] + intoLambda * vertices[into2];
    const b2Vector2D outoPoint = (1.0f - outoLambda) * vertices[outoIndex] + outoLambda * vertices[outo2];

    float area = 0.0f;
    b2Vector2D sum;
    b2Vector2D p2 = vertices[into2];
    // Fans triangles out from intoPoint over the wet vertices and closes at outoPoint. In the
    // square with wet vertices 0 and 1 these are (intoPoint, v0, v1) and (intoPoint, v1,
    // outoPoint).
    for (int i = into2; i != outo2;)
    {
        i = (i + 1) % count;
        const b2Vector2D p3 = i == outo2 ? outoPoint : vertices[i];
        // The cross product is signed, so vertices must run counter-clockwise for a positive area;
        // a clockwise outline would come out negative and be ignored by FixedUpdateEffector.
        const float triangle = 0.5f * Cross(p2 - intoPoint, p3 - intoPoint);
        area += triangle;
        // Each triangle's centroid is the mean of its corners, weighted here by area; the sum is
        // divided by the total area after the loop.
        sum += (triangle * 0.33333334f) * (intoPoint + p2 + p3);
        p2 = p3;
    }
    if (area != 0.0f)
        centroid = FromSolver(Apply(transform, (1.0f / area) * sum));
    return area;
}

float ComputeCircleSubmergedArea(const b2CircleShape& circle, const b2Transform2D& transform, float surfaceY,
                                 Vector2f& centroid)
{
    const b2Vector2D centre = Apply(transform, circle.m_Position);
    const float radius = circle.m_Radius;
    const float height = centre.y - surfaceY;
    const float depth = -height;
    if (depth < FLT_MIN - radius)
        return 0.0f;
    if (depth > radius)
    {
        centroid = FromSolver(centre);
        return radius * (radius * 3.1415927f);
    }
    const double radiusSquared = double(radius) * radius;
    const double chordSquared = radiusSquared - double(height) * height;
    // Circular segment area. With radius 1 and the centre on the surface, depth is 0 and the
    // result is pi / 2, half the disc.
    const float area = float(radiusSquared * (std::asin(double(depth) / radius) + 1.5707963705062866) +
                             std::sqrt(chordSquared) * depth);
    // Moves the centroid down from the circle's centre: for that half disc by 0.6667 / 1.5708,
    // about 0.424.
    centroid = Vector2f(centre.x, centre.y + float(-0.6666667 * std::pow(chordSquared, 1.5)) / area);
    return area;
}

float ComputeCapsuleSubmergedArea(const b2CapsuleShape& capsule, const b2Fixture2D& fixture, const b2Transform2D& transform,
                                  float surfaceY, Vector2f& centroid)
{
    const float radius = capsule.m_Radius;
    b2Vector2D axis = capsule.m_Vertex2 - capsule.m_Vertex1;
    const float length = axis.Length();
    // A nearly zero length is not divided by.
    if (length >= 1.1920929e-7f)
        axis = (1.0f / length) * axis;
    // For a segment from (0, 0) to (2, 0) with radius 1 the corners are (-1, 1), (-1, -1), (3, -1)
    // and (3, 1), counter-clockwise as the polygon routine needs. The square ends make a partly
    // submerged capsule count slightly more area than its rounded outline has.
    const b2Vector2D along = radius * axis;
    const b2Vector2D across = radius * b2Vector2D(-axis.y, axis.x);
    // The segment's rectangle grown by the radius; wholly below, the true capsule's own area is used.
    const b2Vector2D corners[4] = {capsule.m_Vertex1 - along + across, capsule.m_Vertex1 - along - across,
                                   capsule.m_Vertex2 + along - across, capsule.m_Vertex2 + along + across};
    return ComputePolygonSubmergedArea(transform, 4, corners, fixture, surfaceY, centroid);
}

// The velocity of the body's material at point.
b2Vector2D VelocityAt(const b2Body2D* body, const Vector2f& point)
{
    // No body means a motionless effector.
    if (body == nullptr)
        return b2Vector2D();
    // Linear velocity plus the spin's share: at 2 radians per second, a point one unit right of
    // the centre gains 2 units per second upwards.
    const b2Vector2D& centre = body->GetWorldCenter();
    const float omega = body->m_AngularVelocity;
    return b2Vector2D(body->m_LinearVelocity.x - omega * (point.y - centre.y),
                      body->m_LinearVelocity.y + omega * (point.x - centre.x));
}
}

float ComputeSubmergedArea(const b2Fixture2D& fixture, const b2Transform2D& transform, float surfaceY, Vector2f& centroid)
{
    const b2Shape& shape = *fixture.GetShape();
    switch (shape.GetKind())
    {
        case kCircleShape:
            return ComputeCircleSubmergedArea(static_cast<const b2CircleShape&>(shape), transform, surfaceY, centroid);
        case kPolygonShape:
        {
            const auto& polygon = static_cast<const b2PolygonShape&>(shape);
            return ComputePolygonSubmergedArea(transform, polygon.m_Count, polygon.m_Vertices, fixture, surfaceY, centroid);
        }
        case kCapsuleShape:
            return ComputeCapsuleSubmergedArea(static_cast<const b2CapsuleShape&>(shape), fixture, transform, surfaceY,
                                               centroid);
        // Other shape kinds report nothing submerged, so the effector doesn't push them.
        default:
            return 0.0f;
    }
}

void BuoyancyEffector2D::CheckConsistency()
{
    Effector2D::CheckConsistency();
    m_SurfaceLevel = ClampedEffectorValue(m_SurfaceLevel, -kLargestValue, kLargestValue);
    // Density and both drags stop at 0, while flow magnitude and variation may be negative, which
    // reverses the flow or lowers it.
    m_Density = ClampedEffectorValue(m_Density, 0.0f, kLargestValue);
    m_LinearDrag = ClampedEffectorValue(m_LinearDrag, 0.0f, kLargestValue);
    m_AngularDrag = ClampedEffectorValue(m_AngularDrag, 0.0f, kLargestValue);
    m_FlowAngle = ClampedEffectorValue(m_FlowAngle, -kLargestAngle, kLargestAngle);
    m_FlowMagnitude = ClampedEffectorValue(m_FlowMagnitude, -kLargestValue, kLargestValue);
    m_FlowVariation = ClampedEffectorValue(m_FlowVariation, -kLargestValue, kLargestValue);
}

void BuoyancyEffector2D::ResetToDefaults()
{
    Effector2D::ResetToDefaults();
    m_SurfaceLevel = 0.0f;
    m_Density = 2.0f;
    m_LinearDrag = 5.0f;
    m_AngularDrag = 5.0f;
    m_FlowAngle = 0.0f;
    m_FlowMagnitude = 0.0f;
    m_FlowVariation = 0.0f;
}

template<typename TransferFunction>
void BuoyancyEffector2D::TransferFields(TransferFunction& transfer)
{
    // One list serves all the transfers, so the order here is the stored order.
    transfer.Transfer(m_SurfaceLevel, "m_SurfaceLevel");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_FlowAngle, "m_FlowAngle");
    transfer.Transfer(m_FlowMagnitude, "m_FlowMagnitude");
    transfer.Transfer(m_FlowVariation, "m_FlowVariation");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(BuoyancyEffector2D, Effector2D)

float BuoyancyEffector2D::NextRandom()
{
    // References into the state, so the assignments below advance it in place. At least one of the
    // four words must be non-zero: from four zeros each call would return 0.
    uint32_t& x = m_Random[0];
    uint32_t& y = m_Random[1];
    uint32_t& z = m_Random[2];
    uint32_t& w = m_Random[3];
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    // Keeps the low 23 bits and scales them to the range 0 to 1.
    return float(w & 0x7FFFFFu) * 1.192093e-7f;
}

void BuoyancyEffector2D::FixedUpdateEffector(float timeStep)
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const Vector2f gravity = settings != nullptr ? settings->m_Gravity : Vector2f(0.0f, -9.81f);
    // Drawn once per step, so all contacts share the same flow. With magnitude 10, variation 4 and
    // a draw of 0.5 the flow is 12.
    const float random = NextRandom();
    const float angle = m_FlowAngle * kEffectorDegreesToRadians;
    const float flowMagnitude = m_FlowMagnitude + m_FlowVariation * random;
    const Vector2f flow(std::cos(angle) * flowMagnitude, std::sin(angle) * flowMagnitude);

    const GameObject* gameObject = GetGameObjectPtr();
    const auto* transform = gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    if (transform == nullptr)
        return;
    // Position 3, scale 2 and level 0.5 put the surface at 4. Only y is used, so rotating the
    // object doesn't tilt the surface.
    const float surfaceY = transform->GetPosition().y + transform->GetWorldScaleLossy().y * m_SurfaceLevel;
    const b2SolverTunables& tunables = GetSolverTunables();

    // A fixture touching several fixtures of the effector's colliders is pushed once.
    dynamic_array<const b2Fixture2D*> pushed(kMemTempAlloc);
    for (const EffectorContact& contact : GetContacts())
    {
        b2Body2D* body = contact.otherBody;
        const b2Fixture2D* fixture = contact.otherFixture;
        if (body == nullptr || !body->IsDynamic() || fixture->IsSensor() || fixture->m_MassData.area == 0.0f)
            continue;
        const auto* rigidbody = static_cast<const Rigidbody2D*>(body->m_UserData);
        // On a dynamic body with automatic mass, a fixture of zero density is left out.
        if (rigidbody == nullptr ||
            (rigidbody->m_UseAutoMass && rigidbody->m_BodyType == kRigidbodyDynamic && fixture->m_Density == 0.0f))
            continue;
        if (std::find(pushed.begin(), pushed.end(), fixture) != pushed.end())
            continue;
        // Recorded before the area is measured; the first contact listed for a fixture therefore
        // decides which effector body its drag is relative to.
        pushed.push_back(fixture);

        Vector2f centroid(0.0f, 0.0f);
        const float area = ComputeSubmergedArea(*fixture, body->GetTransform(), surfaceY, centroid);
        // Written as a negation so that a NaN area is rejected too.
        if (!(area >= kSmallestArea))
            continue;
        // Opposes gravity: area 2, density 2 and gravity scale 1 under (0, -9.81) give (0, 39.24).
        // A gravity scale of 0 removes the buoyancy but leaves flow and drag.
        const Vector2f buoyancy = -gravity * (area * m_Density) * rigidbody->m_GravityScale;
        // Drag follows the motion relative to the effector's body, so a body carried along with a
        // moving effector isn't slowed.
        const b2Vector2D relative = VelocityAt(body, centroid) - VelocityAt(contact.effectorBody, centroid);
        // The cap keeps one fixture's drag from more than cancelling the relative velocity in a
        // step. With mass 1 and step 0.02 the cap is 50, so area 20 and drag 5 give 50 and not
        // 100.
        const float linearDrag = std::min(body->m_Mass / timeStep, area * m_LinearDrag);
        const Vector2f force = flow * area + buoyancy - Vector2f(relative.x, relative.y) * linearDrag;
        const b2Vector2D& centre = body->GetWorldCenter();
        // A force no greater than the sleep tolerance is dropped entirely, so it neither wakes the
        // body nor builds up on it.
        if (force.x * force.x + force.y * force.y > tunables.linearSleepTolerance * tunables.linearSleepTolerance)
        {
            body->SetAwake(true);
            body->m_Force += b2Vector2D(force.x, force.y);
            // Torque of the force about the centre of mass: an upward force of 3 applied one unit
            // to the right adds 3.
            body->m_Torque += (centroid.x - centre.x) * force.y - (centroid.y - centre.y) * force.x;
        }
        // Based on the body's own spin, not on spin relative to the effector, and capped like the
        // linear drag. Its threshold is separate, so it can act even when the force above was
        // dropped.
        const float torque = body->m_AngularVelocity * std::min(body->m_Inertia / timeStep, area * m_AngularDrag);
        if (torque * torque > tunables.angularSleepTolerance * tunables.angularSleepTolerance)
        {
            body->SetAwake(true);
            body->m_Torque -= torque;
        }
    }
}
