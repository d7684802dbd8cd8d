// Time of impact by conservative advancement along separating axes.
#include "Modules/Physics2D/Solver/Collision.h"

namespace
{
// The separation of two swept shapes along an axis fixed by the closest-points cache.
class SeparationFunction
{
public:
    // Tells which frame the axis lives in. For kPoints it is a fixed world direction from A to B;
    // for the face kinds it is an edge normal local to that shape, so it turns with the shape as
    // time moves on.
    enum Kind
    {
        kPoints,
        kFaceA,
        kFaceB,
    };

    // The cache must come from a closest-points call at the same t1, as its indices choose the
    // features that define the axis. Sweeps are copied, but the proxies are kept by pointer and
    // must outlive this object.
    void Initialize(const b2ClosestPointsCache& cache, const b2SupportProxy& proxyA, const b2Sweep2D& sweepA,
        const b2SupportProxy& proxyB, const b2Sweep2D& sweepB, float t1)
    {
        m_ProxyA = &proxyA;
        m_ProxyB = &proxyB;
        m_SweepA = sweepA;
        m_SweepB = sweepB;
        b2Transform2D xfA, xfB;
        m_SweepA.GetTransform(&xfA, t1);
        m_SweepB.GetTransform(&xfB, t1);

        // One vertex on each shape. The caller has already left when the distance is 0 or less, so
        // the difference has a length to normalise.
        if (cache.count == 1)
        {
            m_Kind = kPoints;
            b2Vector2D pointA = Apply(xfA, proxyA.vertices[cache.indicesA[0]]);
            b2Vector2D pointB = Apply(xfB, proxyB.vertices[cache.indicesB[0]]);
            m_Axis = pointB - pointA;
            m_Axis.Normalize();
            return;
        }
        // Equal indices on A mean that the closest feature of A is a single vertex, so the edge
        // lies on B.
        if (cache.indicesA[0] == cache.indicesA[1])
        {
            // Two points on B, one on A.
            m_Kind = kFaceB;
            b2Vector2D b1 = proxyB.vertices[cache.indicesB[0]];
            b2Vector2D b2 = proxyB.vertices[cache.indicesB[1]];
            m_Axis = Cross(b2 - b1, 1.0f);
            m_Axis.Normalize();
            b2Vector2D normal = Rotate(xfB.q, m_Axis);
            m_LocalPoint = 0.5f * (b1 + b2);
            b2Vector2D pointB = Apply(xfB, m_LocalPoint);
            b2Vector2D pointA = Apply(xfA, proxyA.vertices[cache.indicesA[0]]);
            // The perpendicular may point either way, depending on the order of the indices. It is
            // turned towards the other shape so that a positive separation means apart.
            if (Dot(pointA - pointB, normal) < 0.0f)
                m_Axis = -m_Axis;
            return;
        }
        // Two points on A, one or two on B.
        m_Kind = kFaceA;
        b2Vector2D a1 = proxyA.vertices[cache.indicesA[0]];
        b2Vector2D a2 = proxyA.vertices[cache.indicesA[1]];
        m_Axis = Cross(a2 - a1, 1.0f);
        m_Axis.Normalize();
        b2Vector2D normal = Rotate(xfA.q, m_Axis);
        m_LocalPoint = 0.5f * (a1 + a2);
        b2Vector2D pointA = Apply(xfA, m_LocalPoint);
        b2Vector2D pointB = Apply(xfB, proxyB.vertices[cache.indicesB[0]]);
        if (Dot(pointB - pointA, normal) < 0.0f)
            m_Axis = -m_Axis;
    }

