/*
 * Drives a page's visibility through a value from 0 to 1. Show and Hide either set it at once, for
 * a duration of 0, or let Fade start a tween towards it. SetValue hands each value on to the
 * button, the page's blur request and the camera offset, and switches the target off at 0. Show
 * decides blurWasFull, SetValue reads it on each step and Hide clears it.
 */
#include "Game/UI/PagePanel.h"

#include "Game/Flow/MethodDelegate.h"
#include "Game/Presentation/BlurEffect.h"
#include "Game/Presentation/CameraController.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/Live.h"
#include "Kits/Tween/Tweens.h"
#include "Kits/UIKit/InterfaceTools.h"
#include "Runtime/Export/Core/Application.h"

namespace Game
{
using FenraEngine::Object;

BlurEffect* GameCameraBlur()
{
    CameraController* camera = Live(CameraController::get_Instance());
    return camera != nullptr ? Live(camera->blurEffect) : nullptr;
}

void PagePanel::Construct()
{
    SetContentDefaults();
    UITweenButton::Construct();
}

void PagePanel::TakeBlurEntry()
{
    if (BlurEffect* blur = GameCameraBlur(); blur != nullptr)
        blurEntry = blur->GetRequest(target);
}

void PagePanel::Show(float duration)
{
    if (Live(target))
        FenraUI::InterfaceTools::SetActive(target, true);
    if (useBlur)
    {
        BlurEffect* blur = GameCameraBlur();
        // Read before SetValue writes this panel's strength; afterwards a blur that was already
        // full could not be told from the panel's own share.
        blurWasFull = blur != nullptr && blur->GetStrength() == 1.0f;
        TakeBlurEntry();
    }
    if (duration == 0.0f)
    {
        SetValue(1.0f);
        return;
    }
    Fade(1.0f, duration);
}

void PagePanel::Hide(float duration)
{
    // Cleared first, or SetValue would keep writing strength 1 to the request while the page fades
    // out.
    blurWasFull = false;
    if (duration == 0.0f)
    {
        SetValue(0.0f);
        return;
    }
    Fade(0.0f, duration);
}

// Without a live page manager the button's own duration is used, even when useDefaultDuration is
// set.
float PagePanel::GetDuration()
{
    UIPages* pages = UIPages::get_Instance();
    return useDefaultDuration && Live(pages) ? pages->defaultFadeDuration : duration;
}

void PagePanel::Fade(float to, float seconds)
{
    // 0.001 is above 0, so SetValue does not deactivate the target that Show has just activated.
    if (to > 0.0f)
        SetValue(0.001f);
    // Paired with the false sent by OnFadeComplete. A Show or Hide with duration 0 never gets here
    // and sends neither.
    Add(orrery::Box(true));
    if (seconds == -1.0f)
        seconds = GetDuration();
    using Update = FenraEngine::Events::FenraAction<float>;
    FenraEngine::GameObject* owner = Live(target) ? target : get_gameObject();
    tweenId = FenraTween::Tweens::Value(owner, MethodDelegate<Update>(this, "OnTweenUpdate", 1), value, to, seconds)
                  ->SetIgnoreTimeScale(true)
                  ->SetOnComplete(MethodDelegate<FenraEngine::Events::FenraAction<>>(this, "OnFadeComplete", 0))
                  ->get_id();
}

void PagePanel::OnFadeComplete()
{
    tweenId = -1;
    Add(orrery::Box(false));
}

void PagePanel::SetValue(float to)
{
    UITweenButton::SetValue(to);
    if (useBlur)
    {
        if (blurEntry == nullptr)
            TakeBlurEntry();
        // With the value at 0.3 the request gets 0.3, or 1 while a full blur is being held.
        if (blurEntry != nullptr)
            blurEntry->strength = blurWasFull ? 1.0f : to;
        if (BlurEffect* blur = GameCameraBlur(); blur != nullptr && !blurWasFull && !blur->get_enabled())
            blur->set_enabled(true);
    }
    if (driveCameraOffset)
        if (CameraController* camera = Live(CameraController::get_Instance()); camera != nullptr)
        {
            camera->useAlternatePauseOffset = useCustomOffset;
            if (useCustomOffset)
                camera->alternatePauseOffset = customOffset;
            camera->pauseAmount = to;
        }
    // The comparison is exact: a value of 0.01 still leaves the target active.
    if (to == 0.0f && FenraEngine::Application::get_isPlaying() && deactivateWhenHidden && Live(target))
        target->SetActive(false);
}

void PagePanel::ResetBlur()
{
    if (blurEntry != nullptr)
        blurEntry->strength = 0.0f;
}
}
