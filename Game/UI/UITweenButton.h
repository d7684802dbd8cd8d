#pragma once

// A tweened 0..1 value behind an interface animation: Press runs it to 1,
// PressReverse back to 0, on real time; the value is the alpha of the
// target's interface element. A button flagged as a window holds its target
// in the page manager's open-window list from the press until its tween ends
// (a chained button hands on to its next one, which adds its own target).
// A set plays its buttons together, in sequence or by name.

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Platform/Orrery/Object.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class UITweenButton : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::GameObject* target;
    bool isWindow;
    UITweenButton* next;
    float duration;
    float value;
    int32_t tweenId;
    bool reversed;

    void Construct();
    void Press() { Play(false); }
    void PressReverse() { Play(true); }
    void SetValue(float to);
    void SetDuration(float seconds) { duration = seconds; }
    // The window-list writer: a boxed bool, true adds the target once, false removes one occurrence.
    void Add(orrery::Object* open);
    void OnTweenUpdate(float to) { ApplyValue(to); }
    void OnTweenComplete();

private:
    void Play(bool reverse);
    void CancelTween();
    void ApplyValue(float to);
};

class UITweenButtonSet : public FenraEngine::ScriptBehaviour
{
public:
    orrery::ArrayOf<UITweenButton*>* buttons;

    static void PlayAll(UITweenButtonSet* set, bool reverse);
    // The first button; its chain plays the rest.
    static void PlaySequence(UITweenButtonSet* set);
    static void PlayByName(UITweenButtonSet* set, orrery::String* name);
    static UITweenButton* FindButton(UITweenButtonSet* set, orrery::String* name);
    static UITweenButton* First(UITweenButtonSet* set);
};
}
