// The main menu's lists and option entries: what MenuPages::Refresh brings up to date.

#include <algorithm>
#include <cmath>
#include <string>

#include "Game/Flow/AchievementManager.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/Goal.h"
#include "Game/Flow/GoalLevel.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunStats.h"
#include "Game/Presentation/AudioVolumeSettings.h"
#include "Game/Services/AlternativeInputBridge.h"
#include "Game/Services/LeaderboardManager.h"
#include "Game/Services/PlatformQueries.h"
#include "Game/Services/PluginBridges.h"
#include "Game/Services/SaveManager.h"
#include "Game/UI/LanguageList.h"
#include "Game/UI/LanguageSelector.h"
#include "Game/UI/Localization.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/MenuTexts.h"
#include "Game/UI/ResultComponents.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/Live.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Kits/UIKit/InterfaceTools.h"
#include "Runtime/Export/Core/Debug.h"

namespace Game
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Object;


// Objects the scene left unset or that are gone are skipped, so callers can pass optional fields
// without checking them first.
void Show(GameObject* object, bool shown)
{
    if (Live(object))
        object->SetActive(shown);
}

// Through the kit's activation, so that the widgets build again.
void ShowThroughKit(GameObject* object, bool shown)
{
    if (Live(object))
        FenraUI::InterfaceTools::SetActive(object, shown);
}

// A list the scene set up: rows under a container, or a template to make them from.
bool IsSetUp(UIItemList* list)
{
    // The null test on the list comes first because the rest reads its fields. A list without a
    // template still counts as long as it already holds a row.
    return list != nullptr && Live(list->container) &&
           (Live(list->rowTemplate) || list->rows->get_Count() > 0);
}

// The progress record: the game data's, or a new one with its defaults.
PlayerData* ProgressRecord()
{
    // Without a live RunStats each call builds another new record, so the result is for reading: a
    // value written to it would not be seen by the next caller.
    if (Live(RunStats::get_Instance()))
        return RunStats::GetData();
    auto* fresh = orrery::New<PlayerData>();
    fresh->Construct();
    return fresh;
}

// The record's flags that the menu reads as its two unlocks.
int32_t UnlockFlagA(PlayerData* record) { return record->*PlayerData::kUnlockFlagA; }
int32_t UnlockFlagB(PlayerData* record) { return record->*PlayerData::kUnlockFlagB; }

// Takes 64 bits so that both the statistics' 32-bit values and the leaderboard scores go through
// the same number format and language rules.
orrery::String* FormatNumber(int64_t value)
{
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(1);
    (*arguments)[0] = orrery::Box(value);
    return LanguageSelector::FormatNumbers(Text(menu_texts::kNumberFormat), arguments);
}

orrery::String* FormatPair(const char* format, orrery::Object* first, orrery::Object* second)
{
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(2);
    (*arguments)[0] = first;
    (*arguments)[1] = second;
    return orrery::FormatComposite(format, arguments);
}

// Rounds each child's local position to whole units. With the default rounding mode halves go to
// the even number, so 10.5 becomes 10 and 11.5 becomes 12.
void SnapChildren(FenraUI::Layout* layout)
{
    for (FenraEngine::Transform* child : *layout->GetChildList())
    {
        const FenraEngine::Vector3 p = child->get_localPosition();
        child->set_localPosition({std::nearbyint(p.x), std::nearbyint(p.y), std::nearbyint(p.z)});
    }
}
}

// Snapping has to follow Reposition, which sets the positions that are then rounded.
void MenuPages::LayoutGrid(FenraUI::Grid* grid)
{
    grid->Reposition();
    SnapChildren(grid);
}

