/*
 * Runs the game's state machine from title and menu through runs, pauses, crash and run over. A
 * request enters at SetState; AcceptsTransition refuses it or replaces it, and the accepted state
 * is stored before pages, distance markers, multi-touch, leaving sounds and the state's own step
 * follow, in that order. Current state, previous state and the page list are class statics, so
 * they do not belong to one controller object. StartOnce opens the title, whose finished
 * transition leads to the menu, while Update serves run requests and times the release of unused
 * assets. Pausing works through a speed request that Start obtains.
 */
#include "Game/Flow/GameController.h"

#include <string>

#include "Game/Flow/AchievementManager.h"
#include "Game/Flow/FlowTexts.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/PathRecorder.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/AudioVolumeSettings.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Presentation/ScreenTransition.h"
#include "Game/Services/SaveManager.h"
#include "Game/UI/DistanceMarkers.h"
#include "Game/UI/GameHUD.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/ModeUnlockPopups.h"
#include "Game/UI/StatePage.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/Live.h"
#include "Game/World/EffectTable.h"
#include "Game/World/SeededSequence.h"
#include "Game/World/TerrainManager.h"
#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Kits/Tween/Tweens.h"
#include "Kits/UIKit/EventCamera.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
using FenraEngine::GameObject;
namespace
{
using namespace flow_texts;
using FenraEngine::Events::FenraAction;

// The list must not be null; AcceptsTransition checks that before calling.
bool Contains(orrery::List<int32_t>* states, int32_t state)
{
    for (int32_t i = 0; i < states->get_Count(); ++i)
        if (states->get_Item(i) == state)
            return true;
    return false;
}

bool IsModeRunning()
{
    GameModeList* modes = GameModeList::get_Instance();
    return Live(modes) && modes->IsModeRunning();
}

// Title skips only for players who rode further than this in all.
constexpr int32_t kTitleSkipDistance = 10;
// Seconds over which a shown scene's weathers come in to full volume.
constexpr float kWeatherVolumeFadeIn = 2.0f;

void SetAudioMuted(bool muted)
{
    if (AudioVolumeSettings* audio = AudioVolumeSettings::get_Instance(); Live(audio))
        audio->muted = muted;
}
}

// The comparison is strict: a total of exactly 10 does not allow skipping.
bool GameController::TitleCanBeSkipped()
{
    return RunStats::GetData()->totalDistance > kTitleSkipDistance;
}

GameController::Statics& GameController::GetStatics()
{
    // Going through this method guarantees that the page list exists, so RegisterUnique and
    // FindStatePage use it without a null check.
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<GameController>());
    if (statics.statePages == nullptr)
        statics.statePages = orrery::List<StatePage*>::New();
    return statics;
}

void GameController::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

// Null means that no rule is available, either because the table is missing or because the state
// lies outside it. With 5 entries, states 0 to 4 have one and state 5 gives null.
// AcceptsTransition treats null as unrestricted.
AllowedStates* GameController::GetAllowedTransitions()
{
    const int32_t state = GetStatics().state;
    if (allowedTransitions == nullptr || state < 0 || state >= allowedTransitions->GetLength())
        return nullptr;
    return (*allowedTransitions)[state];
}

