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
#include "Game/Util/ContentFields.h"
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
#define GAME_MENU_PAGES_FIELDS(FIELD)                                                                          \
    FIELD(FenraEngine::Transform*, removedSectionsParent, nullptr)                                             \
    FIELD(int32_t, resultsStartSection, 0)                                                                     \
    FIELD(int32_t, menuStartSection, 1)                                                                        \
    FIELD(int32_t, currentSection, 0)                                                                          \
    FIELD(int32_t, headerGap, 80)                                                                              \
    FIELD(float, springStrength, 10.0f)                                                                        \
    FIELD(FenraUI::Panel*, compactPanel, nullptr)                                                              \
    FIELD(FenraUI::Panel*, stripPanel, nullptr)                                                                \
    FIELD(FenraUI::Panel*, headerPanel, nullptr)                                                               \
    FIELD(FenraEngine::GameObject*, fullLayoutObject, nullptr)                                                 \
    FIELD(FenraEngine::Transform*, headerMarker, nullptr)                                                      \
    FIELD(FenraEngine::Transform*, headerRow, nullptr)                                                         \
    /* The scrolled content; its local x is the scroll position. */                                            \
    FIELD(FenraEngine::Transform*, stripContent, nullptr)                                                      \
    FIELD(FenraUI::Grid*, sectionGrid, nullptr)                                                                \
    FIELD(bool, toggleSectionObjects, false)                                                                   \
    FIELD(bool, moveHeaderRow, false)                                                                          \
    FIELD(bool, fadeHeaders, false)                                                                            \
    FIELD(bool, lazySectionContent, false)                                                                     \
    FIELD(int32_t, panelDepth, 0)                                                                              \
    FIELD(int32_t, soundCheckInterval, 10)                                                                     \
    FIELD(UIItemList*, statsList, nullptr)                                                                     \
    FIELD(orrery::ArrayOf<StatEntry*>*, statEntries, orrery::ArrayOf<StatEntry*>::New(0))                      \
    FIELD(FenraUI::Grid*, mainGrid, nullptr)                                                                   \
    FIELD(FenraUI::Grid*, optionsGrid, nullptr)                                                                \
    FIELD(FenraUI::Slider*, secondaryVolumeSlider, nullptr)                                                    \
    FIELD(FenraUI::Slider*, primaryVolumeSlider, nullptr)                                                      \
    FIELD(FenraEngine::GameObject*, unlockBIndicator, nullptr)                                                 \
    FIELD(FenraEngine::GameObject*, unlockAIndicator, nullptr)                                                 \
    FIELD(FenraUI::Toggle*, cloudToggle, nullptr)                                                              \
    FIELD(FenraEngine::GameObject*, cloudEntry, nullptr)                                                       \
    FIELD(FenraEngine::GameObject*, forceTouchEntry, nullptr)                                                  \
    FIELD(FenraEngine::GameObject*, hapticsEntry, nullptr)                                                     \
    FIELD(FenraEngine::GameObject*, proMotionEntry, nullptr)                                                   \
    FIELD(ProvidedLabel*, providerLabel, nullptr)                                                              \
    FIELD(LanguageList*, languageList, nullptr)                                                                \
    FIELD(UIItemList*, goalList, nullptr)                                                                      \
    FIELD(FenraUI::Label*, goalLevelLabel, nullptr)                                                            \
    FIELD(orrery::ArrayOf<FenraUI::Widget*>*, goalStars, orrery::ArrayOf<FenraUI::Widget*>::New(kGoalsPerSet)) \
    FIELD(FenraEngine::GameObject*, allGoalsCompleteObject, nullptr)                                           \
    FIELD(FenraEngine::GameObject*, goalPanelObject, nullptr)                                                  \
    FIELD(FenraEngine::GameObject*, alternateGoalsObject, nullptr)                                             \
    FIELD(UIItemList*, leaderboardList, nullptr)                                                               \
    FIELD(FenraEngine::GameObject*, leaderboardMessage, nullptr)                                               \
    FIELD(FenraUI::Label*, leaderboardMessageLabel, nullptr)                                                   \
    FIELD(FenraEngine::GameObject*, signInObject, nullptr)                                                     \
    FIELD(FenraEngine::GameObject*, signedInObject, nullptr)                                                   \
    FIELD(FenraEngine::GameObject*, scoresObject, nullptr)                                                     \
    FIELD(orrery::String*, signInMessageKey, nullptr)                                                          \
    FIELD(orrery::String*, noScoresMessageKey, nullptr)
    GAME_CONTENT_FIELDS(MenuPages, GAME_MENU_PAGES_FIELDS)
    bool jumpedAfterRun;
    bool jumpedInMenu;
    int32_t trackedSection;
    FenraEngine::Vector3 pressPosition;
    bool dragDecided;
    // -1 makes the next tracking pass run.
    float lastScrollX;
    bool started;
    int32_t lastSoundSection;
    int32_t checkedSection;
    int32_t soundCheckCounter;
    bool soundPlayed;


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
