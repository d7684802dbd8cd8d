/*
 * Starts, stores, advances and cancels the tweens. A starter goes through Begin, which checks the
 * input, gives out an id and appends the tween to the array in Statics; the starter then fills in
 * the end values. Once per frame TweenRunner::Update calls Step, which advances the stored tweens
 * and closes the gaps that ended ones leave. Cancelling marks a tween but leaves it in the array,
 * so it is allowed from a callback in the middle of a step.
 */
#include "Kits/Tween/Tweens.h"

#include <algorithm>
#include <limits>
#include <string>

#include "Platform/Orrery/OrreryApi.h"
#include "Kits/Tween/TweenKit.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Time.h"

namespace FenraTween
{
Tweens::Statics& Tweens::GetStatics()
{
    // The block belongs to the runtime and has the size that the class registration gives as
    // staticSize.
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<Tweens>()));
}

// Hands back a real but cancelled tween instead of null, so that chained calls such as
// Value(...)->SetOnUpdate(...) still work after a refusal. It is not added to the array, so Step
// does not see it.
Tween* Tweens::Refuse(const char* message)
{
    FenraEngine::Debug::LogError(orrery::String::New(message));
    auto* tween = orrery::New<Tween>();
    tween->Cancel();
    return tween;
}

Tween* Tweens::Begin(TweenTarget target, FenraEngine::GameObject* gameObject, float time)
{
    // The implicit conversion is false for null and also for an object that was destroyed while a
    // reference to it remained.
    if (!FenraEngine::Object::op_Implicit(gameObject))
        return Refuse("A tween needs a game object; none was given, or it was destroyed");
    if (time < 0.0f)
    {
        FenraEngine::Debug::LogWarning(orrery::String::New("A tween's time is negative; it ends at its first step"));
        time = 0.0f;
    }
    Statics& statics = GetStatics();
    // After the largest int32_t the ids start again at 1. Zero is left out because refused tweens
    // carry it and Cancel(int32_t) ignores it.
    statics.s_LastId = statics.s_LastId == std::numeric_limits<int32_t>::max() ? 1 : statics.s_LastId + 1;
    auto* tween = orrery::New<Tween>();
    tween->Start(statics.s_LastId, target, gameObject, time);
    Add(tween);
    return tween;
}

void Tweens::Add(Tween* tween)
{
    EnsureRunner();
    Statics& statics = GetStatics();
    const int32_t capacity = statics.s_Tweens != nullptr ? statics.s_Tweens->GetLength() : 0;
    if (statics.s_Count == capacity)
    {
        // The first growth makes room for 64 and later ones double it, so the 65th tween moves the
        // array to 128. The old array is replaced, so a Data() pointer taken before an Add may be
        // out of date after it.
        auto* grown = orrery::ArrayOf<Tween*>::New(std::max(capacity * 2, 64));
        if (capacity > 0)
            std::copy(statics.s_Tweens->begin(), statics.s_Tweens->end(), grown->begin());
        statics.s_Tweens = grown;
    }
    statics.s_Tweens->Data()[statics.s_Count++] = tween;
}

void Tweens::EnsureRunner()
{
    Statics& statics = GetStatics();
    // The runner is looked at on each start, so one that was destroyed is made anew. Once a runner
    // was refused no further attempt is made, which keeps the error below to a single report.
    if (statics.s_RunnerRefused || FenraEngine::Object::op_Implicit(statics.s_Runner))
        return;
    auto* runner = orrery::New<FenraEngine::GameObject>();
    runner->Construct(orrery::String::New("Tween Runner"));
    runner->set_hideFlags(FenraEngine::HideFlags::HideAndDontSave);
    FenraEngine::Object::DontDestroyOnLoad(runner);
    // A null component means that the class could not be attached; the bare game object is then
    // removed again, and s_Runner is not set to it.
    if (runner->AddComponent<TweenRunner>() == nullptr)
    {
        statics.s_RunnerRefused = true;
        FenraEngine::Object::Destroy(runner);
        const std::string message =
            std::string("The tweens cannot advance: the script domain does not list the kit's assembly \"") +
            kTweenAssemblyFileName + "\"";
        FenraEngine::Debug::LogError(orrery::String::New(message.c_str()));
        return;
    }
    statics.s_Runner = runner;
}

Tween* Tweens::Value(FenraEngine::GameObject* gameObject, float from, float to, float time)
{
    Tween* tween = Begin(TweenTarget::Value, gameObject, time);
    // The tween is already in the array here, but it is not stepped before the runner's update, so
    // the end values may be filled in after Begin. On a refused tween these writes have no effect.
    tween->m_From = from;
    tween->m_To = to;
    return tween;
}

Tween* Tweens::Value(FenraEngine::GameObject* gameObject, FenraEngine::Events::FenraAction<float>* onUpdate, float from,
                     float to, float time)
{
    return Value(gameObject, from, to, time)->SetOnUpdate(onUpdate);
}

Tween* Tweens::Move(FenraEngine::GameObject* gameObject, FenraEngine::Vector3 to, float time)
{
    Tween* tween = Begin(TweenTarget::Position, gameObject, time);
    tween->m_To3 = to;
    return tween;
}