// Steps 1 to 7 of a state change: false when it is refused; pausing while a
// mode holds the run or in zen mode turns the request into its own pause state.
bool GameController::AcceptsTransition(int32_t& newState)
{
    const int32_t state = GetStatics().state;
    // Refusing the current state keeps its entry step from running twice and previousState from
    // becoming equal to state.
    if (newState == state)
    {
        FenraEngine::Debug::LogWarning(Text(kRepeatedState + std::to_string(state)));
        return false;
    }
    // A missing or empty list allows every target. The list is compared with the state as
    // requested, so the replacements made further down are not looked up in it.
    AllowedStates* allowed = GetAllowedTransitions();
    if (allowed != nullptr && allowed->states != nullptr && allowed->states->get_Count() > 0 &&
        !Contains(allowed->states, newState))
    {
        FenraEngine::Debug::LogWarning(
            Text(kRefusedTransition + std::to_string(state) + " -> " + std::to_string(newState)));
        return false;
    }
    // The review needs a completed goal to show; otherwise the request goes on as kRunOver.
    if (newState == kGoalReview)
    {
        GoalManager* goals = GoalManager::get_Instance();
        if (!Live(goals) || !goals->HasCompletionToShow())
            newState = kRunOver;
    }
    // Taken once here and used for both the pause and the crash decision below.
    const bool modeRunning = IsModeRunning();
    // A running mode is tested before zen, so it wins if both hold. The pause is applied here
    // because the kModePaused step only sets the sound, unlike kPaused and kZenPaused, whose steps
    // call SetPaused themselves.
    if (modeRunning && newState == kPaused && state == kPlaying)
    {
        SetPaused(true);
        newState = kModePaused;
        return true;
    }
    if (zenMode && newState == kPaused && state == kPlaying)
    {
        newState = kZenPaused;
        return true;
    }
    if (newState == kRefused)
        return false;
    // A crash is turned down under the debug switch, during a mode and in zen mode, so the current
    // state simply continues.
    if (newState == kCrashed)
    {
        DebugSettings* debug = DebugSettings::get_Instance();
        if ((Live(debug) && debug->noCrash) || modeRunning || zenMode)
            return false;
    }
    return true;
}

void GameController::SetState(int32_t newState, float pageDuration)
{
    // newState is passed by reference: after this call it may differ from the argument, for
    // example kZenPaused where kPaused was asked for.
    if (!AcceptsTransition(newState))
        return;
    Statics& statics = GetStatics();
    // Both values are written before anything else runs, since RunStateStep and EnterPlaying read
    // them from the statics. Going from menu to play leaves previousState at kMenu, which is how
    // EnterPlaying recognises a new run.
    statics.previousState = statics.state;
    statics.state = newState;
    SwapPages(pageDuration);
    // The run's distance markers stand only while it is played: the best distance's is placed anew.
    if (DistanceMarkers* markers = DistanceMarkers::get_Instance(); Live(markers))
    {
        markers->ClearMarkers();
        markers->ShowBestMarker();
    }

    const int32_t state = statics.state;
    SetMultiTouch(state == kPagedMenu || state == kPaused || state == kPlaying || state == kZenPaused);
    const int32_t previous = statics.previousState;
    // Sounds for the state being left are posted before RunStateStep posts those of the state
    // being entered.
    if (previous == kStore)
        PostGameSound(kEventSideMenuExit, get_gameObject());
    if (previous == kModePaused || previous == kPagedMenu)
        PostGameSound(kEventPauseExit, get_gameObject());
    // Comes after the general switch above and overrides it, so a state entered from the paged
    // menu starts with multi-touch off.
    if (previous == kPagedMenu)
        SetMultiTouch(false);
    RunStateStep(pageDuration);
}

// Starts hiding the old state's page and then showing the new one's, each with its own delay. A
// state without a page skips its half, and without a live page system nothing is swapped.
void GameController::SwapPages(float pageDuration)
{
    UIPages* pages = UIPages::get_Instance();
    if (!Live(pages))
        return;
    if (StatePage* page = GetPreviousStatePage(); page != nullptr)
        pages->StartPageRoutine(page, false, pageDuration, page->pageDelay);
    if (StatePage* page = GetCurrentStatePage(); page != nullptr)
        pages->StartPageRoutine(page, true, pageDuration, page->pageDelay);
}

// The setting lives on the UI kit's event camera, beside the interface camera that the page system holds.
void GameController::SetMultiTouch(bool on)
{
    UIPages* pages = UIPages::get_Instance();
    if (!Live(pages) || !Live(pages->uiCamera))
        return;
    if (FenraUI::EventCamera* events = pages->uiCamera->GetComponent<FenraUI::EventCamera>(); Live(events))
        events->allowMultiTouch = on;
}

