/*
 * Keeps a widget's colour, size, pivot and anchors, and turns them into a rectangle and quads for
 * the panel it belongs to. Setters that alter the look compare first, then go through MarkChanged,
 * which flags the geometry and notifies the panel if there is one; UpdateGeometry later consumes
 * that flag and refills the buffer. Placement rests on LocalRectangle, which lays the size out
 * around the pivot at the transform's origin, so corners, sides and anchoring agree. Enabling,
 * disabling and reparenting keep the link to the nearest panel current.
 */
#include "Kits/UIKit/Widget.h"

#include <algorithm>
#include <cmath>

#include "Kits/UIKit/Panel.h"
#include "Runtime/Export/Core/GameObject.h"

namespace FenraUI
{
using FenraEngine::Color;
using FenraEngine::Color32;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using FenraEngine::Vector4;

namespace
{
// Both tables are indexed by the pivot number, row by row from the top with y pointing up: 0 is
// (0, 1), top left, and 8 is (1, 0), bottom right.
constexpr float kPivotX[9] = {0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f};
constexpr float kPivotY[9] = {1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f};

uint8_t ToByte(float value)
{
    // Clamping comes first so that the narrowing cast can't wrap; 0.5 gives 127.5, which rounds to
    // 128.
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Numbers outside 0 to 8 fall back to the centre, which keeps the table lookups in bounds.
int32_t ValidPivot(int32_t pivot)
{
    return pivot >= 0 && pivot < 9 ? pivot : static_cast<int32_t>(Pivot::Center);
}
}

void Widget::Construct()
{
    color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    pivot = static_cast<int32_t>(Pivot::Center);
    width = 100;
    height = 100;
}

void Widget::MarkChanged()
{
    m_Changed = true;
    if (m_Panel != nullptr)
        m_Panel->SetChanged();
}

void Widget::set_color(Color value)
{
    if (value == color)
        return;
    color = value;
    MarkChanged();
}

void Widget::set_alpha(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == color.a)
        return;
    color.a = value;
    MarkChanged();
}

float Widget::get_finalAlpha()
{
    return m_Panel != nullptr ? color.a * m_Panel->get_finalAlpha() : color.a;
}

void Widget::set_width(int32_t value)
{
    SetDimensions(value, height);
}

void Widget::set_height(int32_t value)
{
    SetDimensions(width, value);
}

// Negative sizes become 0. With keepAspectFromWidth and a positive ratio the passed height is
// ignored: width 200 at ratio 2 gives height 100, so set_height(50) then changes nothing.
void Widget::SetDimensions(int32_t w, int32_t h)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (keepAspectFromWidth && aspectRatio > 0.0f)
        h = static_cast<int32_t>(std::lround(static_cast<float>(w) / aspectRatio));
    if (w == width && h == height)
        return;
    width = w;
    height = h;
    MarkChanged();
}

void Widget::set_depth(int32_t value)
{
    if (value == depth)
        return;
    // Depth doesn't affect the widget's own quads, so only the panel is told and the geometry
    // isn't refilled.
    depth = value;
    if (m_Panel != nullptr)
        m_Panel->SetChanged();
}

Vector2 PivotPoint(int32_t pivot)
{
    const int32_t index = ValidPivot(pivot);
    return Vector2(kPivotX[index], kPivotY[index]);
}

Vector2 Widget::get_pivotOffset()
{
    return PivotPoint(pivot);
}

// Changes the pivot without touching the transform, so the rectangle shifts around it; set_pivot
// adds the compensating move.
void Widget::set_rawPivot(int32_t value)
{
    if (value == pivot)
        return;
    pivot = ValidPivot(value);
    MarkChanged();
}

