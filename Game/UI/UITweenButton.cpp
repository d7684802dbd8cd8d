#include "Game/UI/UITweenButton.h"

#include "Game/Flow/MethodDelegate.h"
#include "Game/UI/UIPages.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/UIKit/Element.h"

namespace Game
{
using FenraEngine::Object;

void UITweenButton::Construct()
{
    duration = 0.5f;
    tweenId = -1;
}

void UITweenButton::Add(orrery::Object* open)
{
    if (!isWindow)
        return;
    const bool opening = orrery::Unbox<bool>(orrery::NullCheck(orrery::CastClass(open, orrery::ClassOf<bool>())));
    UIPages* pages = UIPages::get_Instance();
    if (!Object::op_Implicit(pages))
        return;
    if (!opening)
        pages->openWindows->Remove(target);
    else if (!pages->openWindows->Contains(target))
        pages->openWindows->Add(target);
}

void UITweenButton::Play(bool reverse)
{
    Add(orrery::Box(true));
    CancelTween();
    reversed = reverse;
    if (Object::op_Implicit(target) && !reverse)
        target->SetActive(true);
    using Update = FenraEngine::Events::FenraAction<float>;
    tweenId = FenraTween::Tweens::Value(get_gameObject(), MethodDelegate<Update>(this, "OnTweenUpdate", 1), value,
                                        reverse ? 0.0f : 1.0f, duration)
                  ->SetIgnoreTimeScale(true)
                  ->SetOnComplete(MethodDelegate<FenraEngine::Events::FenraAction<>>(this, "OnTweenComplete", 0))
                  ->get_id();
}

void UITweenButton::OnTweenComplete()
{
    tweenId = -1;
    ApplyValue(reversed ? 0.0f : 1.0f);
    if (Object::op_Implicit(next))
    {
        next->Play(reversed);
        return;
    }
    Add(orrery::Box(false));
}

void UITweenButton::SetValue(float to)
{
    CancelTween();
    ApplyValue(to);
}

void UITweenButton::CancelTween()
{
    if (tweenId >= 0)
        FenraTween::Tweens::Cancel(tweenId);
    tweenId = -1;
}

void UITweenButton::ApplyValue(float to)
{
    value = to;
    if (!Object::op_Implicit(target))
        return;
    if (FenraUI::Element* element = target->GetComponent<FenraUI::Element>(); Object::op_Implicit(element))
        element->set_alpha(to);
}

UITweenButton* UITweenButtonSet::First(UITweenButtonSet* set)
{
    if (!Object::op_Implicit(set) || set->buttons == nullptr || set->buttons->GetLength() == 0)
        return nullptr;
    return (*set->buttons)[0];
}

void UITweenButtonSet::PlayAll(UITweenButtonSet* set, bool reverse)
{
    if (!Object::op_Implicit(set) || set->buttons == nullptr)
        return;
    for (UITweenButton* button : *set->buttons)
        if (Object::op_Implicit(button))
            reverse ? button->PressReverse() : button->Press();
}

void UITweenButtonSet::PlaySequence(UITweenButtonSet* set)
{
    if (UITweenButton* first = First(set); Object::op_Implicit(first))
        first->Press();
}

UITweenButton* UITweenButtonSet::FindButton(UITweenButtonSet* set, orrery::String* name)
{
    if (!Object::op_Implicit(set) || set->buttons == nullptr)
        return nullptr;
    for (UITweenButton* button : *set->buttons)
        if (Object::op_Implicit(button) && orrery::String::Equal(button->get_gameObject()->get_name(), name))
            return button;
    return nullptr;
}

void UITweenButtonSet::PlayByName(UITweenButtonSet* set, orrery::String* name)
{
    if (UITweenButton* button = FindButton(set, name); Object::op_Implicit(button))
        button->Press();
}
}
