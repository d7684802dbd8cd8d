// Support proxies and the closest points of two convex shapes (GJK).
#include "Modules/Physics2D/Solver/Collision.h"

// The proxy reduces a shape to a few core points plus a radius, so the closest-point search needs
// no code per shape kind. Only chains use childIndex; for the other kinds it has no effect.
void SetSupportProxy(b2SupportProxy* proxy, const b2Shape& shape, int32_t childIndex)
{
    switch (shape.GetKind())
    {
        case kCircleShape:
        {
            const b2CircleShape& circle = static_cast<const b2CircleShape&>(shape);
            proxy->buffer[0] = circle.m_Position;
            proxy->vertices = proxy->buffer;
            proxy->count = 1;
            proxy->radius = circle.m_Radius;
            break;
        }
        case kPolygonShape:
        {
            // Polygon vertices are borrowed, not copied, so the polygon must outlive the proxy.
            // The other kinds put their one or two points in the proxy's own buffer.
            const b2PolygonShape& polygon = static_cast<const b2PolygonShape&>(shape);
            proxy->vertices = polygon.m_Vertices;
            proxy->count = polygon.m_Count;
            proxy->radius = polygon.m_Radius;
            break;
        }
        case kChainShape:
        {
            const b2ChainShape& chain = static_cast<const b2ChainShape&>(shape);
            proxy->buffer[0] = chain.m_Vertices[childIndex];
            proxy->buffer[1] = chain.ChildVertex2(childIndex);
            proxy->vertices = proxy->buffer;
            proxy->count = 2;
            proxy->radius = chain.m_Radius;
            break;
        }
        case kEdgeShape:
        {
            const b2EdgeShape& edge = static_cast<const b2EdgeShape&>(shape);
            proxy->buffer[0] = edge.m_Vertex1;
            proxy->buffer[1] = edge.m_Vertex2;
            proxy->vertices = proxy->buffer;
            proxy->count = 2;
            proxy->radius = edge.m_Radius;
            break;
        }
        case kCapsuleShape:
        {
            const b2CapsuleShape& capsule = static_cast<const b2CapsuleShape&>(shape);
            proxy->buffer[0] = capsule.m_Vertex1;
            proxy->buffer[1] = capsule.m_Vertex2;
            proxy->vertices = proxy->buffer;
            proxy->count = 2;
            proxy->radius = capsule.m_Radius;
            break;
        }
    }
}

namespace
{
struct SimplexVertex
{
    b2Vector2D wA;  // support point of A, world
    b2Vector2D wB;  // support point of B, world
    b2Vector2D w;   // wB − wA
    // Set by Solve2 and Solve3. GetWitnessPoints ignores it when a single vertex is left.
    float a;        // barycentric weight
    int32_t indexA;
    int32_t indexB;
};

// One to three points of the difference B − A, among which the search looks for the point nearest
// the origin. Its distance from the origin is the distance between the shapes' cores, and a
// triangle holding the origin means that they overlap.
struct Simplex
{
    SimplexVertex v[3];
    int32_t count = 0;

