/*
 * Reduces a traced pixel outline to a few points. Build extracts the corners, moves them outwards,
 * takes the bounds and stores the result in basePoints, from which every Simplify starts afresh,
 * so repeated calls do not add up. The cost-driven way removes single points, guided by the
 * normals, turns and costs stored in the points and by a work list of those to refresh; the other
 * way splits spans at their farthest point, largest span first. Normals and turns rely on the
 * tracer's orientation: outer paths counter-clockwise, holes clockwise, y up.
 */
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Runtime/2D/Geometry/OutlineGenerator.h"

namespace
{
Vector2f PositionOf(const OutlinePoint& point)
{
    return Vector2f(point.x, point.y);
}

Vector2f NormalOf(const OutlinePoint& point)
{
    return Vector2f(point.normalX, point.normalY);
}

float Cross(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

int Wrap(int index, int count)
{
    // The remainder keeps the sign of index, so count is added before the second one: Wrap(-1, 8)
    // is 7. count has to be above 0.
    return ((index % count) + count) % count;
}

// The eight neighbour directions by the signs of a step: 0 (-1, 0), 1 (-1, -1),
// 2 (0, -1), 3 (1, -1), 4 (1, 0), 5 (1, 1), 6 (0, 1), 7 (-1, 1); -1 for none.
int DirectionOf(float dx, float dy)
{
    static constexpr int kBySigns[3][3] = {
        // dy < 0, dy = 0, dy > 0
        {1, 0, 7}, // dx < 0
        {2, -1, 6}, // dx = 0
        {3, 4, 5}, // dx > 0
    };
    const int sx = dx < 0 ? 0 : (dx > 0 ? 2 : 1);
    const int sy = dy < 0 ? 0 : (dy > 0 ? 2 : 1);
    return kBySigns[sx][sy];
}

Vector2f ClosestPointOnSegment(const Vector2f& point, const Vector2f& start, const Vector2f& end)
{
    const Vector2f along = end - start;
    const float t = Dot(along, point - start);
    // This also covers a segment of zero length: t is 0 there, so the division below is not
    // reached.
    if (t <= 0.0f)
        return start;
    const float lengthSquared = SqrMagnitude(along);
    if (t >= lengthSquared)
        return end;
    return start + along * (t / lengthSquared);
}

bool IsPointNearSegment(const Vector2f& point, const Vector2f& start, const Vector2f& end)
{
    return Magnitude(point - ClosestPointOnSegment(point, start, end)) <= 1e-4f;
}

// Within ten units in the last place of 0 (either sign) or of 1.
bool IsNearlyZeroOrOne(float value)
{
    // Neighbouring floats have neighbouring bit patterns, so a difference of patterns counts
    // steps. Near zero this admits only the tiniest denormals; around 1 it spans about 0.9999994
    // to 1.0000012. The 64-bit difference cannot overflow when the sign bit is set.
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    if ((bits & 0x7FFFFFFFu) <= 10u)
        return true;
    const int64_t fromOne = int64_t(bits) - int64_t(std::bit_cast<uint32_t>(1.0f));
    return std::llabs(fromOne) <= 10;
}

// Where the edge from inside to other crosses the boundary x = bound (alongX) or y = bound.
OutlinePoint BoundaryIntersection(const OutlinePoint& inside, const OutlinePoint& other, bool alongX, float bound)
{
    // For an x bound one end is inside and the other is not, so their x values differ and the
    // slope is finite. From (2, 1) to (6, 3) with x = 4 the slope is 0.5, the intercept 0 and y
    // becomes 2.
    const double slope = (double(other.y) - inside.y) / (double(other.x) - inside.x);
    const double intercept = inside.y - inside.x * slope;
    OutlinePoint point;
    if (alongX)
    {
        point.x = bound;
        point.y = float(intercept + slope * bound);
    }
    else if (std::isinf(slope) || std::isnan(slope))
    {
        // A vertical edge has no usable slope, but its x is the same everywhere.
        point.x = inside.x;
        point.y = bound;
    }
    else
    {
        point.x = float((bound - intercept) / slope);
        point.y = bound;
    }
    return point;
}

// One Sutherland-Hodgman pass: keeps the side where (x or y) >= bound, or <= bound when keepBelow.
void ClipAgainst(OutlinePointList& points, bool alongX, float bound, bool keepBelow)
{
    if (points.empty())
        return;
    auto inside = [&](const OutlinePoint& point) {
        // A point exactly on the bound counts as inside.
        const float value = alongX ? point.x : point.y;
        return keepBelow ? value <= bound : value >= bound;
    };
    OutlinePointList clipped(points.get_memory_label());
    clipped.reserve(points.size() + 4);
    for (size_t j = 0; j < points.size(); ++j)
    {
        // Each edge adds its end, not its start, so the order stays but the list begins one point
        // later. The new points carry a position only; normals and costs return to their defaults.
        const OutlinePoint& from = points[j];
        const OutlinePoint& to = points[(j + 1) % points.size()];
        const bool fromInside = inside(from);
        const bool toInside = inside(to);
        if (fromInside && toInside)
            clipped.push_back(OutlinePoint{to.x, to.y});
        else if (fromInside)
            clipped.push_back(BoundaryIntersection(from, to, alongX, bound));
        else if (toInside)
        {
            clipped.push_back(BoundaryIntersection(to, from, alongX, bound));
            clipped.push_back(OutlinePoint{to.x, to.y});
        }
    }
    // A path wholly outside ends up empty. A point on the bound whose successor lies outside
    // appears twice, once as an end and once as a crossing.
    points.swap(clipped);
}

// Spans of the farthest-point subdivision, kept in a max-heap by point count.
struct OutlineSpan
{
    int start;
    int end;
    // The point to keep when the span is popped, or -1 for an empty span.
    int farthest;
    // Points from start up to but not including end, the key of the heap.
    int count;
};

// The order among equal counts influences which points survive a tight budget, and it follows from
// the comparisons here: Push stops at an equal parent, while Pop sinks past an equal child.
class SpanHeap
{
public:
    explicit SpanHeap(MemLabelId label) : m_Spans(label) {}

    bool empty() const { return m_Spans.empty(); }
    void Push(const OutlineSpan& span)
    {
        m_Spans.push_back(span);
        size_t child = m_Spans.size() - 1;
        while (child > 0)
        {
            const size_t parent = (child - 1) / 2;
            if (!(m_Spans[parent].count < m_Spans[child].count))
                break;
            std::swap(m_Spans[parent], m_Spans[child]);
            child = parent;
        }
    }
    OutlineSpan Pop()
    {
        // The heap must not be empty. The last span takes the root's place and sinks until its
        // larger child has a lower count.
        const OutlineSpan top = m_Spans[0];
        std::swap(m_Spans[0], m_Spans.back());
        m_Spans.pop_back();
        size_t parent = 0;
        for (;;)
        {
            const size_t left = 2 * parent + 1;
            if (left >= m_Spans.size())
                break;
            size_t chosen = left;
            if (left + 1 < m_Spans.size() && m_Spans[left + 1].count > m_Spans[left].count)
                chosen = left + 1;
            if (m_Spans[chosen].count < m_Spans[parent].count)
                break;
            std::swap(m_Spans[parent], m_Spans[chosen]);
            parent = chosen;
        }
        return top;
    }

private:
    dynamic_array<OutlineSpan> m_Spans;
};

// The farthest point from the segment start-end over the points from start
// (included) to end (excluded), walking forward with wrap.
OutlineSpan FarthestPointInSpan(const OutlinePointList& points, int start, int end)
{
    OutlineSpan span{start, end, -1, 0};
    if (start == end)
        return span;
    const int count = int(points.size());
    const Vector2f a = PositionOf(points[start]);
    const Vector2f b = PositionOf(points[end]);
    // Later points win ties, except that start stays when every distance is 0.
    span.farthest = start;
    float farthestDistance = 0.0f;
    // start itself measures 0, so a span between direct neighbours yields start, a point that is
    // kept already.
    for (int i = start; i != end; i = (i + 1) % count)
    {
        const Vector2f p = PositionOf(points[i]);
        const float distance = Magnitude(p - ClosestPointOnSegment(p, a, b));
        if (distance > farthestDistance || (distance == farthestDistance && distance > 0.0f))
        {
            farthestDistance = distance;
            span.farthest = i;
        }
        ++span.count;
    }
    return span;
}

int FarthestPointFrom(const OutlinePointList& points, const Vector2f& from)
{
    int farthest = 0;
    // Starting at -1 lets the first point win even at distance 0; after that ties go to the later
    // index.
    float farthestDistance = -1.0f;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const float distance = Magnitude(PositionOf(points[i]) - from);
        if (distance >= farthestDistance)
        {
            farthestDistance = distance;
            farthest = int(i);
        }
    }
    return farthest;
}

// Keeps the corners between the traced points s and e, appending the kept indices after s up to e.
void RefineSpan(const OutlinePointList& traced, int s, int e, dynamic_array<int>& kept)
{
    const int count = int(traced.size());
    struct Span
    {
        int start, end;
    };
    // A stack of its own instead of recursion, so the depth of splitting does not load the call
    // stack.
    dynamic_array<Span> pending(traced.get_memory_label());
    pending.push_back(Span{s, e});
    while (!pending.empty())
    {
        const Span span = pending.back();
        pending.pop_back();
        if (span.end == span.start || span.end == (span.start + 1) % count)
        {
            // Only the end is added, because the span before has added the start. A closed chain
            // of spans so yields no corner twice at its joints.
            kept.push_back(span.end);
            continue;
        }
        const Vector2f a = PositionOf(traced[span.start]);
        const Vector2f b = PositionOf(traced[span.end]);
        int split = span.start;
        float largest = 0.0f;
        int i = span.start;
        do
        {
            i = (i + 1) % count;
            const Vector2f p = PositionOf(traced[i]);
            // Twice the area of the triangle a, b, p: the distance of p from the line, times the
            // length from a to b.
            const float deviation = std::fabs((a.y - b.y) * (p.x - a.x) + (b.x - a.x) * (p.y - a.y));
            if (deviation > largest)
            {
                largest = deviation;
                split = i;
            }
        } while (i != span.end);
        // Half the longer axis extent means half a pixel, measured along the shorter axis. From
        // (0, 0) to (4, 2) the threshold is 2: the point (1, 1) gives 2 and passes as straight,
        // while (2, 2) gives 4 and forces a split.
        const float threshold = float(std::max(std::fabs(double(a.y) - b.y) * 0.5, std::fabs(double(b.x) - a.x) * 0.5));
        if (largest <= threshold)
        {
            kept.push_back(span.end);
            continue;
        }
        // The first half is refined first.
        pending.push_back(Span{split, span.end});
        // Pushed last and so popped first, which appends the kept indices in path order.
        pending.push_back(Span{span.start, split});
    }
}
}

