/*
 * Runs what follows a crash: Begin resets the panel and starts CrashRoutine, which waits for the
 * player to settle and then shows either the game over or a revive offer. BeginOffer fills in the
 * offer and starts its button animations, and RunOffer opens it for input, after which Update
 * counts it down. The offer ends in Decline or AcceptOffer, both of which move the game controller
 * on. The flag resolved lets just the first of these outcomes through until the next Begin.
 */
#include "Game/UI/CrashPanel.h"

#include "Game/Flow/GameController.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/BlurEffect.h"
#include "Game/Presentation/CameraController.h"
#include "Game/UI/ControllerScheme.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/GameHUD.h"
#include "Game/UI/Localization.h"
#include "Game/UI/ResultsTexts.h"
#include "Game/UI/PagePanel.h"
#include "Game/UI/StatePage.h"
#include "Game/UI/UIPages.h"
#include "Game/UI/UITweenButton.h"
#include "Game/Util/ActiveSwitch.h"
#include "Game/Util/Live.h"
#include "Game/World/TerrainManager.h"
#include "Kits/Tween/Tweens.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Tweens.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace Game
{
using FenraEngine::GameObject;
using FenraEngine::Time;
using namespace results_texts;

namespace
{
void SetTextWhenSet(FenraUI::Label* label, orrery::String* text)
{
    if (Live(label))
        label->set_text(text);
}

// Looked up anew at each use, because the player may go away while the routine waits between
// frames.
PlayerController* LivePlayer()
{
    return Live(PlayerController::get_Instance());
}
}

orrery::String* CrashQuip::GetRandomText()
{
    const int32_t count = textKeys != nullptr ? textKeys->get_Count() : 0;
    // A missing list counts as an empty one; the null result tells SetQuip to leave the label
    // alone.
    if (count == 0)
    {
        FenraEngine::Debug::LogError(Text(kQuipWithoutTexts + Utf8Of(eventName)));
        return nullptr;
    }
    return Localization::Get(textKeys->get_Item(FenraEngine::Random::Range(0, count)), true);
}

void CrashPanel::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

void CrashPanel::SetQuip(orrery::String* eventName)
{
    if (quips == nullptr)
        return;
    // The search does not stop at a match: if several quips carry the event's name, the last one
    // that yields a text wins. With no match the label keeps its old text.
    for (CrashQuip* quip : *quips)
        if (quip != nullptr && orrery::String::Equal(quip->eventName, eventName))
            if (orrery::String* text = quip->GetRandomText(); text != nullptr)
                SetTextWhenSet(quipLabel, text);
}

PagePanel* CrashPanel::PagePanelOrNull()
{
    return Live(pageEntry) ? Live(pageEntry->panel) : nullptr;
}

void CrashPanel::Begin()
{
    offerRunning = false;
    resolved = false;
    // Blur stays off on the page until the fade in RunOffer completes and calls EnableBlur.
    if (PagePanel* panel = PagePanelOrNull(); panel != nullptr)
        panel->useBlur = false;
    SetActiveWhenSet(gameOverObject, false);
    SetActiveWhenSet(offerObject, false);
    SetActiveWhenSet(hiddenAtStart, false);
    if (Live(quipLabel))
        quipLabel->get_gameObject()->SetActive(false);
    StartCoroutine(CrashRoutine());
}

bool CrashPanel::IsPlayerSettled()
{
    PlayerController* player = LivePlayer();
    if (player == nullptr)
        return false;
    // A player who still has the ground revive never counts as settled here, so CrashRoutine then
    // waits until one of its timers runs out.
    return !player->groundReviveAvailable && player->state == 0 &&
           !TerrainManager::AnyFlaggedSegmentBetween(player->get_transform()->get_position().x, kSettledRange);
}

orrery::Enumerator CrashPanel::CrashRoutine()
{
    if (Live(quipLabel))
    {
        quipLabel->set_alpha(1.0f);
        quipLabel->get_gameObject()->SetActive(true);
    }
    UITweenButtonSet::PlayAll(crashTweens, false);
    // Two limits end the wait: settleTimer asks for an unbroken spell of rest and starts over on
    // movement, while settleLeft only falls and caps the whole wait. With a settleMaxWait of 3, a
    // player who never comes to rest is held for about 3 seconds of unscaled time.
    settleTimer = kSettleTime;
    settleLeft = settleMaxWait;
    while (!IsPlayerSettled() && settleTimer > 0.0f && settleLeft > 0.0f)
    {
        const float step = Time::get_unscaledDeltaTime();
        settleLeft -= step;
        if (PlayerController* player = LivePlayer())
        {
            // A resting board counts as rest whatever the player's state or speed. Otherwise a
            // state other than 0 restarts the timer, and in state 0 only a speed below
            // kSettleSpeed lets it run. Without a live player settleTimer stands still and
            // settleLeft alone ends the loop.
            const bool resting = Live(player->board) && player->board->resting;
            if (resting)
                settleTimer -= step;
            else if (player->state != 0)
                settleTimer = kSettleTime;
            else if (player->speed < kSettleSpeed)
                settleTimer -= step;
            else
                settleTimer = kSettleTime;
        }
        co_yield nullptr;
    }

    offerKind = kNoOffer;
    SetActiveWhenSet(counterObject, false);
    if (PlayerController* player = LivePlayer())
    {
        // The revive has to suit the place: over a gap with just the ground revive available there
        // is no offer, and the game over follows. The same holds when no player is live.
        if (!player->overGap && player->groundReviveAvailable)
            offerKind = kGroundOffer;
        else if (player->overGap && player->gapReviveAvailable)
            offerKind = kGapOffer;
    }
    if (offerKind == kNoOffer)
    {
        ShowGameOver();
        co_return;
    }
    const float pressWait = BeginOffer();
    // The wait is zero without a press button and negative when the button's delay is shorter than
    // kPressLead; in both cases the offer opens at once.
    if (pressWait > 0.0f)
    {
        auto* wait = orrery::New<FenraEngine::WaitForSeconds>();
        wait->Construct(pressWait);
        co_yield wait;
    }
    RunOffer();
}

void CrashPanel::ShowGameOver()
{
    if (!Live(gameOverObject))
        return;
    gameOverObject->SetActive(true);
    // Made transparent before the tween begins, so that it fades in from nothing.
    if (FenraUI::Element* element = gameOverObject->GetComponent<FenraUI::Element>(); Live(element))
        element->set_alpha(0.0f);
    FenraUI::AlphaTween::Begin(gameOverObject, kGameOverFade, 1.0f);
    if (UnderControllerScheme())
        FenraUI::EventCamera::SetSelection(gameOverObject);
}

float CrashPanel::BeginOffer()
{
    SetActiveWhenSet(counterObject, true);
    const bool ground = offerKind == kGroundOffer;
    SetTextWhenSet(offerTitleLabel, Localization::Get(ground ? groundOfferTitleKey : gapOfferTitleKey, true));
    PlayerData* data = RunStats::GetData();
    // The member pointer picks the counter that matches the offer. Nothing is spent yet: with 3
    // owned the labels show 3 and 2, and AcceptOffer takes the one away.
    const int32_t owned = data->*(ground ? PlayerData::kGroundRevives : PlayerData::kGapRevives);
    SetTextWhenSet(offerCountLabel, FormatText("{0}", {orrery::Box(owned)}));
    SetTextWhenSet(offerRemainingLabel, FormatText("{0}", {orrery::Box(owned - 1)}));
    if (Live(offerIcon))
        offerIcon->set_spriteName(Text(ground ? kGroundReviveSprite : kGapReviveSprite));
    SetActiveWhenSet(offerObject, true);
    UITweenButtonSet::PlayByName(offerTweens, Text(kOfferShowButton));
    UITweenButton* press = UITweenButtonSet::FindButton(offerTweens, Text(kOfferPressButton));
    if (!Live(press))
    {
        FenraEngine::Debug::LogError(Text(kNoPressButton + Utf8Of(get_name())));
        return 0.0f;
    }
    press->Press();
    return press->delay - kPressLead;
}

void CrashPanel::RunOffer()
{
    CameraController* camera = Live(CameraController::get_Instance());
    PagePanel* panel = PagePanelOrNull();
    // The blur request has to be fetched before the tween starts, as SetBlur writes its strength
    // into this entry and skips the write while it is null.
    if (panel != nullptr && camera != nullptr && Live(camera->blurEffect))
        panel->blurEntry = camera->blurEffect->GetRequest(panel->target);
    UIPages* pages = Live(UIPages::get_Instance());
    const float fade = pages != nullptr ? pages->defaultFadeDuration : 0.0f;
    using FenraEngine::Events::FenraAction;
    // The tween needs an object to run on, so the panel's own stands in when the page has no live
    // target.
    FenraEngine::GameObject* owner = panel != nullptr && Live(panel->target) ? panel->target : get_gameObject();
    // The callbacks are named by string with their parameter counts, so renaming SetBlur or
    // EnableBlur means changing these too. Ignoring the time scale lets the fade go on while the
    // game is slowed or stopped.
    FenraTween::Tweens::Value(owner, MethodDelegate<FenraAction<float>>(this, "SetBlur", 1), 0.0f, 1.0f, fade)
        ->SetIgnoreTimeScale(true)
        ->SetOnComplete(MethodDelegate<FenraAction<>>(this, "EnableBlur", 0));

    SetOfferCollidersEnabled(true);
    if (UnderControllerScheme() && offerColliders != nullptr && offerColliders->GetLength() > 0 &&
        Live((*offerColliders)[0]))
        FenraUI::EventCamera::SetSelection((*offerColliders)[0]->get_gameObject());
    // The timer has to be full once offerRunning is set, because Update declines as soon as it
    // finds the timer at zero or below.
    offerTimer = offerTime;
    offerRunning = true;
}

void CrashPanel::SetBlur(float strength)
{
    if (PagePanel* panel = PagePanelOrNull(); panel != nullptr && panel->blurEntry != nullptr)
        panel->blurEntry->strength = strength;
    CameraController* camera = Live(CameraController::get_Instance());
    if (camera != nullptr && Live(camera->blurEffect) && !camera->blurEffect->get_enabled())
        camera->blurEffect->set_enabled(true);
}

void CrashPanel::Update()
{
    if (!offerRunning)
        return;
    DialogBox* dialog = Live(DialogBox::get_Instance());
    // A visible dialog holds the countdown, so the offer cannot lapse behind it.
    if (offerTimer > 0.0f && (dialog == nullptr || !dialog->visible))
    {
        offerTimer -= Time::get_deltaTime();
        // The widgets fade with the time left: 2 seconds of an offerTime of 5 give an alpha of
        // 0.4.
        if (countdownWidgets != nullptr)
            for (FenraUI::Element* widget : *countdownWidgets)
                if (Live(widget))
                    widget->set_alpha(offerTimer / offerTime);
    }
    if (offerTimer <= 0.0f)
        Decline();
}

void CrashPanel::EnableBlur()
{
    if (PagePanel* panel = PagePanelOrNull(); panel != nullptr)
        panel->useBlur = true;
}

void CrashPanel::SetOfferCollidersEnabled(bool enabled)
{
    if (offerColliders != nullptr)
        for (FenraEngine::Behaviour* collider : *offerColliders)
            if (Live(collider))
                collider->set_enabled(enabled);
}

void CrashPanel::Decline()
{
    if (resolved)
        return;
    // Set before anything else, so an accept arriving after the timeout, or a second decline, does
    // nothing.
    resolved = true;
    offerRunning = false;
    SetOfferCollidersEnabled(false);
    if (offerKind == kGroundOffer || offerKind == kGapOffer)
        UITweenButtonSet::PlayByName(offerTweens, Text(kOfferHideButton));
    if (GameController* controller = Live(GameController::get_Instance()))
        controller->SetState(GameController::kGoalReview, -1.0f);
}

void CrashPanel::AcceptOffer()
{
    if (resolved)
        return;
    resolved = true;
    offerRunning = false;
    SetOfferCollidersEnabled(false);
    // One delay times both the revive and the return to play. An accept button with a duration of
    // 0.5 gives 1.5 seconds; without the button both follow with no delay.
    float delay = 0.0f;
    if (offerKind == kGroundOffer || offerKind == kGapOffer)
    {
        UITweenButtonSet::PlayByName(offerTweens, Text(kOfferHideButton));
        if (UITweenButton* accept = UITweenButtonSet::FindButton(offerTweens, Text(kOfferAcceptButton));
            Live(accept))
        {
            accept->Press();
            delay = accept->duration + 1.0f;
        }
        else
            FenraEngine::Debug::LogError(Text(kNoAcceptButton + Utf8Of(get_name())));
    }
    PlayerController* player = LivePlayer();
    PlayerData* data = RunStats::GetData();
    if (offerKind == kGroundOffer)
    {
        if (player != nullptr)
            player->groundReviveAvailable = false;
        --(data->*PlayerData::kGroundRevives);
        // Where the player is now decides, not where the offer was made: over a gap the revive
        // method is invoked, otherwise the HUD is told to resume on start.
        if (player != nullptr && player->overGap)
            player->Invoke(Text(kReviveMethod), delay);
        else if (GameHUD* hud = Live(GameHUD::get_Instance()))
            hud->resumeOnStart = true;
    }
    else if (offerKind == kGapOffer)
    {
        if (player != nullptr)
        {
            player->gapReviveAvailable = false;
            player->Invoke(Text(kReviveMethod), delay);
        }
        // The revive is spent even when no player is live to use it.
        --(data->*PlayerData::kGapRevives);
    }
    // Started on the controller rather than on this panel, with the same delay as the invoked
    // revive, so that play resumes in step with it.
    if (GameController* controller = Live(GameController::get_Instance()))
        controller->StartCoroutine(controller->MakeDelayRoutine(GameController::kPlaying, delay));
}
}
