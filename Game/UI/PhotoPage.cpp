/*
 * Runs the photo page between two views, the controls and the preview of the last picture.
 * OnEnable takes the blur request and resets both the preview value and the blur to 0; TakePhoto
 * hides the controls and starts CaptureRoutine, which ends by tweening the preview in;
 * CrossFadeTabs tweens back. The strength of blurEntry doubles as the page's progress: SetTabValue
 * writes it and InTransition reads it to decide whether a press counts. ShareButton works apart
 * from the page and reaches the picture through ScreenshotShare.
 */
#include "Game/UI/PhotoPage.h"

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Presentation/BlurEffect.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/PhotoModeCamera.h"
#include "Game/Presentation/ScreenshotShare.h"
#include "Game/Services/PluginBridges.h"
#include "Game/UI/PagePanel.h"
#include "Game/UI/UIPages.h"
#include "Game/UI/UITweenButton.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/Live.h"
#include "Kits/Tween/Easing.h"
#include "Kits/Tween/Tweens.h"
#include "Kits/UIKit/InterfaceTools.h"
#include "Kits/UIKit/Tweens.h"
#include "Runtime/Export/Camera/QualitySettings.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Screen.h"

namespace Game
{
using FenraEngine::GameObject;
using FenraEngine::Object;
using FenraEngine::Events::FenraAction;

namespace
{
constexpr const char* kMenuRootObject = "Menu Root";
constexpr const char* kEventShutter = "Photo_Shutter";
constexpr const char* kLogPhotoTaken = "Photo page: picture taken";
constexpr float kPreviewDelay = 0.05f;

// Gives null for a missing set, a missing array, an index past the end or a dead entry, so callers
// need a single test. With one button, index 0 is found and index 1 gives null.
UITweenButton* TabEntry(UITweenButtonSet* tabs, int32_t index)
{
    if (!Live(tabs) || tabs->buttons == nullptr || tabs->buttons->GetLength() <= index)
        return nullptr;
    return Live((*tabs->buttons)[index]);
}
}

void PhotoPage::Construct()
{
    SetContentDefaults();
}

void PhotoPage::OnEnable()
{
    // Taken before SetTabValue below, which writes the starting strength of 0 into this request.
    if (BlurEffect* blur = GameCameraBlur(); blur != nullptr)
        blurEntry = blur->GetRequest(get_gameObject());
    SetTabValue(1, 0.0f);
    SetOverlay(1.0f);
    CameraController* camera = Live(CameraController::get_Instance());
    photoCamera = camera != nullptr ? Live(camera->get_gameObject()->GetComponent<PhotoModeCamera>()) : nullptr;
    if (photoCamera != nullptr)
    {
        photoCamera->set_enabled(true);
        // The component is enabled but stays inactive until CrossFadeTabs sets active.
        photoCamera->active = false;
    }
    GameController* controller = Live(GameController::get_Instance());
    // Without a controller this is false, so the menu view is the one shown.
    const bool playView = controller != nullptr && controller->zenMode;
    if (Live(playViewObject))
        playViewObject->SetActive(playView);
    if (Live(menuViewObject))
        menuViewObject->SetActive(!playView);
    UIPages* pages = Live(UIPages::get_Instance());
    if (GameObject* root = GameObject::Find(Text(kMenuRootObject)); root != nullptr && pages != nullptr)
        FenraUI::AlphaTween::Begin(root, pages->defaultFadeDuration, 0.0f);
}

void PhotoPage::OnDisable()
{
    if (GameController::GetStatics().state != kKeepCameraState && Live(photoCamera) &&
        photoCamera->get_enabled())
        photoCamera->set_enabled(false);
}

// Tab 1 selects entry 0 and any other tab entry 1. Both write the same blur strength, so two
// tweens running on different tabs overwrite each other's value each step. The blur component is
// switched on here when needed but not off again.
void PhotoPage::SetTabValue(int32_t tab, float value)
{
    if (UITweenButton* entry = TabEntry(tabs, tab == 1 ? 0 : 1); entry != nullptr)
        entry->SetValue(value);
    if (blurEntry != nullptr)
        blurEntry->strength = value;
    if (BlurEffect* blur = GameCameraBlur(); value > 0.0f && blur != nullptr && !blur->get_enabled())
        blur->set_enabled(true);
}

void PhotoPage::SetOverlay(float value)
{
    if (!Live(overlay))
        return;
    // The object is active only above 0, so an alpha of 0 also takes the controls out of the
    // scene. Between the ends the alpha is eased: a value of 0.25 gives 0.125.
    FenraUI::InterfaceTools::SetActive(overlay->get_gameObject(), value > 0.0f);
    overlay->set_alpha(FenraTween::Easing::InOutQuad(0.0f, 1.0f, value));
}

void PhotoPage::SetFlashAlpha(float value)
{
    if (Live(flashWidget))
        flashWidget->set_alpha(value);
}

// Strength 0.4 counts as a running transition, while exactly 0 and exactly 1 are resting states.
// Without a blur request the answer is false.
bool PhotoPage::InTransition()
{
    return blurEntry != nullptr && blurEntry->strength > 0.0f && blurEntry->strength < 1.0f;
}

void PhotoPage::TakePhoto()
{
    if (InTransition())
        return;
    if (Live(photoCamera))
        photoCamera->active = false;
    // Preview, blur and controls are cleared before the routine starts, so that none of them ends
    // up in the picture.
    SetTabValue(1, 0.0f);
    SetOverlay(0.0f);
    StartCoroutine(CaptureRoutine());
}

orrery::Enumerator PhotoPage::CaptureRoutine()
{
    // The old setting is kept in a field and put back by the last statement of the routine, so an
    // early exit added in between has to restore it too.
    savedAntiAliasing = FenraEngine::QualitySettings::get_antiAliasing();
    FenraEngine::QualitySettings::set_antiAliasing(kCaptureAntiAliasing);
    // Control goes back to the engine once between raising the anti-aliasing and starting the
    // capture.
    co_yield nullptr;
    ScreenshotShare* share = Live(ScreenshotShare::get_Instance());
    if (share != nullptr)
        co_yield ScreenshotShare::MakeCaptureRoutine(share).AsObject();
    co_yield nullptr;

    // From here on the routine runs with or without a ScreenshotShare; only filling the preview
    // depends on one.
    if (photoCounter != nullptr)
        photoCounter->Add(1);
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(Text(kLogPhotoTaken));
    PostGameSound(kEventShutter, get_gameObject());
    FenraTween::Tween* flash = FenraTween::Tweens::Value(get_gameObject(), MethodDelegate<FenraAction<float>>(this, "SetFlashAlpha", 1),
                                                         0.0f, 1.0f, flashDuration)
                                   ->SetIgnoreTimeScale(true);
    // Without a curve the tween keeps its default easing and finishes with the flash at alpha 1.
    if (flashCurve != nullptr)
        flash->SetEase(flashCurve);
    HapticPluginBridge::Play(kShutterHaptic);

    if (Live(preview) && share != nullptr && Live(share->capturedTexture))
    {
        FenraEngine::Texture2D* picture = share->capturedTexture;
        preview->set_mainTexture(picture);
        // Both sides are converted first, since whole-number division would turn 1920 by 1080 into
        // 1 instead of about 1.78.
        preview->aspectRatio = float(picture->get_width()) / float(picture->get_height());
        preview->SetDimensions(preview->get_width(), 0);
    }
    if (Live(tabs))
        if (FenraUI::Tweener* tween = tabs->get_gameObject()->GetComponentInChildren<FenraUI::Tweener>(); Live(tween))
            tween->PlayForward();
    // Until the short delay is over the blur strength is still 0; the first value above 0 makes
    // SetTabValue enable the blur. Time scale is ignored, so the preview also appears while the
    // game is paused.
    FenraTween::Tweens::Value(get_gameObject(), MethodDelegate<FenraAction<float>>(this, "SetTabOneValue", 1), 0.0f, 1.0f,
                              previewDuration)
        ->SetDelay(kPreviewDelay)
        ->SetIgnoreTimeScale(true);
    FenraEngine::QualitySettings::set_antiAliasing(savedAntiAliasing);
}

void PhotoPage::CrossFadeTabs()
{
    if (InTransition())
        return;
    // The controls, hidden for the picture, show again.
    SetOverlay(1.0f);
    // The controls fade in while the preview and the blur fade out (the blur follows the last writer).
    FenraTween::Tweens::Value(get_gameObject(), MethodDelegate<FenraAction<float>>(this, "SetTabZeroValue", 1), 0.0f, 1.0f,
                              switchDuration)
        ->SetIgnoreTimeScale(true);
    // Started at 1, because the preview is fully shown when the back button is pressed.
    FenraTween::Tweens::Value(get_gameObject(), MethodDelegate<FenraAction<float>>(this, "SetTabOneValue", 1), 1.0f, 0.0f,
                              switchDuration)
        ->SetIgnoreTimeScale(true);
    if (Live(photoCamera))
        photoCamera->active = true;
}

// Falls back to the screen centre, 0.5 by 0.5, when the widget, the pages or the event camera is
// missing, or when uiScale is 0 and could not be divided by.
FenraEngine::Vector2 ShareButton::GetAnchor()
{
    FenraUI::Widget* widget = get_gameObject()->GetComponent<FenraUI::Widget>();
    UIPages* pages = Live(UIPages::get_Instance());
    FenraUI::EventCamera* events = FenraUI::EventCamera::get_eventHandler();
    if (!Live(widget) || pages == nullptr || !Live(events) || pages->uiScale == 0.0f)
        return FenraEngine::Vector2(0.5f, 0.5f);
    // Half the widget's height, converted from interface units to world units: a height of 100 at
    // a uiScale of 500 lifts the point by 0.1.
    const float rise = float(widget->get_height() / 2) / pages->uiScale;
    const FenraEngine::Vector3 point = get_transform()->get_position() + FenraEngine::Vector3(0.0f, 1.0f, 0.0f) * rise;
    const FenraEngine::Vector3 screen = events->get_cachedCamera()->WorldToScreenPoint(point);
    // Pixels become fractions of the screen: x 540 on a screen 1080 wide gives 0.5.
    return FenraEngine::Vector2(screen.x / float(FenraEngine::Screen::get_width()),
                                screen.y / float(FenraEngine::Screen::get_height()));
}

// The routine is started on the ScreenshotShare and not on this button, so it belongs to the
// object that holds the picture. A mode other than the two known ones does nothing.
void ShareButton::OnClick()
{
    ScreenshotShare* share = Live(ScreenshotShare::get_Instance());
    if (share == nullptr)
        return;
    if (mode == kSaveToPhotosMode)
        share->StartCoroutine(ScreenshotShare::MakeSaveToPhotosRoutine(share, shareId));
    else if (mode == kShareMode)
    {
        const FenraEngine::Vector2 anchor = GetAnchor();
        share->StartCoroutine(ScreenshotShare::MakeShareRoutine(share, shareId, anchor.x, anchor.y));
    }
}
}
