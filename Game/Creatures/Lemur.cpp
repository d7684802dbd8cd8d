/*
 * Decides, frame by frame, what the lemur companion does next. Update works out whether the lemur
 * is in view, lets the current state choose a successor, then refreshes the popup and, for one
 * character, collects pickups. State changes pass through SetState, which informs the visuals and
 * the movement and, on Found, opens the popup and tells the spawner. The spawner also supplies the
 * level on enable and hears of a loss. Jumping and Dropping have no case in Update, so leaving
 * them is up to other code.
 */
#include "Game/Creatures/Lemur.h"

#include <cmath>
#include <string>

#include "Game/Creatures/CreaturesTexts.h"
#include "Game/Creatures/LemurMovement.h"
#include "Game/Creatures/LemurSpawner.h"
#include "Game/Creatures/LemurVisuals.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/GeometryUtil.h"
#include "Game/Presentation/TransformParticlePair.h"
#include "Game/UI/PopupManager.h"
#include "Game/UI/PopupPage.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/EffectTable.h"
#include "Game/World/TerrainManager.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Mathf;
using FenraEngine::Time;

namespace
{
constexpr float kBarWidth = 170.0f;
// Growth per second: 85 units, or two seconds for the full width before UpdatePopup rounds to
// whole units.
constexpr float kBarGrowth = kBarWidth * 0.5f;
constexpr float kProgressResponse = 5.0f;
}

const char* LemurStateName(LemurState state)
{
    // The order has to match the values of LemurState, because the value is the index. Anything
    // outside 0 to 8 gives an empty name and not a read past the array.
    static constexpr const char* kNames[] = {"Waiting", "Found",   "Following", "Jumping", "Riding",
                                             "Hanging", "Dropping", "Leaving",  "Gone"};
    const auto index = static_cast<int32_t>(state);
    return index >= 0 && index < static_cast<int32_t>(std::size(kNames)) ? kNames[index] : "";
}

void PostLemurSound(const char* logLine, const char* eventName, FenraEngine::GameObject* on)
{
    LogFlowDebug(std::string(logLine) + eventName);
    FenraSound::SoundEngine::PostEvent(Text(eventName), on);
}

void Lemur::Construct()
{
    SetContentDefaults();
    ResettableBehaviour::Construct();
}

void Lemur::Awake()
{
    if (!FenraEngine::Application::get_isPlaying())
        return;
    FindSiblingParts();
    cachedTransform = get_transform();
    if (PlayerController* player = PlayerController::get_Instance(); Live(player))
        playerTransform = player->get_transform();
    cameraController = CameraController::get_Instance();
}

void Lemur::FindSiblingParts()
{
    if (!Live(movement))
        movement = GetComponent<LemurMovement>();
    if (!Live(visuals))
        visuals = GetComponent<LemurVisuals>();
}

void Lemur::OnEnable()
{
    if (!FenraEngine::Application::get_isPlaying())
        return;
    FindSiblingParts();
    // A fresh lemur already holds Waiting, the zero value, so this returns early and fires no
    // trigger; one that is enabled again after Gone really goes back.
    SetState(LemurState::Waiting, true);
    LemurSpawner* spawner = LemurSpawner::get_Instance();
    if (Live(spawner))
    {
        spawner->currentLemur = this;
        level = spawner->currentLevel;
    }
    // A lemur placed before the spawner chose a level runs on the default one.
    if (level == nullptr)
    {
        level = orrery::New<LemurLevel>();
        level->Construct();
    }
    // The steps' jump hold timer starts from the level, which the movement's own enable may not have had yet.
    movement->ResetSteps();
}

void Lemur::OnDisable()
{
    if (!FenraEngine::Application::get_isPlaying())
        return;
    HidePopup();
    seen = false;
}

void Lemur::ResetState()
{
    SetState(LemurState::Waiting, true);
}

void Lemur::Discover()
{
    if (state == LemurState::Waiting)
        SetState(LemurState::Found, true);
}

