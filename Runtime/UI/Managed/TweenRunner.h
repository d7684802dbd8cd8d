/*
 * Runs a value from start to end over several frames. StartTween ends the previous tween, copies
 * the new one into a TweenTask and hands that to the owner as a coroutine; each MoveNext then
 * advances the time and calls TweenValue, which invokes the target event. Init has to come before
 * StartTween, which otherwise only logs a warning. The templates at the end describe the task and
 * the runner to the managed class system for each T.
 */
#pragma once

// Tweens of the UI library (namespace FenraEngine.UI.CoroutineTween): a
// colour or a float animated over a duration. ColorTween and FloatTween
// compute the value at a fraction of the way and hand it to their target
// event; TweenRunner<T> runs one of them at a time as a coroutine on its
// owning behaviour, one step a frame, in scaled or unscaled time.
//
//   m_ColorTweenRunner->Init(this);
//   m_ColorTweenRunner->StartTween(tween);   // replaces the running one

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/Export/Core/Events/GenericClasses.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Time.h"

namespace FenraEngine::UI::CoroutineTween
{
class ColorTweenCallback : public Events::FenraEvent<Color>
{
};
class FloatTweenCallback : public Events::FenraEvent<float>
{
};

enum class ColorTweenMode : int32_t
{
    All = 0,
    RGB = 1,
    Alpha = 2,
};

// TweenTask and TweenRunner use a tween only through get_duration, get_ignoreTimeScale,
// ValidTarget and TweenValue, so another value type can be animated by a struct that offers these
// four.
struct ColorTween
{
    // AddOnChangedCallback creates the event on first use. Copies of the struct share it, while
    // the other fields are copied by value.
    ColorTweenCallback* m_Target;
    Color m_StartColor;
    Color m_TargetColor;
    ColorTweenMode m_TweenMode;
    // In seconds. With zero or less, the task's first step sends the end value and finishes.
    float m_Duration;
    bool m_IgnoreTimeScale;

    float get_duration() const { return m_Duration; }
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    // Tells only that an event exists, not that anything listens to it.
    bool ValidTarget() const { return m_Target != nullptr; }
    // The colour at the fraction (clamped to [0, 1]), with the mode's channels held at the start.
    void TweenValue(float fraction);
    void AddOnChangedCallback(Events::FenraAction<Color>* callback);
};

struct FloatTween
{
    FloatTweenCallback* m_Target;
    float m_StartValue;
    float m_TargetValue;
    float m_Duration;
    // Picks the unscaled frame time, so the tween keeps moving while the time scale is 0.
    bool m_IgnoreTimeScale;

    float get_duration() const { return m_Duration; }
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    bool ValidTarget() const { return m_Target != nullptr; }
    void TweenValue(float fraction);
    void AddOnChangedCallback(Events::FenraAction<float>* callback);
};

// Tags of the generic definitions TweenRunner`1 and TweenRunner`1/TweenTask.
class TweenRunnerDefinition : public orrery::Object
{
};
class TweenTaskDefinition : public orrery::Object
{
};

// The coroutine of one tween: each step advances the elapsed time by the
// frame's (scaled or unscaled) time and sends the value; the end value is
// sent once more by the step after the one whose fraction reached 1.
template<class T>
class TweenTask : public orrery::Object
{
public:
    static constexpr int32_t kNotStarted = 0;
    static constexpr int32_t kRunning = 1;
    // Also the state during a step, see MoveNext.
    static constexpr int32_t kFinished = -1;

    void Construct(T info)
    {
        // The task keeps its own copy, so later changes to the caller's start, end or duration do
        // not reach a running tween.
        m_TweenInfo = info;
        m_State = kNotStarted;
    }

    bool MoveNext()
    {
        const int32_t state = m_State;
        // Marked finished for the length of the step and set back to running only at its end. If a
        // callback throws, or calls MoveNext again from inside the step, the task counts as
        // finished.
        m_State = kFinished;
        if (state == kNotStarted)
        {
            // A tween without an event ends on its first step and sends nothing.
            if (!m_TweenInfo.ValidTarget())
                return false;
            m_ElapsedTime = 0.0f;
        }
        else if (state != kRunning)
            return false;
        // Written as a negated less-than so that a NaN time or duration also ends the tween. It
        // also keeps a zero duration away from the division below. With duration 0.25 and frames
        // of 0.1, the steps send 0.4, 0.8 and 1 (0.3 / 0.25 clamped), and the fourth sends 1 again
        // and returns false.
        if (!(m_ElapsedTime < m_TweenInfo.get_duration()))
        {
            m_TweenInfo.TweenValue(1.0f);
            return false;
        }
        m_ElapsedTime += m_TweenInfo.get_ignoreTimeScale() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
        m_Percentage = Mathf::Clamp01(m_ElapsedTime / m_TweenInfo.get_duration());
        m_TweenInfo.TweenValue(m_Percentage);
        // A null current object makes the coroutine wait for the next frame.
        m_Current = nullptr;
        // If a callback disposed the task during TweenValue, the state stays finished and the next
        // MoveNext returns false.
        if (!m_Disposing)
            m_State = kRunning;
        return true;
    }
    orrery::Object* get_Current() { return m_Current; }
    void Dispose()
    {
        m_Disposing = true;
        m_State = kFinished;
    }
    void Reset() { orrery::ThrowNew<orrery::NotSupportedException>("A tween cannot be reset"); }

