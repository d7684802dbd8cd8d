/*
 * Runs the goal review as a chain of nested coroutines started by Show. ReviewRoutine ticks off
 * newly completed goals, lets the goal manager advance the level, hands over to LevelUpRoutine for
 * the unlock cards, and finally waits for the continue press before changing the game state. The
 * routines share pendingWait: ticks raise it to the latest end, sequences add their length, and
 * WaitPending turns it into a deadline without clearing it, so each step resets it first. The
 * button handlers talk to the routines only through continuePressed and unlockedCharacterIndex.
 */
#include "Game/UI/GoalReviewPage.h"

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Flow/GoalListPanel.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/CharacterSet.h"
#include "Game/UI/ControllerScheme.h"
#include "Game/UI/GoalReviewTexts.h"
#include "Game/UI/Localization.h"
#include "Game/UI/StatePage.h"
#include "Game/UI/StoreCatalog.h"
#include "Game/UI/UITweenButton.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Tweens.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
namespace
{
using namespace goal_review_texts;
using FenraEngine::Object;

// The deadline is absolute, so time spent before the first resume counts towards the wait. A
// deadline already reached ends the routine without a yield.
orrery::Enumerator WaitUntil(float unscaledTime)
{
    while (FenraEngine::Time::get_unscaledTime() < unscaledTime)
        co_yield nullptr;
}

orrery::String* LocalizedKey(orrery::String* key)
{
    return Localization::Get(key, true);
}

void SetLabelText(FenraUI::Label* label, orrery::String* text)
{
    if (Live(label))
        label->set_text(text);
}

void SetSprite(FenraUI::AtlasSprite* sprite, orrery::String* name)
{
    if (Live(sprite))
        sprite->set_spriteName(name);
}

void ShowObject(FenraEngine::GameObject* object, bool active)
{
    if (Live(object))
        object->SetActive(active);
}

// A missing level array counts as zero levels.
int32_t CountSets(orrery::ArrayOf<GoalLevel*>* levels)
{
    return levels == nullptr ? 0 : levels->GetLength();
}

// The first character whose unlock level in the active goal mode passes the test.
template<class Test>
int32_t FindCharacter(Test test)
{
    CharacterSet* characters = CharacterSet::get_Instance();
    if (!Live(characters) || characters->characters == nullptr)
        return -1;
    // The search follows list order, not unlock level: with levels 7 and 5 in that order, a test
    // for "above 3" returns the character with 7. Entries without live stats are skipped but still
    // count in the index, so the result can be used on the same list.
    for (int32_t i = 0; i < characters->characters->get_Count(); ++i)
    {
        Character* character = characters->characters->get_Item(i);
        if (Live(character) && Live(character->stats) && test(character->stats->GetUnlockLevel()))
            return i;
    }
    return -1;
}

// Checks nothing but the set itself, so pass only an index that FindCharacter has just returned
// and that is not -1.
CharacterStats* CharacterAt(int32_t index)
{
    return orrery::NullCheck(CharacterSet::get_Instance())->characters->get_Item(index)->stats;
}
}

void GoalReviewPage::Construct()
{
    // The defaults include -1 for unlockedCharacterIndex, so a select press before any unlock
    // stores no character.
    SetContentDefaults();
    Singleton<GoalReviewPage>::Construct();
}

void GoalReviewPage::Show()
{
    if (Live(goalListView))
    {
        goalListView->Refresh();
        goalListView->ResetLayout();
    }
    // The unlock routine only switches the card's root on, so a card left from an earlier review
    // is switched off here.
    if (unlockCard != nullptr)
        ShowObject(unlockCard->root, false);
    // Must come before the routine starts: it counts the goals already shown, and ReviewRoutine
    // places the new level markers after that count.
    RefreshNextUnlockLabel();
    StartCoroutine(orrery::String::New("ReviewRoutine"));
}

