#pragma once

// The kit's tweens: behaviours that move one property of their object from
// `from` to `to` over `duration` seconds after `delay`, on unscaled time
// unless `ignoreTimeScale` is off, once, looping or back and forth, with a
// linear or eased curve; finished (once), they run their finished callbacks
// and disable themselves. FenraUI.AlphaTween fades the object's element
// (widget or panel), ColorTween tints its widget, PositionTween moves and
// ScaleTween scales its transform (local values). Each Begin starts the
// object's tween of that kind from the current value (a duration of 0
// applies the target at once).

#include <cstdint>

#include "Kits/UIKit/Events.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/GameObject.h"

namespace FenraUI
{
enum class TweenStyle : int32_t
{
    Once = 0,
    Loop = 1,
    PingPong = 2,
};

enum class TweenMethod : int32_t
{
    Linear = 0,
    EaseIn = 1,
    EaseOut = 2,
    EaseInOut = 3,
};

class Tweener : public FenraEngine::ScriptBehaviour
{
public:
    float duration;
    float delay;
    bool ignoreTimeScale;
    int32_t style;
    int32_t method;
    EventCallbackList* onFinished;

    void Construct();
    void Update();
    // 0..1 along the run, before easing.
    float get_tweenFactor() { return m_Factor; }
    // Sets the property at that point of the run (eased), finished or not.
    void Sample(float factor, bool finished);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    void ResetToBeginning();
    static Tweener* get_current();

    struct Statics
    {
        Tweener* s_Current;
    };

    float m_Factor;
    float m_Waited;
    float m_Direction;

protected:
    virtual void OnSample(float eased, bool finished) { (void)eased, (void)finished; }
    // Readies the object's tween of class T for a run of the duration; applies at once for 0.
    template<class T>
    static T* Prepare(FenraEngine::GameObject* gameObject, float duration);
    void Restart(float runDuration);
};

class AlphaTween : public Tweener
{
public:
    float from;
    float to;

    void Construct();
    float get_value();
    void set_value(float alpha);
    static AlphaTween* Begin(FenraEngine::GameObject* gameObject, float duration, float alpha);

protected:
    void OnSample(float eased, bool finished) override;
};

class ColorTween : public Tweener
{
public:
    FenraEngine::Color from;
    FenraEngine::Color to;

    void Construct();
    FenraEngine::Color get_value();
    void set_value(FenraEngine::Color color);
    static ColorTween* Begin(FenraEngine::GameObject* gameObject, float duration, FenraEngine::Color color);

protected:
    void OnSample(float eased, bool finished) override;
};

class PositionTween : public Tweener
{
public:
    FenraEngine::Vector3 from;
    FenraEngine::Vector3 to;

    static PositionTween* Begin(FenraEngine::GameObject* gameObject, float duration, FenraEngine::Vector3 position);

protected:
    void OnSample(float eased, bool finished) override;
};

class ScaleTween : public Tweener
{
public:
    FenraEngine::Vector3 from;
    FenraEngine::Vector3 to;

    void Construct();
    static ScaleTween* Begin(FenraEngine::GameObject* gameObject, float duration, FenraEngine::Vector3 scale);

protected:
    void OnSample(float eased, bool finished) override;
};
}