void RemoveCollinearPoints(OutlinePointList& points)
{
    if (points.size() < 3)
        return;
    // Each point is tested against the segment from the last kept point to the next one.
    OutlinePointList kept(points.get_memory_label());
    kept.reserve(points.size());
    kept.push_back(points[0]);
    size_t next = 1;
    for (; next + 1 < points.size(); ++next)
    {
        // Dropping a point leaves kept.back() where it is, so the next test uses a longer segment.
        // Points dropped before are not measured against it again.
        if (!IsPointNearSegment(PositionOf(points[next]), PositionOf(kept.back()), PositionOf(points[next + 1])))
            kept.push_back(points[next]);
    }
    // The last point has no successor in the list and is taken over untested; the tests below
    // treat the path as a ring.
    for (; next < points.size(); ++next)
        kept.push_back(points[next]);
    // The first point is tested across the seam, then the last against whichever first point
    // remains. Both tests ask for three points, so two or more are left.
    if (kept.size() >= 3 && IsPointNearSegment(PositionOf(kept[0]), PositionOf(kept.back()), PositionOf(kept[1])))
        kept.erase(kept.begin());
    if (kept.size() >= 3 &&
        IsPointNearSegment(PositionOf(kept.back()), PositionOf(kept[kept.size() - 2]), PositionOf(kept[0])))
        kept.pop_back();
    points.swap(kept);
}

