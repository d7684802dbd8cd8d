#pragma once

// Closing page panels: PanelTapToggle opens its entry's panel and closes it
// again on a tap anywhere; HoverCloseButton highlights a kit button while it
// is hovered or selected and closes the panel toggle above it when clicked.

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
    StatePage* entry;
    bool isOpen;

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

    FenraUI::EventCallbackList* onClick;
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