    // Restarts from the vertex pairs that the last query ended with. Only indices are cached, so
    // points are recomputed under the current transforms; the indices must fit the proxies passed
    // in now.
    void ReadCache(const b2ClosestPointsCache& cache, const b2SupportProxy& proxyA, const b2Transform2D& xfA,
        const b2SupportProxy& proxyB, const b2Transform2D& xfB)
    {
        count = cache.count;
        for (int32_t i = 0; i < count; ++i)
        {
            SimplexVertex& vertex = v[i];
            vertex.indexA = cache.indicesA[i];
            vertex.indexB = cache.indicesB[i];
            vertex.wA = Apply(xfA, proxyA.vertices[vertex.indexA]);
            vertex.wB = Apply(xfB, proxyB.vertices[vertex.indexB]);
            vertex.w = vertex.wB - vertex.wA;
            vertex.a = 0.0f;
        }
        if (count > 1)
        {
            // A simplex that changed size too much is a poor start and is dropped. With a cached
            // length of 2, a new length of 0.9 (below 1) or 4.5 (above 4) is rejected. The epsilon
            // test also drops triangles whose signed area is negative or nearly zero.
            float metric1 = cache.metric;
            float metric2 = GetMetric();
            if (metric2 < 0.5f * metric1 || 2.0f * metric1 < metric2 || metric2 < b2Epsilon)
                count = 0;
        }
        // Reached with an empty cache or a rejected one: vertex 0 of each proxy is a valid start,
        // as any pair would be.
        if (count == 0)
        {
            SimplexVertex& vertex = v[0];
            vertex.indexA = 0;
            vertex.indexB = 0;
            vertex.wA = Apply(xfA, proxyA.vertices[0]);
            vertex.wB = Apply(xfB, proxyB.vertices[0]);
            vertex.w = vertex.wB - vertex.wA;
            vertex.a = 1.0f;
            count = 1;
        }
    }

    // Indices are narrowed to 8 bits, so a proxy may have at most 256 vertices.
    void WriteCache(b2ClosestPointsCache* cache) const
    {
        cache->metric = GetMetric();
        cache->count = static_cast<uint16_t>(count);
        for (int32_t i = 0; i < count; ++i)
        {
            cache->indicesA[i] = static_cast<uint8_t>(v[i].indexA);
            cache->indicesB[i] = static_cast<uint8_t>(v[i].indexB);
        }
    }

    b2Vector2D GetSearchDirection() const
    {
        if (count == 1)
            return -v[0].w;
        // The perpendicular of the segment on the origin's side. For w (1, −1) and (1, 3), e12 is
        // (0, 4), the cross product is 4 and the result (−4, 0) points at the origin. Its length
        // is that of the segment, not the distance to the origin.
        b2Vector2D e12 = v[1].w - v[0].w;
        float sign = Cross(e12, -v[0].w);
        return sign > 0.0f ? Cross(1.0f, e12) : Cross(e12, 1.0f);
    }

    void GetWitnessPoints(b2Vector2D* pA, b2Vector2D* pB) const
    {
        switch (count)
        {
            case 1:
                *pA = v[0].wA;
                *pB = v[0].wB;
                break;
            case 2:
                *pA = v[0].a * v[0].wA + v[1].a * v[1].wA;
                *pB = v[0].a * v[0].wB + v[1].a * v[1].wB;
                break;
            // The origin lies inside the triangle, so both weighted sums name the same point.
            // Copying pA makes the distance exactly 0 instead of a rounding remainder.
            case 3:
                *pA = v[0].a * v[0].wA + v[1].a * v[1].wA + v[2].a * v[2].wA;
                *pB = *pA;
                break;
        }
    }

    // Length for a segment, twice the signed area for a triangle, 0 for a point. ReadCache
    // compares it with the stored value.
    float GetMetric() const
    {
        switch (count)
        {
            case 2: return Distance(v[0].w, v[1].w);
            case 3: return Cross(v[1].w - v[0].w, v[2].w - v[0].w);
        }
        return 0.0f;
    }

    // The closest feature of a segment to the origin.
    void Solve2()
    {
        b2Vector2D w1 = v[0].w;
        b2Vector2D w2 = v[1].w;
        b2Vector2D e12 = w2 - w1;
        // Unnormalized weight of w2; zero or less means that the origin lies before w1. Coincident
        // points give 0 and return here, so the division below has a positive divisor.
        float d12_2 = -Dot(w1, e12);
        if (d12_2 <= 0.0f)
        {
            v[0].a = 1.0f;
            count = 1;
            return;
        }
        float d12_1 = Dot(w2, e12);
        if (d12_1 <= 0.0f)
        {
            v[1].a = 1.0f;
            count = 1;
            v[0] = v[1];
            return;
        }
        // For w1 (1, −1) and w2 (1, 3) the weights are 12/16 and 4/16, which puts the closest
        // point at (1, 0).
        float inverse = 1.0f / (d12_1 + d12_2);
        v[0].a = d12_1 * inverse;
        v[1].a = d12_2 * inverse;
        count = 2;
    }

