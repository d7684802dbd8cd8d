#pragma once

// A vertical sliding switch: a knob dragged (with the kit's drag handling) or
// tapped between its off end (where it rests at start) and its on end
// `range` above, held inside its travel while dragged (travel beyond an end
// is remembered and paid back first), snapping to the nearer end with an
// eased motion on unscaled time when released. Each arrival at the other
// end is reported (its message and callbacks), and handed to the kit toggle
// it drives, whose value it follows when that changes otherwise. Its visual
// cross-fades the on and the off widgets as the knob's side changes.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/DragObject.h"
#include "Kits/UIKit/Events.h"
#include "Kits/UIKit/Widget.h"

namespace Game
{
class SwitchKnob : public FenraUI::DragObject
{
public:
    using Vector2 = FenraEngine::Vector2;
    using Vector3 = FenraEngine::Vector3;

#define GAME_SWITCH_KNOB_FIELDS(FIELD)                                                                              \
    /* Local y from the off end (the rest position) to the on end. */                                               \
    FIELD(float, range, 1.0f)                                                                                       \
    /* Seconds of the snap motion. */                                                                               \
    FIELD(float, snapDuration, 0.5f)                                                                                \
    FIELD(int32_t, easeKind, 0)                                                                                     \
    FIELD(bool, startsOn, false)                                                                                    \
    /* Notify (message and callbacks) when a drag short enough to be a tap ends. */                                 \
    FIELD(bool, notifyOnRelease, false)                                                                             \
    FIELD(FenraUI::EventCallbackList*, onChanged, nullptr)                                                          \
    /* The kit toggle the knob drives (optional): set to the knob's side when the knob arrives at the other end, */ \
    /* and followed when its value changes otherwise (as when a page shows the setting). */                         \
    FIELD(FenraUI::Toggle*, toggle, nullptr)                                                                        \
    /* Accumulated drag below which a press still counts as a tap. */                                               \
    FIELD(float, tapThreshold, 0.1f)                                                                                \
    /* While pressed the event camera's touch drag and click thresholds are `pressThreshold`. */                    \
    FIELD(bool, raiseTouchThresholds, false)                                                                        \
    FIELD(float, pressThreshold, 40.0f)
    GAME_CONTENT_FIELDS(SwitchKnob, GAME_SWITCH_KNOB_FIELDS)
    Vector3 restPosition;
    float overshoot;
    float fromY;
    float toY;
    float progress;
    bool animating;
    bool wasDragged;
    bool isTap;
    Vector2 dragSum;
    // The side last reported.
    bool reportedOn;
    // The thresholds saved while raised.
    bool thresholdsRaised;
    float savedDragThreshold;
    float savedClickThreshold;

    void Construct();
    // 0 at the off end, 1 at the on end.
    float GetPosition();
    bool IsOn() { return GetPosition() >= 0.5f; }
    void Start();
    void OnDrag(Vector2 delta);
    void OnPress(bool pressed);
    void Update();
    void SnapOn();
    void SnapOff();
    // The click: to the other end, unless still snapping.
    void Toggle();

private:
    void SetY(float y);
    void HoldInsideTravel();
    void FinishDrag();
    // The change message and callbacks.
    void Notify();
    // At the end of a snap: the change, when the knob has come to the other end.
    void ReportSide();
    // While idle: to the toggle's side, when it has changed.
    void FollowToggle();
};

class SwitchVisual : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SWITCH_VISUAL_FIELDS(FIELD)                   \
    FIELD(SwitchKnob*, knob, nullptr)                      \
    FIELD(float, fadeDuration, 1.0f)                       \
    FIELD(int32_t, easeKind, 0)                            \
    FIELD(FenraUI::Widget*, onWidgetA, nullptr)            \
    FIELD(FenraUI::Widget*, offWidgetA, nullptr)           \
    FIELD(FenraUI::Widget*, offWidgetB, nullptr)           \
    FIELD(FenraUI::Widget*, onWidgetB, nullptr)            \
    FIELD(FenraUI::EventCallbackList*, onEvents, nullptr)  \
    FIELD(FenraUI::EventCallbackList*, offEvents, nullptr) \
    /* 0 all off, 1 all on. */                             \
    FIELD(float, value, 0.0f)
    GAME_CONTENT_FIELDS(SwitchVisual, GAME_SWITCH_VISUAL_FIELDS)

    void Construct();
    void Update();
    // The on widgets at alpha v, the off widgets at 1 - v.
    void Apply(float v);
    void OnClick();
};
}
