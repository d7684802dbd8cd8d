#pragma once

// FenraTween.Tween: one running tween, as the kit's starters return it
// (Tweens.h). Its setters return the tween itself, so that callers chain
// them right after the start:
//
//   Tweens::Value(gameObject(), onFade, 0.0f, 1.0f, 2.0f)->SetEase(7)->SetDelay(0.5f)->SetOnComplete(onDone);
//
// A tween waits its delay, then takes its starting state (the position,
// local scale or rotation of its object at that moment), and on every frame
// step eases its fraction of the duration, applies it and calls its update
// callback; after the last step (the exact end) it calls its completion once.
// A cancelled tween, or one whose game object was destroyed, ends without
// any further callback.

#include <algorithm>
#include <cstdint>

#include "Kits/Tween/Easing.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraTween
{
// What a tween drives.
enum class TweenTarget : uint8_t
{
    Value = 0,
    Position = 1,
    LocalPosition = 2,
    LocalPositionX = 3,
    LocalPositionY = 4,
    Path = 5,
    LocalScale = 6,
    Rotation = 7,
};

class Tween : public orrery::Object
{
public:
    static constexpr int32_t kCurveEase = -1;

    // Unique among the tweens of a run; 0 for a tween that never started (a refused start).
    int32_t get_id() { return m_Id; }

    // A kind of Easing.h; kinds it does not list log a warning and ease linearly.
    Tween* SetEase(int32_t kind);
    // The curve maps the fraction of the duration to the eased fraction; null eases linearly.
    Tween* SetEase(FenraEngine::AnimationCurve* curve);
    // Seconds (of the tween's own clock) before it starts; negative is none.
    Tween* SetDelay(float seconds);
    // Called on every step with the value (value tweens) or the eased fraction (others).
    Tween* SetOnUpdate(FenraEngine::Events::FenraAction<float>* onUpdate);
    // The same with the update parameter (SetOnUpdateParam) as second argument.
    Tween* SetOnUpdate(FenraEngine::Events::FenraAction<float, orrery::Object*>* onUpdate);
    Tween* SetOnUpdateParam(orrery::Object* parameter);
    Tween* SetOnComplete(FenraEngine::Events::FenraAction<>* onComplete);
    // The same with the completion parameter (SetOnCompleteParam) as argument.
    Tween* SetOnComplete(FenraEngine::Events::FenraAction<orrery::Object*>* onComplete);
    Tween* SetOnCompleteParam(orrery::Object* parameter);
    // Advance by the frame's unscaled time, so the tween runs at a time scale of 0.
    Tween* SetIgnoreTimeScale(bool ignore);
    // Advance by the kit's manual delta (Tweens::set_manualDeltaTime) instead of a frame time.
    Tween* SetUseManualTime(bool manual);
    // Plays in all; -1 repeats endlessly (and never completes); 0 and 1 play once.
    Tween* SetRepeat(int32_t count);
    // Each repetition runs the other way.
    Tween* SetLoopPingPong();
    // Each repetition starts again from the start (the default).
    Tween* SetLoopClamp();

    // One frame step: deltaTime and unscaledDeltaTime as the frame's, manualDeltaTime the kit's (which
    // a callback may set). Returns false once the tween has ended. Inline, the common case (a running
    // tween on scaled time, played forwards) laid out straight: the kit runs it for every tween of
    // every frame.
    [[gnu::always_inline]] bool Step(float deltaTime, float unscaledDeltaTime, const float& manualDeltaTime)
    {
        if (m_Ended || !FenraEngine::Object::op_Implicit(m_GameObject))
        {
            m_Ended = true;
            return false;
        }
        float step = deltaTime;
        if (m_UseManualTime) [[unlikely]]
            step = manualDeltaTime;
        else if (m_IgnoreTimeScale) [[unlikely]]
            step = unscaledDeltaTime;
        if (m_Started) [[likely]]
            m_Elapsed += step;
        else if (!StartAfterDelay(step))
            return true;
        float fraction = PlayedFraction();
        if (m_Backwards) [[unlikely]]
            fraction = 1.0f - fraction;
        const float eased = Ease(fraction);
        if (m_Target == TweenTarget::Value)
            CallUpdate(m_From + (m_To - m_From) * eased);
        else
        {
            ApplyToTransform(eased);
            CallUpdate(eased);
        }
        if (m_Ended)
            return false;  // cancelled by its update callback
        // Read again rather than kept across the callbacks (which cannot move the clock): cheaper on this path.
        return PlayedFraction() < 1.0f || FinishPlay();
    }
    // Ends without callbacks.
    void Cancel() { m_Ended = true; }
    bool HasEnded() const { return m_Ended; }
    bool IsOn(FenraEngine::GameObject* gameObject) const { return m_GameObject == gameObject; }

    // Set by the starters.
    void Start(int32_t id, TweenTarget target, FenraEngine::GameObject* gameObject, float duration);

    // Read by every step, first: with the header they fill the first cache line.
    FenraEngine::GameObject* m_GameObject;
    FenraEngine::Events::FenraAction<float>* m_OnUpdate;
    float m_Elapsed;
    // 1 / the duration; 0 for a tween without duration, which ends at its first step.
    float m_InverseDuration;
    float m_Delay;
    // Value and single-axis tweens: from and to; rotations: from 0 to the angle.
    float m_From;
    float m_To;
    // An ease kind, or kCurveEase while m_EaseCurve eases.
    int32_t m_Ease;
    TweenTarget m_Target;
    bool m_Ended;
    bool m_Started;
    bool m_Backwards;
    bool m_IgnoreTimeScale;
    bool m_UseManualTime;
    bool m_PingPong;
    bool m_UpdatesWithParam;

    float m_Duration;
    int32_t m_Id;
    // Plays left, -1 endless.
    int32_t m_PlaysLeft;
    FenraEngine::AnimationCurve* m_EaseCurve;
    FenraEngine::Events::FenraAction<float, orrery::Object*>* m_OnUpdateWithParam;
    orrery::Object* m_OnUpdateParam;
    FenraEngine::Events::FenraAction<>* m_OnComplete;
    FenraEngine::Events::FenraAction<orrery::Object*>* m_OnCompleteWithParam;
    orrery::Object* m_OnCompleteParam;
    FenraEngine::Transform* m_Transform;
    orrery::ArrayOf<FenraEngine::Vector3>* m_Path;
    // Vector tweens: taken at the start (from) and given (to); rotations: the axis in m_To3.
    FenraEngine::Vector3 m_From3;
    FenraEngine::Vector3 m_To3;
    // The angle a rotation has applied so far.
    float m_Applied;

private:
    // Counts the delay down by the step; once it is over, takes the starting state
    // and advances by what remains of the step. False while the delay runs.
    bool StartAfterDelay(float step);
    // At the end of a play: the next play, or the completion. Whether the tween runs on.
    bool FinishPlay();
    void TakeStartingState();
    // The part of the play's duration that has passed, at most 1 (1 for a tween without duration).
    float PlayedFraction() const
    {
        return m_InverseDuration > 0.0f ? std::min(m_Elapsed * m_InverseDuration, 1.0f) : 1.0f;
    }
    float Ease(float fraction)
    {
        if (m_Ease == kCurveEase) [[unlikely]]
            return m_EaseCurve->Evaluate(fraction);
        return Easing::Evaluate(m_Ease, fraction);
    }
    // Moves, scales or turns the transform by the eased fraction.
    void ApplyToTransform(float eased);
    // The update callbacks with the value (value tweens) or the eased fraction (others).
    void CallUpdate(float value)
    {
        if (m_OnUpdate != nullptr)
            m_OnUpdate->Invoke(value);
        if (m_UpdatesWithParam && !m_Ended)
            m_OnUpdateWithParam->Invoke(value, m_OnUpdateParam);
    }
    FenraEngine::Vector3 PointOnPath(float eased);
    void Complete();
};
}
