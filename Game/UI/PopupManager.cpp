/*
 * Hands out popup pages from a growing pool and drives popup sequences. Show takes an inactive
 * page or makes one, gives it the record and opens it; the page then runs itself until it closes
 * and its object can be picked again. A sequence starts through TryStartSequence and
 * StartSequence, and ShowRoutine shows one popup and marks its page so that closing it calls
 * Continue, which runs ShowRoutine for the next index. The sequence coroutines run on
 * GameModeList, not on the manager. Separately, Update fades the whole popup layer with the game
 * state.
 */
#include "Game/UI/PopupManager.h"

#include <algorithm>

#include "Game/Flow/GameController.h"
#include "Game/Creatures/ViewBounds.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Util/Live.h"
#include "Game/Util/ObjectPool.h"
#include "Game/UI/PopupTexts.h"
#include "Game/UI/UIPages.h"
#include "Game/UI/UiClock.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
void PopupManager::Construct()
{
    SetContentDefaults();
    pages = orrery::List<PopupPage*>::New();
    queuedItems = orrery::List<GameModeItem*>::New();
    Singleton::Construct();
}

// Prewarm comes first so that HideAll also brings the new pages to their closed state, with zero
// scale and no record.
void PopupManager::Awake()
{
    Prewarm();
    HideAll();
    panel = GetComponent<FenraUI::Panel>();
}

void PopupManager::Prewarm()
{
    for (int32_t i = 0; i < prewarmCount; ++i)
        CreatePage(false);
}

// Returns null without a prefab, or when the prefab has no PopupPage; in the second case the
// object still exists and is counted, but it never joins the pool.
PopupPage* PopupManager::CreatePage(bool active)
{
    if (!Live(prefab))
        return nullptr;
    auto* made = static_cast<FenraEngine::GameObject*>(
        Object::Instantiate(prefab, FenraEngine::Vector3::get_zero(), FenraEngine::Quaternion::get_identity()));
    if (Live(parent))
        made->get_transform()->SetParent(parent->get_transform(), true);
    // Parenting with true keeps the world pose and so rewrites the local one. Rotation and scale
    // are therefore reset after it, not before.
    made->get_transform()->set_localRotation(FenraEngine::Quaternion::get_identity());
    made->get_transform()->set_localScale(FenraEngine::Vector3::get_one());
    orrery::ArrayOf<orrery::Object*>* number = orrery::ArrayOf<orrery::Object*>::New(1);
    (*number)[0] = orrery::Box(createdCount);
    made->set_name(orrery::FormatComposite(ui_texts::kPageNameFormat, number));
    PopupPage* page = made->GetComponent<PopupPage>();
    if (page != nullptr)
        pages->Add(page);
    ++createdCount;
    made->SetActive(active);
    return page;
}

// Returns null when there is nothing to show or no page can be made, so callers must test the
// result. With deferOpen the caller has to call Open on the returned page later.
PopupPage* PopupManager::Show(PopupData* data, bool deferOpen)
{
    if (data == nullptr || !data->HasContent())
        return nullptr;
    PopupPage* page = nullptr;
    // Pages are never taken off the list here, so destroyed ones are skipped with Live. An active
    // object means the page is in use.
    for (PopupPage* candidate : *pages)
        if (Live(candidate) && !candidate->get_gameObject()->get_activeSelf())
        {
            page = candidate;
            break;
        }
    if (page == nullptr)
        page = CreatePage(false);
    if (page == nullptr)
        return nullptr;
    // The order matters: Open returns at once without data, and a page that has never been active
    // needs activation to run Awake, which caches the parts Open uses.
    page->data = data;
    page->get_gameObject()->SetActive(true);
    // A page whose opening waits (a marker not yet on the ground) stays out of sight until it opens and lays
    // itself out: a fresh page would show its empty box.
    if (deferOpen)
        page->get_transform()->set_localScale(FenraEngine::Vector3::get_zero());
    else
        page->Open();
    return page;
}

