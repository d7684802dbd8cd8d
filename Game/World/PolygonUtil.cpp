/*
 * Cuts a closed outline into triangles by clipping one convex corner at a time. Construct has to
 * run first, since it copies the points that the other instance methods read. Triangulate takes
 * the turning direction from the sign of Area, lists the corners counter-clockwise and asks IsEar
 * about three neighbours at a time. The points stay as they are; only the list of indices shrinks.
 */
#include "Game/World/PolygonUtil.h"

#include <algorithm>

#include "Runtime/Export/Core/Mathf.h"

namespace Game
{
using FenraEngine::Vector2;

namespace
{
float Cross(Vector2 a, Vector2 b)
{
    return a.x * b.y - a.y * b.x;
}
}

void PolygonUtil::Construct(orrery::ArrayOf<Vector2>* outline)
{
    points = orrery::List<Vector2>::New(orrery::NullCheck(outline)->GetLength());
    for (const Vector2& point : *outline)
        points->Add(point);
}

// Shoelace sum. p trails q and starts at the last point, so the closing edge is counted too. The
// square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1; listed backwards it gives -1.
float PolygonUtil::Area()
{
    const int32_t n = points->get_Count();
    float sum = 0.0f;
    for (int32_t p = n - 1, q = 0; q < n; p = q++)
        sum += points->get_Item(p).x * points->get_Item(q).y - points->get_Item(q).x * points->get_Item(p).y;
    return sum * 0.5f;
}

// The three tests hold together only for a, b, c in counter-clockwise order, which Triangulate's
// working list provides.
bool PolygonUtil::InsideTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 p)
{
    return Cross(c - b, p - b) >= 0.0f && Cross(b - a, p - a) >= 0.0f && Cross(a - c, p - c) >= 0.0f;
}

bool PolygonUtil::IsEar(int32_t u, int32_t v, int32_t w, int32_t n, orrery::ArrayOf<int32_t>* indices)
{
    const Vector2 a = points->get_Item((*indices)[u]);
    const Vector2 b = points->get_Item((*indices)[v]);
    const Vector2 c = points->get_Item((*indices)[w]);
    // Refuses reflex and straight corners: (0,0), (1,0), (2,0) gives a cross product of 0.
    if (Cross(b - a, c - a) < FenraEngine::Mathf::Epsilon)
        return false;
    for (int32_t p = 0; p < n; ++p)
        if (p != u && p != v && p != w && InsideTriangle(a, b, c, points->get_Item((*indices)[p])))
            return false;
    return true;
}

orrery::ArrayOf<int32_t>* PolygonUtil::Triangulate()
{
    const int32_t n = points->get_Count();
    if (n < 3)
        return orrery::ArrayOf<int32_t>::New(0);
    auto* working = orrery::ArrayOf<int32_t>::New(n);
    const bool counterClockwise = Area() > 0.0f;
    for (int32_t i = 0; i < n; ++i)
        (*working)[i] = counterClockwise ? i : n - 1 - i;

    auto* result = orrery::List<int32_t>::New(3 * (n - 2));
    int32_t nv = n;
    // Two rounds of tries for each ear. The count starts again after a clip, so running out means
    // that no remaining corner qualifies.
    int32_t attempts = 2 * nv;
    bool complete = true;
    for (int32_t v = nv - 1; nv > 2;)
    {
        if (attempts == 0)
        {
            complete = false;
            break;
        }
        --attempts;
        // The positions wrap round the shrinking list. With 4 points the first try is 3, 0, 1;
        // clipping position 0 leaves three corners, and the next try is 0, 1, 2.
        const int32_t u = v < nv ? v : 0;
        v = u + 1 < nv ? u + 1 : 0;
        const int32_t w = v + 1 < nv ? v + 1 : 0;
        if (!IsEar(u, v, w, nv, working))
            continue;
        result->Add((*working)[u]);
        result->Add((*working)[v]);
        result->Add((*working)[w]);
        // Closes the gap left by the clipped corner v, so position v now holds the corner that
        // followed it.
        std::copy(working->Data() + v + 1, working->Data() + nv, working->Data() + v);
        --nv;
        attempts = 2 * nv;
    }
    // Clipped counter-clockwise; reversed, the triangles turn clockwise. A run stopped early keeps its order.
    int32_t* found = result->m_Items->Data();
    if (complete)
        std::reverse(found, found + result->get_Count());
    auto* triangles = orrery::ArrayOf<int32_t>::New(result->get_Count());
    std::copy(found, found + result->get_Count(), triangles->Data());
    return triangles;
}
}