// Settles the layout mode and the current section first, then the option entries, then the lists,
// and calls Layout only after that, so that the strip is laid out with its final mode, section and
// content.
void MenuPages::Refresh()
{
    const int32_t state = GameController::GetStatics().state;
    compactLayout = state == kResultsState || state == kZenResultsState;
    // Each flag lets its jump happen once, and nothing here clears it. With the default fields the
    // first refresh after a run goes to section 0 and the first one in the paged menu to section
    // 1; later refreshes keep the section the player is on. In other states the section is left
    // alone.
    if (compactLayout && !jumpedAfterRun)
    {
        jumpedAfterRun = true;
        currentSection = resultsStartSection;
    }
    else if (!compactLayout && state == kPagedMenuState && !jumpedInMenu)
    {
        jumpedInMenu = true;
        currentSection = menuStartSection;
    }
    // Both sound fields take the section chosen above, so a jump made here does not leave them
    // holding the section from before it.
    checkedSection = lastSoundSection = currentSection;

    if (AudioVolumeSettings* volumes = AudioVolumeSettings::get_Instance(); Live(volumes))
    {
        if (Live(secondaryVolumeSlider))
            secondaryVolumeSlider->set_value(volumes->get_SecondaryVolume());
        if (Live(primaryVolumeSlider))
            primaryVolumeSlider->set_value(volumes->get_PrimaryVolume());
    }
    PlayerData* record = ProgressRecord();
    // Only the exact value 1 shows an indicator; any other flag value hides it.
    ShowThroughKit(unlockBIndicator, UnlockFlagB(record) == 1);
    ShowThroughKit(unlockAIndicator, UnlockFlagA(record) == 1);

    const bool cloudAvailable = SaveManager::IsCloudAvailable();
    // The entry is dimmed rather than hidden when the cloud is unavailable.
    if (Live(cloudEntry))
        if (FenraUI::Widget* widget = cloudEntry->GetComponent<FenraUI::Widget>(); Live(widget))
            widget->set_alpha(cloudAvailable ? 1.0f : kCloudUnavailableAlpha);
    if (Live(cloudToggle))
    {
        SaveManager* saves = SaveManager::get_Instance();
        // Shows as on only if the save manager is live, its setting is on and the cloud is
        // available. A setting that is on therefore still reads as off while the cloud is
        // unavailable.
        cloudToggle->set_value(Live(saves) && saves->cloudEnabled && cloudAvailable);
    }
    ShowThroughKit(proMotionEntry, ProMotionPluginBridge::IsProMotionAvailable());
    // Needs the first unlock as well as the bridge's answer, unlike the entries around it, which
    // depend on the device query alone.
    Show(forceTouchEntry, AlternativeInputBridge::IsForceTouchEnabled() && UnlockFlagA(record) == 1);
    Show(hapticsEntry, HapticPluginBridge::IsHapticAvailable());

    // Runs after the entries above have been switched on or off, so the grids are arranged with
    // the final set. SetUpNow is called on both sides of the layout: before the positions are
    // worked out and again once the children have moved.
    for (FenraUI::Grid* grid : {optionsGrid, mainGrid})
    {
        if (!Live(grid))
            continue;
        FenraUI::InterfaceTools::SetUpNow(grid->get_gameObject());
        LayoutGrid(grid);
        FenraUI::InterfaceTools::SetUpNow(grid->get_gameObject());
    }
    if (Live(languageList))
        languageList->Refresh();
    // The section may have changed above without any scrolling, so the next tracking pass must not
    // be skipped for an unchanged position.
    lastScrollX = -1.0f;

    RefreshGoals();
    RefreshStatistics();
    RefreshLeaderboard();
    if (Live(UIPages::get_Instance()))
        Layout(UIPages::get_Instance()->pageWidth, UIPages::get_Instance()->pageHeight);
    if (Live(providerLabel))
        providerLabel->Refresh();
    // Selecting comes last, when the sections have their content and place. It is done only in the
    // full layout and only while a controller is the current input.
    if (!compactLayout && FenraUI::EventCamera::get_currentScheme() == static_cast<int32_t>(FenraUI::ControlScheme::Controller))
        SelectCurrentSection();
}