    T m_TweenInfo;
    float m_ElapsedTime;
    float m_Percentage;
    orrery::Object* m_Current;
    bool m_Disposing;
    int32_t m_State;
};

template<class T>
class TweenRunner : public orrery::Object
{
public:
    void Construct() {}
    void Init(ScriptBehaviour* container) { m_CoroutineContainer = container; }

    // Stops the running tween first; an inactive owner jumps to the end value at once.
    void StartTween(T info)
    {
        if (FenraEngine::Object::op_Equality(m_CoroutineContainer, nullptr))
        {
            Debug::LogWarning(orrery::String::New("The tween runner has no coroutine container: call Init first"));
            return;
        }
        // Comes before the active test, so an older tween is dropped even when the new one jumps
        // straight to its end.
        StopTween();
        // A coroutine cannot be started on an inactive game object, so the end value is sent
        // directly.
        if (!m_CoroutineContainer->get_gameObject()->get_activeInHierarchy())
        {
            info.TweenValue(1.0f);
            return;
        }
        auto* task = orrery::New<TweenTask<T>>();
        task->Construct(info);
        // Stored before the coroutine starts, so that a callback which calls StopTween during the
        // first step finds this task.
        m_Tween = task;
        m_CoroutineContainer->StartCoroutine(orrery::ReferenceAs<orrery::IEnumerator>(task));
    }

    void StopTween()
    {
        // A tween that ran to its end leaves m_Tween set, so the task stopped below may already be
        // finished.
        if (m_Tween == nullptr)
            return;
        m_CoroutineContainer->StopCoroutine(orrery::ReferenceAs<orrery::IEnumerator>(m_Tween));
        m_Tween = nullptr;
    }

    ScriptBehaviour* m_CoroutineContainer;
    TweenTask<T>* m_Tween;
};

// The descriptions of both classes for one T: fields, methods, interfaces and attributes. They are
// constexpr tables, so the class system can point at them without any set-up order.
template<class T>
struct TweenClasses
{
    // Lists the two fields that hold object pointers, directly or inside the tween; the times, the
    // state and the disposing flag are left out.
    static constexpr orrery::FieldDefinition kTaskFields[] = {
        ORRERY_FIELD(TweenTask<T>, m_TweenInfo, orrery::kFieldPrivate),
        ORRERY_FIELD(TweenTask<T>, m_Current, orrery::kFieldPrivate)};
    static constexpr orrery::MethodDefinition kTaskMethods[] = {
        ORRERY_METHOD(TweenTask<T>, MoveNext), ORRERY_METHOD(TweenTask<T>, get_Current),
        ORRERY_METHOD(TweenTask<T>, Dispose), ORRERY_METHOD(TweenTask<T>, Reset)};
    // StartTween and StopTween pass the task as an IEnumerator, so that interface must stay in
    // this list.
    static constexpr orrery::ClassResolver kTaskInterfaces[] = {&orrery::ClassOf<orrery::IEnumerator>,
                                                                &orrery::ClassOf<orrery::IDisposable>};
    // The `1 in the name is the .NET mark for a generic type with one parameter.
    static constexpr orrery::ClassDefinition kTask{.namespaceName = "FenraEngine.UI.CoroutineTween",
                                                   .name = "TweenTask`1",
                                                   ORRERY_CLASS(TweenTask<T>),
                                                   .parent = &orrery::ClassOf<orrery::Object>,
                                                   .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeSealed,
                                                   .fields = kTaskFields,
                                                   .methods = kTaskMethods,
                                                   .interfaces = kTaskInterfaces};

    static constexpr orrery::FieldDefinition kRunnerFields[] = {
        ORRERY_FIELD(TweenRunner<T>, m_CoroutineContainer, orrery::kFieldFamily),
        ORRERY_FIELD(TweenRunner<T>, m_Tween, orrery::kFieldFamily)};
    static constexpr orrery::MethodDefinition kRunnerMethods[] = {
        ORRERY_CONSTRUCTOR(TweenRunner<T>, Construct), ORRERY_METHOD(TweenRunner<T>, Init),
        ORRERY_METHOD(TweenRunner<T>, StartTween), ORRERY_METHOD(TweenRunner<T>, StopTween)};
    static constexpr orrery::ClassDefinition kRunner{.namespaceName = "FenraEngine.UI.CoroutineTween",
                                                     .name = "TweenRunner`1",
                                                     ORRERY_CLASS(TweenRunner<T>),
                                                     .parent = &orrery::ClassOf<orrery::Object>,
                                                     .typeAttributes = orrery::kTypeNotPublic,
                                                     .fields = kRunnerFields,
                                                     .methods = kRunnerMethods};
};
}

template<class T>
struct orrery::ManagedClassOf<FenraEngine::UI::CoroutineTween::TweenTask<T>>
{
    // The tag class stands for the open generic and is the same for every T; the task type and T
    // tell the instances apart.
    static Class* Get()
    {
        using namespace FenraEngine::UI::CoroutineTween;
        return FenraEngine::Events::GenericInstanceClass<TweenTaskDefinition, TweenTask<T>, T>(TweenClasses<T>::kTask);
    }
};

template<class T>
struct orrery::ManagedClassOf<FenraEngine::UI::CoroutineTween::TweenRunner<T>>
{
    static Class* Get()
    {
        using namespace FenraEngine::UI::CoroutineTween;
        return FenraEngine::Events::GenericInstanceClass<TweenRunnerDefinition, TweenRunner<T>, T>(
            TweenClasses<T>::kRunner);
    }
};