Tween* Tweens::Move(FenraEngine::GameObject* gameObject, orrery::ArrayOf<FenraEngine::Vector3>* path, float time)
{
    // Zero needs its own test because 0 % 4 is 0. Eight points pass as two segments; six are
    // refused.
    if (path == nullptr || path->GetLength() == 0 || path->GetLength() % 4 != 0)
        return Refuse("A tween path needs four points per segment: start, end control, start control, end");
    // A copy, so that the caller may reuse its array.
    auto* points = orrery::ArrayOf<FenraEngine::Vector3>::New(path->GetLength());
    std::copy(path->begin(), path->end(), points->begin());
    Tween* tween = Begin(TweenTarget::Path, gameObject, time);
    tween->m_Path = points;
    return tween;
}

Tween* Tweens::MoveLocal(FenraEngine::GameObject* gameObject, FenraEngine::Vector3 to, float time)
{
    Tween* tween = Begin(TweenTarget::LocalPosition, gameObject, time);
    tween->m_To3 = to;
    return tween;
}

Tween* Tweens::MoveLocalX(FenraEngine::GameObject* gameObject, float to, float time)
{
    Tween* tween = Begin(TweenTarget::LocalPositionX, gameObject, time);
    tween->m_To = to;
    return tween;
}

Tween* Tweens::MoveLocalY(FenraEngine::GameObject* gameObject, float to, float time)
{
    Tween* tween = Begin(TweenTarget::LocalPositionY, gameObject, time);
    tween->m_To = to;
    return tween;
}

Tween* Tweens::Scale(FenraEngine::GameObject* gameObject, FenraEngine::Vector3 to, float time)
{
    Tween* tween = Begin(TweenTarget::LocalScale, gameObject, time);
    tween->m_To3 = to;
    return tween;
}

Tween* Tweens::RotateAround(FenraEngine::GameObject* gameObject, FenraEngine::Vector3 axis, float degrees, float time)
{
    Tween* tween = Begin(TweenTarget::Rotation, gameObject, time);
    // The axis travels in m_To3 and the total angle in m_To, so this target uses both end fields.
    tween->m_To3 = axis;
    tween->m_To = degrees;
    return tween;
}

void Tweens::Cancel(FenraEngine::GameObject* gameObject)
{
    if (gameObject == nullptr)
        return;
    Statics& statics = GetStatics();
    // The loop runs to the end because one game object may carry several tweens.
    for (int32_t i = 0; i < statics.s_Count; ++i)
        if (Tween* tween = statics.s_Tweens->Data()[i]; tween->IsOn(gameObject))
            tween->Cancel();
}

void Tweens::Cancel(int32_t id)
{
    if (id == 0)
        return;
    Statics& statics = GetStatics();
    // Stops at the first match, as the ids of running tweens are taken to differ.
    for (int32_t i = 0; i < statics.s_Count; ++i)
        if (Tween* tween = statics.s_Tweens->Data()[i]; tween->get_id() == id)
            return tween->Cancel();
}

float Tweens::get_manualDeltaTime()
{
    return GetStatics().s_ManualDeltaTime;
}

void Tweens::set_manualDeltaTime(float seconds)
{
    GetStatics().s_ManualDeltaTime = seconds;
}

void Tweens::Step(float deltaTime, float unscaledDeltaTime)
{
    Statics& statics = GetStatics();
    if (statics.s_Count == 0)
        return;
    // Tweens that callbacks start join behind this count and wait for the next frame.
    const int32_t count = statics.s_Count;
    // The running tweens move down over the ended ones as the pass goes (callbacks may grow the array).
    int32_t kept = 0;
    // The array is read afresh through the statics on each turn, since a callback that starts a
    // tween may have replaced it.
    for (int32_t i = 0; i < count; ++i)
    {
        Tween* tween = statics.s_Tweens->Data()[i];
        // Each tween is an object of its own: the one eight ahead is fetched while this one steps.
        if (i + 8 < count)
            __builtin_prefetch(statics.s_Tweens->Data()[i + 8]);
        bool running;
        try
        {
            running = tween->Step(deltaTime, unscaledDeltaTime, statics.s_ManualDeltaTime);
        }
        catch (const orrery::ManagedException& raised)
        {
            // One report, not one per frame: the tween ends with its callback's exception.
            tween->Cancel();
            running = false;
            FenraEngine::Debug::LogException(raised.Get());
        }
        if (running)
            statics.s_Tweens->Data()[kept++] = tween;
    }
    Tween** tweens = statics.s_Tweens->Data();
    // Closes the gap before the tweens added during the pass. With 5 at the start, 2 of them ended
    // and 2 added, kept is 3, slots 5 and 6 move to 3 and 4, and the new count is 5. No callback
    // runs from here on, so the raw pointer stays valid.
    for (int32_t i = count; i < statics.s_Count; ++i)
        tweens[kept++] = tweens[i];
    // Clears the slots behind the kept tweens, so that the array does not keep ended ones
    // reachable.
    std::fill(tweens + kept, tweens + statics.s_Count, nullptr);
    statics.s_Count = kept;
}

void TweenRunner::Update()
{
    Tweens::Step(FenraEngine::Time::get_deltaTime(), FenraEngine::Time::get_unscaledDeltaTime());
}
}