    // The closest feature of a triangle to the origin, by barycentric regions.
    void Solve3()
    {
        b2Vector2D w1 = v[0].w;
        b2Vector2D w2 = v[1].w;
        b2Vector2D w3 = v[2].w;

        b2Vector2D e12 = w2 - w1;
        float d12_1 = Dot(w2, e12);
        float d12_2 = -Dot(w1, e12);
        b2Vector2D e13 = w3 - w1;
        float d13_1 = Dot(w3, e13);
        float d13_2 = -Dot(w1, e13);
        b2Vector2D e23 = w3 - w2;
        float d23_1 = Dot(w3, e23);
        float d23_2 = -Dot(w2, e23);

        // Multiplying by n123 makes the signs below independent of the winding. A value of zero or
        // less puts the origin on or beyond the edge opposite that vertex.
        float n123 = Cross(e12, e13);
        float d123_1 = n123 * Cross(w2, w3);
        float d123_2 = n123 * Cross(w3, w1);
        float d123_3 = n123 * Cross(w1, w2);

        if (d12_2 <= 0.0f && d13_2 <= 0.0f)
        {
            v[0].a = 1.0f;
            count = 1;
            return;
        }
        if (d12_1 > 0.0f && d12_2 > 0.0f && d123_3 <= 0.0f)
        {
            float inverse = 1.0f / (d12_1 + d12_2);
            v[0].a = d12_1 * inverse;
            v[1].a = d12_2 * inverse;
            count = 2;
            return;
        }
        if (d13_1 > 0.0f && d13_2 > 0.0f && d123_2 <= 0.0f)
        {
            float inverse = 1.0f / (d13_1 + d13_2);
            v[0].a = d13_1 * inverse;
            v[2].a = d13_2 * inverse;
            count = 2;
            // Survivors must fill the front slots, since the other methods read v[0] up to count.
            // The weight is set before the copy so that it moves along with the vertex.
            v[1] = v[2];
            return;
        }
        if (d12_1 <= 0.0f && d23_2 <= 0.0f)
        {
            v[1].a = 1.0f;
            count = 1;
            v[0] = v[1];
            return;
        }
        if (d13_1 <= 0.0f && d23_1 <= 0.0f)
        {
            v[2].a = 1.0f;
            count = 1;
            v[0] = v[2];
            return;
        }
        if (d23_1 > 0.0f && d23_2 > 0.0f && d123_1 <= 0.0f)
        {
            float inverse = 1.0f / (d23_1 + d23_2);
            v[1].a = d23_1 * inverse;
            v[2].a = d23_2 * inverse;
            count = 2;
            v[0] = v[2];
            return;
        }
        // No vertex or edge region matched, so the origin is inside. For (−1, −1), (3, −1) and
        // (−1, 3) the products are 128, 64 and 64, giving weights 0.5, 0.25 and 0.25, whose
        // weighted sum is the origin.
        float inverse = 1.0f / (d123_1 + d123_2 + d123_3);
        v[0].a = d123_1 * inverse;
        v[1].a = d123_2 * inverse;
        v[2].a = d123_3 * inverse;
        count = 3;
    }
};
}

