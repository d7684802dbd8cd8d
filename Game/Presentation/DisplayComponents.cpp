/*
 * Drives the visibility of interface elements frame by frame and looks up colours by index. The
 * fader's Update decides from the game and rider state whether its element should be seen, then
 * hands the change to a tween that calls SetAlpha. The reveal panel runs no tween: OnEnable
 * records the current touch, and Update moves a progress value that sets both position and alpha.
 */
#include "Game/Presentation/DisplayComponents.h"

#include <algorithm>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/LightningBolt.h"
#include "Game/Presentation/MotionTexts.h"
#include "Game/UI/OnScreenLog.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Kits/Tween/Easing.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Object;

void PlayStateAlphaFader::Construct()
{
    SetContentDefaults();
    shown = true;
}

void PlayStateAlphaFader::SetAlpha(float alpha)
{
    if (Live(widget))
        widget->set_alpha(alpha);
}

void PlayStateAlphaFader::FadeTo(float alpha, float time, int32_t ease)
{
    using FenraEngine::Events::FenraAction;
    // Starting from the alpha on display lets a fade that interrupts another continue without a
    // jump; 1 stands in when there is no live widget.
    const float from = Live(widget) ? widget->get_alpha() : 1.0f;
    tweenId = FenraTween::Tweens::Value(get_gameObject(), MethodDelegate<FenraAction<float>>(this, motion_texts::kSetAlphaMethod, 1),
                                        from, alpha, time)
                  ->SetEase(ease)
                  ->get_id();
}

void PlayStateAlphaFader::Update()
{
    const auto& game = GameController::GetStatics();
    // A nonzero elapsed marks a round that was timed, so the reset to full alpha runs once on
    // leaving play, not on each idle frame.
    if (game.state != GameController::kPlaying && elapsed != 0.0f)
    {
        elapsed = 0.0f;
        SetAlpha(1.0f);
        shown = true;
        FenraTween::Tweens::Cancel(tweenId);
    }
    GameController* controller = GameController::get_Instance();
    if (game.state != GameController::kPlaying || !Live(controller) || !controller->zenMode)
        return;
    PlayerController* player = PlayerController::get_Instance();
    // Without a live player the rider counts as being in the start state, which brings the element
    // back.
    const int32_t riderState = Live(player) ? player->state : 0;
    if (riderState != 0)
    {
        // Not reset when the rider returns to the start state: after the first hide later ones follow at once.
        elapsed += FenraEngine::Time::get_deltaTime();
        if (elapsed > hideDelay && shown)
        {
            shown = false;
            // 1/255 rather than 0.
            FadeTo(1.0f / 255.0f, fadeOutTime, static_cast<int32_t>(FenraTween::EaseKind::InQuad));
        }
    }
    else if (!shown)
    {
        shown = true;
        FadeTo(1.0f, fadeInTime, static_cast<int32_t>(FenraTween::EaseKind::OutQuad));
    }
}

void FlashMeshAssigner::Start()
{
    if (Live(flashLine) && Live(meshFilter))
        meshFilter->set_mesh(LightningFlash::Create(flashLine));
}

void HoldRevealPanel::Awake()
{
    // Update offsets from this fixed position, so the slide does not add up from frame to frame.
    restLocalPosition = get_transform()->get_localPosition();
    widget = GetComponent<FenraUI::Element>();
}

void HoldRevealPanel::OnEnable()
{
    OnScreenLog::Append(Text(motion_texts::kRevealShownLine));
    showing = true;
    watchedTouch = FenraUI::EventCamera::get_currentTouch();
}

void HoldRevealPanel::Update()
{
    // Once released, the touch is forgotten, and hiding still waits until progress has reached 1.
    if (watchedTouch == nullptr || !watchedTouch->get_isPressed())
    {
        watchedTouch = nullptr;
        if (progress >= 1.0f && showing)
        {
            showing = false;
            OnScreenLog::Append(Text(motion_texts::kRevealHiddenLine));
        }
    }
    // A duration of zero or less completes the move in one frame.
    const float step = duration > 0.0f ? FenraEngine::Time::get_deltaTime() / duration : 1.0f;
    progress = std::clamp(progress + (showing ? step : -step), 0.0f, 1.0f);
    const float rest = progress - 1.0f;
    // Cubic ease-out: progress 0.5 gives rest -0.5 and eased 0.875.
    const float eased = 1.0f + rest * rest * rest;
    get_transform()->set_localPosition(restLocalPosition + FenraEngine::Vector3(slideOffset.x, slideOffset.y, 0.0f) * eased);
    if (Live(widget))
        widget->set_alpha(eased);
}

namespace
{
constexpr FenraEngine::Color32 kIndexColors[] = {{166, 254, 0, 1}, {0, 254, 111, 1}, {0, 201, 254, 1}, {0, 122, 254, 1},
                                                 {60, 0, 254, 1},  {143, 0, 254, 1}, {232, 0, 254, 1}, {254, 9, 0, 1},
                                                 {254, 161, 0, 1}, {254, 224, 0, 1}};
}

FenraEngine::Color32 IndexPalette::GetColor(int32_t index)
{
    // Valid indices are 0 to 9; the check must precede the array access.
    if (index < 0 || index >= static_cast<int32_t>(std::size(kIndexColors)))
    {
        FenraEngine::Debug::LogError(Text(std::string(motion_texts::kBadPaletteIndex) + std::to_string(index)));
        return {};
    }
    return kIndexColors[index];
}
}