void OutlinePath::Build(const OutlinePointList& traced, int imageWidth, int imageHeight, int32_t pathSign, float pathArea,
                        float offset)
{
    points = traced;
    width = imageWidth;
    height = imageHeight;
    sign = pathSign;
    area = pathArea;
    // The order matters: the bounds are taken from the offset corners, and basePoints has to hold
    // those same corners, not yet clipped or reduced.
    ExtractCorners(offset);
    ComputeBounds();
    basePoints = points;
}

// basePoints is left alone, so points given by a caller last only until Simplify, which replaces
// them with basePoints.
void OutlinePath::SetImageSize(int imageWidth, int imageHeight)
{
    width = imageWidth;
    height = imageHeight;
    ComputeBounds();
}

// Works in two passes: the first cuts the chain of steps where it can no longer be one straight
// line, and RefineSpan then splits the stretches that still deviate too far. Paths of fewer than
// three points get neither normals nor an offset.
void OutlinePath::ExtractCorners(float offset)
{
    const int count = int(points.size());
    if (count < 3)
        return;
    dynamic_array<int> corners(points.get_memory_label());
    corners.push_back(0);
    int segmentDirection = -1;
    uint32_t directionFlags = 0;
    for (int i = 0; i < count; ++i)
    {
        const OutlinePoint& from = points[i];
        const OutlinePoint& to = points[(i + 1) % count];
        // A repeated point has no direction, and shifting by -1 would be undefined.
        if (from.x == to.x && from.y == to.y)
            continue;
        const int direction = DirectionOf(from.x - to.x, from.y - to.y);
        directionFlags |= 1u << direction;
        if (segmentDirection < 0)
        {
            segmentDirection = direction;
            continue;
        }
        // A straight line drawn in pixels uses at most two neighbouring directions. A run
        // therefore goes on while each step lies within an eighth turn of its first one and fewer
        // than three directions have occurred: 4, 4, 5, 4 is one run, and a following 3 or 6 ends
        // it.
        const bool bends = direction == (segmentDirection + 7) % 8 || direction == segmentDirection ||
                           direction == (segmentDirection + 1) % 8;
        if (bends && std::popcount(directionFlags) < 3)
            continue;
        directionFlags = 0;
        // The corner is the point before the odd step. That step belongs to neither run; the next
        // one sets the direction of the new run.
        corners.push_back(i);
        segmentDirection = -1;
    }

    dynamic_array<int> kept(points.get_memory_label());
    // Corner 0 is in the list from the beginning and the last stretch wraps round to it, so it
    // becomes the last kept index.
    for (size_t k = 0; k < corners.size(); ++k)
        RefineSpan(points, corners[k], corners[(k + 1) % corners.size()], kept);

    OutlinePointList corner(points.get_memory_label());
    corner.reserve(kept.size());
    for (int index : kept)
        corner.push_back(points[index]);
    points.swap(corner);

    if (points.size() < 3)
        return;
    // All normals are computed before a point moves; otherwise a corner would take its normal from
    // a neighbour already shifted.
    for (int i = 0; i < int(points.size()); ++i)
        ComputeNormal(i);
    for (OutlinePoint& point : points)
    {
        // An outer path grows with a positive offset. The normals of a hole point into the hole,
        // so it shrinks.
        point.x += point.normalX * offset;
        point.y += point.normalY * offset;
    }
}

