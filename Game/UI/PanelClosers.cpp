/*
 * Opens and closes a page panel from taps, hovers and clicks. PanelTapToggle keeps isOpen as its
 * guard, so repeated calls do not restart a fade, and passes -1 to the panel to have it pick the
 * fade length. HoverCloseButton turns a tap into a click message to its own object, and its
 * OnClick then asks the nearest PanelTapToggle among its parents to close.
 */
#include "Game/UI/PanelClosers.h"

#include "Game/Services/PluginBridges.h"
#include "Game/UI/ControllerScheme.h"
#include "Game/UI/PagePanel.h"
#include "Game/UI/StatePage.h"
#include "Game/UI/TitleMenu.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Input.h"

namespace Game
{
using FenraEngine::Object;

namespace
{
constexpr int32_t kPrimaryButton = 0;
constexpr int32_t kNormalState = 0;
constexpr int32_t kHoverState = 1;
}

bool TapReleasedOutsideWindows()
{
    return !UnderControllerScheme() && !UIPages::AnyOpen() && FenraEngine::Input::GetMouseButtonUp(kPrimaryButton);
}

void PanelTapToggle::Open()
{
    if (isOpen)
        return;
    isOpen = true;
    orrery::NullCheck(orrery::NullCheck(entry)->panel)->Show(-1.0f);
}

// A call refused because of an open window leaves isOpen true, so a later tap can still close the
// panel.
void PanelTapToggle::Close()
{
    if (!isOpen || UIPages::AnyOpen())
        return;
    orrery::NullCheck(orrery::NullCheck(entry)->panel)->Hide(-1.0f);
    if (UnderControllerScheme())
        if (TitleMenu* title = Live(TitleMenu::get_Instance()); title != nullptr && Live(title->charactersButton))
            FenraUI::EventCamera::SetSelection(title->charactersButton);
    isOpen = false;
}

// One release may reach Close both from here and from a HoverCloseButton; once the first call has
// cleared isOpen, the second does nothing.
void PanelTapToggle::Update()
{
    if (isOpen && !UnderControllerScheme() && FenraEngine::Input::GetMouseButtonUp(kPrimaryButton))
        Close();
}

void HoverCloseButton::Awake()
{
    button = get_gameObject()->GetComponent<FenraUI::Button>();
}

void HoverCloseButton::OnHover(bool hovered)
{
    orrery::NullCheck(button)->SetState(hovered ? kHoverState : kNormalState);
    if (!hovered)
        CloseOnTap();
}

void HoverCloseButton::Highlight()
{
    orrery::NullCheck(button)->SetState(kHoverState);
    HapticPluginBridge::Play(kLightTapHaptic);
}

void HoverCloseButton::Unhighlight()
{
    orrery::NullCheck(button)->SetState(kNormalState);
    CloseOnTap();
}

void HoverCloseButton::OnClick()
{
    // The callbacks run before the toggle is asked to close, so if one of them opens a window,
    // Close sees it and the panel stays.
    FenraUI::EventCallbacks::Execute(onClick);
    if (PanelTapToggle* toggle = get_gameObject()->GetComponentInParent<PanelTapToggle>(); Live(toggle))
        toggle->Close();
}

void HoverCloseButton::CloseOnTap()
{
    if (TapReleasedOutsideWindows())
        get_gameObject()->SendMessage(orrery::String::New(FenraUI::EventCamera::kClickMessage));
}
}
