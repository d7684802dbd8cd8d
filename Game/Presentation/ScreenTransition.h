#pragma once

// A scripted transition between menus and play: a list of timed parts on a
// clock of its own that runs at `speed` transition seconds per second of
// scaled game time. Begin resets the clock and every part; each frame the
// parts whose start time has come start and are applied at the clock; when
// the clock reaches `duration` the transition ends, raises `finished` once
// and clears it, so each start needs a fresh subscription.

#include <cstdint>

#include "Game/Presentation/ScreenTransitionPart.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/Delegate.h"

namespace Game
{
class TransitionFinishedHandler : public orrery::MulticastDelegate
{
public:
    void Invoke() { DynamicInvoke(nullptr); }
};

class ScreenTransition : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SCREEN_TRANSITION_FIELDS(FIELD)                       \
    FIELD(float, duration, 0.0f)                                   \
    FIELD(float, speed, 0.0f)                                      \
    FIELD(float, progress, 0.0f)                                   \
    FIELD(orrery::ArrayOf<ScreenTransitionPart*>*, parts, nullptr) \
    FIELD(float, elapsed, 0.0f)                                    \
    FIELD(bool, running, false)                                    \
    FIELD(bool, deactivateOnEnd, false)
    GAME_CONTENT_FIELDS(ScreenTransition, GAME_SCREEN_TRANSITION_FIELDS)
    void Construct() { SetContentDefaults(); }
    TransitionFinishedHandler* finished;

    void Begin();
    void Restart() { Begin(); }
    void Update() { StepFrame(); }
    void StepFrame();
    void End();
    // Every part at its own end time.
    void ApplyEnd();
    // The part at a clock time; nothing outside its window.
    void Apply(ScreenTransitionPart* part, float time);
    // Moves the clock to a fraction of the duration without applying the parts.
    void SetProgress(float value);

    void add_finished(TransitionFinishedHandler* handler);
    void remove_finished(TransitionFinishedHandler* handler);
};

// Joins the singleton base only; its objects are the camera anchors that a camera-pose part switches.
class ScreenTransitionAnchor : public Singleton<ScreenTransitionAnchor>
{
};
}
