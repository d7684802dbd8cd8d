/*
 * Turns a value between 0 and 1 into a foreground widget's size, fill or position, and turns
 * pointer input back into a value. Input handlers go through set_value, which redraws by way of
 * ForceUpdate, Measure and the virtual Show before it runs the callbacks. The geometry rests on
 * the size and position that Measure took once, since drawing changes the widget itself.
 */
#include "Kits/UIKit/Bars.h"

#include <cmath>

#include "Kits/UIKit/AtlasSprite.h"
#include "Kits/UIKit/EventCamera.h"
#include "Platform/Orrery/Metadata.h"
#include "Runtime/Export/Core/Mathf.h"

namespace FenraUI
{
using FenraEngine::Mathf;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

void ProgressBar::Start()
{
    ForceUpdate();
}

void ProgressBar::Measure()
{
    // Show resizes the foreground, so a second measurement would take the shortened bar for the
    // full length. Without a foreground the flag stays false, and a later call can still measure.
    if (m_Measured || foreground == nullptr)
        return;
    m_Measured = true;
    m_FullSize = Vector2(static_cast<float>(foreground->get_width()), static_cast<float>(foreground->get_height()));
    m_StartPosition = foreground->get_transform()->get_localPosition();
}

float ProgressBar::get_value()
{
    const float value = Mathf::Clamp01(rawValue);
    // With 5 steps, 0.3 becomes round(1.2) / 4 = 0.25. A count of 1 must stay out of this branch,
    // as it would divide by zero.
    if (numberOfSteps > 1)
        return std::round(value * (numberOfSteps - 1)) / (numberOfSteps - 1);
    return value;
}

void ProgressBar::set_value(float value)
{
    const float before = get_value();
    rawValue = Mathf::Clamp01(value);
    // Snapped values are compared, so with 5 steps a move from 0.3 to 0.35 stores the new raw
    // value but neither redraws nor notifies.
    if (get_value() == before)
        return;
    ForceUpdate();
    Statics& statics = *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<ProgressBar>()));
    EventCallbacks::ExecuteAs(statics.s_Current, this, onChange);
}

ProgressBar* ProgressBar::get_current()
{
    return static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<ProgressBar>()))->s_Current;
}

void ProgressBar::ForceUpdate()
{
    Measure();
    if (foreground != nullptr)
        Show(get_value());
}

void ProgressBar::Show(float value)
{
    AtlasSprite* sprite = orrery::ClassDerivesFrom(foreground->GetClass(), orrery::ClassOf<AtlasSprite>(), false)
                              ? static_cast<AtlasSprite*>(foreground)
                              : nullptr;
    if (sprite != nullptr && sprite->get_type() == static_cast<int32_t>(SpriteType::Filled))
    {
        sprite->set_fillAmount(value);
        sprite->set_invert(IsReversed());
    }
    else if (IsHorizontal())
        foreground->set_width(static_cast<int32_t>(std::lround(m_FullSize.x * value)));
    else
        foreground->set_height(static_cast<int32_t>(std::lround(m_FullSize.y * value)));
    if (thumb != nullptr)
    {
        // The value's edge on the full rectangle, in the foreground's space.
        const Vector2 pivot = PivotPoint(foreground->get_pivot());
        const float along = IsReversed() ? 1.0f - value : value;
        // With a width of 200, pivot x 0 and value 0.25, the edge lies at local x 50.
        const Vector3 local = IsHorizontal() ? Vector3((along - pivot.x) * m_FullSize.x, (0.5f - pivot.y) * m_FullSize.y, 0.0f)
                                             : Vector3((0.5f - pivot.x) * m_FullSize.x, (along - pivot.y) * m_FullSize.y, 0.0f);
        thumb->set_position(foreground->get_transform()->TransformPoint(local));
    }
}

float ProgressBar::ValueAt(Vector2 screenPoint)
{
    Measure();
    EventCamera* handler = EventCamera::get_eventHandler();
    if (foreground == nullptr || handler == nullptr || handler->get_cachedCamera() == nullptr)
        return get_value();
    const Vector3 world = handler->get_cachedCamera()->ScreenToWorldPoint(Vector3(screenPoint.x, screenPoint.y, 0.0f));
    const Vector3 local = foreground->get_transform()->InverseTransformPoint(world);
    const Vector2 pivot = PivotPoint(foreground->get_pivot());
    // Reverses the thumb's mapping: local x 50 on a width of 200 with pivot 0.5 gives 0.75.
    // Dividing by the full size keeps the scale constant while the foreground shrinks.
    const float along = IsHorizontal() ? (m_FullSize.x > 0.0f ? local.x / m_FullSize.x + pivot.x : 0.0f)
                                       : (m_FullSize.y > 0.0f ? local.y / m_FullSize.y + pivot.y : 0.0f);
    return Mathf::Clamp01(IsReversed() ? 1.0f - along : along);
}

void Slider::OnPress(bool pressed)
{
    if (pressed && get_enabled())
        set_value(ValueAt(EventCamera::get_lastTouchPosition()));
}

void Slider::OnDrag(Vector2 delta)
{
    (void)delta;
    if (get_enabled())
        set_value(ValueAt(EventCamera::get_lastTouchPosition()));
}

void Slider::OnPan(Vector2 delta)
{
    if (!get_enabled())
        return;
    const float step = IsHorizontal() ? delta.x : delta.y;
    set_value(get_value() + (IsReversed() ? -step : step));
}

void ScrollBar::Construct()
{
    barSize = 1.0f;
}

void ScrollBar::set_barSize(float value)
{
    barSize = Mathf::Clamp01(value);
    ForceUpdate();
}

void ScrollBar::Show(float value)
{
    // The bar keeps its start side at value 0 and its far side at value 1.
    const float along = IsReversed() ? 1.0f - value : value;
    FenraEngine::Transform* transform = foreground->get_transform();
    const Vector2 pivot = PivotPoint(foreground->get_pivot());
    if (IsHorizontal())
    {
        const float size = m_FullSize.x * barSize;
        foreground->set_width(static_cast<int32_t>(std::lround(size)));
        // The start position is where the pivot lies at full length, so the offset leads to the
        // shorter bar's near edge and from there to its pivot. For length 200, size 50 and pivot
        // 0.5 it runs from -75 at value 0 to 75 at value 1.
        const float x = (m_FullSize.x - size) * along - pivot.x * m_FullSize.x + pivot.x * size;
        transform->set_localPosition(m_StartPosition + Vector3(x, 0.0f, 0.0f));
    }
    else
    {
        const float size = m_FullSize.y * barSize;
        foreground->set_height(static_cast<int32_t>(std::lround(size)));
        const float y = (m_FullSize.y - size) * along - pivot.y * m_FullSize.y + pivot.y * size;
        transform->set_localPosition(m_StartPosition + Vector3(0.0f, y, 0.0f));
    }
}

void ScrollBar::OnDrag(Vector2 delta)
{
    Measure();
    const float free = (IsHorizontal() ? m_FullSize.x : m_FullSize.y) * (1.0f - barSize);
    // The bar can travel this far: length 200 and barSize 0.25 leave 150, so a drag of 15 adds
    // 0.1. At barSize 1 there is nothing to divide by.
    if (free <= 0.0f)
        return;
    float step = (IsHorizontal() ? delta.x : delta.y) / free;
    if (IsReversed())
        step = -step;
    set_value(get_value() + step);
}
}