    // The deepest points along the axis at t and their separation.
    float FindMinSeparation(int32_t* indexA, int32_t* indexB, float t) const
    {
        b2Transform2D xfA, xfB;
        m_SweepA.GetTransform(&xfA, t);
        m_SweepB.GetTransform(&xfB, t);
        switch (m_Kind)
        {
            // Each shape's deepest vertex is looked up in its own frame, A along the axis and B
            // against it.
            case kPoints:
            {
                *indexA = m_ProxyA->GetSupport(InverseRotate(xfA.q, m_Axis));
                *indexB = m_ProxyB->GetSupport(InverseRotate(xfB.q, -m_Axis));
                break;
            }
            case kFaceA:
            {
                // The side that owns the face has no vertex index. It gets −1, and Evaluate uses
                // m_LocalPoint, the middle of the edge, for it.
                b2Vector2D normal = Rotate(xfA.q, m_Axis);
                *indexA = -1;
                *indexB = m_ProxyB->GetSupport(InverseRotate(xfB.q, -normal));
                break;
            }
            case kFaceB:
            {
                b2Vector2D normal = Rotate(xfB.q, m_Axis);
                *indexB = -1;
                *indexA = m_ProxyA->GetSupport(InverseRotate(xfA.q, -normal));
                break;
            }
        }
        return Evaluate(*indexA, *indexB, xfA, xfB);
    }

    // Separation of one fixed pair of vertices at another time. The root search needs this:
    // choosing new deepest points at each t would change the function it is solving.
    float Evaluate(int32_t indexA, int32_t indexB, float t) const
    {
        b2Transform2D xfA, xfB;
        m_SweepA.GetTransform(&xfA, t);
        m_SweepB.GetTransform(&xfB, t);
        return Evaluate(indexA, indexB, xfA, xfB);
    }

private:
    float Evaluate(int32_t indexA, int32_t indexB, const b2Transform2D& xfA, const b2Transform2D& xfB) const
    {
        switch (m_Kind)
        {
            case kPoints:
            {
                b2Vector2D pointA = Apply(xfA, m_ProxyA->vertices[indexA]);
                b2Vector2D pointB = Apply(xfB, m_ProxyB->vertices[indexB]);
                return Dot(pointB - pointA, m_Axis);
            }
            case kFaceA:
            {
                b2Vector2D normal = Rotate(xfA.q, m_Axis);
                b2Vector2D pointA = Apply(xfA, m_LocalPoint);
                b2Vector2D pointB = Apply(xfB, m_ProxyB->vertices[indexB]);
                return Dot(pointB - pointA, normal);
            }
            case kFaceB:
            {
                b2Vector2D normal = Rotate(xfB.q, m_Axis);
                b2Vector2D pointB = Apply(xfB, m_LocalPoint);
                b2Vector2D pointA = Apply(xfA, m_ProxyA->vertices[indexA]);
                return Dot(pointA - pointB, normal);
            }
        }
        return 0.0f;
    }

    const b2SupportProxy* m_ProxyA = nullptr;
    const b2SupportProxy* m_ProxyB = nullptr;
    b2Sweep2D m_SweepA, m_SweepB;
    Kind m_Kind = kPoints;
    b2Vector2D m_LocalPoint;
    b2Vector2D m_Axis;
};
}