void GoalReviewPage::RefreshNextUnlockLabel()
{
    if (Live(goalListView))
        goalListView->Refresh();
    GoalManager* manager = GoalManager::get_Instance();
    if (!Live(manager))
        return;
    revealedGoalCount = 0;
    if (GoalLevel* level = manager->GetCurrentLevel(); Live(level) && level->goals != nullptr)
        for (Goal* goal : *level->goals)
            if (Live(goal) && goal->completionShown)
                ++revealedGoalCount;

    // currentLevel is a zero-based index while unlock levels count from one, hence the + 1. With
    // index 2, level 3 is the one in progress; a character unlocked at 5 passes the test and gives
    // 5 - 2 - 1 = 2 levels left. The test makes 1 the smallest result in this branch.
    const int32_t setIndex = manager->currentLevel;
    const int32_t next = FindCharacter([setIndex](int32_t unlockLevel) { return unlockLevel > setIndex + 1; });
    int32_t levelsLeft;
    if (next >= 0)
    {
        ShowObject(noNextUnlockShown, false);
        ShowObject(nextUnlockShown, true);
        CharacterStats* stats = CharacterAt(next);
        if (nextUnlockView != nullptr)
            SetSprite(nextUnlockView->icon, stats->panelSpriteName);
        levelsLeft = stats->GetUnlockLevel() - setIndex - 1;
    }
    else
    {
        ShowObject(noNextUnlockShown, true);
        ShowObject(nextUnlockShown, false);
        // With no character left to unlock, the label counts the levels up to the end of the list,
        // the current one included: index 9 of 10 gives 1, index 10 gives 0.
        levelsLeft = CountSets(manager->levels) - setIndex;
    }
    if (nextUnlockView != nullptr)
        SetLabelText(nextUnlockView->label, levelsLeft == 1 ? LocalizedKey(oneLevelLeftKey)
                                                       : FormatText(Utf8Of(LocalizedKey(levelsLeftFormatKey)).c_str(),
                                                                    {orrery::Box(levelsLeft)}));
}

void GoalReviewPage::SetContinueButton(bool show, float duration)
{
    if (continueButton == nullptr)
        return;
    // The button stops or starts reacting at once, while the object stays active and only its
    // alpha changes over the duration.
    if (Live(continueButton->button))
        continueButton->button->set_enabled(show);
    if (!Live(continueButton->gameObject))
        return;
    FenraUI::AlphaTween::Begin(continueButton->gameObject, duration, show ? kShownButtonAlpha : 0.0f);
    // Controller play needs a selected object to press. An existing selection is kept, which is
    // why CloseCard clears it before the next card shows the button again.
    if (show && UnderControllerScheme() && !Live(FenraUI::EventCamera::get_selectedObject()))
        FenraUI::EventCamera::SetSelection(continueButton->gameObject);
}

void GoalReviewPage::OnContinue()
{
    continuePressed = true;
    PostSound(kContinueSound);
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(orrery::String::New(kContinueLog));
}

void GoalReviewPage::OnContinueSelect()
{
    continuePressed = true;
    PostSound(kContinueSound);
    // Only a presented character can be chosen: -1 (none) would store no character at all.
    if (unlockedCharacterIndex >= 0)
        RunStats::GetData()->selectedCharacter = unlockedCharacterIndex;
}

void GoalReviewPage::PostSound(const char* event)
{
    PostGameSound(event, get_gameObject());
}

void GoalReviewPage::PressTick(FenraEngine::GameObject* item, float delay)
{
    if (!Live(item))
        return;
    UITweenButton* tick = UITweenButtonSet::FindButton(item->GetComponent<UITweenButtonSet>(), orrery::String::New(kTickButton));
    if (!Live(tick))
        return;
    tick->delay = delay;
    tick->Press();
    // Ticks overlap, so the longest end counts rather than the sum: 0.4 long ticks delayed by 0
    // and 0.2 leave pendingWait at 0.6.
    if (tick->duration + delay > pendingWait)
        pendingWait = tick->duration + delay;
}

UITweenSequence* GoalReviewPage::FindSequence(const char* name)
{
    return Live(pageEntry) ? pageEntry->FindSequence(orrery::String::New(name)) : nullptr;
}

void GoalReviewPage::PlaySequence(UITweenSequence* sequence, const char* sound)
{
    // A page without the named sequence stays usable: no sound is posted, no time is added, and
    // the following wait covers only what was already pending.
    if (sequence == nullptr)
        return;
    if (sound != nullptr)
        PostSound(sound);
    // Sequences add up, unlike ticks, so a caller that wants only this sequence's length sets
    // pendingWait to 0 beforehand.
    pendingWait += sequence->GetTotalDuration();
    sequence->Play();
}

orrery::Enumerator GoalReviewPage::WaitPending()
{
    return WaitUntil(FenraEngine::Time::get_unscaledTime() + pendingWait);
}

