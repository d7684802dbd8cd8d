/*
 * Polls a statistic on a timer and fades a whole widget group together. Showing sets visible and
 * refills holdTimer. Update drains that timer, then hides the group.
 */
#include "Game/UI/StatChangeIndicator.h"

#include "Game/UI/GameTimeFade.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
void StatChangeIndicator::Construct()
{
    SetContentDefaults();
}

void StatChangeIndicator::Start()
{
    Hide(0.0f);
    if (counter != nullptr)
        counter->Snapshot();
}

void StatChangeIndicator::Update()
{
    const float delta = FenraEngine::Time::get_deltaTime();
    pollTimer -= delta;
    if (pollTimer <= 0.0f)
    {
        if (counter != nullptr && counter->HasChanged())
            ShowWithFade(fadeInTime);
        pollTimer = pollInterval;
    }
    // With holdTime 1 and frames of 0.4 the timer goes 0.6, 0.2, -0.2, and the fourth Update
    // starts the fade-out.
    if (holdTimer > 0.0f)
    {
        holdTimer -= delta;
        return;
    }
    // Hide clears visible, so the fade-out starts once instead of restarting every frame.
    if (visible)
        Hide(fadeOutTime);
}

void StatChangeIndicator::ShowWithFade(float duration)
{
    visible = true;
    FadeAll(duration, shownAlpha);
    holdTimer = holdTime;
}

void StatChangeIndicator::FadeTo(float alpha)
{
    visible = true;
    FadeAll(fadeOutTime, alpha);
    holdTimer = holdTime;
}

void StatChangeIndicator::Hide(float duration)
{
    visible = false;
    FadeAll(duration, 0.0f);
}

void StatChangeIndicator::FadeAll(float duration, float alpha)
{
    if (widgets == nullptr)
        return;
    for (FenraEngine::GameObject* widget : *widgets)
        FadeObject(widget, duration, alpha);
}

void StatChangeIndicator::FadeObject(FenraEngine::GameObject* object, float duration, float alpha)
{
    FadeOnGameTime(object, duration, alpha);
}
}