void OutlinePath::ComputeBounds()
{
    minX = FLT_MAX;
    minY = FLT_MAX;
    maxX = -FLT_MAX;
    maxY = -FLT_MAX;
    if (points.empty())
    {
        // Reversed bounds: in the union of GetBounds a path without points adds nothing to paths
        // from the same image.
        minX = float(width);
        minY = float(height);
        maxX = 0;
        maxY = 0;
        return;
    }
    for (const OutlinePoint& point : points)
    {
        minX = std::min(minX, point.x);
        minY = std::min(minY, point.y);
        maxX = std::max(maxX, point.x);
        maxY = std::max(maxY, point.y);
    }
    // The offset can carry corners out of the image: with offset 1 the corner (0, 0) of a fully
    // solid image moves to about (-0.71, -0.71), and the bounds go back to 0.
    auto clamp = [](float value, int limit) { return std::min(value < 0.0f ? 0.0f : value, float(limit)); };
    minX = clamp(minX, width);
    maxX = clamp(maxX, width);
    minY = clamp(minY, height);
    maxY = clamp(maxY, height);
}

void OutlinePath::ComputeNormal(int index)
{
    const int count = int(points.size());
    if (count < 3)
        return;
    const Vector2f previous = PositionOf(points[Wrap(index - 1, count)]);
    const Vector2f current = PositionOf(points[index]);
    const Vector2f next = PositionOf(points[Wrap(index + 1, count)]);
    // The normal points to the right of the walk, which is away from the solid side for outer
    // paths and holes alike.
    auto edgeNormal = [](const Vector2f& from, const Vector2f& to) {
        const Vector2f edge = from - to;
        const float length = Magnitude(edge);
        return length > 1e-5f ? Vector2f(-edge.y, edge.x) / length : Vector2f(0.0f, 0.0f);
    };
    // Two unit normals add up to their bisector: (-1, 0) and (0, -1) give about (-0.71, -0.71). An
    // edge no longer than 1e-5 adds nothing, and a path that doubles straight back cancels to (0,
    // 0), so no offset moves that point.
    const Vector2f sum = edgeNormal(previous, current) + edgeNormal(current, next);
    const float length = Magnitude(sum);
    const Vector2f normal = length > 1e-5f ? sum / length : Vector2f(0.0f, 0.0f);
    points[index].normalX = normal.x;
    points[index].normalY = normal.y;
}

