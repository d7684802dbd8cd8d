/*
 * Describes areas, boxes, layer sets and margins as small types, most of their arithmetic inline.
 * Rect stores a corner and a size, and Bounds a centre and half sizes, so edges are worked out on
 * each read and edge setters turn their value back into the stored form. Several setters therefore
 * depend on the order of their assignments. RectOffset differs from the rest: it is an object over
 * native memory that needs a Construct call before use and a Finalize at the end.
 */
#pragma once

// FenraEngine.Rect (x, y, width, height; (x, y) the minimum corner),
// FenraEngine.Bounds (centre and half sizes), FenraEngine.LayerMask and
// FenraEngine.RectOffset (integer margins held natively).

#include <cstdint>

#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
// Sizes may be negative. Such an inverse rectangle contains no point until OrderMinMax turns it
// round.
struct Rect
{
    float m_XMin, m_YMin, m_Width, m_Height;

    constexpr Rect() : m_XMin(0.0f), m_YMin(0.0f), m_Width(0.0f), m_Height(0.0f) {}
    constexpr Rect(float x, float y, float width, float height) : m_XMin(x), m_YMin(y), m_Width(width), m_Height(height) {}
    constexpr Rect(Vector2 position, Vector2 size) : m_XMin(position.x), m_YMin(position.y), m_Width(size.x), m_Height(size.y) {}

    static constexpr Rect get_zero() { return {}; }
    // The edges are not sorted: (10, 20, 50, 80) gives a width of 40 and a height of 60, while an
    // xmin above xmax gives a negative width.
    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }

    float get_x() const { return m_XMin; }
    // Moves the whole rectangle and keeps the width, unlike set_xMin, which moves one edge.
    void set_x(float value) { m_XMin = value; }
    float get_y() const { return m_YMin; }
    void set_y(float value) { m_YMin = value; }
    float get_width() const { return m_Width; }
    void set_width(float value) { m_Width = value; }
    float get_height() const { return m_Height; }
    void set_height(float value) { m_Height = value; }
    Vector2 get_position() const { return {m_XMin, m_YMin}; }
    Vector2 get_size() const { return {m_Width, m_Height}; }
    Vector2 get_center() const { return {m_XMin + m_Width * 0.5f, m_YMin + m_Height * 0.5f}; }
    Vector2 get_min() const { return {m_XMin, m_YMin}; }
    Vector2 get_max() const { return {get_xMax(), get_yMax()}; }
    float get_xMin() const { return m_XMin; }
    float get_yMin() const { return m_YMin; }
    float get_xMax() const { return m_Width + m_XMin; }
    float get_yMax() const { return m_Height + m_YMin; }
    // Keep the maximum edge.
    void set_xMin(float value)
    {
        // The width must be set first, because get_xMax still needs the old m_XMin. With x 10 and
        // width 40, setting 20 keeps the edge at 50 and leaves a width of 30; in the other order
        // the width would stay 40 and the edge would slide to 60.
        m_Width = get_xMax() - value;
        m_XMin = value;
    }
    void set_yMin(float value)
    {
        m_Height = get_yMax() - value;
        m_YMin = value;
    }
    // Keeps the minimum edge and changes the width, which turns negative for a value below m_XMin.
    void set_xMax(float value) { m_Width = value - m_XMin; }
    void set_yMax(float value) { m_Height = value - m_YMin; }

    // Minimum edges inside, maximum edges outside.
    bool Contains(Vector2 point) const
    {
        // Half-open ranges let neighbours share an edge without both claiming it: of 0 to 10 and
        // 10 to 20, only the second contains 10. NaN coordinates are never inside.
        return point.x >= m_XMin && point.x < m_XMin + m_Width && point.y >= m_YMin && point.y < m_YMin + m_Height;
    }
    // Tests x and y only; z is ignored.
    bool Contains(Vector3 point) const { return Contains(Vector2(point.x, point.y)); }
    // Touching edges do not overlap.
    bool Overlaps(Rect other) const
    {
        return other.m_XMin + other.m_Width > m_XMin && other.m_XMin < m_XMin + m_Width &&
               other.m_YMin + other.m_Height > m_YMin && other.m_YMin < m_YMin + m_Height;
    }
    bool Overlaps(Rect other, bool allowInverse) const
    {
        if (!allowInverse)
            return Overlaps(other);
        // Both rectangles are put in order first, since the plain test expects sizes that are not
        // negative.
        return OrderMinMax(*this).Overlaps(OrderMinMax(other));
    }
    // Turns negative sizes positive while covering the same area. It works on its own copy, so the
    // caller's rectangle stays as it was.
    static Rect OrderMinMax(Rect rect)
    {
        if (rect.m_XMin > rect.m_XMin + rect.m_Width)
        {
            // Holds the far edge, which is the smaller one in this branch. For x 10 and width -4
            // it is 6, so the width becomes 10 - 6 = 4 and x becomes 6. m_XMin is overwritten last
            // because the new width is taken from its old value.
            const float max = rect.m_XMin + rect.m_Width;
            rect.m_Width = rect.m_XMin - max;
            rect.m_XMin = max;
        }
        if (rect.m_YMin > rect.m_YMin + rect.m_Height)
        {
            const float max = rect.m_YMin + rect.m_Height;
            rect.m_Height = rect.m_YMin - max;
            rect.m_YMin = max;
        }
        return rect;
    }

    int32_t GetHashCode() const
    {
        return FloatHashBits(m_XMin) ^ (FloatHashBits(m_Width) << 2) ^ (FloatHashBits(m_YMin) >> 2) ^
               (FloatHashBits(m_Height) >> 1);
    }
    bool Equals(orrery::Object* other) const;
    orrery::String* ToString() const;
};
static_assert(sizeof(Rect) == 16);

