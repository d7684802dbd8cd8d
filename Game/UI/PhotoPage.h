#pragma once

// The photo mode's interface. Opened, it switches the photo camera on,
// hides the menu root and takes a share of the camera blur; its shutter
// takes a screenshot with raised anti-aliasing, then flashes, sounds, buzzes
// and shows the picture as a preview, and its back button cross-fades to the
// controls again. Both presses are ignored while a transition runs (the
// page's blur strictly between 0 and 1). ShareButton shares the last
// picture, anchored above the button, or saves it to the photo library.

#include <cstdint>

#include "Game/Flow/GameController.h"
#include "Game/Util/ContentFields.h"
#include "Kits/UIKit/TextureWidget.h"
#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class BlurRequest;
class PhotoModeCamera;
class StatCounter;
class UITweenButtonSet;

class PhotoPage : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kCaptureAntiAliasing = 4;
    static constexpr int32_t kShutterHaptic = 6;
    // The end-of-run state in which closing the page keeps the photo camera on.
    static constexpr int32_t kKeepCameraState = GameController::kZenPaused;

#define GAME_PHOTO_PAGE_FIELDS(FIELD)                           \
    FIELD(FenraUI::Widget*, overlay, nullptr)                   \
    /* Entries 0 and 1: tab 1 drives entry 0, tab 0 entry 1. */ \
    FIELD(UITweenButtonSet*, tabs, nullptr)                     \
    FIELD(FenraUI::TextureWidget*, preview, nullptr)            \
    FIELD(FenraEngine::GameObject*, playViewObject, nullptr)    \
    FIELD(FenraEngine::GameObject*, menuViewObject, nullptr)    \
    FIELD(FenraUI::Widget*, flashWidget, nullptr)               \
    FIELD(FenraEngine::AnimationCurve*, flashCurve, nullptr)    \
    FIELD(float, flashDuration, 1.0f)                           \
    FIELD(float, previewDuration, 1.0f)                         \
    FIELD(float, switchDuration, 0.5f)                          \
    FIELD(StatCounter*, photoCounter, nullptr)
    GAME_CONTENT_FIELDS(PhotoPage, GAME_PHOTO_PAGE_FIELDS)
    BlurRequest* blurEntry;
    PhotoModeCamera* photoCamera;
    // The anti-aliasing set before the capture raised it.
    int32_t savedAntiAliasing;

    void Construct();
    void OnEnable();
    void OnDisable();
    void TakePhoto();
    void CrossFadeTabs();
    void SetTabValue(int32_t tab, float value);
    void SetTabOneValue(float value) { SetTabValue(1, value); }
    void SetTabZeroValue(float value) { SetTabValue(0, value); }
    void SetOverlay(float value);
    void SetFlashAlpha(float value);
    orrery::Enumerator CaptureRoutine();
    // A fade of the controls or the preview runs.
    bool InTransition();
};

class ShareButton : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kShareMode = 0;
    static constexpr int32_t kSaveToPhotosMode = 1;

#define GAME_SHARE_BUTTON_FIELDS(FIELD) \
    FIELD(int32_t, mode, 0)             \
    FIELD(int32_t, shareId, 0)
    GAME_CONTENT_FIELDS(ShareButton, GAME_SHARE_BUTTON_FIELDS)
    void Construct() { SetContentDefaults(); }

    void OnClick();
    // The share sheet's anchor: the point above the button, in screen fractions.
    FenraEngine::Vector2 GetAnchor();
};
}