float OutlinePath::TurnCrossProduct(int index) const
{
    const int count = int(points.size());
    const Vector2f previous = PositionOf(points[Wrap(index - 1, count)]);
    const Vector2f current = PositionOf(points[index]);
    const Vector2f next = PositionOf(points[Wrap(index + 1, count)]);
    // Twice the signed area of the triangle, negative at a convex corner: (0, 1), (0, 0), (1, 0)
    // gives -1.
    return (current.x - previous.x) * (previous.y - next.y) + (current.y - previous.y) * (next.x - previous.x);
}

void OutlinePath::ComputeTurn(int index)
{
    const int count = int(points.size());
    if (count < 3)
        return;
    const Vector2f previous = PositionOf(points[Wrap(index - 1, count)]);
    const Vector2f next = PositionOf(points[Wrap(index + 1, count)]);
    const float t = TurnCrossProduct(index);
    bool reflex;
    // Three points in line have no turn, so the direction from previous to next settles it by a
    // fixed rule. If both are at the same place the point counts as convex.
    if (t > 0.0f)
        reflex = true;
    else if (t < 0.0f)
        reflex = false;
    else if (previous.y == next.y)
        reflex = next.x < previous.x;
    else
        reflex = previous.y < next.y;
    points[index].turn = reflex ? 1 : -1;
}

void OutlinePath::ComputeReflexCost(int index)
{
    if (points.size() < 3)
        return;
    // Twice the area of the triangle the point spans with its neighbours.
    const float t = TurnCrossProduct(index);
    // Taking out a reflex point fills its triangle. The outline gains area and loses none, so the
    // neighbours need no shift.
    points[index].cost = t >= 0.0f ? t : -1.0f;
    points[index].shift = 0.0f;
}