// Builds a record in code. Fields not set here keep their defaults, so the popup is kPlain,
// follows its target and does not close by itself.
PopupPage* PopupManager::CreatePopup(orrery::String* titleKey, orrery::String* bodyKey, FenraEngine::Transform* target,
                                     int32_t maxWidth, int32_t tailOffset, FenraEngine::Vector3 screenOffset,
                                     int32_t tailSide, int32_t anchorMode, int32_t screenAnchor, bool deferOpen)
{
    PopupData* data = orrery::New<PopupData>();
    data->Construct();
    data->titleKey = titleKey;
    data->bodyKey = bodyKey;
    data->target = target;
    data->maxWidth = maxWidth;
    data->tailOffset = float(tailOffset);
    data->screenOffset = screenOffset;
    data->tailSide = tailSide;
    data->anchorMode = anchorMode;
    data->screenAnchor = screenAnchor;
    data->showIcon = false;
    return Show(data, deferOpen);
}

// Counts modal popups only, because PopupPage::IsOpen is false for the other kinds.
bool PopupManager::IsPopupOpen()
{
    for (PopupPage* page : *pages)
        if (Live(page) && page->IsOpen())
            return true;
    return false;
}

void PopupManager::HideAll()
{
    for (PopupPage* page : *pages)
        if (Live(page))
        {
            // Deactivated before Close, so the page is out of sight even when Close returns early,
            // for example while the game is paused.
            page->get_gameObject()->SetActive(false);
            page->Close(false);
        }
}

void PopupManager::Update()
{
    if (!Live(panel))
        return;
    const int32_t state = GameController::GetStatics().state;
    // The layer is visible in the menu and during play, and fades out in the other states.
    const float target = state == GameController::kMenu || state == GameController::kPlaying ? 1.0f : 0.0f;
    const float current = panel->get_alpha();
    if (current == target)
        return;
    // This local hides the member list of the same name for the rest of the method.
    UIPages* pages = UIPages::get_Instance();
    const float fade = Live(pages) && pages->defaultFadeDuration > 0.0f ? pages->defaultFadeDuration : 1.0f;
    // Change of alpha for this frame: with a fade of 0.5 s and a frame of 0.02 s it is 0.04, so a
    // full fade takes about 25 frames. The min and max below stop exactly on the target, which
    // lets the equality test above end the work.
    const float step = UiClock::get_DeltaTime() / fade;
    panel->set_alpha(current < target ? std::min(target, current + step) : std::max(target, current - step));
}

FenraEngine::SceneManagement::SceneManager::LoadedHandler* PopupManager::SceneLoadedHandler()
{
    // The method is named by a string along with its parameter count, so renaming OnSceneLoaded or
    // changing its parameters means changing this line too.
    return MethodDelegate<FenraEngine::SceneManagement::SceneManager::LoadedHandler>(this, "OnSceneLoaded",
                                                                                                2);
}

void PopupManager::OnEnable()
{
    FenraEngine::SceneManagement::SceneManager::add_sceneLoaded(SceneLoadedHandler());
}

void PopupManager::OnDisable()
{
    FenraEngine::SceneManagement::SceneManager::remove_sceneLoaded(SceneLoadedHandler());
}

void PopupManager::OnSceneLoaded(FenraEngine::SceneManagement::Scene, FenraEngine::SceneManagement::LoadSceneMode)
{
    HideAll();
}

