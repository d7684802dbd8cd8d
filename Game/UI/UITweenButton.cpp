/*
 * Plays tween buttons singly or in chains and applies their values. Play registers a window,
 * applies the starting value and starts a tween whose updates come back through SetValue;
 * completion either plays the next button or takes the target off the open-window list. The chain
 * helper links buttons through their next fields, while a sequence can instead write each button's
 * value directly from one position, without any tween.
 */
#include "Game/UI/UITweenButton.h"

#include "Game/Flow/MethodDelegate.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/Live.h"
#include "Kits/Tween/Tweens.h"
#include "Kits/UIKit/Element.h"
#include "Runtime/Export/Core/Mathf.h"

namespace Game
{
using FenraEngine::Object;

void UITweenButton::Construct()
{
    SetContentDefaults();
    // The value -1 stands for no running tween; OnTweenComplete puts it back.
    tweenId = -1;
}

void UITweenButton::Add(orrery::Object* open)
{
    if (!isWindow)
        return;
    // The argument must be a boxed bool, because it is cast and null-checked before it is unboxed.
    const bool opening = orrery::Unbox<bool>(orrery::NullCheck(orrery::CastClass(open, orrery::ClassOf<bool>())));
    UIPages* pages = UIPages::get_Instance();
    if (!Live(pages))
        return;
    if (!opening)
        pages->openWindows->Remove(target);
    else if (!pages->openWindows->Contains(target))
        pages->openWindows->Add(target);
}

void UITweenButton::Play(bool reverse)
{
    FenraUI::EventCallbacks::Execute(onPress);
    Add(orrery::Box(true));
    reversed = reverse;
    if (Live(target) && !reverse)
        target->SetActive(true);
    const float from = reverse ? 1.0f : 0.0f;
    // Applied before the tween starts, so the target and layout pages already hold the starting
    // pose during the delay. Going forward the tween runs from 0 to 1 - 0 = 1, and in reverse from
    // 1 to 1 - 1 = 0.
    SetValue(from);
    using Update = FenraEngine::Events::FenraAction<float>;
    tweenId = FenraTween::Tweens::Value(get_gameObject(), MethodDelegate<Update>(this, "OnTweenUpdate", 1), from,
                                        1.0f - from, duration)
                  ->SetIgnoreTimeScale(true)
                  ->SetDelay(delay)
                  ->SetOnComplete(MethodDelegate<FenraEngine::Events::FenraAction<>>(this, "OnTweenComplete", 0))
                  ->get_id();
}

void UITweenButton::OnTweenComplete()
{
    tweenId = -1;
    if (Live(next))
    {
        // The next button runs in the same direction as this one, so a reversed press carries on
        // through the links.
        next->Play(reversed);
        return;
    }
    Add(orrery::Box(false));
}

void UITweenButton::SetValue(float to)
{
    // Both fields are set together, so Refresh sees a difference only after value was written
    // directly.
    value = to;
    appliedValue = to;
    if (Live(target))
        if (FenraUI::Element* element = target->GetComponent<FenraUI::Element>(); Live(element))
            element->set_alpha(to);
    if (layoutPages != nullptr)
        for (UILayoutPage* page : *layoutPages)
            if (page != nullptr)
                page->Layout(to);
}

void UITweenButton::Refresh()
{
    if (value != appliedValue)
        SetValue(value);
}

void ChainAndPress(orrery::ArrayOf<UITweenButton*>* buttons)
{
    if (buttons == nullptr || buttons->GetLength() == 0)
        return;
    // Links stop before the last button, whose own next is left as it was. Three buttons become 0
    // to 1 and 1 to 2. The links stay on the buttons after the chain has played, so a later single
    // press of button 0 also goes on to 1.
    for (int32_t i = 0; i + 1 < buttons->GetLength(); ++i)
        if (UITweenButton* button = (*buttons)[i]; Live(button))
            button->next = (*buttons)[i + 1];
    if (UITweenButton* first = (*buttons)[0]; Live(first))
        first->Press();
}

float TotalDurationOf(orrery::ArrayOf<UITweenButton*>* buttons)
{
    float total = 0.0f;
    if (buttons != nullptr)
        for (UITweenButton* button : *buttons)
            if (Live(button))
                total += button->duration + button->delay;
    return total;
}

void UITweenSequence::SetPosition(float x)
{
    position = x;
    appliedPosition = x;
    // The cursor is the time in seconds left for the button at hand. Two buttons with delay 0.1
    // and duration 0.5 total 1.2 seconds, so x = 0.5 gives 0.6. The first gets (0.6 - 0.1) / 0.5 =
    // 1 and leaves 0; the second gets -0.1 / 0.5, clamped to 0.
    float cursor = GetTotalDuration() * x;
    if (buttons == nullptr)
        return;
    for (UITweenButton* button : *buttons)
    {
        if (!Live(button))
            continue;
        cursor -= button->delay;
        button->SetValue(FenraEngine::Mathf::Clamp(cursor / button->duration, 0.0f, 1.0f));
        cursor -= button->duration;
    }
}

void UITweenSequence::Refresh()
{
    if (position != appliedPosition)
        SetPosition(position);
}

UITweenButton* UITweenButtonSet::First(UITweenButtonSet* set)
{
    if (!Live(set) || set->buttons == nullptr || set->buttons->GetLength() == 0)
        return nullptr;
    return (*set->buttons)[0];
}

void UITweenButtonSet::PlayAll(UITweenButtonSet* set, bool reverse)
{
    // Starts the first button alone; others follow only where next links already exist, as no
    // chaining is done here.
    if (UITweenButton* first = First(set); Live(first))
        reverse ? first->PressReverse() : first->Press();
}

void UITweenButtonSet::PlaySequence(UITweenButtonSet* set)
{
    if (Live(set))
        ChainAndPress(set->buttons);
}

UITweenButton* UITweenButtonSet::FindButton(UITweenButtonSet* set, orrery::String* name)
{
    if (!Live(set) || set->buttons == nullptr)
        return nullptr;
    // With duplicate names the first live match in array order wins.
    for (UITweenButton* button : *set->buttons)
        if (Live(button) && orrery::String::Equal(button->name, name))
            return button;
    return nullptr;
}

void UITweenButtonSet::PlayByName(UITweenButtonSet* set, orrery::String* name)
{
    if (UITweenButton* button = FindButton(set, name); Live(button))
        button->Press();
}
}
