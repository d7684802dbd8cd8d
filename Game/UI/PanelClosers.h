#pragma once

// Closing page panels: PanelTapToggle opens its entry's panel and closes it
// again on a tap anywhere; HoverCloseButton highlights a kit button while it
// is hovered or selected and closes the panel toggle above it when clicked.

#include "Game/Util/ContentFields.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/Events.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class StatePage;

// A primary-button release this frame under mouse or touch input, with no window open.
bool TapReleasedOutsideWindows();

class PanelTapToggle : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_PANEL_TAP_TOGGLE_FIELDS(FIELD) \
    FIELD(StatePage*, entry, nullptr)       \
    FIELD(bool, isOpen, false)
    GAME_CONTENT_FIELDS(PanelTapToggle, GAME_PANEL_TAP_TOGGLE_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Open();
    // Ignored while a window is open.
    void Close();
    void Update();
};

class HoverCloseButton : public FenraEngine::ScriptBehaviour
{
public:
    // The kit's haptic kind of a light tap.
    static constexpr int32_t kLightTapHaptic = 4;

#define GAME_HOVER_CLOSE_BUTTON_FIELDS(FIELD)            \
    FIELD(FenraUI::EventCallbackList*, onClick, nullptr)
    GAME_CONTENT_FIELDS(HoverCloseButton, GAME_HOVER_CLOSE_BUTTON_FIELDS)
    void Construct() { SetContentDefaults(); }
    FenraUI::Button* button;

    void Awake();
    void OnHover(bool hovered);
    void Highlight();
    void Unhighlight();
    void OnClick();
    // A tap released this frame clicks the button (the pointer left it on the way up).
    void CloseOnTap();
};
}
