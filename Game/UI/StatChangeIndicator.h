/*
 * Pairs content-set fade, hold and poll times with two countdowns. Show and HideNow pass the
 * configured fade times to ShowWithFade and Hide, which callers can also use with durations of
 * their own.
 */
#pragma once

// Fades a group of widgets in when a statistic changes and out again after a
// hold time; each change restarts the hold.

#include <cstdint>

#include "Game/Flow/StatCounter.h"
#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class StatChangeIndicator : public FenraEngine::ScriptBehaviour
{
public:
// A pollInterval of 0 checks the counter on every Update; 0.5 checks it about twice a second.
#define GAME_STAT_CHANGE_INDICATOR_FIELDS(FIELD)                        \
    FIELD(StatCounter*, counter, nullptr)                               \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, widgets, nullptr) \
    FIELD(float, fadeInTime, 0.1f)                                      \
    FIELD(float, fadeOutTime, 1.0f)                                     \
    FIELD(float, holdTime, 1.0f)                                        \
    FIELD(float, shownAlpha, 1.0f)                                      \
    FIELD(float, pollInterval, 0.0f)
    GAME_CONTENT_FIELDS(StatChangeIndicator, GAME_STAT_CHANGE_INDICATOR_FIELDS)
    bool visible;
    float holdTimer;
    float pollTimer;

    void Construct();
    void Start();
    void Update();
    void Show() { ShowWithFade(fadeInTime); }
    void HideNow() { Hide(fadeOutTime); }
    void ShowWithFade(float duration);
    // Fades over fadeOutTime to a level the caller picks and restarts the hold, after which the
    // widgets fade to 0 as usual.
    void FadeTo(float alpha);
    void Hide(float duration);
    static void FadeObject(FenraEngine::GameObject* object, float duration, float alpha);

private:
    void FadeAll(float duration, float alpha);
};
}
