#pragma once

// The game controller: the only writer of the static game state, the side
// effects of every state change, pausing, the periodic release of unused
// assets, and the coroutines that unfold over several frames (restart
// transition, run start, delayed state change, title skip, run intro).

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/SceneManager.h"

namespace Game
{
class LightingManager;
class TimeScaleRequest;
class ScreenTransition;
class StatePage;

// The states that may follow one state; none (or an empty list) allows every state.
class AllowedStates : public orrery::Object
{
public:
#define GAME_ALLOWED_STATES_FIELDS(FIELD)          \
    FIELD(orrery::List<int32_t>*, states, nullptr)
    GAME_CONTENT_FIELDS(AllowedStates, GAME_ALLOWED_STATES_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class GameController : public Singleton<GameController>
{
public:
    // Tools/GameContent reads this list (one "kName = value," line per state): the content names states as the game does.
    // The store is the side menu (its own sound events and state); 4 and 20 are the menu's character and photo pages,
    // 11 the store's theme shop, 13 and 14 the store and the characters after a run; none of those has a step of its
    // own. The save manager refreshes the page of the state after a cloud load.
    enum GameState : int32_t
    {
        kNone = 0,
        kTitle = 1,
        kMenu = 2,
        kStore = 3,
        kCharacters = 4,
        kPlaying = 5,
        kPaused = 6,
        kCrashed = 7,
        kGoalReview = 8,
        kRunOver = 9,
        kRefused = 10,
        kThemeShop = 11,
        kPagedMenu = 12,
        kRunOverStore = 13,
        kRunOverCharacters = 14,
        kZenPaused = 16,
        kOverlay = 17,
        kModePaused = 19,
        kPhotos = 20,
    };

    // Shared by all instances and kept across scene loads.
    struct Statics
    {
        int32_t state;
        int32_t previousState;
        orrery::List<StatePage*>* statePages;
    };

#define GAME_GAME_CONTROLLER_FIELDS(FIELD)                                                                        \
    FIELD(orrery::ArrayOf<AllowedStates*>*, allowedTransitions, nullptr)                                          \
    /* The relaxed way of playing, also the menu's play-view flag: the title menu sets it past half way to its */ \
    /* play view, where a run starts in it. */                                                                    \
    FIELD(bool, zenMode, false)                                                                                   \
    FIELD(bool, skipStartEvent, false)                                                                            \
    FIELD(bool, runRequested, false)                                                                              \
    FIELD(bool, zenRunRequested, false)                                                                           \
    FIELD(bool, waitForLaunchDelay, false)                                                                        \
    FIELD(float, launchDelay, 10.0f)                                                                              \
    FIELD(float, titleFadeDuration, 14.0f)                                                                        \
    FIELD(float, zoomDuration, 1.0f)                                                                              \
    FIELD(float, unloadInterval, 120.0f)
    GAME_CONTENT_FIELDS(GameController, GAME_GAME_CONTROLLER_FIELDS)
    bool runStarted;
    bool introRunning;
    ScreenTransition* screenTransition;
    bool respawning;
    float unloadCountdown;
    bool titleSkipped;
    bool transitionRunning;
    bool sceneReloaded;
    bool started;
    bool menuEntered;
    TimeScaleRequest* speedSlot;
    bool startEventSent;

    static Statics& GetStatics();
    // The two playing states.
    static bool IsPlayingState() { return GetStatics().state == kPlaying || GetStatics().state == kCrashed; }
    // A returning player (who rode further than the skip distance in all) skips the title with any press (the
    // skip itself also runs at exactly that distance when started otherwise).
    static bool TitleCanBeSkipped();

    void SetState(int32_t newState, float pageDuration);
    void SetStateFromObject(orrery::Object* value);
    void EnterMenu();
    void SetPaused(bool paused);
    void StartOnce();
    void HandleQuickAction(bool alreadyHandled);
    static void RegisterUnique(StatePage* page);
    static StatePage* FindStatePage(int32_t stateId);
    static StatePage* GetCurrentStatePage() { return FindStatePage(GetStatics().state); }
    static StatePage* GetPreviousStatePage() { return FindStatePage(GetStatics().previousState); }
    AllowedStates* GetAllowedTransitions();
    void UnloadUnusedAssets();
    void ResetSceneState();
    void OnSceneLoaded(FenraEngine::SceneManagement::Scene scene, FenraEngine::SceneManagement::LoadSceneMode mode);

    void Start();
    void OnEnable();
    void OnDisable();
    void Update();

    orrery::Enumerator MakeTransitionRoutine(int32_t targetState, bool zen, bool resetWeatherTimers, bool advanceWeather,
                                             float fadeDuration, float timeOfDay);
    orrery::Enumerator MakeStartRunRoutine(bool withTransition, bool zen, float fadeDuration);
    orrery::Enumerator MakeDelayRoutine(int32_t state, float delay);
    orrery::Enumerator MakeSkipTitleRoutine();
    orrery::Enumerator MakeRunIntroRoutine();

    void Construct();

private:
    bool AcceptsTransition(int32_t& newState);
    void SwapPages(float pageDuration);
    void SetMultiTouch(bool on);
    void RunStateStep(float pageDuration);
    void EnterPlaying();
    void FadeLighting(float to, float duration);
    static void TweenWeatherVolume(LightingManager* lighting, float to, float duration);
    void HideCurrentPage();
    void RemoveInputBlocker();
    FenraEngine::SceneManagement::SceneManager::LoadedHandler* SceneLoadedHandler();
};

// A UI button's request of a state, wired to the button in the scene data.
class StateChangeButton : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_STATE_CHANGE_BUTTON_FIELDS(FIELD) \
    FIELD(int32_t, requiredState, 0)           \
    FIELD(bool, toPreviousState, false)        \
    FIELD(int32_t, targetState, 0)             \
    FIELD(bool, withTransition, false)         \
    FIELD(float, fadeDuration, 0.0f)
    GAME_CONTENT_FIELDS(StateChangeButton, GAME_STATE_CHANGE_BUTTON_FIELDS)
    void Construct() { SetContentDefaults(); }

    void OnClick();
};
}