// Simply dropping a convex point would cut solid area off. Instead both neighbours are to move out
// by one common shift until the chord between them reaches the point, and the cost measures the
// area gained. The neighbours' normals have to be up to date.
void OutlinePath::ComputeConvexCost(int index)
{
    const int count = int(points.size());
    if (count < 5)
        return;
    OutlinePoint& point = points[index];
    // The point starts out blocked, so each early return below leaves it that way.
    point.cost = -1.0f;
    point.shift = 0.0f;
    const OutlinePoint& previousPoint = points[Wrap(index - 1, count)];
    const OutlinePoint& nextPoint = points[Wrap(index + 1, count)];
    const Vector2f previous = PositionOf(previousPoint);
    const Vector2f next = PositionOf(nextPoint);
    const Vector2f current = PositionOf(point);
    const Vector2f nP = NormalOf(previousPoint);
    const Vector2f nN = NormalOf(nextPoint);
    const float u = Dot(nP, nN);
    // Refused are neighbours whose normals are at right angles or further apart, and those whose
    // normals are parallel.
    if (u < 0.0f || IsNearlyZeroOrOne(u))
        return;

    // The common shift s of both neighbours along their normals at which the
    // chord between them passes through the point: E s^2 - F s + G = 0.
    const float e = nP.y * nN.x - nN.y * nP.x;
    // With previous (0, 0), the point (2, -1), next (4, 0) and normals (-0.6, -0.8) and (0.6,
    // -0.8), e is -0.96, f is 2 and g is 4. The roots are about -3.33 and 1.25, and a shift of
    // 1.25 lowers the chord to y = -1, the height of the point.
    const float f = nP.y * (previous.x - next.x) - (previous.y - next.y) * nP.x + (nN.x - nP.x) * (current.y - previous.y) -
                    (nN.y - nP.y) * (current.x - previous.x);
    const float g = (previous.x - next.x) * (current.y - previous.y) - (previous.y - next.y) * (current.x - previous.x);
    float s;
    // Without the square term F s = G remains; if f vanishes as well, no single shift solves it.
    if (std::fabs(e) < 1e-5f)
    {
        if (std::fabs(f) <= 1e-5f)
            return;
        s = g / f;
    }
    else
    {
        const float discriminant = f * f - 4.0f * e * g;
        if (discriminant < 0.0f)
            return;
        const float root = std::sqrt(discriminant);
        const float r1 = (0.5f / e) * (f + root);
        const float r2 = (0.5f / e) * (f - root);
        // The smallest move outwards wins: the lesser of two positive roots, otherwise the greater
        // one, which may still be negative and fail below.
        s = (r1 > 0.0f && r2 > 0.0f) ? std::min(r1, r2) : std::max(r1, r2);
    }
    // Written as a negation so that NaN is refused too.
    if (!(s >= 0.0f))
        return;

    const Vector2f pp = PositionOf(points[Wrap(index - 2, count)]);
    const Vector2f nn = PositionOf(points[Wrap(index + 2, count)]);
    const Vector2f movedPrevious = previous + nP * s;
    const Vector2f movedNext = next + nN * s;
    // Four triangles make up the strip between the old and the new outline from pp to nn. Like the
    // reflex cost this is twice an area, so the two kinds can be compared; a negative sum blocks
    // the point.
    point.cost = Cross(movedPrevious - pp, previous - pp) + Cross(current - movedPrevious, previous - movedPrevious) +
                 Cross(movedNext - current, next - current) + Cross(nn - movedNext, next - movedNext);
    point.shift = s;
}

