/*
 * Advances a position between 0 and 1 each frame and turns it into a property value.
 * Tweener::Update waits out the delay, steps m_Factor, applies the style and calls Sample, which
 * clamps, eases and hands the result to the subclass's OnSample. Each Begin finds or adds the
 * component through Prepare, reads the current value into from, sets to, and then calls Restart.
 * That order matters, since a run of zero length samples the target inside Restart.
 */
#include "Kits/UIKit/Tweens.h"

#include <cmath>

#include "Kits/UIKit/Clock.h"
#include "Kits/UIKit/Element.h"
#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"

namespace FenraUI
{
using FenraEngine::Color;
using FenraEngine::Vector3;

namespace
{
// Each curve maps 0 to 0 and 1 to 1. At t = 0.5 EaseIn gives about 0.29, EaseOut about 0.71,
// EaseInOut and linear 0.5. A method number outside the enum is linear.
float Ease(int32_t method, float t)
{
    constexpr float kPi = 3.14159265f;
    switch (static_cast<TweenMethod>(method))
    {
        case TweenMethod::EaseIn: return 1.0f - std::sin(0.5f * kPi * (1.0f - t));
        case TweenMethod::EaseOut: return std::sin(0.5f * kPi * t);
        case TweenMethod::EaseInOut: return 0.5f - 0.5f * std::cos(kPi * t);
        default: return t;
    }
}

Vector3 LerpVector(Vector3 a, Vector3 b, float t)
{
    return a + (b - a) * t;
}

Tweener::Statics& TweenStatics()
{
    return *static_cast<Tweener::Statics*>(orrery_api_class_static_data(orrery::ClassOf<Tweener>()));
}
}

void Tweener::Construct()
{
    duration = 1.0f;
    ignoreTimeScale = true;
    m_Direction = 1.0f;
}

void Tweener::Update()
{
    const float dt = ignoreTimeScale ? Clock::get_deltaTime() : FenraEngine::Time::get_deltaTime();
    // The frame in which the wait reaches the delay falls through and already takes its step.
    if (m_Waited < delay)
    {
        m_Waited += dt;
        if (m_Waited < delay)
            return;
    }
    // A duration of zero or less covers the whole run in one step instead of dividing by it.
    const float step = duration > 0.0f ? dt / duration : 1.0f;
    m_Factor += step * m_Direction;
    // Looping keeps the part past the end, so 1.25 goes on from 0.25 and the pace stays even.
    if (style == static_cast<int32_t>(TweenStyle::Loop) && m_Factor > 1.0f)
        m_Factor -= std::floor(m_Factor);
    else if (style == static_cast<int32_t>(TweenStyle::PingPong) && (m_Factor > 1.0f || m_Factor < 0.0f))
    {
        // An overshoot is mirrored back into the range and the direction turns: 1.2 becomes 0.8,
        // and -0.2 becomes 0.2.
        m_Factor = m_Factor > 1.0f ? 2.0f - m_Factor : -m_Factor;
        m_Direction = -m_Direction;
    }
    const bool finished = style == static_cast<int32_t>(TweenStyle::Once) &&
                          (m_Direction > 0.0f ? m_Factor >= 1.0f : m_Factor <= 0.0f);
    // Sample clamps m_Factor, so a finished run lands exactly on 1, or on 0 in reverse.
    Sample(m_Factor, finished);
    if (!finished)
        return;
    // Disabling comes before the callbacks, so one that calls Play or a Begin leaves the tween
    // enabled.
    set_enabled(false);
    Statics& statics = TweenStatics();
    EventCallbacks::ExecuteAs(statics.s_Current, this, onFinished);
}

void Tweener::Sample(float factor, bool finished)
{
    m_Factor = FenraEngine::Mathf::Clamp01(factor);
    OnSample(Ease(method, m_Factor), finished);
}

void Tweener::Play(bool forward)
{
    m_Direction = forward ? 1.0f : -1.0f;
    set_enabled(true);
}

void Tweener::ResetToBeginning()
{
    m_Waited = 0.0f;
    // The beginning depends on the direction: a reversed tween starts from 1. The enabled state is
    // left as it is.
    m_Factor = m_Direction < 0.0f ? 1.0f : 0.0f;
    Sample(m_Factor, false);
}

Tweener* Tweener::get_current()
{
    return TweenStatics().s_Current;
}

void Tweener::Restart(float runDuration)
{
    duration = runDuration;
    m_Factor = 0.0f;
    m_Waited = 0.0f;
    m_Direction = 1.0f;
    style = static_cast<int32_t>(TweenStyle::Once);
    if (runDuration <= 0.0f)
    {
        // The target is applied here at once. The finished callbacks run from Update alone, so
        // they don't run for such a tween.
        Sample(1.0f, true);
        set_enabled(false);
        return;
    }
    set_enabled(true);
}

template<class T>
T* Tweener::Prepare(FenraEngine::GameObject* gameObject, float runDuration)
{
    // An existing tween of the type is reused, so a second Begin redirects the running one instead
    // of adding a rival that writes the same property.
    T* tween = orrery::NullCheck(gameObject)->GetComponent<T>();
    if (tween == nullptr)
        tween = gameObject->AddComponent<T>();
    tween->duration = runDuration;
    return tween;
}

void AlphaTween::Construct()
{
    Tweener::Construct();
    from = to = 1.0f;
}

float AlphaTween::get_value()
{
    Element* element = GetComponent<Element>();
    return element != nullptr ? element->get_alpha() : 1.0f;
}

void AlphaTween::set_value(float alpha)
{
    if (Element* element = GetComponent<Element>())
        element->set_alpha(alpha);
}

void AlphaTween::OnSample(float eased, bool finished)
{
    (void)finished;
    set_value(FenraEngine::Mathf::LerpUnclamped(from, to, eased));
}

AlphaTween* AlphaTween::Begin(FenraEngine::GameObject* gameObject, float duration, float alpha)
{
    AlphaTween* tween = Prepare<AlphaTween>(gameObject, duration);
    // Reading the shown value lets a Begin in the middle of a run carry on from there without a
    // jump.
    tween->from = tween->get_value();
    tween->to = alpha;
    tween->Restart(duration);
    return tween;
}

void ColorTween::Construct()
{
    Tweener::Construct();
    from = to = Color(1.0f, 1.0f, 1.0f, 1.0f);
}

Color ColorTween::get_value()
{
    Widget* widget = GetComponent<Widget>();
    return widget != nullptr ? widget->get_color() : Color(1.0f, 1.0f, 1.0f, 1.0f);
}

void ColorTween::set_value(Color color)
{
    if (Widget* widget = GetComponent<Widget>())
        widget->set_color(color);
}

void ColorTween::OnSample(float eased, bool finished)
{
    (void)finished;
    set_value(Color(from.r + (to.r - from.r) * eased, from.g + (to.g - from.g) * eased,
                    from.b + (to.b - from.b) * eased, from.a + (to.a - from.a) * eased));
}

ColorTween* ColorTween::Begin(FenraEngine::GameObject* gameObject, float duration, Color color)
{
    ColorTween* tween = Prepare<ColorTween>(gameObject, duration);
    tween->from = tween->get_value();
    tween->to = color;
    tween->Restart(duration);
    return tween;
}

void PositionTween::OnSample(float eased, bool finished)
{
    (void)finished;
    get_transform()->set_localPosition(LerpVector(from, to, eased));
}

PositionTween* PositionTween::Begin(FenraEngine::GameObject* gameObject, float duration, Vector3 position)
{
    PositionTween* tween = Prepare<PositionTween>(gameObject, duration);
    tween->from = gameObject->get_transform()->get_localPosition();
    tween->to = position;
    tween->Restart(duration);
    return tween;
}

void ScaleTween::Construct()
{
    Tweener::Construct();
    from = to = Vector3(1.0f, 1.0f, 1.0f);
}

void ScaleTween::OnSample(float eased, bool finished)
{
    (void)finished;
    get_transform()->set_localScale(LerpVector(from, to, eased));
}

ScaleTween* ScaleTween::Begin(FenraEngine::GameObject* gameObject, float duration, Vector3 scale)
{
    ScaleTween* tween = Prepare<ScaleTween>(gameObject, duration);
    tween->from = gameObject->get_transform()->get_localScale();
    tween->to = scale;
    tween->Restart(duration);
    return tween;
}
}
