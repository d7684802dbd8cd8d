/*
 * Gathers in one place the strings that the flow code hands to other systems: the sound bank,
 * scene lookups, localization, preferences and the log. GameController picks an event and a state
 * name for each step of its state machine, and FormPost takes its field names and dialog keys from
 * here. Most are matched by spelling at run time, so changing one here without its counterpart
 * compiles but no longer finds it. Being inline constexpr, each is one object however many sources
 * include the header.
 */
#pragma once

// The game flow's texts: sound event and state names (the game's bank knows
// them), names of scene objects looked up, preference keys and log lines.

namespace Game::flow_texts
{
inline constexpr const char* kGameBank = "Game";
// Callers of SetGameSoundState pass a state name alone; the group is named only here.
inline constexpr const char* kGameStateGroup = "GameState";

inline constexpr const char* kEventStart = "Play_GameStart";
// Posted just before kEventMenu the first time a controller enters the menu, so that entry posts
// both events; later entries post kEventMenu alone.
inline constexpr const char* kEventMenuFirstTime = "Play_MenuFirstTime";
inline constexpr const char* kEventMenu = "Play_Menu";
// The SideMenu names belong to the controller's kStore state.
inline constexpr const char* kEventSideMenuEnter = "Play_SideMenuEnter";
inline constexpr const char* kEventSideMenuExit = "Play_SideMenuExit";
// Posted on leaving kModePaused or kPagedMenu. Going from kModePaused back to kPlaying therefore
// posts this event and then kEventResume, while coming from kPaused posts kEventResume alone.
inline constexpr const char* kEventPauseExit = "Play_PauseExit";
// A run from the menu posts one of the next three: zen is tested first, then a running mode, and
// the plain event is what remains.
inline constexpr const char* kEventPlayZen = "Play_RunZen";
inline constexpr const char* kEventPlayMode = "Play_RunMode";
inline constexpr const char* kEventPlay = "Play_Run";
inline constexpr const char* kEventResume = "Play_Resume";
inline constexpr const char* kEventPause = "Play_Pause";
inline constexpr const char* kEventCrash = "Play_Crash";
inline constexpr const char* kEventRunOver = "Play_RunOver";
inline constexpr const char* kEventPagedMenuEnter = "Play_PagedMenuEnter";
inline constexpr const char* kEventTitleSkip = "Play_TitleSkip";
inline constexpr const char* kEventSoundReady = "Play_SoundReady";

inline constexpr const char* kStateMenu = "Menu";
inline constexpr const char* kStateSideMenu = "SideMenu";
inline constexpr const char* kStatePlaying = "Playing";
inline constexpr const char* kStateZenPlaying = "ZenPlaying";
// Set for both kPaused and kModePaused; the zen pause has a state of its own.
inline constexpr const char* kStatePaused = "Paused";
inline constexpr const char* kStateCrashed = "Crashed";
inline constexpr const char* kStateRunOver = "RunOver";
inline constexpr const char* kStatePagedMenu = "PagedMenu";
inline constexpr const char* kStateZenPaused = "ZenPaused";

// Game modes, their dialogs and the zen zone switch.
inline constexpr const char* kStateModePlaying = "ModePlaying";
inline constexpr const char* kStateModeFinished = "ModeFinished";
inline constexpr const char* kEventModeFinished = "Play_ModeFinished";
inline constexpr const char* kEventZenOn = "Play_ZenOn";
inline constexpr const char* kEventZenOff = "Play_ZenOff";
inline constexpr const char* kModeBiomeMismatch = "GameMode: the saved biome differs from the current one (saved / current): ";
inline constexpr const char* kModeItemGoal = "GameMode: landing judged for the item goal ";
inline constexpr const char* kNoModeOfKind = "GameModeList: no game mode of kind ";
inline constexpr const char* kLightAnchorObject = "LightAnchor";
inline constexpr const char* kFormNoAddress = "FormPost: the form address is not an http or https address; nothing is sent.";
inline constexpr const char* kFormTextField = "text";
inline constexpr const char* kFormSecondField = "contact";
// A key for Localization::Get, as are the next two, and not the text that the player reads.
inline constexpr const char* kFormErrorTitleKey = "FormPostErrorTitle";
inline constexpr const char* kFormErrorTextKey = "FormPostErrorText";
inline constexpr const char* kDialogButtonKey = "DialogOk";
inline constexpr const char* kDialogThirdText = "";

inline constexpr const char* kScreenTransitionObject = "ScreenTransition";
inline constexpr const char* kZenIntroObject = "ZenIntro";
inline constexpr const char* kReparentFirstObject = "Pools";
inline constexpr const char* kReparentSecondObject = "Services";

// Log prefixes keep their trailing space because a number follows: for state 3 the line ends
// "already in state 3".
inline constexpr const char* kRepeatedState = "GameController: already in state ";
// The two state numbers follow, as in "refused: 4 -> 7".
inline constexpr const char* kRefusedTransition = "GameController: state change refused: ";
inline constexpr const char* kUnloadingAssets = "GameController: releasing unused assets";
inline constexpr const char* kPostingEvent = "Sound event ";
inline constexpr const char* kSettingState = "Sound state ";
inline constexpr const char* kLoadingBank = "ControllerBootstrap: loading sound bank ";
inline constexpr const char* kBankLoaded = "ControllerBootstrap: sound bank loaded";

inline constexpr const char* kReducedShadersKey = "ReducedShaders";
inline constexpr const char* kFullShadersKeyword = "FULL_SHADERS";

// The goal texts' markers: three fixed areas, a random area, the area before.
inline constexpr const char* kGoalTextMarkers[] = {"A", "B", "C", "?", ">"};
// Contains the first three markers of the list above, so the two must change together.
inline constexpr const char* kPresetGoalText = "Ride A, then B, then C";
inline constexpr const char* kPresetTransitionPart = "PresetFade";
inline constexpr const char* kPresetApplied = "PresetStateBootstrap: demonstration state applied";
}