// Each pass reduces the simplex to the feature nearest the origin, then adds the support point
// farthest toward the origin. The cache is both read and rewritten, so successive queries on the
// same pair can start near the answer.
void ComputeClosestPoints(b2ClosestPointsOutput* output, b2ClosestPointsCache* cache, const b2ClosestPointsInput& input)
{
    const b2SupportProxy& proxyA = *input.proxyA;
    const b2SupportProxy& proxyB = *input.proxyB;
    const b2Transform2D& xfA = input.transformA;
    const b2Transform2D& xfB = input.transformB;

    Simplex simplex;
    simplex.ReadCache(*cache, proxyA, xfA, proxyB, xfB);

    const int32_t maxIterations = 20;
    int32_t savedA[3], savedB[3];
    int32_t iteration = 0;
    while (iteration < maxIterations)
    {
        // Saved before solving, because the solve may drop or move vertices and the duplicate test
        // below needs the full previous set.
        int32_t savedCount = simplex.count;
        for (int32_t i = 0; i < savedCount; ++i)
        {
            savedA[i] = simplex.v[i].indexA;
            savedB[i] = simplex.v[i].indexB;
        }

        if (simplex.count == 2)
            simplex.Solve2();
        else if (simplex.count == 3)
            simplex.Solve3();
        // Three vertices left means overlap. Leaving here also keeps the write to v[count] below
        // within the three slots.
        if (simplex.count == 3)
            break;

        b2Vector2D d = simplex.GetSearchDirection();
        if (d.LengthSquared() < b2EpsilonSquared)
            break;

        SimplexVertex& vertex = simplex.v[simplex.count];
        // The farthest point of B − A along d comes from B's support along d and A's support along
        // −d. Directions are rotated into each proxy's local frame, where its vertices are stored.
        vertex.indexA = proxyA.GetSupport(InverseRotate(xfA.q, -d));
        vertex.wA = Apply(xfA, proxyA.vertices[vertex.indexA]);
        vertex.indexB = proxyB.GetSupport(InverseRotate(xfB.q, d));
        vertex.wB = Apply(xfB, proxyB.vertices[vertex.indexB]);
        vertex.w = vertex.wB - vertex.wA;
        ++iteration;

        // Getting a known pair again means that no point lies closer to the origin. Without this
        // test the loop could add the same vertex until the iteration limit.
        bool duplicate = false;
        for (int32_t i = 0; i < savedCount; ++i)
        {
            if (vertex.indexA == savedA[i] && vertex.indexB == savedB[i])
            {
                duplicate = true;
                break;
            }
        }
        if (duplicate)
            break;
        ++simplex.count;
    }

    simplex.GetWitnessPoints(&output->pointA, &output->pointB);
    output->distance = Distance(output->pointA, output->pointB);
    output->iterations = iteration;
    // Written before the radii are applied; the cache describes the cores only.
    simplex.WriteCache(cache);

    if (input.useRadii)
    {
        // With cores 5 apart and radii of 1 each, the distance becomes 3 and each point moves 1
        // toward the other. If the rounded shapes touch or overlap, both points become the
        // midpoint and the distance 0. The epsilon test avoids normalizing a near-zero vector when
        // both radii are 0.
        float rA = proxyA.radius;
        float rB = proxyB.radius;
        if (output->distance > rA + rB && output->distance > b2Epsilon)
        {
            output->distance -= rA + rB;
            b2Vector2D normal = output->pointB - output->pointA;
            normal.Normalize();
            output->pointA += rA * normal;
            output->pointB -= rB * normal;
        }
        else
        {
            b2Vector2D p = 0.5f * (output->pointA + output->pointB);
            output->pointA = p;
            output->pointB = p;
            output->distance = 0.0f;
        }
    }
}

// Radii count, so rounded shapes overlap as soon as their outlines meet. The small tolerance also
// accepts shapes that barely touch.
bool ShapesOverlap(const b2Shape& shapeA, int32_t childA, const b2Shape& shapeB, int32_t childB, const b2Transform2D& xfA,
    const b2Transform2D& xfB)
{
    b2SupportProxy proxyA, proxyB;
    SetSupportProxy(&proxyA, shapeA, childA);
    SetSupportProxy(&proxyB, shapeB, childB);
    b2ClosestPointsInput input;
    input.proxyA = &proxyA;
    input.proxyB = &proxyB;
    input.transformA = xfA;
    input.transformB = xfB;
    input.useRadii = true;
    b2ClosestPointsCache cache;
    b2ClosestPointsOutput output;
    ComputeClosestPoints(&output, &cache, input);
    return output.distance < 10.0f * b2Epsilon;
}