// Fills the goal list in one of two ways: a finished set shows the list's empty indicator and no
// stars, an unfinished one shows a row per goal and stars for the completed ones. The panel, level
// label and completion object are then set for both.
void MenuPages::RefreshGoals()
{
    if (goalList == nullptr)
        return;
    goalList->Clear();
    if (!Live(UIPages::get_Instance()))
        return;
    GoalManager* goals = Live(GoalManager::get_Instance());
    const bool finished = goals != nullptr && goals->IsSetFinished();
    // Stays 0 for a finished set, so the label suffix and allGoalsCompleteObject further down
    // appear only when all three goals of a current level are complete.
    int32_t completed = 0;
    if (finished)
    {
        goalList->SetAllActive(false);
        for (FenraUI::Widget* star : *goalStars)
            if (Live(star))
                star->get_gameObject()->SetActive(false);
        Show(goalList->emptyIndicator, true);
        // The manager cannot be null here, because finished is true only when there is one.
        Show(alternateGoalsObject, goals->setMode == 1);
    }
    else
    {
        goalList->SetAllActive(true);
        Show(goalList->emptyIndicator, false);
        Show(alternateGoalsObject, false);
        GoalLevel* level = goals != nullptr ? goals->GetCurrentLevel() : nullptr;
        orrery::ArrayOf<Goal*>* set = Live(level) ? level->goals : nullptr;
        // Always goes through three places. A missing level, a short array or a goal that is not
        // live gives a row with the placeholder text, counted as not complete.
        for (int32_t i = 0; i < kGoalsPerSet; ++i)
        {
            Goal* goal = set != nullptr && i < set->GetLength() ? (*set)[i] : nullptr;
            const bool live = Live(goal);
            const bool complete = live && goal->complete;
            if (complete)
                ++completed;
            if (IsSetUp(goalList))
                goalList->AddItem(live ? goal->ToString() : orrery::String::New(menu_texts::kNoGoalText), complete);
        }
        // Stars fill from the first one by count, not by goal. If the first and third goals are
        // complete, completed is 2, so stars 0 and 1 get alpha 0.8 and star 2 gets 0.2.
        for (int32_t k = 0; k < goalStars->GetLength(); ++k)
            if (FenraUI::Widget* star = (*goalStars)[k]; Live(star))
            {
                star->get_gameObject()->SetActive(true);
                star->set_color({0.0f, 0.0f, 0.0f, k < completed ? kDarkStarAlpha : kLightStarAlpha});
            }
    }
    const int32_t setIndex = goals != nullptr ? goals->currentLevel : 0;
    // The panel is hidden only on the first level, index 0, of a live manager; without a manager
    // it is shown.
    Show(goalPanelObject, goals == nullptr || setIndex != 0);
    if (Live(goalLevelLabel))
    {
        // The index counts from 0 and the label from 1, so index 4 reads as level 5.
        auto* arguments = orrery::ArrayOf<orrery::Object*>::New(1);
        (*arguments)[0] = orrery::Box(setIndex + 1);
        std::string text = Localization::Format(orrery::String::New(menu_texts::kGoalLevelKey), arguments)->ToUtf8();
        if (completed > 2)
            text += menu_texts::kLevelCompleteSuffix;
        goalLevelLabel->set_text(orrery::String::New(text.c_str()));
    }
    Show(allGoalsCompleteObject, completed > 2);
    goalList->HideUnused();
    goalList->Reposition();
}

// Each entry names a PlayerData field as text. The name is looked up in the kFields table and the
// value read through the member pointer found there, so a field must be in that table to be shown.
void MenuPages::RefreshStatistics()
{
    if (statsList == nullptr)
        return;
    statsList->Clear();
    PlayerData* record = ProgressRecord();
    for (StatEntry* entry : *statEntries)
    {
        if (entry == nullptr)
            continue;
        const std::string member = entry->memberName != nullptr ? entry->memberName->ToUtf8() : std::string();
        const auto field = std::find_if(std::begin(PlayerData::kFields), std::end(PlayerData::kFields),
                                        [&](const PlayerData::Field& f) { return member == f.name; });
        // An unknown name logs a warning and its row still appears, with the value -1.
        int32_t value = -1;
        if (field != std::end(PlayerData::kFields))
            value = record->*(field->member);
        else
            FenraEngine::Debug::LogWarning(orrery::String::New((menu_texts::kNoStatMember + member).c_str()), this);
        if (!IsSetUp(statsList))
            continue;
        orrery::String* unit = entry->unit != nullptr ? entry->unit : orrery::String::New("");
        statsList->AddItemFull(Localization::Get(entry->labelKey, true), FormatPair(menu_texts::kStatValueFormat, FormatNumber(value), unit),
                               false, orrery::String::New(""), 0);
    }
    statsList->HideUnused();
}