// Finds the first time in [0, tMax] when the shapes are about the target distance apart. Each
// round measures the distance at t1, fixes an axis there and moves t1 forward as far as that axis
// shows them apart, until they touch, stay separated or the search fails.
void ComputeTimeOfImpact(b2TimeOfImpactOutput* output, const b2TimeOfImpactInput& input)
{
    output->state = kTimeOfImpactUnset;
    output->t = input.tMax;

    const b2SupportProxy& proxyA = *input.proxyA;
    const b2SupportProxy& proxyB = *input.proxyB;
    b2Sweep2D sweepA = input.sweepA;
    b2Sweep2D sweepB = input.sweepB;
    sweepA.Normalize();
    sweepB.Normalize();

    float tMax = input.tMax;
    float totalRadius = proxyA.radius + proxyB.radius;
    // The target lies slightly inside the combined radii, so that a contact at the found time has
    // points to solve. With radii of 10 slops it is 7 slops; with 2 it would be −1 and is raised
    // to 1, which keeps the cores from meeting.
    float target = totalRadius - 3.0f * b2LinearSlop;
    if (target < b2LinearSlop)
        target = b2LinearSlop;
    const float tolerance = 0.25f * b2LinearSlop;

    float t1 = 0.0f;
    const int32_t maxIterations = 20;
    int32_t iteration = 0;
    // Kept across rounds: each closest-points call leaves in it the features from which the next
    // axis is built.
    b2ClosestPointsCache cache;
    b2ClosestPointsInput distanceInput;
    distanceInput.proxyA = &proxyA;
    distanceInput.proxyB = &proxyB;
    // Distances are measured between the cores, because the radii are already accounted for in the
    // target.
    distanceInput.useRadii = false;

    for (;;)
    {
        sweepA.GetTransform(&distanceInput.transformA, t1);
        sweepB.GetTransform(&distanceInput.transformB, t1);
        b2ClosestPointsOutput distanceOutput;
        ComputeClosestPoints(&distanceOutput, &cache, distanceInput);

        if (distanceOutput.distance <= 0.0f)
        {
            output->state = kTimeOfImpactOverlapped;
            output->t = 0.0f;
            break;
        }
        if (distanceOutput.distance < target + tolerance)
        {
            output->state = kTimeOfImpactTouching;
            output->t = t1;
            break;
        }

        SeparationFunction function;
        function.Initialize(cache, proxyA, sweepA, proxyB, sweepB, t1);

        bool done = false;
        // Each new axis is first tried over all the remaining time, then t2 is pulled back towards
        // t1.
        float t2 = tMax;
        for (int32_t pushBack = 0; pushBack < b2MaxPolygonVertices; ++pushBack)
        {
            int32_t indexA, indexB;
            float s2 = function.FindMinSeparation(&indexA, &indexB, t2);
            // Even the deepest points at t2 are beyond the target along this axis, so the shapes
            // do not meet by tMax.
            if (s2 > target + tolerance)
            {
                output->state = kTimeOfImpactSeparated;
                output->t = tMax;
                done = true;
                break;
            }
            // At the target for this axis. The shapes may still be further apart in truth, so t1
            // moves here and the outer loop picks a new axis.
            if (s2 > target - tolerance)
            {
                t1 = t2;
                break;
            }

            float s1 = function.Evaluate(indexA, indexB, t1);
            // The root search needs a start above the target. Below it there is no bracket, and
            // the search gives up at t1.
            if (s1 < target - tolerance)
            {
                output->state = kTimeOfImpactFailed;
                output->t = t1;
                done = true;
                break;
            }
            if (s1 <= target + tolerance)
            {
                output->state = kTimeOfImpactTouching;
                output->t = t1;
                done = true;
                break;
            }

            // Alternate bisection and the secant rule on the bracket [a1, a2].
            float a1 = t1, a2 = t2;
            // The bracket keeps a separation above the target at a1 and below it at a2. Even
            // rounds halve it, odd ones interpolate: with target 1, s1 = 4, s2 = 0 and the bracket
            // [0, 1], the secant gives 0.75. Halving bounds the progress where the secant would
            // creep. The root becomes t2, and the next push-back looks for deeper vertices there.
            for (int32_t root = 0; root < 50; ++root)
            {
                float t = (root & 1) ? a1 + (target - s1) * (a2 - a1) / (s2 - s1) : 0.5f * (a1 + a2);
                float s = function.Evaluate(indexA, indexB, t);
                if (std::fabs(s - target) < tolerance)
                {
                    t2 = t;
                    break;
                }
                if (s > target)
                {
                    a1 = t;
                    s1 = s;
                }
                else
                {
                    a2 = t;
                    s2 = s;
                }
            }
        }

        ++iteration;
        if (done)
            break;
        if (iteration == maxIterations)
        {
            output->state = kTimeOfImpactFailed;
            output->t = t1;
            break;
        }
    }
}
