#pragma once

// A tweened 0..1 value behind an interface animation: Press runs it from 0
// to 1, PressReverse from 1 to 0, on real time after the delay; the value is
// the alpha of the target's interface element and drives the button's layout
// pages. A button flagged as a window holds its target in the page manager's
// open-window list from the press until its tween ends (a chained button
// hands on to its next one, which adds its own target). A set or a named
// sequence starts its first button, chains its buttons, or is scrubbed along
// the timeline the chain would run.

#include <cstdint>

#include "Game/UI/UILayoutPage.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Kits/UIKit/Events.h"
#include "Platform/Orrery/Object.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class UITweenButton : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_UI_TWEEN_BUTTON_FIELDS(FIELD)                       \
    FIELD(orrery::String*, name, nullptr)                        \
    FIELD(FenraEngine::GameObject*, target, nullptr)             \
    FIELD(bool, isWindow, false)                                 \
    FIELD(UITweenButton*, next, nullptr)                         \
    FIELD(float, duration, 0.5f)                                 \
    FIELD(float, delay, 0.0f)                                    \
    FIELD(float, value, 0.0f)                                    \
    FIELD(float, appliedValue, 0.0f)                             \
    FIELD(orrery::ArrayOf<UILayoutPage*>*, layoutPages, nullptr) \
    FIELD(FenraUI::EventCallbackList*, onPress, nullptr)
    GAME_CONTENT_FIELDS(UITweenButton, GAME_UI_TWEEN_BUTTON_FIELDS)
    int32_t tweenId;
    bool reversed;

    void Construct();
    void Press() { Play(false); }
    void PressReverse() { Play(true); }
    virtual void SetValue(float to);
    // Applies an edited value.
    void Refresh();
    void SetDuration(float seconds) { duration = seconds; }
    // The window-list writer: a boxed bool, true adds the target once, false removes one occurrence.
    void Add(orrery::Object* open);
    void OnTweenUpdate(float to) { SetValue(to); }
    void OnTweenComplete();

private:
    void Play(bool reverse);
};

// Chains the buttons so that each starts when the one before it ends, and presses the first.
void ChainAndPress(orrery::ArrayOf<UITweenButton*>* buttons);
// The seconds of the whole chain: every button's delay and duration.
float TotalDurationOf(orrery::ArrayOf<UITweenButton*>* buttons);

class UITweenButtonSet : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_UI_TWEEN_BUTTON_SET_FIELDS(FIELD)                \
    FIELD(orrery::ArrayOf<UITweenButton*>*, buttons, nullptr)
    GAME_CONTENT_FIELDS(UITweenButtonSet, GAME_UI_TWEEN_BUTTON_SET_FIELDS)
    void Construct() { SetContentDefaults(); }

    static void PlayAll(UITweenButtonSet* set, bool reverse);
    // The first button; its chain plays the rest.
    static void PlaySequence(UITweenButtonSet* set);
    static void PlayByName(UITweenButtonSet* set, orrery::String* name);
    static UITweenButton* FindButton(UITweenButtonSet* set, orrery::String* name);
    static UITweenButton* First(UITweenButtonSet* set);
    float GetTotalDuration() { return TotalDurationOf(buttons); }
};

class UITweenSequence : public orrery::Object
{
public:
#define GAME_UI_TWEEN_SEQUENCE_FIELDS(FIELD)                  \
    FIELD(orrery::String*, name, nullptr)                     \
    FIELD(float, position, 0.0f)                              \
    FIELD(float, appliedPosition, 0.0f)                       \
    FIELD(orrery::ArrayOf<UITweenButton*>*, buttons, nullptr)
    GAME_CONTENT_FIELDS(UITweenSequence, GAME_UI_TWEEN_SEQUENCE_FIELDS)

    void Construct() { SetContentDefaults(); }

    float GetTotalDuration() { return TotalDurationOf(buttons); }
    void Play() { ChainAndPress(buttons); }
    // Sets every button to its value at that share of the chain's timeline.
    void SetPosition(float x);
    void Refresh();
};
}
