/*
 * Builds and edits a polygon's paths in place. The resize methods first make empty paths under the
 * polygon's own label, and points are then copied in through SetPath or pushed straight into path
 * 0. Both generators throw the old paths away before they start, whereas SetUnitSquare adds to
 * what path 0 holds. Points taken from a sprite are copied, so moving them by the offset leaves
 * the sprite's shape as it was.
 */
#include "Runtime/2D/Geometry/Polygon2D.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"

void Polygon2D::ResizeWithFillPath(size_t count, const Polygon2DPath& fill, bool exact)
{
    // Shrinking or keeping the size makes no new path, so fill need not be copied under the
    // polygon's label.
    if (count <= m_Paths.size())
    {
        m_Paths.resize_fill(count, fill, exact);
        return;
    }
    // Copies of fill carry the polygon's label, whatever fill's own.
    Polygon2DPath labelled(m_label);
    labelled.assign(fill.begin(), fill.end());
    m_Paths.resize_fill(count, labelled, exact);
}

void Polygon2D::ResizeWithEmptyPaths(size_t count, bool exact)
{
    m_Paths.resize_fill(count, Polygon2DPath(m_label), exact);
}

void Polygon2D::SetPath(int index, const Vector2f* points, size_t count)
{
    if (index == 0 && m_Paths.empty())
        ResizeWithEmptyPaths(1);
    if (index < 0 || static_cast<size_t>(index) >= m_Paths.size())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    // The copy is complete before the old path is touched, so points may lie inside the path being
    // replaced. After the swap the old points are freed with the local.
    Polygon2DPath path(m_label);
    path.assign(points, points + count);
    m_Paths[index].swap(path);
}

size_t Polygon2D::GetTotalPointCount() const
{
    size_t total = 0;
    for (const Polygon2DPath& path : m_Paths)
        total += path.size();
    return total;
}

void Polygon2D::GenerateRegularPolygon(int sides, const Vector2f& scale, const Vector2f& centre)
{
    Clear();
    ResizeWithEmptyPaths(1);
    if (sides <= 0)
        return;
    Polygon2DPath& path = m_Paths[0];
    path.reserve(static_cast<size_t>(sides));
    // A full turn split evenly: 4 sides with scale (1, 1) about (0, 0) give (0, 1), (-1, 0), (0,
    // -1), (1, 0), up to rounding.
    const float step = 6.2831855f / static_cast<float>(sides);
    float angle = 0.0f;
    for (int i = 0; i < sides; ++i)
    {
        path.push_back(Vector2f(centre.x - scale.x * std::sin(angle), centre.y + scale.y * std::cos(angle)));
        angle += step;
    }
}

void Polygon2D::SetUnitSquare()
{
    ResizeWithEmptyPaths(1);
    Polygon2DPath& path = m_Paths[0];
    path.reserve(path.size() + 4);
    path.push_back(Vector2f(-1.0f, -1.0f));
    path.push_back(Vector2f(1.0f, -1.0f));
    path.push_back(Vector2f(1.0f, 1.0f));
    path.push_back(Vector2f(-1.0f, 1.0f));
}

namespace
{
// Infinity and not-a-number have every exponent bit set.
bool HasAllExponentBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) == 0x7F800000u;
}
}

void Polygon2D::SanitizePoints()
{
    for (Polygon2DPath& path : m_Paths)
    {
        for (Vector2f& point : path)
        {
            if (HasAllExponentBits(point.x) || HasAllExponentBits(point.y))
                point = Vector2f(0.0f, 0.0f);
        }
    }
}

void Polygon2D::GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, int alphaTolerance, bool detectHoles,
                                   float detail)
{
    Clear();
    if (sprite.GetPhysicsShape().empty())
    {
        Polygon2DPathList outline(kMemTempAlloc);
        sprite.GenerateOutlinePaths(alphaTolerance, detectHoles ? 1 : 0, outline, 0, detail);
        // SetPath refuses an index past the end, so the paths must exist before the loop fills
        // them.
        ResizeWithEmptyPaths(outline.size());
        for (size_t i = 0; i < outline.size(); ++i)
            SetPath(int(i), outline[i]);
    }
    else
    {
        const Polygon2DPathList& shape = sprite.GetPhysicsShape();
        ResizeWithEmptyPaths(shape.size());
        for (size_t i = 0; i < shape.size(); ++i)
            SetPath(int(i), shape[i]);
    }
    if (offset.x == 0.0f && offset.y == 0.0f)
        return;
    for (Polygon2DPath& path : m_Paths)
        for (Vector2f& point : path)
            point = point + offset;
}
