#pragma once

// FenraEngine.UI.Toggle: an on/off selectable whose click or submit flips
// its value, fades its check graphic and raises its value-changed event.
// FenraEngine.UI.ToggleGroup: switching one member on switches the others
// off, and the last one on stays on unless the group allows all off.

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/UI/Managed/CanvasUpdateRegistry.h"
#include "Runtime/UI/Managed/Selectable.h"

namespace FenraEngine::UI
{
class ToggleGroup;

class ToggleEvent : public Events::FenraEvent<bool>
{
};

class Toggle : public Selectable
{
public:
    enum class ToggleTransition : int32_t
    {
        None = 0,
        Fade = 1
    };

    void Construct();

    bool get_isOn() { return m_IsOn; }
    void set_isOn(bool value) { Set(value, true); }
    void Set(bool value) { Set(value, true); }
    void Set(bool value, bool sendCallback);
    ToggleGroup* get_group() { return m_Group; }
    void set_group(ToggleGroup* value);
    // Leaves the current group and joins the new one (stored only when setMemberValue).
    void SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue);
    // The check graphic's alpha towards 1 when on and 0 when off.
    void PlayEffect(bool instant);
    virtual void OnPointerClick(EventSystems::PointerEventData* eventData);
    virtual void OnSubmit(EventSystems::BaseEventData* eventData);

    // The canvas element: nothing to rebuild.
    virtual void Rebuild(CanvasUpdate) {}
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDidApplyAnimationProperties() override;

    ToggleTransition toggleTransition;
    Graphic* graphic;
    ToggleGroup* m_Group;
    ToggleEvent* onValueChanged;
    bool m_IsOn;

private:
    void FlipValue();
};

class ToggleGroup : public EventSystems::UIBehaviour
{
public:
    void Construct();

    bool get_allowSwitchOff() { return m_AllowSwitchOff; }
    void set_allowSwitchOff(bool value) { m_AllowSwitchOff = value; }
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Every other member off; ArgumentException for a toggle that is not a member.
    void NotifyToggleOn(Toggle* toggle);
    bool AnyTogglesOn();
    // The members that are on, in member order.
    orrery::List<Toggle*>* ActiveToggles();
    // Every member off, even when switching all off is not allowed.
    void SetAllTogglesOff();

    bool m_AllowSwitchOff;
    orrery::List<Toggle*>* m_Toggles;
};
}