// Checks the condition once and returns if it does not hold yet, so it has to be called again
// until the sequence starts. A condition with no case here, such as the default 0, starts nothing.
void PopupManager::TryStartSequence(PopupSequence* sequence)
{
    if (sequence == nullptr || sequence->started)
        return;
    switch (sequence->condition)
    {
    case PopupSequence::kAfterRuns:
    {
        RunStats* stats = RunStats::get_Instance();
        PlayerController* player = PlayerController::get_Instance();
        // A missing player does not hold the sequence back; its popups just get no target from
        // here.
        if (Live(stats) && stats->finishedRuns >= sequence->requiredRuns)
            StartSequence(sequence, Live(player) ? player->get_transform() : nullptr);
        return;
    }
    case PopupSequence::kPooledObjectInView:
    {
        ObjectPool* objectPool = ObjectPool::get_Instance();
        PrefabPool* pool = Live(objectPool) ? objectPool->FindPool(sequence->poolKey) : nullptr;
        if (pool == nullptr)
            return;
        // The first active instance in view becomes the target. Only its x position is tested, so
        // height does not matter.
        for (FenraEngine::GameObject* pooled : *pool->instances)
            if (Live(pooled) && pooled->get_activeSelf() &&
                ViewBounds::IsInHorizontalView(false, false, pooled->get_transform()->get_position().x,
                                           sequence->edgeMargin))
            {
                StartSequence(sequence, pooled->get_transform());
                return;
            }
        return;
    }
    case PopupSequence::kGoalsComplete:
        if (sequence->useGoalList ? Live(sequence->goalList) &&
                                        Goal::AllComplete(sequence->goalList->goals, true)
                                  : Live(sequence->goal) && sequence->goal->IsComplete())
            StartSequence(sequence, nullptr);
        return;
    default:
        return;
    }
}

void PopupManager::StartSequence(PopupSequence* sequence, FenraEngine::Transform* target)
{
    GameModeList* modes = GameModeList::get_Instance();
    // Leaving here keeps started false, so a later call can try again once a mode is queued.
    if (sequence == nullptr || sequence->started || !Live(modes) || !modes->AnyQueued())
        return;
    sequence->started = true;
    // Fills in the target only for world-anchored popups that have no live one, so a target set in
    // the content wins.
    if (sequence->nextIndex == 0 && sequence->popups != nullptr)
        for (PopupData* popup : *sequence->popups)
            if (popup != nullptr && popup->anchorMode == PopupData::kWorldAnchor && !Live(popup->target))
                popup->target = target;
    modes->StartCoroutine(PopupSequence::ShowRoutine(sequence, 0, sequence->startDelay));
}

void PopupSequence::Continue(int32_t index)
{
    GameModeList* modes = GameModeList::get_Instance();
    // Only the page of the current step may advance the sequence: once nextIndex is 2, a late
    // Continue(1) does nothing.
    if (index == nextIndex && Live(modes))
        modes->StartCoroutine(ShowRoutine(this, nextIndex, 0.0f));
}

orrery::Enumerator PopupSequence::ShowRoutine(PopupSequence* sequence, int32_t index, float delay)
{
    const float endTime = FenraEngine::Time::get_time() + delay;
    // Waits out the delay and also any stretch with time stopped, so even a delay of 0 shows
    // nothing while the time scale is 0.
    while (FenraEngine::Time::get_time() < endTime || FenraEngine::Time::get_timeScale() == 0.0f)
        co_yield nullptr;
    // Looked up after the wait, since the manager may have gone in the meantime.
    PopupManager* manager = PopupManager::get_Instance();
    if (!Live(manager) || sequence->popups == nullptr || index < 0 ||
        index >= sequence->popups->GetLength())
        co_return;
    PopupPage* page = manager->Show((*sequence->popups)[index], false);
    // Without a page nothing is left to call Continue, so the sequence ends here.
    if (page == nullptr)
        co_return;
    const int32_t count = sequence->popups->GetLength();
    // With three popups, showing index 0 moves nextIndex to 1 and stores 1 in the page; closing it
    // calls Continue(1), which shows index 1. Index 2 is the last, so its page takes the branch
    // below and continues nothing.
    if (count > 1 && index != count - 1)
    {
        page->closeAction = PopupPage::kContinueSequence;
        page->sequence = sequence;
        sequence->nextIndex += 1;
        page->sequenceIndex = sequence->nextIndex;
    }
    else
    {
        page->closeAction = sequence->lastClosePress ? PopupPage::kSimulatePress : PopupPage::kNoAction;
    }
}
}