// Performs what is particular to the state just entered. States without a case, such as
// kGoalReview and kOverlay, get only the common work in SetState.
void GameController::RunStateStep(float)
{
    GameObject* self = get_gameObject();
    switch (GetStatics().state)
    {
    case kTitle:
    {
        GameObject* holder = GameObject::Find(Text(kScreenTransitionObject));
        screenTransition = Live(holder) ? holder->GetComponent<ScreenTransition>() : nullptr;
        // Brings the lighting from 0 to 1. Methods are bound by name and parameter count, here
        // "SetFade" with 1, so renaming the method without changing the string is not caught when
        // compiling.
        if (LightingManager* lighting = LightingManager::get_Instance(); Live(lighting))
            FenraTween::Tweens::Value(lighting->get_gameObject(), MethodDelegate<FenraAction<float>>(lighting, "SetFade", 1),
                                      0.0f, 1.0f, titleFadeDuration)
                ->SetIgnoreTimeScale(true)
                ->SetUseManualTime(true);
        if (Live(screenTransition))
        {
            screenTransition->Begin();
            // This is the way from title to menu: the finished transition calls EnterMenu, bound
            // with no parameters. In a scene without the transition object this step sets up no
            // such call.
            screenTransition->add_finished(MethodDelegate<TransitionFinishedHandler>(this, "EnterMenu", 0));
        }
        break;
    }
    case kMenu:
        SetAudioMuted(false);
        if (PlayerController* player = PlayerController::get_Instance(); Live(player))
            player->ApplyLookOptions(!zenMode);
        // Keeps the first-time event to one posting per controller object, however often the menu
        // is entered.
        if (!menuEntered)
        {
            menuEntered = true;
            PostGameSound(kEventMenuFirstTime, self);
        }
        PostGameSound(kEventMenu, self);
        SetGameSoundState(kStateMenu);
        break;
    case kStore:
        PostGameSound(kEventSideMenuEnter, self);
        SetGameSoundState(kStateSideMenu);
        break;
    case kPlaying:
        EnterPlaying();
        break;
    case kPaused:
        SetPaused(true);
        if (AchievementManager* achievements = AchievementManager::get_Instance(); Live(achievements))
            achievements->ReportAll();
        // Both pauses share the sound below. kModePaused enters here directly, with the game
        // already paused by AcceptsTransition.
        [[fallthrough]];
    case kModePaused:
        SetGameSoundState(kStatePaused);
        PostGameSound(kEventPause, self);
        break;
    case kCrashed:
    {
        SetGameSoundState(kStateCrashed);
        PostGameSound(kEventCrash, self);
        if (PathRecorder* recorder = PathRecorder::get_Instance(); Live(recorder))
            recorder->StopAndSave();
        // Puts the game speed back to 1, so the crashed state does not run with a paused clock.
        SetPaused(false);
        EffectTable* effects = EffectTable::get_Instance();
        // Entries may be null or already destroyed, so each is checked before it is stopped.
        if (Live(effects) && effects->effects != nullptr)
            for (EffectPlayer* effect : *effects->effects)
                if (Live(effect))
                    effect->Stop();
        break;
    }
    case kRunOver:
        PostGameSound(kEventRunOver, self);
        SetGameSoundState(kStateRunOver);
        if (RunStats* stats = RunStats::get_Instance(); Live(stats))
            stats->FinishRun();
        // Follows FinishRun, so the report is made after the run has been closed.
        if (AchievementManager* achievements = AchievementManager::get_Instance(); Live(achievements))
            achievements->ReportAll();
        break;
    case kPagedMenu:
        PostGameSound(kEventPagedMenuEnter, self);
        SetGameSoundState(kStatePagedMenu);
        SetMultiTouch(true);
        break;
    case kZenPaused:
        SetPaused(true);
        if (CameraController* camera = CameraController::get_Instance(); Live(camera))
            camera->CancelTweens();
        SetGameSoundState(kStateZenPaused);
        break;
    default:
        break;
    }
}

