#pragma once

// The root of the menus and the HUD, kept across scene loads: it shows and
// hides pages (after a delay in real time, so that they animate while the
// game is paused), holds the open-window list that switches gameplay input
// off, measures the screen in the UI kit's virtual units (re-measured on the
// first frame after a resolution or orientation change), scales the menu
// pages down to a screen narrower than they are laid out for, and builds the
// UI prefabs under the kit's root once per process run.

#include <cstdint>

#include "Game/Flow/GameController.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/Root.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/SceneManager.h"

namespace Game
{
class StatePage;
class UiRootChildBuilder;

class UIPages : public Singleton<UIPages>
{
public:
    // The game state in which the interface may hide itself.
    static constexpr int32_t kPlayingState = GameController::kPlaying;

#define GAME_UI_PAGES_FIELDS(FIELD)                                                           \
    FIELD(orrery::List<UiRootChildBuilder*>*, prefabBuilders, nullptr)                        \
    FIELD(FenraUI::Root*, uiRoot, nullptr)                                                    \
    /* Enabled only while no window is open. */                                               \
    FIELD(FenraEngine::Behaviour*, gameplayInput, nullptr)                                    \
    FIELD(FenraEngine::Camera*, uiCamera, nullptr)                                            \
    /* The loading overlay that ShowPage shows and hides. */                                  \
    FIELD(StatePage*, overlayPage, nullptr)                                                   \
    FIELD(float, defaultFadeDuration, 0.5f)                                                   \
    /* Screen diagonal in inches over which the kit's root blends between its two heights. */ \
    FIELD(MinMaxRange, physicalSizeRange, MinMaxRange(5.5f, 7.0f))                            \
    FIELD(float, screenWidth, 0.0f)                                                           \
    FIELD(float, screenHeight, 0.0f)                                                          \
    FIELD(float, virtualWidth, 0.0f)                                                          \
    FIELD(float, virtualHeight, 0.0f)                                                         \
    /* Virtual units per pixel. */                                                            \
    FIELD(float, uiScale, 0.0f)                                                               \
    /* The width the menu pages are laid out for: a narrower screen scales them to fit. */    \
    FIELD(float, pageLayoutWidth, 1280.0f)                                                    \
    /* The pages' scale and the screen measured in their units. */                            \
    FIELD(float, pageScale, 1.0f)                                                             \
    FIELD(float, pageWidth, 0.0f)                                                             \
    FIELD(float, pageHeight, 0.0f)                                                            \
    FIELD(float, aspect, 0.0f)                                                                \
    FIELD(bool, hideWhilePlaying, false)                                                      \
    FIELD(float, hideCountdown, 5.0f)
    GAME_CONTENT_FIELDS(UIPages, GAME_UI_PAGES_FIELDS)
    // The open windows: what covers the game until the player dismisses it. An object may stand in it more
    // than once; each removal takes out one occurrence.
    orrery::List<FenraEngine::GameObject*>* openWindows;
    // This instance built the prefabs (the first one of the process run).
    bool createdInterface;

    struct Statics
    {
        bool instanceCreated;
        // Every navigable widget under the first instance, inactive ones included; the input router writes their
        // navigation mode when the control scheme changes.
        orrery::ArrayOf<FenraUI::KeyNavigation*>* navigableWidgets;
    };
    static Statics& GetStatics();

    // The one test whether a window is open: some entry stands in the page manager's list (a destroyed or
    // inactive object that was never removed still counts).
    static bool AnyOpen();
    // The display's density (scale x 160).
    static float GetScreenScale();

    bool IsWholeMultipleHeight();
    void UpdateScreenMetrics();
    // Scales the menu pages (the panels under the root) by the page scale; the in-run ones (the playing state's
    // page with the readouts, the popups that follow the world, the HUD) keep the root's size.
    void FitPages();

    // Activates the overlay page's object, then shows or hides it.
    void ShowPage(bool show, float duration, float delay);
    void StartPageRoutine(StatePage* page, bool show, float duration, float delay);
    // Waits the delay in real time (not at all for 0 or less), then shows or hides the page's panel.
    orrery::Enumerator PageRoutine(StatePage* page, bool show, float duration, float delay);

    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void Update();
    static void OnSceneLoaded(FenraEngine::SceneManagement::Scene scene, FenraEngine::SceneManagement::LoadSceneMode mode);

    void Construct();

private:
    FenraEngine::SceneManagement::SceneManager::LoadedHandler* SceneLoadedHandler();
};
}
