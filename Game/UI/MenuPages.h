#pragma once

// The main menu: one wide strip of sections, one screen width each, that the
// player scrolls sideways under a row of section headers that follows the
// scroll. It lays the strip out for the virtual screen size, scrolls to a
// section with the kit's spring, tracks the scroll position every frame
// (the current section, the visible ones, the header fades and the header
// row's offset), plays a sound once per section change, and keeps the lists
// and option entries of its sections up to date. After a run (states 6 and
// 16) the strip takes two thirds of the screen: the compact layout.

#include <cstdint>

#include "Game/Flow/GameController.h"
#include "Game/UI/MenuSection.h"
#include "Game/UI/StatEntry.h"
#include "Game/UI/UIItemList.h"
#include "Game/Util/Singleton.h"
#include "Kits/UIKit/Bars.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/Layouts.h"

namespace Game
{
class LanguageList;
class ProvidedLabel;

class MenuPages : public Singleton<MenuPages>
{
public:
    // The end-of-run states of the compact layout and the menu state of the menu's start section.
    static constexpr int32_t kResultsState = GameController::kPaused;
    static constexpr int32_t kZenResultsState = GameController::kZenPaused;
    static constexpr int32_t kPagedMenuState = GameController::kPagedMenu;
    static constexpr int32_t kGoalsPerSet = 3;
    static constexpr int32_t kLeaderboardRows = 5;
    static constexpr float kDarkStarAlpha = 0.8f;
    static constexpr float kLightStarAlpha = 0.2f;
    static constexpr float kCloudUnavailableAlpha = 0.4f;

    bool compactLayout;
    orrery::List<MenuSection*>* sections;
    FenraEngine::Transform* removedSectionsParent;
    int32_t resultsStartSection;
    int32_t menuStartSection;
    int32_t currentSection;
    bool jumpedAfterRun;
    bool jumpedInMenu;
    int32_t trackedSection;
    int32_t headerGap;
    float springStrength;
    FenraUI::Panel* compactPanel;
    FenraUI::Panel* stripPanel;
    FenraUI::Panel* headerPanel;
    FenraEngine::GameObject* fullLayoutObject;
    FenraEngine::Transform* headerMarker;
    FenraEngine::Transform* headerRow;
    // The scrolled content; its local x is the scroll position.
    FenraEngine::Transform* stripContent;
    FenraUI::Grid* sectionGrid;
    bool toggleSectionObjects;
    bool moveHeaderRow;
    bool fadeHeaders;
    bool lazySectionContent;
    int32_t panelDepth;
    FenraEngine::Vector3 pressPosition;
    bool dragDecided;
    // -1 makes the next tracking pass run.
    float lastScrollX;
    bool started;
    int32_t lastSoundSection;
    int32_t checkedSection;
    int32_t soundCheckCounter;
    int32_t soundCheckInterval;
    bool soundPlayed;

    UIItemList* statsList;
    orrery::ArrayOf<StatEntry*>* statEntries;
    FenraUI::Grid* mainGrid;
    FenraUI::Grid* optionsGrid;
    FenraUI::Slider* secondaryVolumeSlider;
    FenraUI::Slider* primaryVolumeSlider;
    FenraEngine::GameObject* unlockBIndicator;
    FenraEngine::GameObject* unlockAIndicator;
    FenraUI::Toggle* cloudToggle;
    FenraEngine::GameObject* cloudEntry;
    FenraEngine::GameObject* forceTouchEntry;
    FenraEngine::GameObject* hapticsEntry;
    FenraEngine::GameObject* proMotionEntry;
    ProvidedLabel* providerLabel;
    LanguageList* languageList;
    UIItemList* goalList;
    FenraUI::Label* goalLevelLabel;
    orrery::ArrayOf<FenraUI::Widget*>* goalStars;
    FenraEngine::GameObject* allGoalsCompleteObject;
    FenraEngine::GameObject* goalPanelObject;
    FenraEngine::GameObject* alternateGoalsObject;
    UIItemList* leaderboardList;
    FenraEngine::GameObject* leaderboardMessage;
    FenraUI::Label* leaderboardMessageLabel;
    FenraEngine::GameObject* signInObject;
    FenraEngine::GameObject* signedInObject;
    FenraEngine::GameObject* scoresObject;
    orrery::String* signInMessageKey;
    orrery::String* noScoresMessageKey;

    void Construct();
    void Awake();
    void Start();
    void OnEnable();
    void Update();

    void NextPage();
    void PreviousPage();
    void ScrollToPage(int32_t index, bool animated);
    void OnHeaderClicked(FenraEngine::GameObject* headerObject);
    // Scrolls to the section while the strip is shown; otherwise puts the strip there for its next showing, in
    // place of the first showing's jump.
    void ShowSection(MenuSection* section);
    void SetCurrentPage(int32_t index);
    int32_t GetCurrentPage() { return currentSection; }
    void SetPanelDepth(int32_t depth);
    int32_t GetPanelDepth() { return panelDepth; }
    void Layout(float width, float height);
    void SelectCurrentSection();
    void CollectSections();
    void RefreshWidgets();
    void LayoutHeaders();
    void UpdateScroll() { TrackScroll(); }
    void TrackScroll();
    void UpdateInput();
    void CheckPageSound(bool forced);

    void Refresh();
    void RefreshGoals();
    void RefreshStatistics();
    void RefreshLeaderboard();

private:
    // The leaderboard's display follows the sign-in and the scores that come in (run time only).
    bool leaderboardShownSignedIn;
    int32_t leaderboardShownScores;
    void FollowLeaderboard();
    FenraEngine::Vector2 VirtualSize();
    float InsetFactor();
    void SetHeaderColliders();
    void LayoutGrid(FenraUI::Grid* grid);
    void ShowLeaderboardMessage(orrery::String* key, bool signedIn);
};
}
