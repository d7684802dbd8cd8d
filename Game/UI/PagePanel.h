#pragma once

// The visible side of a menu page: a tween button that fades its target in
// and out (listed as an open window while it fades, when window-flagged),
// can blur the game view behind the page through its own blur request and
// can push the game camera by its menu offset, both following the panel's
// value.

#include "Game/UI/UITweenButton.h"
#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class BlurEffect;
class BlurRequest;

// The game camera's blur effect; null when the camera or its blur is missing.
BlurEffect* GameCameraBlur();

class PagePanel : public UITweenButton
{
public:
#define GAME_PAGE_PANEL_FIELDS(FIELD)                                                      \
    /* A duration of -1 is the page manager's default fade; otherwise the button's own. */ \
    FIELD(bool, useDefaultDuration, true)                                                  \
    FIELD(bool, deactivateWhenHidden, true)                                                \
    FIELD(bool, driveCameraOffset, false)                                                  \
    FIELD(bool, useCustomOffset, false)                                                    \
    FIELD(FenraEngine::Vector3, customOffset, {})                                          \
    FIELD(bool, useBlur, false)
    GAME_CONTENT_FIELDS(PagePanel, GAME_PAGE_PANEL_FIELDS)
    // The blur stood at full strength when the panel began to show: it is held there.
    bool blurWasFull;
    BlurRequest* blurEntry;

    void Construct();
    void Show(float duration);
    void Hide(float duration);
    float GetDuration();
    void SetValue(float to) override;
    void ResetBlur();
    void OnFadeComplete();

private:
    void Fade(float to, float duration);
    void TakeBlurEntry();
};
}
