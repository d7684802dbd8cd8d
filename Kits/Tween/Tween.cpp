/*
 * Holds the parts of a tween that do not run on the common path of a frame, next to its setters.
 * The inline Step calls StartAfterDelay until the tween has started, then ApplyToTransform for
 * targets other than a plain value, and FinishPlay once the played fraction reaches 1. FinishPlay
 * either sets up the next play or ends the tween and calls Complete. The paths share m_Ended: once
 * it is set, no later step does anything.
 */
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Kits/Tween/Easing.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Transform.h"

namespace FenraTween
{
namespace
{
// Not clamped, because an eased fraction may leave the range 0 to 1, and the overshoot is meant to
// show.
FenraEngine::Vector3 LerpUnclamped(FenraEngine::Vector3 a, FenraEngine::Vector3 b, float t)
{
    return a + (b - a) * t;
}
}

void Tween::Start(int32_t id, TweenTarget target, FenraEngine::GameObject* gameObject, float duration)
{
    m_Id = id;
    m_Target = target;
    m_GameObject = gameObject;
    m_Duration = duration;
    // Zero stands for no duration, negative ones included; PlayedFraction then returns 1 without a
    // division.
    m_InverseDuration = duration > 0.0f ? 1.0f / duration : 0.0f;
    m_PlaysLeft = 1;
    // Value tweens leave the transform unset and must never reach code that uses it.
    if (target != TweenTarget::Value)
        m_Transform = gameObject->get_transform();
}

Tween* Tween::SetEase(int32_t kind)
{
    if (!Easing::IsKnownKind(kind))
    {
        FenraEngine::Debug::LogWarning(
            orrery::String::New(("Tween ease kind " + std::to_string(kind) + " is unknown; the tween eases linearly").c_str()));
        kind = static_cast<int32_t>(EaseKind::Linear);
    }
    m_Ease = kind;
    m_EaseCurve = nullptr;
    return this;
}

Tween* Tween::SetEase(FenraEngine::AnimationCurve* curve)
{
    m_EaseCurve = curve;
    // A null curve must not leave kCurveEase behind, or Ease would call through the null pointer.
    m_Ease = curve != nullptr ? kCurveEase : static_cast<int32_t>(EaseKind::Linear);
    return this;
}

Tween* Tween::SetDelay(float seconds)
{
    m_Delay = std::max(seconds, 0.0f);
    return this;
}

Tween* Tween::SetOnUpdate(FenraEngine::Events::FenraAction<float>* onUpdate)
{
    m_OnUpdate = onUpdate;
    return this;
}

Tween* Tween::SetOnUpdate(FenraEngine::Events::FenraAction<float, orrery::Object*>* onUpdate)
{
    m_OnUpdateWithParam = onUpdate;
    // CallUpdate tests this flag and not the pointer, so the two have to change together.
    m_UpdatesWithParam = onUpdate != nullptr;
    return this;
}

Tween* Tween::SetOnUpdateParam(orrery::Object* parameter)
{
    m_OnUpdateParam = parameter;
    return this;
}

Tween* Tween::SetOnComplete(FenraEngine::Events::FenraAction<>* onComplete)
{
    m_OnComplete = onComplete;
    return this;
}

Tween* Tween::SetOnComplete(FenraEngine::Events::FenraAction<orrery::Object*>* onComplete)
{
    m_OnCompleteWithParam = onComplete;
    return this;
}

Tween* Tween::SetOnCompleteParam(orrery::Object* parameter)
{
    m_OnCompleteParam = parameter;
    return this;
}

Tween* Tween::SetIgnoreTimeScale(bool ignore)
{
    m_IgnoreTimeScale = ignore;
    return this;
}

Tween* Tween::SetUseManualTime(bool manual)
{
    m_UseManualTime = manual;
    return this;
}

Tween* Tween::SetRepeat(int32_t count)
{
    // Any negative count becomes -1, and 0 becomes 1: -5 gives -1, 0 gives 1, 3 stays 3.
    m_PlaysLeft = count < 0 ? -1 : std::max(count, 1);
    return this;
}

Tween* Tween::SetLoopPingPong()
{
    m_PingPong = true;
    return this;
}

Tween* Tween::SetLoopClamp()
{
    m_PingPong = false;
    return this;
}

bool Tween::StartAfterDelay(float step)
{
    if (m_Delay > 0.0f)
    {
        m_Delay -= step;
        if (m_Delay > 0.0f)
            return false;
        // The delay is now zero or below, and the excess belongs to the tween: 0.01 s left and a
        // step of 0.03 s leave 0.02 s to play.
        step = -m_Delay;
        m_Delay = 0.0f;
    }
    TakeStartingState();
    m_Started = true;
    m_Elapsed += step;
    return true;
}

bool Tween::FinishPlay()
{
    // The update callback may have destroyed the object: then no completion either.
    if (!FenraEngine::Object::op_Implicit(m_GameObject))
    {
        m_Ended = true;
        return false;
    }
    // An endless tween skips the decrement, so it stays at -1. With two plays the first end counts
    // down to 1 and repeats, the second reaches 0 and finishes.
    if (m_PlaysLeft < 0 || --m_PlaysLeft > 0)
    {
        // Carries the overshoot into the next play, so loops do not drift: 0.51 s of a 0.5 s play
        // starts the next at 0.01 s.
        m_Elapsed = m_Duration > 0.0f ? m_Elapsed - m_Duration : 0.0f;
        if (m_PingPong)
            m_Backwards = !m_Backwards;
        return true;
    }
    // Set before the callback, so a completion that cancels its object's tweens finds this one
    // already ended.
    m_Ended = true;
    Complete();
    return false;
}

void Tween::TakeStartingState()
{
    switch (m_Target)
    {
    case TweenTarget::Position: m_From3 = m_Transform->get_position(); break;
    case TweenTarget::LocalPosition: m_From3 = m_Transform->get_localPosition(); break;
    case TweenTarget::LocalPositionX: m_From = m_Transform->get_localPosition().x; break;
    case TweenTarget::LocalPositionY: m_From = m_Transform->get_localPosition().y; break;
    case TweenTarget::LocalScale: m_From3 = m_Transform->get_localScale(); break;
    case TweenTarget::Rotation: m_Applied = 0.0f; break;
    case TweenTarget::Value:
    case TweenTarget::Path: break;
    }
}

FenraEngine::Vector3 Tween::PointOnPath(float eased)
{
    const int32_t segments = m_Path->GetLength() / 4;
    const float along = eased * static_cast<float>(segments);
    // Needs at least four points. With two segments, 0.75 gives 1.5: segment 1 at t = 0.5. The end
    // gives 2, which is clamped to segment 1 with t = 1, its last point.
    const int32_t segment = std::clamp(static_cast<int32_t>(std::floor(along)), 0, segments - 1);
    const float t = along - static_cast<float>(segment);
    const FenraEngine::Vector3* points = m_Path->Data() + segment * 4;
    // Stored as start, end control, start control, end.
    const float u = 1.0f - t;
    return points[0] * (u * u * u) + points[2] * (3.0f * u * u * t) + points[1] * (3.0f * u * t * t) +
           points[3] * (t * t * t);
}

void Tween::ApplyToTransform(float eased)
{
    const float value = m_From + (m_To - m_From) * eased;
    switch (m_Target)
    {
    case TweenTarget::Value: break;
    case TweenTarget::Position: m_Transform->set_position(LerpUnclamped(m_From3, m_To3, eased)); break;
    case TweenTarget::LocalPosition: m_Transform->set_localPosition(LerpUnclamped(m_From3, m_To3, eased)); break;
    case TweenTarget::LocalPositionX:
    case TweenTarget::LocalPositionY:
    {
        // Read afresh at each step, so that a tween on the other axis keeps its progress.
        FenraEngine::Vector3 position = m_Transform->get_localPosition();
        (m_Target == TweenTarget::LocalPositionX ? position.x : position.y) = value;
        m_Transform->set_localPosition(position);
        break;
    }
    case TweenTarget::Path: m_Transform->set_position(PointOnPath(eased)); break;
    case TweenTarget::LocalScale: m_Transform->set_localScale(LerpUnclamped(m_From3, m_To3, eased)); break;
    case TweenTarget::Rotation:
        // Turns by just the difference to the last step, so several rotation tweens add up on one
        // transform: at 45 of 90 degrees with 30 applied, it turns by 15.
        m_Transform->set_localRotation(m_Transform->get_localRotation() *
                                       FenraEngine::Quaternion::AngleAxis(value - m_Applied, m_To3));
        m_Applied = value;
        break;
    }
}

void Tween::Complete()
{
    // The two forms of completion do not replace each other; if both are set, both are called,
    // this one first.
    if (m_OnComplete != nullptr)
        m_OnComplete->Invoke();
    if (m_OnCompleteWithParam != nullptr)
        m_OnCompleteWithParam->Invoke(m_OnCompleteParam);
}
}