int OutlinePath::FindCheapestPoint() const
{
    int cheapest = -1;
    float cheapestCost = 0.0f;
    for (size_t i = 0; i < points.size(); ++i)
    {
        // A negative cost blocks the point whatever it has accumulated, so it is tested before the
        // sum is formed.
        if (points[i].cost < 0.0f)
            continue;
        const float cost = points[i].cost + points[i].accumulatedCost;
        if (cheapest < 0 || cost < cheapestCost)
        {
            cheapest = int(i);
            cheapestCost = cost;
        }
    }
    return cheapest;
}

bool OutlinePath::SegmentCrossesPath(const Vector2f& start, const Vector2f& end) const
{
    const size_t count = points.size();
    for (size_t k = 1; k <= count; ++k)
    {
        const Vector2f p = PositionOf(points[k - 1]);
        const Vector2f q = PositionOf(points[k % count]);
        // Edges that share an end with the segment meet it there anyway and are passed over.
        if (start == p || end == q || end == p || start == q)
            continue;
        const float denominator = (q.y - p.y) * (end.x - start.x) - (q.x - p.x) * (end.y - start.y);
        // Edges nearly parallel to the segment are skipped, overlapping ones included.
        if (std::fabs(denominator) < 1e-5f)
            continue;
        // u is the position along start-end and v along p-q; with both in [0, 1] they meet, mere
        // touching included. (0, 0)-(4, 0) against (1, -1)-(1, 3) gives 0.25 for both.
        const double u = double((q.x - p.x) * (start.y - p.y) - (q.y - p.y) * (start.x - p.x)) / denominator;
        const double v = double((start.y - p.y) * (end.x - start.x) - (start.x - p.x) * (end.y - start.y)) / denominator;
        if (u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0)
            return true;
    }
    return false;
}

bool OutlinePath::RemoveCheapestPoint()
{
    const int count = int(points.size());
    if (count < 5)
        return false;
    // Each round either removes a point and returns or blocks one more point, so the loop ends.
    for (;;)
    {
        const int index = FindCheapestPoint();
        if (index < 0)
            return false;
        OutlinePoint& candidate = points[index];
        OutlinePoint& previous = points[Wrap(index - 1, count)];
        OutlinePoint& next = points[Wrap(index + 1, count)];
        const size_t queuedFrom = workList.size();
        if (candidate.turn <= 0)
        {
            const Vector2f pp = PositionOf(points[Wrap(index - 2, count)]);
            const Vector2f nn = PositionOf(points[Wrap(index + 2, count)]);
            const Vector2f movedPrevious = PositionOf(previous) + NormalOf(previous) * candidate.shift;
            const Vector2f movedNext = PositionOf(next) + NormalOf(next) * candidate.shift;
            // The test runs against the path as it still stands; no neighbour is written before
            // all three segments pass.
            if (SegmentCrossesPath(pp, movedPrevious) || SegmentCrossesPath(movedPrevious, movedNext) ||
                SegmentCrossesPath(movedNext, nn))
            {
                // The block lasts until a removal nearby puts the point on the work list and its
                // cost is computed again.
                candidate.cost = -1.0f;
                continue;
            }
            previous.x = movedPrevious.x;
            previous.y = movedPrevious.y;
            next.x = movedNext.x;
            next.y = movedNext.y;
            // Both neighbours are charged, so further removals in the same place grow dearer and
            // the loss spreads along the path.
            previous.accumulatedCost += candidate.cost;
            next.accumulatedCost += candidate.cost;
            // Both neighbours have moved, which also changes the edges of the points beyond them,
            // so four points are queued; a reflex removal queues two.
            for (int step : {-2, -1, 1, 2})
                workList.push_back(Wrap(index + step, count));
        }
        else
        {
            if (SegmentCrossesPath(PositionOf(previous), PositionOf(next)))
            {
                candidate.cost = -1.0f;
                continue;
            }
            previous.accumulatedCost += candidate.cost;
            next.accumulatedCost += candidate.cost;
            workList.push_back(Wrap(index - 1, count));
            workList.push_back(Wrap(index + 1, count));
        }
        // Erasing shifts the later points down, so the references above must not be used from here
        // on.
        points.erase(points.begin() + index);
        for (size_t k = queuedFrom; k < workList.size(); ++k)
        {
            // The queued indices count from before the erase. With five or more points none of
            // them equals index, so lowering the later ones is enough.
            if (workList[k] > index)
                --workList[k];
        }
        return true;
    }
}