// Entering play has several meanings, told apart by previousState: from the menu a run is set up,
// from a pause or overlay it is resumed, and from a crash the sound is only unmuted. The lighting
// behaviour and the sound state are set in every case.
void GameController::EnterPlaying()
{
    GameObject* self = get_gameObject();
    LightingManager* lighting = LightingManager::get_Instance();
    if (Live(lighting) && Live(lighting->playBehaviour))
        lighting->playBehaviour->set_enabled(true);
    const int32_t previous = GetStatics().previousState;
    PlayerController* player = PlayerController::get_Instance();
    if (previous == kMenu)
    {
        if (PathRecorder* recorder = PathRecorder::get_Instance(); Live(recorder))
            recorder->StartRecording();
        GameModeList* modes = GameModeList::get_Instance();
        TerrainManager* terrain = TerrainManager::get_Instance();
        // Asked before StartQueuedMode below, while the mode is still queued. A queued run mode
        // leaves out the terrain generated ahead for an ordinary start.
        const bool runModeQueued = Live(modes) && modes->AnyQueuedRunMode();
        if (runModeQueued && Live(player))
            player->ApplyLookOptions(false);
        else if (!runModeQueued && Live(terrain))
            terrain->GenerateAhead(terrain->runStartSegments, false);
        if (Live(terrain))
            terrain->ApplyGoalSequenceBoosts();
        if (Live(modes) && modes->AnyQueued())
        {
            modes->StartQueuedMode();
            // The mode's start popup: the first run's hint, shown as its run starts.
            modes->ShowCurrentPopup();
            // A mode's run starts where the player stands, not past the preset start.
            if (Live(terrain) && Live(player))
            {
                // The zone markers are reset from this same position, so both measure from where
                // the mode began.
                terrain->runStartX = player->get_transform()->get_position().x;
                terrain->ResetZoneMarkers(terrain->runStartX);
            }
        }
        // The seeded terrain's automated sequence places its first entry with the run.
        if (SeededSequence* sequence = SeededSequence::get_Instance(); Live(sequence))
            sequence->waiting = false;
        PlayerData* data = RunStats::GetData();
        if (ModeUnlockPopups* popups = ModeUnlockPopups::get_Instance(); Live(popups))
        {
            if (zenMode)
                popups->Flush();
            else
                popups->ShowModeUnlock();
        }
        if (zenMode)
            data->previousBiome = data->currentBiome;
        // The routine is started by name, so the string has to match the method's name exactly.
        StartCoroutine(Text("MakeRunIntroRoutine"));
        if (Live(player))
        {
            // The saved value is a number and only exactly 1 counts as unlocked.
            player->wingsuitUnlocked = data->wingsuitUnlocked == 1;
            // A second chance is offered at a crash while the player owns a revive of its kind.
            player->groundReviveAvailable = data->*PlayerData::kGroundRevives > 0;
            player->gapReviveAvailable = data->*PlayerData::kGapRevives > 0;
        }
        if (zenMode)
            PostGameSound(kEventPlayZen, self);
        else
        {
            // Run statistics are sampled outside zen mode only.
            if (RunStats* stats = RunStats::get_Instance(); Live(stats))
                stats->StartSampling();
            // Evaluated after StartQueuedMode, so a mode started with this run can already be
            // counted.
            PostGameSound(IsModeRunning() ? kEventPlayMode : kEventPlay, self);
        }
        if (GameHUD* hud = GameHUD::get_Instance(); Live(hud))
            hud->messageText = orrery::String::New("");
    }
    else if (previous == kPaused || previous == kZenPaused || previous == kOverlay || previous == kModePaused)
    {
        // With a live HUD the resume is handed to SetPauseShown, and this branch does not restore
        // the speed itself. SetPaused(false) is the direct way when there is no HUD.
        if (GameHUD* hud = GameHUD::get_Instance(); Live(hud))
            hud->SetPauseShown(false, 0.0f);
        else
            SetPaused(false);
        PostGameSound(kEventResume, self);
    }
    else if (previous == kCrashed)
        SetAudioMuted(false);
    SetGameSoundState(zenMode ? kStateZenPlaying : kStatePlaying);
}

// An unboxing cast: a null or non-int argument throws, as managed code's would, instead of reading past it.
void GameController::SetStateFromObject(orrery::Object* value)
{
    // A managed cast lets null through, so NullCheck is needed between the cast and the unboxing.
    SetState(orrery::Unbox<int32_t>(orrery::NullCheck(orrery::CastClass(value, orrery::ClassOf<int32_t>()))), -1.0f);
}