// Exact (NaN never equal).
inline bool operator==(Rect a, Rect b)
{
    return a.m_XMin == b.m_XMin && a.m_Width == b.m_Width && a.m_YMin == b.m_YMin && a.m_Height == b.m_Height;
}
inline bool operator!=(Rect a, Rect b) { return !(a == b); }

struct Bounds
{
    Vector3 m_Center, m_Extents;

    constexpr Bounds() = default;
    // Takes the full size and stores half: a size of (2, 4, 6) gives extents of (1, 2, 3).
    Bounds(Vector3 center, Vector3 size) : m_Center(center), m_Extents(size * 0.5f) {}

    Vector3 get_center() const { return m_Center; }
    void set_center(Vector3 value) { m_Center = value; }
    Vector3 get_extents() const { return m_Extents; }
    void set_extents(Vector3 value) { m_Extents = value; }
    Vector3 get_size() const { return m_Extents * 2.0f; }
    void set_size(Vector3 value) { m_Extents = value * 0.5f; }
    Vector3 get_min() const { return m_Center - m_Extents; }
    Vector3 get_max() const { return m_Center + m_Extents; }
    // get_max is evaluated before SetMinMax writes anything, so the opposite corner stays in
    // place.
    void set_min(Vector3 value) { SetMinMax(value, get_max()); }
    void set_max(Vector3 value) { SetMinMax(get_min(), value); }
    void SetMinMax(Vector3 min, Vector3 max)
    {
        // The extents come first because the centre is built from them: min 2 and max 10 give an
        // extent of 4 and a centre of 6. A min above max is not swapped and gives a negative
        // extent.
        m_Extents = (max - min) * 0.5f;
        m_Center = min + m_Extents;
    }
    // Grows the box just enough to reach the point and never shrinks it. A zero-sized box at the
    // origin keeps the origin: adding (4, 0, 0) gives a centre of 2 and an extent of 2 along x.
    void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point)); }
    void Encapsulate(Bounds bounds)
    {
        // Two opposite corners are enough to cover the whole of the other box.
        Encapsulate(bounds.m_Center - bounds.m_Extents);
        Encapsulate(bounds.m_Center + bounds.m_Extents);
    }
    // The amount is added to the full size, so an amount of 2 moves each face out by 1.
    void Expand(Vector3 amount) { m_Extents = m_Extents + amount * 0.5f; }
    // Touching boxes intersect.
    bool Intersects(Bounds other) const
    {
        const Vector3 min = get_min(), max = get_max(), otherMin = other.get_min(), otherMax = other.get_max();
        // The boxes meet only if their ranges meet on all three axes; a gap on one axis is enough
        // to part them.
        return min.x <= otherMax.x && max.x >= otherMin.x && min.y <= otherMax.y && max.y >= otherMin.y &&
               min.z <= otherMax.z && max.z >= otherMin.z;
    }
    // Internal call; faces count as inside.
    bool Contains(Vector3 point) const;

    int32_t GetHashCode() const { return m_Center.GetHashCode() ^ (m_Extents.GetHashCode() << 2); }
    bool Equals(orrery::Object* other) const;
    orrery::String* ToString() const;
};
// Contains passes a pointer to a whole Bounds to native code, so the layout must stay six floats
// without padding.
static_assert(sizeof(Bounds) == 24);

// Approximate, as the vectors compare.
inline bool operator==(Bounds a, Bounds b) { return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents; }
inline bool operator!=(Bounds a, Bounds b) { return !(a == b); }

// Bit n stands for layer n, so a mask of 257 selects layers 0 and 8. The conversions are implicit
// both ways, which lets a mask and a plain integer stand in for each other.
struct LayerMask
{
    int32_t m_Mask;

    constexpr LayerMask() : m_Mask(0) {}
    constexpr LayerMask(int32_t mask) : m_Mask(mask) {}
    constexpr operator int32_t() const { return m_Mask; }

    // -1 when no layer has the name (internal call).
    static int32_t NameToLayer(orrery::String* layerName);
    // ArgumentNullException for a null array; names of no layer are skipped.
    static int32_t GetMask(orrery::ArrayOf<orrery::String*>* layerNames);
};
static_assert(sizeof(LayerMask) == 4);

// The margins are native: owned from the constructor to the finalizer, or
// borrowed from a source object, which then keeps them.
class RectOffset : public orrery::Object
{
public:
    // Zeroed margins.
    void Construct();
    // Sets up native margins as the plain form does, then writes the four values through the
    // setters.
    void Construct(int32_t left, int32_t right, int32_t top, int32_t bottom);
    // Over the source object's margins: nothing is allocated or freed.
    void Construct(orrery::Object* sourceStyle, void* source);
    void Finalize() override;

    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    int32_t get_horizontal();
    int32_t get_vertical();
    orrery::String* ToString() override;

    void* m_Ptr;
    // Decides ownership: when it is not null, m_Ptr belongs to that object and Finalize leaves the
    // margins alone.
    orrery::Object* m_SourceStyle;
};
}
