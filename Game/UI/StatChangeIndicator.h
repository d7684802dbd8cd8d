#pragma once

// Fades a group of widgets in when a statistic changes and out again after a
// hold time; each change restarts the hold.

#include <cstdint>

#include "Game/Flow/StatCounter.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class StatChangeIndicator : public FenraEngine::ScriptBehaviour
{
public:
    StatCounter* counter;
    orrery::ArrayOf<FenraEngine::GameObject*>* widgets;
    float fadeInTime;
    float fadeOutTime;
    float holdTime;
    float shownAlpha;
    float pollInterval;
    bool visible;
    float holdTimer;
    float pollTimer;

    void Construct();
    void Start();
    void Update();
    void Show() { ShowWithFade(fadeInTime); }
    void HideNow() { Hide(fadeOutTime); }
    void ShowWithFade(float duration);
    void FadeTo(float alpha);
    void Hide(float duration);
    static void FadeObject(FenraEngine::GameObject* object, float duration, float alpha);

private:
    void FadeAll(float duration, float alpha);
};
}
