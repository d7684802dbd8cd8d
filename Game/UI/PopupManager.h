#pragma once

// The owner of the popup pages: a pool of page objects under one parent, a
// free page (an inactive one, else a new one) for each popup shown, whether
// a modal popup holds the input, every page hidden on a scene load, and the
// popup layer faded in while the game is in its play states. A
// PopupSequence (held by the game modes) shows its popups one at a time, in
// order: each page, when it closes, starts the next one.

#include <cstdint>

#include "Game/UI/PopupPage.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Platform/UIKit/Panel.h"

namespace Game
{
class GameModeItem;

class PopupSequence : public orrery::Object
{
public:
    bool started;
    int32_t nextIndex;
    float startDelay;
    bool lastClosePress;
    int32_t condition;
    orrery::Object* poolKey;
    float edgeMargin;
    int32_t requiredRuns;
    bool useGoalList;
    orrery::Object* goalList;
    orrery::Object* goal;
    orrery::ArrayOf<PopupData*>* popups;

    void Continue(int32_t index);
    static orrery::Enumerator ShowRoutine(PopupSequence* sequence, int32_t index, float delay);
};

class PopupManager : public Singleton<PopupManager>
{
public:
    FenraEngine::GameObject* prefab;
    FenraEngine::GameObject* parent;
    int32_t prewarmCount;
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
    void StartSequence(PopupSequence* sequence, FenraEngine::Transform* target);
    void Enqueue(GameModeItem* item) { queuedItems->Add(item); }
    void ShowRewardPopup(GameModeItem*) { ++rewardPopups; }

    void Construct();
    void Awake();
    void Update();
};
}