void Widget::set_pivot(int32_t value)
{
    if (value == pivot)
        return;
    // The corner that stays put, before and after.
    const Vector3 before = get_worldCorners()->Data()[0];
    set_rawPivot(value);
    const Vector3 after = get_worldCorners()->Data()[0];
    FenraEngine::Transform* transform = get_transform();
    // Going from centre to bottom left on an unrotated, unscaled 100 by 100 widget moves the
    // corner by (50, 50), so the transform moves by (-50, -50).
    transform->set_position(transform->get_position() + (before - after));
}

Rectangle Widget::LocalRectangle()
{
    const Vector2 offset = get_pivotOffset();
    const float x0 = -offset.x * static_cast<float>(width);
    const float y0 = -offset.y * static_cast<float>(height);
    return Rectangle{x0, y0, x0 + static_cast<float>(width), y0 + static_cast<float>(height)};
}

// The order is bottom left, top left, top right, bottom right; set_pivot and GetSides index by it.
// Each call builds a new array, which lets callers transform the corners in place.
orrery::ArrayOf<Vector3>* Widget::get_localCorners()
{
    const Rectangle r = LocalRectangle();
    auto* corners = orrery::ArrayOf<Vector3>::New(4);
    corners->Data()[0] = Vector3(r.x0, r.y0, 0.0f);
    corners->Data()[1] = Vector3(r.x0, r.y1, 0.0f);
    corners->Data()[2] = Vector3(r.x1, r.y1, 0.0f);
    corners->Data()[3] = Vector3(r.x1, r.y0, 0.0f);
    return corners;
}

orrery::ArrayOf<Vector3>* Widget::get_worldCorners()
{
    orrery::ArrayOf<Vector3>* corners = get_localCorners();
    FenraEngine::Transform* transform = get_transform();
    for (Vector3& corner : *corners)
        corner = transform->TransformPoint(corner);
    return corners;
}

Vector2 Widget::get_localSize()
{
    return Vector2(static_cast<float>(width), static_cast<float>(height));
}

Vector4 Widget::get_drawingDimensions()
{
    const Rectangle r = LocalRectangle();
    return Vector4(r.x0, r.y0, r.x1, r.y1);
}

Sides Widget::GetSides(FenraEngine::Transform* relativeTo)
{
    orrery::ArrayOf<Vector3>* corners = get_worldCorners();
    if (relativeTo != nullptr)
        for (Vector3& corner : *corners)
            corner = relativeTo->InverseTransformPoint(corner);
    const Vector3* c = corners->Data();
    // Each side is the mean of its two corners, so a rotated widget yields the midpoints of its
    // edges. A null relativeTo leaves them in world space.
    return Sides{(c[0].x + c[1].x) * 0.5f, (c[0].y + c[3].y) * 0.5f, (c[2].x + c[3].x) * 0.5f, (c[1].y + c[2].y) * 0.5f};
}

void Widget::MoveRect(float x, float y)
{
    FenraEngine::Transform* transform = get_transform();
    transform->set_localPosition(transform->get_localPosition() + Vector3(x, y, 0.0f));
    // The anchor offsets follow the move, otherwise the next UpdateAnchors would pull the
    // rectangle back. They are whole numbers, so they take the rounded distance.
    const int32_t dx = static_cast<int32_t>(std::lround(x));
    const int32_t dy = static_cast<int32_t>(std::lround(y));
    leftAnchor.absolute += dx;
    rightAnchor.absolute += dx;
    bottomAnchor.absolute += dy;
    topAnchor.absolute += dy;
}