orrery::Enumerator GoalReviewPage::WaitForContinue()
{
    SetContinueButton(true, kButtonFade);
    // Cleared as the wait begins, so a press made during an earlier animation does not skip this
    // card.
    continuePressed = false;
    while (!continuePressed)
        co_yield nullptr;
}

orrery::Enumerator GoalReviewPage::CloseCard(const char* sequenceName)
{
    SetContinueButton(false, kButtonFade);
    FenraUI::EventCamera::SetSelection(nullptr);
    pendingWait = 0.0f;
    PlaySequence(FindSequence(sequenceName), nullptr);
    co_yield WaitPending().AsObject();
}

orrery::Enumerator GoalReviewPage::ReviewRoutine()
{
    if (Live(reviewScrollView))
        reviewScrollView->ResetPosition();
    SetContinueButton(false, 0.0f);
    PostSound(kReviewStartSound);
    co_yield WaitUntil(FenraEngine::Time::get_unscaledTime() + kFirstWait).AsObject();

    GoalManager* manager = GoalManager::get_Instance();
    pendingWait = 0.0f;
    int32_t newlyRevealed = 0;
    GoalLevel* level = Live(manager) ? manager->GetCurrentLevel() : nullptr;
    UIItemList* rows = Live(goalListView) ? goalListView->itemList : nullptr;
    if (Live(level) && level->goals != nullptr && rows != nullptr && rows->rows != nullptr)
        for (int32_t i = 0; i < rows->rows->get_Count() && i < level->goals->GetLength(); ++i)
        {
            // Rows and goals are paired by index, and the loop stops at the shorter of the two.
            Goal* goal = (*level->goals)[i];
            if (!Live(goal) || !goal->complete || goal->completionShown)
                continue;
            // Set before the row is looked up, so the goal counts as shown even without a live
            // row, and a later review does not tick it again.
            goal->completionShown = true;
            if (UIListRow* row = rows->rows->get_Item(i); Live(row))
                PressTick(row->get_gameObject(), itemDelayStep * static_cast<float>(i));
            ++newlyRevealed;
        }
    orrery::ArrayOf<GoalListMarker*>* markers = Live(goalListView) ? goalListView->levelMarkers : nullptr;
    // Markers fill from the left, whichever goals were completed. With one goal shown earlier, new
    // goals in rows 0 and 2 and a step of 0.1, the rows tick at 0 and 0.2, but markers 1 and 2
    // tick at 0 and 0.1.
    for (int32_t p = revealedGoalCount; markers != nullptr && p < revealedGoalCount + newlyRevealed && p < markers->GetLength(); ++p)
        if (GoalListMarker* marker = (*markers)[p])
            PressTick(marker->gameObject, itemDelayStep * static_cast<float>(p - revealedGoalCount));
    // Raised only after the loop, whose start, bound and delays all use the old count.
    revealedGoalCount += newlyRevealed;
    co_yield WaitPending().AsObject();

    // The pause when no level is finished. On a level-up it is also added to the first sequence: a
    // 2 second one is waited on for 2.5.
    pendingWait = 0.5f;
    // The order of the tests matters: the level advances even if there is no page entry, and only
    // the presentation is skipped.
    if (Live(manager) && manager->AdvanceIfComplete() && Live(pageEntry))
        co_yield LevelUpRoutine().AsObject();
    // After a level-up this waits for the closing sequence, which LevelUpRoutine starts but does
    // not wait for.
    co_yield WaitPending().AsObject();

    // Tested at every review, not just after a level-up, so it also holds when all levels were
    // finished earlier.
    if (Live(manager) && manager->currentLevel >= CountSets(manager->GetActiveLevels()))
    {
        PostSound(kAllGoalsSound);
        if (manager->setMode == 1)
            manager->OfferNormalSet();
    }

    co_yield WaitForContinue().AsObject();
    const bool replay = replayRequested;
    // Cleared before the controller is checked, so an early return cannot carry the request into
    // the next review.
    replayRequested = false;
    GameController* controller = GameController::get_Instance();
    if (!Live(controller))
        co_return;
    // Started on the controller, so the transition does not depend on this page's object staying
    // active.
    if (replay)
        controller->StartCoroutine(
            controller->MakeTransitionRoutine(GameController::kMenu, controller->zenMode, false, false, kReplayTransition, 0.0f));
    else
        controller->SetState(GameController::kRunOver, -1.0f);
}