// Replaces the scores with a message and shows exactly one of the two sign-in objects. The list is
// used without a check, so callers must have made sure it is not null.
void MenuPages::ShowLeaderboardMessage(orrery::String* key, bool signedIn)
{
    Show(leaderboardMessage, true);
    if (Live(leaderboardMessageLabel))
        leaderboardMessageLabel->set_text(Localization::Get(key, true));
    Show(scoresObject, false);
    Show(signInObject, !signedIn);
    Show(signedInObject, signedIn);
    leaderboardList->Clear();
}

void MenuPages::FollowLeaderboard()
{
    FenraEngine::SocialPlatforms::SocialBoard* board = LeaderboardManager::GetStatics().scoreBoard;
    orrery::ArrayOf<FenraEngine::SocialPlatforms::SocialScore*>* scores = board != nullptr ? board->get_scores() : nullptr;
    const bool signedIn = AchievementManager::IsAuthenticated();
    const int32_t count = scores != nullptr ? scores->GetLength() : 0;
    // Compares the sign-in and the number of scores with those last seen, so the rows are rebuilt
    // only on a change. RefreshLeaderboard does not update these two fields itself.
    if (signedIn == leaderboardShownSignedIn && count == leaderboardShownScores)
        return;
    leaderboardShownSignedIn = signedIn;
    leaderboardShownScores = count;
    RefreshLeaderboard();
}

void MenuPages::RefreshLeaderboard()
{
    if (leaderboardList == nullptr)
        return;
    LeaderboardManager* leaderboard = Live(LeaderboardManager::get_Instance());
    // The sign-in is asked for only once both managers are known to be live.
    if (!Live(AchievementManager::get_Instance()) || leaderboard == nullptr ||
        !AchievementManager::IsAuthenticated())
    {
        ShowLeaderboardMessage(signInMessageKey, false);
        return;
    }
    FenraEngine::SocialPlatforms::SocialBoard* board = LeaderboardManager::GetStatics().scoreBoard;
    orrery::ArrayOf<FenraEngine::SocialPlatforms::SocialScore*>* scores = board != nullptr ? board->get_scores() : nullptr;
    const int32_t count = scores != nullptr ? scores->GetLength() : 0;
    // A player with a best total above 0 gets the scores view even while no scores have come in;
    // the list is then empty.
    if (count == 0 && ProgressRecord()->bestTotal <= 0)
    {
        ShowLeaderboardMessage(noScoresMessageKey, true);
        return;
    }
    Show(leaderboardMessage, false);
    Show(signedInObject, true);
    Show(scoresObject, true);
    Show(signInObject, false);
    leaderboardList->Clear();
    FenraEngine::Texture* previousIcon = nullptr;
    // At most five rows: 12 scores give 5, and 3 give 3.
    for (int32_t i = 0; i < std::min(count, kLeaderboardRows) && IsSetUp(leaderboardList); ++i)
    {
        FenraEngine::SocialPlatforms::SocialScore* score = (*scores)[i];
        FenraEngine::SocialPlatforms::SocialPlayerProfile* entry = LeaderboardManager::FindEntry(score->get_userID());
        orrery::String* name = entry != nullptr ? entry->get_userName() : score->get_userID();
        UIListRow* row = leaderboardList->AddItemFull(FormatPair(menu_texts::kLeaderboardRowFormat, orrery::Box(i + 1), name),
                                                      FormatNumber(score->get_value()), false, orrery::String::New(""), 0);
        row->id = entry != nullptr ? entry->get_id() : score->get_userID();
        FenraEngine::Texture* image = entry != nullptr ? entry->get_image() : nullptr;
        // A player's image is used only if it has a native texture and differs from the icon of
        // the row above. Three rows in a run with the same image show it, then the default
        // picture, then the image again, because previousIcon holds what was shown, not what was
        // offered.
        const bool ownImage = Live(image) && image->GetNativeTextureID() != 0 && image != previousIcon;
        FenraEngine::Texture* icon = ownImage ? image : leaderboard->defaultPicture;
        if (Live(row->iconTexture))
            row->iconTexture->set_mainTexture(icon);
        previousIcon = icon;
    }
    leaderboardList->HideUnused();
    leaderboardList->Reposition();
}
}