void OutlinePath::SimplifyByCost(int target)
{
    workList.clear();
    for (int i = 0; i < int(points.size()); ++i)
        workList.push_back(i);
    for (;;)
    {
        const int count = int(points.size());
        // Two loops, because ComputeConvexCost reads the normals of both neighbours, which have to
        // be fresh before the first cost is computed.
        for (int index : workList)
        {
            ComputeNormal(index % count);
            ComputeTurn(index % count);
        }
        for (int index : workList)
        {
            if (points[index % count].turn == 1)
                ComputeReflexCost(index % count);
            else
                ComputeConvexCost(index % count);
        }
        workList.clear();
        const bool removed = RemoveCheapestPoint();
        if (!(count > target && removed))
            break;
    }
}

void OutlinePath::SimplifyByFarthestPoints(int target)
{
    const int count = int(points.size());
    dynamic_array<uint8_t> keep(points.get_memory_label());
    keep.resize_fill(size_t(count), 0);
    // Two points far apart serve as first ends: the farthest from point 0, then the farthest from
    // that one. They divide the ring into two spans.
    const int a = FarthestPointFrom(points, PositionOf(points[0]));
    const int b = FarthestPointFrom(points, PositionOf(points[a]));
    keep[a] = 1;
    keep[b] = 1;

    SpanHeap heap(points.get_memory_label());
    auto pushSpan = [&](int start, int end) {
        const OutlineSpan span = FarthestPointInSpan(points, start, end);
        if (span.farthest != -1)
            heap.Push(span);
    };
    pushSpan(a, b);
    pushSpan(b, a);
    // Two points are kept already and a pop marks at most one more, so no more than target points
    // remain. farthest is never a span's end, so each pop before the last puts a span back, and
    // the pop limit rather than an empty heap ends the loop.
    for (int pops = 1; !heap.empty() && pops <= target - 2; ++pops)
    {
        const OutlineSpan span = heap.Pop();
        keep[span.farthest] = 1;
        if (pops == target - 2)
            break;
        pushSpan(span.start, span.farthest);
        pushSpan(span.farthest, span.end);
    }

    OutlinePointList simplified(points.get_memory_label());
    // Collecting in index order keeps the path's order and orientation, whatever order the heap
    // chose.
    for (int i = 0; i < count; ++i)
    {
        if (keep[i])
            simplified.push_back(points[i]);
    }
    points.swap(simplified);
}

void OutlinePath::Simplify(int mode, float tolerance)
{
    points = basePoints;
    const int count = int(points.size());
    if (count >= 5)
    {
        // Tolerance 0.75 on 30 corners gives a target of int(7.5) = 7; at 1 or above only the
        // minimum of the mode is left, 5 or 4. Paths of fewer than five points skip the reduction.
        const float keepFraction = tolerance < 0.0f ? 1.0f : 1.0f - std::min(tolerance, 1.0f);
        const int target = int(keepFraction * float(count));
        if (mode == kCostDrivenMode)
            SimplifyByCost(std::max(target, 5));
        else
            SimplifyByFarthestPoints(std::max(target, 4));
    }
    // Neighbours shifted outwards may have left the bounds taken in Build. Holes are not clipped.
    if (mode == kCostDrivenMode && sign == kOuterSign)
        ClipToBounds();
}

void OutlinePath::ClipToBounds()
{
    // Each pass works on the result of the one before, so after the fourth the path lies within a
    // rectangle that Build has already clamped to the image.
    ClipAgainst(points, true, minX, false);
    ClipAgainst(points, true, maxX, true);
    ClipAgainst(points, false, minY, false);
    ClipAgainst(points, false, maxY, true);
}