void Widget::UpdateAnchors()
{
    if (!get_isAnchored())
        return;
    // The rectangle in the parent's space, its anchored sides replaced.
    FenraEngine::Transform* transform = get_transform();
    const Vector3 position = transform->get_localPosition();
    const Rectangle local = LocalRectangle();
    float x0 = position.x + local.x0, x1 = position.x + local.x1;
    float y0 = position.y + local.y0, y1 = position.y + local.y1;
    auto place = [](const AnchorPoint& anchor, float from, float to) {
        // Between sides 0 and 400, relative 0.5 with absolute 10 gives 210.
        return from + (to - from) * anchor.relative + static_cast<float>(anchor.absolute);
    };
    // Anchors on one target share its sides: nothing moves until the rectangle is placed below.
    Sides sides{};
    FenraEngine::Transform* sidesTarget = nullptr;
    bool sidesKnown = false, hasSides = false;
    auto targetSides = [&](const AnchorPoint& anchor) {
        // The sidesKnown flag is needed because a null target would otherwise match the initial
        // sidesTarget. A failed lookup is remembered too, and a side whose lookup fails keeps its
        // current place.
        if (!sidesKnown || anchor.target != sidesTarget)
        {
            hasSides = TargetSides(anchor, sides);
            sidesTarget = anchor.target;
            sidesKnown = true;
        }
        return hasSides;
    };
    if (targetSides(leftAnchor))
        x0 = place(leftAnchor, sides.left, sides.right);
    if (targetSides(rightAnchor))
        x1 = place(rightAnchor, sides.left, sides.right);
    if (targetSides(bottomAnchor))
        y0 = place(bottomAnchor, sides.bottom, sides.top);
    if (targetSides(topAnchor))
        y1 = place(topAnchor, sides.bottom, sides.top);
    // Sides that have crossed give a size of 0 rather than a negative one.
    const int32_t w = std::max(0, static_cast<int32_t>(std::lround(x1 - x0)));
    const int32_t h = std::max(0, static_cast<int32_t>(std::lround(y1 - y0)));
    SetDimensions(w, h);
    const Vector2 offset = get_pivotOffset();
    // Converts the lower left corner back to a pivot position: x0 of 10, width 100 and offset 0.5
    // give x 60. Depth along z is kept.
    const Vector3 placed(x0 + offset.x * static_cast<float>(w), y0 + offset.y * static_cast<float>(h), position.z);
    if (placed != position)
        transform->set_localPosition(placed);
}

Color32 Widget::DrawnColor()
{
    return Color32(ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(get_finalAlpha()));
}

// The tint replaces the widget's red, green and blue, but its alpha is multiplied by the final
// alpha, so fading the widget or panel still applies.
Color32 Widget::DrawnColor(Color tint)
{
    const float alpha = tint.a * get_finalAlpha();
    return Color32(ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), ToByte(alpha));
}

bool Widget::UpdateGeometry()
{
    if (!m_Changed)
        return false;
    // Cleared before OnFill, so a change made while filling stays flagged for the next call.
    m_Changed = false;
    if (m_Geometry == nullptr)
        m_Geometry = QuadBuffer::New();
    m_Geometry->Clear();
    // Without a material the buffer stays empty, yet the result is still true because the old
    // quads are gone.
    if (get_material() != nullptr)
        OnFill(m_Geometry);
    return true;
}

FenraEngine::Transform* Widget::GetCachedTransform()
{
    if (m_Transform == nullptr)
        m_Transform = get_transform();
    return m_Transform;
}

void Widget::OnEnable()
{
    m_Changed = true;
    Panel* panel = get_gameObject()->GetComponentInParent<Panel>();
    if (FenraEngine::Object::op_Implicit(panel))
        panel->AddWidget(this);
}

void Widget::OnTransformParentChanged()
{
    m_Placed = false;
    // An inactive widget is skipped here; OnEnable looks up the panel when it becomes active.
    if (!get_isActiveAndEnabled())
        return;
    Panel* panel = get_gameObject()->GetComponentInParent<Panel>();
    if (FenraEngine::Object::op_Implicit(panel))
        panel->AddWidget(this);
    else if (m_Panel != nullptr)
    {
        m_Panel->RemoveWidget(this);
        m_Panel = nullptr;
    }
}

void Widget::OnDisable()
{
    if (m_Panel != nullptr)
        m_Panel->RemoveWidget(this);
    // With the link cleared, later setters only raise the widget's own flag.
    m_Panel = nullptr;
}
}