void GameController::EnterMenu()
{
    SetState(kMenu, -1.0f);
}

// Stops or restarts the recorder and the game speed together. Pausing also ends the HUD's routine
// and releases unused assets. This does not change the state; SetState does that.
void GameController::SetPaused(bool paused)
{
    PathRecorder* recorder = PathRecorder::get_Instance();
    if (paused)
    {
        if (Live(recorder))
            recorder->Pause();
        if (GameHUD* hud = GameHUD::get_Instance(); Live(hud))
            hud->StopHudRoutine();
        UnloadUnusedAssets();
    }
    else if (Live(recorder))
        recorder->Resume();
    // The slot is null until Start has obtained it, and then only the speed change is left out. 0
    // stands still, 1 is normal speed.
    if (speedSlot != nullptr)
        speedSlot->value = paused ? 0.0f : 1.0f;
}

void GameController::UnloadUnusedAssets()
{
    LogFlowDebug(kUnloadingAssets);
    FenraEngine::Resources::UnloadUnusedAssets();
    // A release made on pausing also restarts the timer, so the next timed one comes a full
    // interval later.
    unloadCountdown = unloadInterval;
}

// The start sound, the lighting and the title are handled separately: the sound goes out at most
// once per controller, the lighting is set on each call, and the title is skipped after a reload.
void GameController::StartOnce()
{
    if (!startEventSent && !skipStartEvent)
    {
        startEventSent = true;
        PostGameSound(kEventStart, get_gameObject());
    }
    if (LightingManager* lighting = LightingManager::get_Instance(); Live(lighting))
    {
        // Starts from no fade; the title step then raises it with its own tween.
        lighting->SetFade(0.0f);
        // The scene is loaded and shown: its weathers come in to full volume.
        TweenWeatherVolume(lighting, 1.0f, kWeatherVolumeFadeIn);
    }
    // After a reload the state is left to whoever loaded the scene, so the title does not appear
    // again.
    if (sceneReloaded)
        return;
    SetState(kTitle, -1.0f);
    if (UIPages* pages = UIPages::get_Instance(); Live(pages))
    {
        pages->ShowPage(true, 0.0f, 0.0f);
        pages->ShowPage(false, 3.0f, 0.0f);
    }
    runStarted = false;
    // Lets OnSceneLoaded tell a reload from the first load: a load before this point leaves
    // sceneReloaded alone, a later one sets it.
    started = true;
}

// Refreshes the leaderboard in any state, but touches speed and HUD only during play. An action
// that was already handled does nothing.
void GameController::HandleQuickAction(bool alreadyHandled)
{
    if (alreadyHandled)
        return;
    if (MenuPages* menu = MenuPages::get_Instance(); Live(menu))
        menu->RefreshLeaderboard();
    if (GetStatics().state != kPlaying)
        return;
    if (speedSlot != nullptr)
        speedSlot->value = 0.0f;
    if (GameHUD* hud = GameHUD::get_Instance(); Live(hud))
        hud->SetPauseShown(false, 0.0f);
}

// Compares by identity, so a page that registers again keeps its first place and is not listed
// twice.
void GameController::RegisterUnique(StatePage* page)
{
    orrery::List<StatePage*>* pages = GetStatics().statePages;
    for (int32_t i = 0; i < pages->get_Count(); ++i)
        if (pages->get_Item(i) == page)
            return;
    pages->Add(page);
}

// Pages of an unloaded scene stay listed; they are skipped.
StatePage* GameController::FindStatePage(int32_t stateId)
{
    orrery::List<StatePage*>* pages = GetStatics().statePages;
    // If two live pages carry the same state id, the one registered first is returned.
    for (int32_t i = 0; i < pages->get_Count(); ++i)
        if (StatePage* page = pages->get_Item(i); Live(page) && page->stateId == stateId)
            return page;
    return nullptr;
}

// Gravity is a global physics setting, so it is set again at Start and after each scene load,
// whatever was set before.
void GameController::ResetSceneState()
{
    transitionRunning = false;
    FenraEngine::Physics2D::set_gravity({0.0f, -25.0f});
}