void Lemur::SetState(LemurState newState, bool fireTrigger)
{
    if (newState == state)
        return;
    const LemurState oldState = state;
    visuals->SetStateTrigger(newState, oldState, fireTrigger);
    movement->OnStateChanged(newState, oldState);
    if (newState == LemurState::Found)
    {
        if (PopupManager* popups = PopupManager::get_Instance(); Live(popups) && popupPrefab != nullptr)
            popup = popups->Show(popupPrefab, false);
        if (Live(popup))
        {
            popup->autoHide = 0;
            // The bar starts empty here and UpdatePopup widens it frame by frame.
            if (Live(popup->bar))
                popup->bar->set_width(0);
        }
        LemurSpawner::CountStat(LemurSpawner::kFoundStat);
        if (LemurSpawner* spawner = LemurSpawner::get_Instance(); Live(spawner))
            spawner->OnLemurFound();
    }
    // Stored last, so anything called above still reads the old state. A nested SetState from one
    // of those calls would be overwritten here.
    state = newState;
}

void Lemur::Lose()
{
    // Update calls this only from Waiting and Following, and the change to Leaving ends both, so
    // one loss is reported to the spawner once.
    SetState(LemurState::Leaving, true);
    if (LemurSpawner* spawner = LemurSpawner::get_Instance(); Live(spawner))
        spawner->OnLemurLost();
}

void Lemur::Update()
{
    const float x = cachedTransform->get_position().x;
    // Only the left edge of the view is tested, so a lemur beyond the right edge counts as in
    // view. With the edge at 100 and a width of 2, x = 98 is in view and 97.9 is not. Without a
    // live camera the answer is false.
    inView = Live(cameraController) && x + movement->size.x >= cameraController->GetViewBounds().get_min().x;
    switch (state)
    {
    case LemurState::Waiting:
        if (movement->gap > level->loseGap)
        {
            Lose();
            // Out of view there is nothing to watch leave, so the object goes at once and does not
            // wait for Gone.
            if (!inView)
                DeactivateContainer();
        }
        break;
    case LemurState::Found:
        if (!inView)
        {
            SetState(LemurState::Following, true);
            nextChatter = chatterInterval.Random();
        }
        break;
    case LemurState::Following:
        UpdateFollowing();
        break;
    case LemurState::Riding:
    {
        const float angle = PlayerController::get_Instance()->boardAngle;
        if (angle > hangAngle.min && angle < hangAngle.max)
            SetState(LemurState::Hanging, true);
        break;
    }
    case LemurState::Hanging:
    {
        const float angle = PlayerController::get_Instance()->boardAngle;
        // The drop range is tested first because by default it lies inside the hang range: 170
        // degrees jumps down, 120 keeps hanging and 80 goes back to riding. At exactly 90 a riding
        // lemur stays riding and a hanging one returns to it, so the limit cannot make it flicker.
        if (angle > dropAngle.min && angle < dropAngle.max)
            movement->JumpDown();
        else if (angle <= hangAngle.min || angle >= hangAngle.max)
            SetState(LemurState::Riding, true);
        break;
    }
    case LemurState::Leaving:
        if (movement->speed <= movement->minRunSpeed)
            SetState(LemurState::Gone, true);
        HidePopup();
        break;
    case LemurState::Gone:
        if (!inView)
            DeactivateContainer();
        break;
    default:
        break;
    }
    UpdatePopup();
    CharacterSet* characters = CharacterSet::get_Instance();
    if (Live(characters) && characters->GetCurrentIndex() == kAlternateCharacter)
        CollectPickups();
}

void Lemur::UpdateFollowing()
{
    chatterTimer += Time::get_deltaTime();
    // The wait is rolled anew after each sound, so by default the calls come at uneven gaps of 6
    // to 12 seconds.
    if (chatterTimer > nextChatter)
    {
        chatterTimer = 0.0f;
        nextChatter = chatterInterval.Random();
        PostLemurSound(creature_texts::kLemurChatterLog, creature_texts::kLemurChatterEvent, get_gameObject());
    }
    if (!seen && inView)
        seen = true;
    if (PlayerController::get_Instance()->overGap)
        Lose();
    else if (TerrainManager::IsNearChasm(cachedTransform->get_position().x, kChasmLookAhead))
        Lose();
}

