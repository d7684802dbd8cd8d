#pragma once

// The owner of the popup pages: a pool of page objects under one parent, a
// free page (an inactive one, else a new one) for each popup shown, whether
// a modal popup holds the input, every page hidden on a scene load, and the
// popup layer faded in while the game is in its play states. A
// PopupSequence (held by the game modes) shows its popups one at a time, in
// order: each page, when it closes, starts the next one.

#include <cstdint>

#include "Game/Flow/GoalLevel.h"
#include "Game/UI/PopupPage.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Kits/UIKit/Panel.h"
#include "Runtime/Export/Core/SceneManager.h"

namespace Game
{
class GameModeItem;

class PopupSequence : public orrery::Object
{
public:
    static constexpr int32_t kAfterRuns = 1;
    static constexpr int32_t kPooledObjectInView = 2;
    static constexpr int32_t kGoalsComplete = 3;

#define GAME_POPUP_SEQUENCE_FIELDS(FIELD)                \
    FIELD(bool, started, false)                          \
    FIELD(int32_t, nextIndex, 0)                         \
    FIELD(float, startDelay, 0.0f)                       \
    FIELD(bool, lastClosePress, false)                   \
    FIELD(int32_t, condition, 0)                         \
    /* The prefab whose pool condition 2 watches. */     \
    FIELD(FenraEngine::GameObject*, poolKey, nullptr)    \
    FIELD(float, edgeMargin, 0.0f)                       \
    FIELD(int32_t, requiredRuns, 0)                      \
    FIELD(bool, useGoalList, false)                      \
    FIELD(GoalLevel*, goalList, nullptr)                 \
    FIELD(Goal*, goal, nullptr)                          \
    FIELD(orrery::ArrayOf<PopupData*>*, popups, nullptr)
    GAME_CONTENT_FIELDS(PopupSequence, GAME_POPUP_SEQUENCE_FIELDS)

    void Construct() { SetContentDefaults(); }

    void Continue(int32_t index);
    static orrery::Enumerator ShowRoutine(PopupSequence* sequence, int32_t index, float delay);
};

class PopupManager : public Singleton<PopupManager>
{
public:
#define GAME_POPUP_MANAGER_FIELDS(FIELD)             \
    FIELD(FenraEngine::GameObject*, prefab, nullptr) \
    FIELD(FenraEngine::GameObject*, parent, nullptr) \
    FIELD(int32_t, prewarmCount, 0)
    GAME_CONTENT_FIELDS(PopupManager, GAME_POPUP_MANAGER_FIELDS)
    FenraUI::Panel* panel;
    orrery::List<PopupPage*>* pages;
    int32_t createdCount;
    // The game modes' unlock items waiting for their popups, and the reward popups asked for.
    orrery::List<GameModeItem*>* queuedItems;
    int32_t rewardPopups;

    PopupPage* Show(PopupData* data, bool deferOpen);
    PopupPage* CreatePopup(orrery::String* titleKey, orrery::String* bodyKey, FenraEngine::Transform* target,
                           int32_t maxWidth, int32_t tailOffset, FenraEngine::Vector3 screenOffset, int32_t tailSide,
                           int32_t anchorMode, int32_t screenAnchor, bool deferOpen);
    bool IsPopupOpen();
    void HideAll();
    PopupPage* CreatePage(bool active);
    void Prewarm();
    // Starts the sequence once its condition holds: enough runs (the player
    // as target), a pooled object in view (that object as target), or its
    // goals complete (no target).
    void TryStartSequence(PopupSequence* sequence);
    void StartSequence(PopupSequence* sequence, FenraEngine::Transform* target);
    void Enqueue(GameModeItem* item) { queuedItems->Add(item); }
    void ShowRewardPopup(GameModeItem*) { ++rewardPopups; }

    void Construct();
    void Awake();
    void Update();
    void OnEnable();
    void OnDisable();
    void OnSceneLoaded(FenraEngine::SceneManagement::Scene scene, FenraEngine::SceneManagement::LoadSceneMode mode);

private:
    FenraEngine::SceneManagement::SceneManager::LoadedHandler* SceneLoadedHandler();
};
}
