/*
 * Brings clicks, submits and animated changes together in Toggle::Set, which settles the new value
 * with the group, fades the check graphic and raises the event. Enabling a toggle registers it
 * with its group; disabling removes it but keeps m_Group for the next enable. When one goes on,
 * the group calls back into Set on the other members, so its m_IsOn must already be true by then.
 */
#include "Runtime/UI/Managed/Toggle.h"

#include <string>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Runtime/UI/Managed/Graphic.h"

namespace FenraEngine::UI
{
namespace
{
// The check graphic's fade, in unscaled seconds.
constexpr float kFadeDuration = 0.1f;

std::string NameOf(FenraEngine::Object* object)
{
    if (object == nullptr)
        return "null";
    orrery::String* name = object->get_name();
    return name != nullptr ? name->ToUtf8() : std::string();
}
}

void Toggle::Construct()
{
    toggleTransition = ToggleTransition::Fade;
    onValueChanged = orrery::New<ToggleEvent>();
    onValueChanged->Construct();
    Selectable::Construct();
}

void Toggle::Set(bool value, bool sendCallback)
{
    // Members that are already off return here, without an event, when the group switches the
    // others off.
    if (m_IsOn == value)
        return;
    // Written before the group is asked, because AnyTogglesOn reads it. Switching off the only
    // member that is on finds none left, so unless the group allows that, the value goes back to
    // true and the event below carries true, not the value passed in.
    m_IsOn = value;
    if (FenraEngine::Object::op_Inequality(m_Group, nullptr) && IsActive())
        if (m_IsOn || (!m_Group->AnyTogglesOn() && !m_Group->get_allowSwitchOff()))
        {
            m_IsOn = true;
            m_Group->NotifyToggleOn(this);
        }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (!sendCallback)
        return;
    UISystemProfilerApi::AddMarker(orrery::String::New("Toggle.value"), this);
    onValueChanged->Invoke(m_IsOn);
}

void Toggle::set_group(ToggleGroup* value)
{
    SetToggleGroup(value, true);
    PlayEffect(true);
}

void Toggle::SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue)
{
    // Kept because m_Group may be overwritten below. On enable both are the same group, so the
    // last test fails and OnEnable does the notifying itself.
    ToggleGroup* oldGroup = m_Group;
    if (FenraEngine::Object::op_Inequality(m_Group, nullptr))
        m_Group->UnregisterToggle(this);
    if (setMemberValue)
        m_Group = newGroup;
    // Registration has to precede NotifyToggleOn, which throws for a toggle that is not in its
    // list.
    if (FenraEngine::Object::op_Inequality(newGroup, nullptr) && IsActive())
        newGroup->RegisterToggle(this);
    if (FenraEngine::Object::op_Inequality(newGroup, nullptr) && FenraEngine::Object::op_Inequality(newGroup, oldGroup) &&
        m_IsOn && IsActive())
        newGroup->NotifyToggleOn(this);
}

void Toggle::PlayEffect(bool instant)
{
    if (FenraEngine::Object::op_Equality(graphic, nullptr))
        return;
    graphic->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : kFadeDuration, true);
}

void Toggle::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    if (orrery::NullCheck(eventData)->get_button() != EventSystems::InputButton::Left)
        return;
    FlipValue();
}

void Toggle::OnSubmit(EventSystems::BaseEventData*)
{
    FlipValue();
}

void Toggle::FlipValue()
{
    if (!IsActive() || !IsInteractable())
        return;
    Set(!m_IsOn, true);
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    SetToggleGroup(m_Group, false);
    // Rejoining its group while on switches the other members off, so the group keeps one on.
    if (FenraEngine::Object::op_Inequality(m_Group, nullptr) && m_IsOn && IsActive())
        m_Group->NotifyToggleOn(this);
    PlayEffect(true);
}

void Toggle::OnDisable()
{
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::Start()
{
    PlayEffect(true);
}

void Toggle::OnDidApplyAnimationProperties()
{
    if (FenraEngine::Object::op_Inequality(graphic, nullptr))
    {
        const bool visible = !Mathf::Approximately(graphic->get_canvasRenderer()->GetColor().a, 0.0f);
        if (visible != m_IsOn)
        {
            // Here m_IsOn differs from what the graphic shows. Going back to the shown value lets
            // Set see a change: with m_IsOn true and alpha 0, m_IsOn becomes false and Set(true)
            // runs the group, fade and event.
            m_IsOn = visible;
            Set(!visible, true);
        }
    }
    Selectable::OnDidApplyAnimationProperties();
}

// Toggle group -----------------------------------------------------------------------

void ToggleGroup::Construct()
{
    m_Toggles = orrery::List<Toggle*>::New();
    UIBehaviour::Construct();
}

void ToggleGroup::RegisterToggle(Toggle* toggle)
{
    if (!m_Toggles->Contains(toggle))
        m_Toggles->Add(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle)
{
    m_Toggles->Remove(toggle);
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle)
{
    if (toggle == nullptr || !m_Toggles->Contains(toggle))
    {
        const std::string message =
            "Toggle " + NameOf(toggle) + " is not part of ToggleGroup " + NameOf(this);
        orrery::Throw(orrery::MakeArgumentException(message.c_str(), "toggle"));
    }
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if (m_Toggles->get_Item(i) != toggle)
            m_Toggles->get_Item(i)->set_isOn(false);
}

bool ToggleGroup::AnyTogglesOn()
{
    // The first member that is on settles the answer through its own op_Implicit; later ones are
    // not looked at.
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if (m_Toggles->get_Item(i)->get_isOn())
            return FenraEngine::Object::op_Implicit(m_Toggles->get_Item(i));
    return false;
}

orrery::List<Toggle*>* ToggleGroup::ActiveToggles()
{
    auto* active = orrery::List<Toggle*>::New();
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if (m_Toggles->get_Item(i)->get_isOn())
            active->Add(m_Toggles->get_Item(i));
    return active;
}

void ToggleGroup::SetAllTogglesOff()
{
    const bool oldAllowSwitchOff = m_AllowSwitchOff;
    // Without this, the last member still on would find no other on and put itself back to true in
    // Set.
    m_AllowSwitchOff = true;
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        m_Toggles->get_Item(i)->set_isOn(false);
    m_AllowSwitchOff = oldAllowSwitchOff;
}
}