void GameController::Start()
{
    // The slot must exist before SetPaused can change the speed, so it is obtained first.
    if (TimeScaleController* pool = TimeScaleController::get_Instance(); Live(pool))
        speedSlot = pool->GetRequest(get_gameObject());
    ResetSceneState();
    // The save manager's own flag prevents a second start synchronisation.
    if (SaveManager* save = SaveManager::get_Instance(); Live(save) && !save->started)
        save->SyncOnStart();
    if (AchievementManager* achievements = AchievementManager::get_Instance(); Live(achievements))
        achievements->AuthenticateIfRequested();
}

// Used for adding and removing alike. Managed delegates are matched by target and method, so
// removal finds the handler even through a newly made delegate.
FenraEngine::SceneManagement::SceneManager::LoadedHandler* GameController::SceneLoadedHandler()
{
    return MethodDelegate<FenraEngine::SceneManagement::SceneManager::LoadedHandler>(this, "OnSceneLoaded", 2);
}

void GameController::OnEnable()
{
    FenraEngine::SceneManagement::SceneManager::add_sceneLoaded(SceneLoadedHandler());
}

void GameController::OnDisable()
{
    FenraEngine::SceneManagement::SceneManager::remove_sceneLoaded(SceneLoadedHandler());
}

void GameController::OnSceneLoaded(FenraEngine::SceneManagement::Scene, FenraEngine::SceneManagement::LoadSceneMode)
{
    ResetSceneState();
    // For a controller that lives on through the load, a finished StartOnce means that the scene
    // has been loaded again.
    if (started)
        sceneReloaded = true;
    unloadCountdown = unloadInterval;
}

void GameController::Update()
{
    // The request flags are served in any state. Each is cleared before its routine starts, so one
    // request starts one routine and not one per frame.
    if (runRequested)
    {
        runRequested = false;
        StartCoroutine(MakeStartRunRoutine(true, false, 1.0f));
    }
    // Differs from the request above only in the second argument, which selects zen.
    if (zenRunRequested)
    {
        zenRunRequested = false;
        StartCoroutine(MakeStartRunRoutine(true, true, 1.0f));
    }
    // The release timer stands still outside play and goes on from the same value afterwards.
    if (GetStatics().state != kPlaying)
        return;
    // The test comes before the subtraction: with 0.01 s left and a 0.02 s frame the countdown
    // falls to -0.01, and the release happens on the next playing frame.
    if (unloadCountdown <= 0.0f)
        UnloadUnusedAssets();
    else
        unloadCountdown -= FenraEngine::Time::get_deltaTime();
}

void GameController::FadeLighting(float to, float duration)
{
    LightingManager* lighting = LightingManager::get_Instance();
    if (!Live(lighting))
        return;
    FenraTween::Tweens::Value(lighting->get_gameObject(), MethodDelegate<FenraAction<float>>(lighting, "SetFade", 1),
                              lighting->fade, to, duration)
        ->SetIgnoreTimeScale(true);
    TweenWeatherVolume(lighting, to, duration);
}

// The weathers' sounds fade with the lighting: out before a scene is loaded again, in once it shows.
void GameController::TweenWeatherVolume(LightingManager* lighting, float to, float duration)
{
    FenraTween::Tweens::Value(lighting->get_gameObject(),
                              MethodDelegate<FenraAction<float>>(lighting, "SetWeatherVolume", 1), lighting->weatherVolume,
                              to, duration)
        ->SetIgnoreTimeScale(true);
}

// Hides the page at once, with no duration or delay, and leaves the state as it is.
void GameController::HideCurrentPage()
{
    UIPages* pages = UIPages::get_Instance();
    if (StatePage* page = GetCurrentStatePage(); page != nullptr && Live(pages))
        pages->StartPageRoutine(page, false, 0.0f, 0.0f);
}

void GameController::RemoveInputBlocker()
{
    // The controller's own game object is the entry taken out, so the windows of other objects
    // stay listed.
    if (UIPages* pages = UIPages::get_Instance(); Live(pages))
        pages->openWindows->Remove(get_gameObject());
}
}