void Lemur::CollectPickups()
{
    EffectTable::Registry* registry = EffectTable::GetStatics().registry;
    if (registry == nullptr)
        return;
    const FenraEngine::Vector3 position = cachedTransform->get_position();
    // Counting down keeps the remaining indices valid should an entry drop out of the registry
    // while it is handled.
    for (int32_t i = registry->get_Count() - 1; i >= 0; --i)
    {
        RandomTriggerEntry* entry = registry->get_Item(i);
        // The null and live tests come before the members they protect. An entry whose timer is
        // already running is passed over, so its timer is not restarted.
        if (entry == nullptr || !Live(entry->gameObject) || !entry->gameObject->get_activeSelf() ||
            !Live(entry->trigger) || entry->trigger->timerRunning)
            continue;
        const FenraEngine::Vector3 pickup = entry->transform->get_position();
        if (!GeometryUtil::WithinDistance(triggerRadius, position, pickup))
            continue;
        if (TransformParticlePair* effect = TransformParticlePair::get_Instance(); Live(effect))
            effect->Place(pickup);
        entry->trigger->RestartTimer();
    }
}

void Lemur::UpdatePopup()
{
    if (!Live(popup) || !Live(popup->bar))
        return;
    const float dt = Time::get_deltaTime();
    const auto width = static_cast<float>(popup->bar->get_width());
    if (width < kBarWidth)
        popup->bar->set_width(static_cast<int32_t>(std::lround(Mathf::MoveTowards(width, kBarWidth, dt * kBarGrowth))));
    // While Found, the popup shows its fixed text, and neither the progress nor the distance is
    // touched until the state moves on.
    if (state == LemurState::Found)
    {
        popup->SetLocalizedText(Text(creature_texts::kLemurFoundKey));
        return;
    }
    const float lemurX = cachedTransform->get_position().x;
    // Compares the lemur's x without its width, unlike inView, so both can be true while the lemur
    // is half across the edge.
    const bool behindView = Live(cameraController) && lemurX < cameraController->GetViewBounds().get_min().x;
    // Eases towards 1 or 0 by a share of what is left: at 0.02 s a frame that is 0.1, so 0 becomes
    // 0.1 and then 0.19.
    popup->SetProgress(Mathf::Lerp(popup->get_Progress(), behindView ? 1.0f : 0.0f, dt * kProgressResponse));
    popupTextTimer -= dt;
    if (popupTextTimer <= 0.0f)
    {
        const auto playerX = static_cast<int32_t>(playerTransform->get_position().x);
        // Each position loses its fraction before the subtraction: 106.1 and 100.9 show 6. The
        // number is negative when the lemur is ahead of the player.
        const auto distance = playerX - static_cast<int32_t>(lemurX);
        popup->SetLocalizedText(Text(std::to_string(distance) + creature_texts::kLemurDistanceSuffix));
        popupTextTimer = popupTextInterval;
    }
}

void Lemur::HidePopup()
{
    if (!Live(popup))
        return;
    popup->SetVisible(true);
    // Dropping the reference stops UpdatePopup and makes repeated calls harmless, as Leaving calls
    // this every frame.
    popup = nullptr;
}

void Lemur::OnTriggerEnter2D(FenraEngine::Collider2D* other)
{
    PlayerController* player = PlayerController::get_Instance();
    if (Live(other) && Live(player) && other->get_transform()->IsChildOf(player->get_transform()))
        Discover();
}

void Lemur::DeactivateContainer()
{
    // The parent is switched off when there is one, which takes everything else under it along; a
    // lemur without a parent switches off only its own object.
    FenraEngine::Transform* parent = cachedTransform->get_parent();
    (Live(parent) ? parent->get_gameObject() : get_gameObject())->SetActive(false);
}
}