orrery::Enumerator GoalReviewPage::LevelUpRoutine()
{
    PlaySequence(FindSequence(kLevelUpSequence), nullptr);
    co_yield WaitPending().AsObject();
    co_yield CharacterUnlockRoutine().AsObject();
    co_yield FeatureUnlockRoutine().AsObject();

    // Drops the time left over from the last card. If no closing sequence is found, the caller's
    // wait then ends at once.
    pendingWait = 0.0f;
    GoalManager* manager = GoalManager::get_Instance();
    const bool levelsLeft = Live(manager) && manager->currentLevel < CountSets(manager->GetActiveLevels());
    UITweenSequence* closing = FindSequence(levelsLeft ? kNextLevelSequence : kAllLevelsSequence);
    if (closing == nullptr)
        co_return;
    PostSound(kLevelCloseSound);
    if (levelsLeft)
    {
        // Refreshed at the sequence's end so that the labels change unseen.
        closing->SetPosition(1.0f);
        // This also recounts revealedGoalCount for the new level. After the last level there is no
        // next level to show, and the refresh is left out.
        RefreshNextUnlockLabel();
        closing->SetPosition(0.0f);
    }
    PlaySequence(closing, nullptr);
}

orrery::Enumerator GoalReviewPage::CharacterUnlockRoutine()
{
    unlockedCharacterIndex = -1;
    GoalManager* manager = GoalManager::get_Instance();
    if (!Live(manager))
        co_return;
    // The manager has already advanced, so this is the one-based number of the level just reached:
    // index 4 presents the character with unlock level 5, the one the teaser announced as one
    // level away at index 3.
    const int32_t newLevel = manager->currentLevel + 1;
    unlockedCharacterIndex = FindCharacter([newLevel](int32_t unlockLevel) { return unlockLevel == newLevel; });
    if (unlockedCharacterIndex < 0)
        co_return;
    CharacterStats* stats = CharacterAt(unlockedCharacterIndex);
    SetLabelText(unlockTitleLabel, LocalizedKey(stats->alternate ? unlockTitleKeyAlt : unlockTitleKey));
    SetLabelText(unlockDescriptionLabel, LocalizedKey(stats->descriptionKey));
    if (unlockCard != nullptr)
    {
        SetLabelText(unlockCard->nameLabel, LocalizedKey(stats->nameKey));
        SetSprite(unlockCard->icon, stats->iconName);
    }
    pendingWait = 0.0f;
    if (unlockCard != nullptr)
        ShowObject(unlockCard->root, true);
    PlaySequence(FindSequence(kCharacterUnlockSequence), kUnlockSound);
    co_yield WaitPending().AsObject();

    // Enabled only once the card's opening sequence has played out.
    if (Live(stats->preview))
        stats->preview->set_enabled(true);
    co_yield WaitForContinue().AsObject();
    co_yield CloseCard(kCharacterCloseSequence).AsObject();
}

orrery::Enumerator GoalReviewPage::FeatureUnlockRoutine()
{
    StoreCatalog* catalog = StoreCatalog::get_Instance();
    GoalManager* manager = GoalManager::get_Instance();
    if (!Live(catalog) || catalog->items == nullptr || !Live(manager))
        co_return;
    for (int32_t i = 0; i < catalog->items->GetLength(); ++i)
    {
        StoreItem* item = (*catalog->items)[i];
        // Store items compare with the index itself, without the + 1 used for characters: at index
        // 4, items requiring 4 are presented.
        if (item == nullptr || !item->requiresGoalLevel || item->requiredGoalLevel != manager->currentLevel)
            continue;
        SetLabelText(featureTitleLabel, LocalizedKey(item->titleKey));
        SetLabelText(featureDescriptionLabel, LocalizedKey(item->descriptionKey));
        SetSprite(featureIcon, item->iconSpriteName);
        // Several items can match one level. They share the same card, so each one is opened,
        // confirmed and closed before the next one's texts are set.
        pendingWait = 0.0f;
        ShowObject(featureCard, true);
        PlaySequence(FindSequence(kFeatureUnlockSequence), kUnlockSound);
        co_yield WaitPending().AsObject();
        co_yield WaitForContinue().AsObject();
        co_yield CloseCard(kFeatureCloseSequence).AsObject();
    }
}
}
