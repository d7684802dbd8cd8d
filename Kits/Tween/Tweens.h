#pragma once

// FenraTween.Tweens: the kit's entry points. Every tween runs on a game
// object, which its cancel-by-object call names and whose destruction ends
// it silently. Times are seconds of scaled game time unless a tween is set
// to ignore the time scale or to use the manual delta (Tween.h).
//
// The tweens advance once per frame, in the order they were started, in the
// script update of a hidden behaviour (TweenRunner) on a game object that
// the first start creates and that survives scene loads. A tween started
// during that step (from a callback) takes its first step in the next frame.
//
// A start with a null game object, or a path that is not made of four-point
// segments, logs an error and returns a tween that never runs (id 0).

#include <cstdint>

#include "Kits/Tween/Tween.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace FenraTween
{
class Tweens : public orrery::Object
{
public:
    // From `from` to `to`; the value goes to the update callback.
    static Tween* Value(FenraEngine::GameObject* gameObject, float from, float to, float time);
    static Tween* Value(FenraEngine::GameObject* gameObject, FenraEngine::Events::FenraAction<float>* onUpdate, float from,
                        float to, float time);
    // The world position to `to`.
    static Tween* Move(FenraEngine::GameObject* gameObject, FenraEngine::Vector3 to, float time);
    // Along cubic Bezier segments of four world points each: start, the control
    // point next to the end, the control point next to the start, end. The
    // segments share the duration evenly.
    static Tween* Move(FenraEngine::GameObject* gameObject, orrery::ArrayOf<FenraEngine::Vector3>* path, float time);
    static Tween* MoveLocal(FenraEngine::GameObject* gameObject, FenraEngine::Vector3 to, float time);
    static Tween* MoveLocalX(FenraEngine::GameObject* gameObject, float to, float time);
    static Tween* MoveLocalY(FenraEngine::GameObject* gameObject, float to, float time);
    static Tween* Scale(FenraEngine::GameObject* gameObject, FenraEngine::Vector3 to, float time);
    // Turns the local rotation about the local axis by `degrees` in all; the
    // steps add up, so rotations about several axes combine.
    static Tween* RotateAround(FenraEngine::GameObject* gameObject, FenraEngine::Vector3 axis, float degrees, float time);

    // Every tween of the game object; null cancels nothing.
    static void Cancel(FenraEngine::GameObject* gameObject);
    // The tween with the id, when it still runs.
    static void Cancel(int32_t id);

    // The delta that tweens set to manual time advance by on every frame step.
    static float get_manualDeltaTime();
    static void set_manualDeltaTime(float seconds);

    // One frame step of every running tween, in start order.
    static void Step(float deltaTime, float unscaledDeltaTime);

    struct Statics
    {
        // The tweens in start order, s_Count of them; ended ones leave at the next step.
        orrery::ArrayOf<Tween*>* s_Tweens;
        int32_t s_Count;
        int32_t s_LastId;
        float s_ManualDeltaTime;
        // The runner's game object, made by the first start.
        FenraEngine::GameObject* s_Runner;
        // Set when the runner could not be made (logged once).
        bool s_RunnerRefused;
    };

private:
    static Statics& GetStatics();
    static Tween* Begin(TweenTarget target, FenraEngine::GameObject* gameObject, float time);
    static Tween* Refuse(const char* message);
    static void Add(Tween* tween);
    static void EnsureRunner();
};

// The hidden behaviour whose script update steps the tweens.
class TweenRunner : public FenraEngine::ScriptBehaviour
{
public:
    void Update();
};
}
