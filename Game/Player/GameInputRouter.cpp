/*
 * Polls input once per frame and turns it into game actions. Update calls the handlers one after
 * another, and those that depend on the game state read it anew, so they see what earlier ones
 * changed. Input queries go through get_ActiveDevice, which picks between two devices kept in the
 * class statics. A change of device sets the override and starts MakeSchemeRoutine, which sets up
 * the event camera and, for a controller, hooks in UpdateMenuNavigation; the UI kit then calls
 * that method, not Update. SimulatePress calls the rider directly and leaves pressInjected for
 * HandleRiderInput to carry on from.
 */
#include "Game/Player/GameInputRouter.h"

#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/RiderKinds.h"
#include "Game/UI/CrashPanel.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/GoalReviewPage.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/PopupManager.h"
#include "Game/UI/ResultComponents.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/Live.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/EventCamera.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
namespace
{
using FenraInput::ControlType;
using FenraUI::EventCamera;

// Keys and controls of the router.
constexpr int32_t kMainMouseButton = 0;
// Passed with each state change the router asks for, through SetGameState.
constexpr float kDefaultPageDuration = -1.0f;
// Horizontal pan sent for one press of the D-pad: positive for right, negative for left.
constexpr float kPanStep = 0.0666f;
constexpr int32_t kDebugJoysticks = 4;
constexpr int32_t kDebugJoystickButtons = 20;

// The controls logged in debug mode, in order, with their names.
struct NamedControl
{
    ControlType type;
    const char* name;
};
// The order here is the order of the log lines when several controls go down in one frame.
constexpr NamedControl kLoggedControls[] = {
    {ControlType::Command, "Command"},      {ControlType::DPadUp, "DPad up"},
    {ControlType::DPadDown, "DPad down"},   {ControlType::DPadLeft, "DPad left"},
    {ControlType::DPadRight, "DPad right"}, {ControlType::Action1, "Action1"},
    {ControlType::Action2, "Action2"},      {ControlType::Action3, "Action3"},
    {ControlType::Action4, "Action4"},      {ControlType::LeftTrigger, "Left trigger"},
    {ControlType::RightTrigger, "Right trigger"}, {ControlType::LeftBumper, "Left bumper"},
    {ControlType::RightBumper, "Right bumper"},   {ControlType::LeftStickButton, "Left stick button"},
    {ControlType::RightStickButton, "Right stick button"},
};

// The back shortcut's steps: the menus' sub-states go to the menu, the results' to the run's end.
struct BackStep
{
    int32_t from;
    int32_t to;
};
// A state that is not in the from column has no back step, so the shortcut leaves it alone. Each
// state appears there once, as HandleBack stops at the first match.
constexpr BackStep kBackSteps[] = {
    {GameController::kStore, GameController::kMenu},          {GameController::kCharacters, GameController::kMenu},
    {GameController::kPagedMenu, GameController::kMenu},       {GameController::kPhotos, GameController::kMenu},
    {GameController::kRunOverStore, GameController::kRunOver}, {GameController::kRunOverCharacters, GameController::kRunOver},
};

// Reads the class statics, so it needs no live GameController, unlike SetGameState.
int32_t GameState() { return GameController::GetStatics().state; }

bool AnyWindowOpen() { return UIPages::AnyOpen(); }

// A scene without the game controller or the player is a set-up fault: the steps that need them stop.
void SetGameState(int32_t state)
{
    if (GameController* controller = Live(GameController::get_Instance()))
        controller->SetState(state, kDefaultPageDuration);
}

void LogLine(const std::string& line) { FenraEngine::Debug::Log(Text(line)); }
}

FenraInput::Device* GameInputRouter::get_ActiveDevice()
{
    FenraInput::Devices::Refresh();
    Statics& statics = GetStatics();
    // Made on first use and then kept in the statics. Later calls return the same object, which
    // SchemeOf relies on, as it recognises the default device by its address.
    if (statics.defaultDevice == nullptr)
    {
        statics.defaultDevice = orrery::New<Device>();
        statics.defaultDevice->Construct(Text(player_texts::kDefaultDeviceName));
    }
    return statics.overrideDevice != nullptr ? statics.overrideDevice : statics.defaultDevice;
}

// Passing null puts the default device back in charge.
void GameInputRouter::SetOverrideDevice(Device* device) { GetStatics().overrideDevice = device; }

bool GameInputRouter::ControlPressed(ControlType type) { return get_ActiveDevice()->GetControl(type)->WasPressed(); }

bool GameInputRouter::ControlReleased(ControlType type) { return get_ActiveDevice()->GetControl(type)->WasReleased(); }

// Tests for held input, not for a fresh press, so a key that went down in an earlier frame still
// counts.
bool GameInputRouter::AnyInputPressed()
{
    return FenraEngine::Input::get_anyKey() || get_ActiveDevice()->get_anyButton()->IsPressed();
}

bool GameInputRouter::WasPressedThisFrame()
{
    // A click on the interface is left to the interface. The device's action control has no such
    // test here: ActionIsTheRiders settles that conflict on the menu side.
    if (FenraEngine::Input::GetMouseButtonDown(kMainMouseButton) && !EventCamera::get_isOverUI())
        return true;
    return ControlPressed(ControlType::Action1);
}

bool GameInputRouter::WasReleasedThisFrame()
{
    // Has no test for the interface, unlike the press: a press begun on the playing field and let
    // go over a button must still end the rider's hold.
    return FenraEngine::Input::GetMouseButtonUp(kMainMouseButton) || ControlReleased(ControlType::Action1);
}

bool GameInputRouter::IsPressHeld()
{
    // With time stopped or outside a run nothing counts as held, not even a simulated press,
    // because this test comes before pressInjected.
    if (FenraEngine::Time::get_timeScale() <= 0.0f || GameState() != GameController::kPlaying)
        return false;
    // Comes before the mode, popup and device tests, so a simulated press stays held whatever they
    // would say.
    if (pressInjected)
        return true;
    GameModeList* modes = GameModeList::get_Instance();
    PlayerController* player = Live(PlayerController::get_Instance());
    // In a flagged mode the hold counts only while the rider is Stopped; without that flag the
    // rider's state does not matter.
    if (player == nullptr || (Live(modes) && modes->flagged && player->state != BoardState::Stopped))
        return false;
    if (PopupManager* popups = PopupManager::get_Instance(); Live(popups) && popups->IsPopupOpen())
        return false;
    if (FenraEngine::Input::GetMouseButton(kMainMouseButton))
    {
        // Only a single touch over the interface is refused here. With no touches (a plain mouse)
        // or with two or more, the held button counts even over the interface. A refused touch
        // still falls through to the device's action control below.
        if (FenraEngine::Input::get_touchCount() != 1 || !EventCamera::get_isOverUI())
            return true;
    }
    return get_ActiveDevice()->GetControl(ControlType::Action1)->IsPressed();
}

void GameInputRouter::SimulatePress()
{
    // The rider gets OnPress at once, since HandleRiderInput would need a real press in the same
    // frame to send it. The flag then makes IsPressHeld true, so later frames send
    // UpdateHold(true) until a real release clears it.
    if (PlayerController* player = Live(PlayerController::get_Instance()))
        player->OnPress();
    pressInjected = true;
}

void GameInputRouter::OnEnable()
{
    using FenraInput::DeviceEvent;
    // The handlers are found by method name and parameter count, so renaming one of these methods
    // means changing its string too; the compiler does not check it. The delegates are kept in
    // fields so that OnDisable can hand back the same objects.
    attachedHandler = MethodDelegate<DeviceEvent>(this, "OnDeviceAttached", 1);
    detachedHandler = MethodDelegate<DeviceEvent>(this, "OnDeviceDetached", 1);
    activeChangedHandler = MethodDelegate<DeviceEvent>(this, "OnActiveDeviceChanged", 1);
    FenraInput::Devices::add_attached(attachedHandler);
    FenraInput::Devices::add_detached(detachedHandler);
    FenraInput::Devices::add_activeChanged(activeChangedHandler);
}

void GameInputRouter::OnDisable()
{
    FenraInput::Devices::remove_attached(attachedHandler);
    FenraInput::Devices::remove_detached(detachedHandler);
    FenraInput::Devices::remove_activeChanged(activeChangedHandler);
}

// The active device outlives a scene and announces no change to the router of the next one: a router starts with
// the scheme of the device already active (the default device's touch at the first start).
void GameInputRouter::Start() { StartCoroutine(MakeSchemeRoutine(SchemeOf(get_ActiveDevice()))); }

// The default device is tested first and by identity, whatever its kind. Of the other devices,
// those of kind Remote get the remote scheme and the rest count as controllers.
int32_t GameInputRouter::SchemeOf(Device* device)
{
    return device == GetStatics().defaultDevice                ? kTouchScheme
           : device->get_kind() == FenraInput::DeviceKind::Remote ? kRemoteScheme
                                                                 : kControllerScheme;
}

void GameInputRouter::OnDeviceAttached(Device* device)
{
    LogLine(player_texts::kDeviceAttached + device->get_name()->ToUtf8());
}

void GameInputRouter::OnDeviceDetached(Device* device)
{
    LogLine(player_texts::kDeviceDetached + device->get_name()->ToUtf8());
}

void GameInputRouter::OnActiveDeviceChanged(Device* device)
{
    LogLine(player_texts::kDeviceActive + device->get_name()->ToUtf8() + " (" + device->get_meta()->ToUtf8() + ")");
    // Set before the scheme routine starts, so that input queries already go to the new device
    // while the routine may still be waiting for the event camera.
    SetOverrideDevice(device);
    StartCoroutine(MakeSchemeRoutine(SchemeOf(device)));
}

orrery::Enumerator GameInputRouter::MakeSchemeRoutine(int32_t scheme)
{
    // The event camera may not exist yet when a scene starts. The routine tries again each time it
    // is resumed and changes nothing before then, so inputScheme keeps its old value during the
    // wait.
    while (EventCamera::get_eventHandler() == nullptr)
        co_yield nullptr;
    inputScheme = scheme;
    EventCamera* camera = EventCamera::get_eventHandler();
    // All four sources are switched off first, then a branch turns on what its scheme uses, so
    // nothing carries over from the scheme before. The remote scheme matches neither branch: its
    // sources stay off, and the custom input hook and current scheme keep their values.
    camera->useMouse = false;
    camera->useTouch = false;
    camera->useKeyboard = false;
    camera->useController = false;
    if (scheme == kControllerScheme)
    {
        Statics& statics = GetStatics();
        // The delegate is made once and reused. Its target is null because UpdateMenuNavigation is
        // static, so the hook does not depend on any one router object.
        if (statics.customInput == nullptr)
            statics.customInput = static_cast<FenraEngine::Events::FenraAction<>*>(orrery::Delegate::Create(
                orrery::ClassOf<FenraEngine::Events::FenraAction<>>(), nullptr,
                orrery::FindMethodInHierarchy(orrery::ClassOf<GameInputRouter>(), "UpdateMenuNavigation", 0)));
        EventCamera::set_onCustomInput(statics.customInput);
        camera->useTouch = true;
        camera->useController = true;
        EventCamera::set_currentScheme(static_cast<int32_t>(FenraUI::ControlScheme::Controller));
    }
    else if (scheme == kTouchScheme)
    {
        // Unhooks UpdateMenuNavigation, so the action control and the D-pad stop driving the
        // menus.
        EventCamera::set_onCustomInput(nullptr);
        camera->useTouch = true;
        camera->useController = true;
        EventCamera::set_currentScheme(static_cast<int32_t>(FenraUI::ControlScheme::Touch));
    }
    // Drops the object the controller pointed at under the former scheme; UpdateMenuNavigation
    // fills it in again from the selection.
    EventCamera::get_controller()->current = nullptr;
    // Asked of the event camera after the branches above have set the current scheme, and not
    // taken from the parameter. Widgets that are no longer live are skipped.
    const bool controller =
        EventCamera::ControlSchemeFromKey() == static_cast<int32_t>(FenraUI::ControlScheme::Controller);
    for (FenraUI::KeyNavigation* widget : *UIPages::GetStatics().navigableWidgets)
        if (Live(widget))
            widget->mode = controller ? 1 : 2;
}

// While playing, the action control is the rider's (unless a popup takes it from the rider): it does not also press
// the interface's selection, which in a run falls to a HUD control such as the wingsuit's gauge.
bool GameInputRouter::ActionIsTheRiders()
{
    PopupManager* popups = PopupManager::get_Instance();
    return GameState() == GameController::kPlaying && !(Live(popups) && popups->IsPopupOpen());
}

void GameInputRouter::UpdateMenuNavigation()
{
    FenraUI::PointerRecord* controller = EventCamera::get_controller();
    // The controller's pointer record becomes the current touch before any event goes out, so that
    // handlers asking for the current touch find the controller.
    EventCamera::set_currentTouch(controller);
    FenraEngine::GameObject* selected = EventCamera::get_selectedObject();
    if (!Live(selected) || !selected->get_activeInHierarchy())
    {
        // The controller navigates from a selection: without one (or with a hidden one) it takes the default.
        EventCamera::SetSelection(EventCamera::get_defaultSelection());
        selected = EventCamera::get_selectedObject();
    }
    controller->current = selected;
    // The pointer already follows the selection at this point; an open window only stops presses
    // and keys from being sent to it.
    if (!Live(selected) || AnyWindowOpen())
        return;
    // Called only when a control is really used, so an idle controller does not take the current
    // scheme away from touch.
    const auto useController = [] { EventCamera::set_currentScheme(static_cast<int32_t>(FenraUI::ControlScheme::Controller)); };
    const bool pressed = ControlPressed(ControlType::Action1);
    // A press wins when both happen in one frame, so ProcessTouch is never told of both at once.
    const bool released = !pressed && ControlReleased(ControlType::Action1);
    if ((pressed || released) && !ActionIsTheRiders())
    {
        useController();
        controller->current = selected;
        EventCamera::ProcessTouch(controller, pressed, released);
        controller->last = controller->current;
    }
    // The target is the selection found at the start of the call. The four directions are tested
    // separately, so with up and right pressed in one frame both keys go to that same object, even
    // if the first one moves the selection.
    const auto sendKey = [&](FenraEngine::KeyCode key) {
        useController();
        EventCamera::Notify(selected, Text(EventCamera::kKeyMessage), orrery::Box(key));
    };
    if (ControlPressed(ControlType::DPadUp))
        sendKey(FenraEngine::KeyCode::UpArrow);
    if (ControlPressed(ControlType::DPadDown))
        sendKey(FenraEngine::KeyCode::DownArrow);
    if (ControlPressed(ControlType::DPadRight))
    {
        // Right and left send a key and then a pan of 0.0666 or -0.0666 along x; up and down send
        // the key alone.
        sendKey(FenraEngine::KeyCode::RightArrow);
        EventCamera::Notify(selected, Text(EventCamera::kPanMessage), orrery::Box(FenraEngine::Vector2(kPanStep, 0.0f)));
    }
    if (ControlPressed(ControlType::DPadLeft))
    {
        sendKey(FenraEngine::KeyCode::LeftArrow);
        EventCamera::Notify(selected, Text(EventCamera::kPanMessage), orrery::Box(FenraEngine::Vector2(-kPanStep, 0.0f)));
    }
}

void GameInputRouter::Update()
{
    // The skip routine is started on the game controller, which therefore runs it and not the
    // router.
    if (AnyInputPressed() && GameState() == GameController::kTitle && GameController::TitleCanBeSkipped())
        if (GameController* controller = Live(GameController::get_Instance()))
            controller->StartCoroutine(controller->MakeSkipTitleRoutine());
    HandlePause();
    HandlePages();
    HandleWaitingPage();
    HandleWingsuit();
    HandleBack();
    HandleRiderInput();
    if (debugLogInput)
        LogInput();
}

void GameInputRouter::HandlePause()
{
    if (!ControlReleased(ControlType::Command) || AnyWindowOpen())
        return;
    // The state is read once and the branches exclude each other, so one release makes one change:
    // a run that has just been paused is not resumed by the same release.
    const int32_t state = GameState();
    if (state == GameController::kPlaying)
        SetGameState(GameController::kPaused);
    else if (state == GameController::kPaused || state == GameController::kModePaused)
        SetGameState(GameController::kPlaying);
}

void GameInputRouter::HandlePages()
{
    const int32_t state = GameState();
    if (state != GameController::kPaused && state != GameController::kPagedMenu)
        return;
    MenuPages* pages = Live(MenuPages::get_Instance());
    if (pages == nullptr)
        return;
    // Either shoulder control on a side turns the page. The sides are tested separately, so
    // pressing both in one frame goes back and then forward.
    if (ControlPressed(ControlType::LeftTrigger) || ControlPressed(ControlType::LeftBumper))
        pages->PreviousPage();
    if (ControlPressed(ControlType::RightTrigger) || ControlPressed(ControlType::RightBumper))
        pages->NextPage();
}

// A page that waits for the player (the crash page's game-over controls, the goal review's continue, the results'
// replay) goes on at a tap anywhere, space, Return or a controller's A. A tap on the page's own control presses
// that control alone.
void GameInputRouter::HandleWaitingPage()
{
    const int32_t state = GameState();
    if (state != GameController::kCrashed && state != GameController::kGoalReview && state != GameController::kRunOver)
        return;
    const bool tapped = FenraEngine::Input::GetMouseButtonDown(kMainMouseButton) && !EventCamera::get_isOverUI();
    if ((!tapped && !ControlPressed(ControlType::Action1)) || AnyWindowOpen())
        return;
    // A dialog on screen takes precedence: the page behind it must not go on from a tap meant for
    // the dialog.
    if (DialogBox* dialog = DialogBox::get_Instance();
        Live(dialog) && Live(dialog->root) && dialog->root->get_activeInHierarchy())
        return;
    // Each branch calls the page's own control, so a tap anywhere does the same as that control's
    // click. It waits until the control is available: an active game-over object or an enabled
    // continue button. The scene is searched for a replay button only in the run-over state.
    if (state == GameController::kCrashed)
    {
        CrashPanel* crash = Live(CrashPanel::get_Instance());
        if (crash == nullptr || !Live(crash->gameOverObject) ||
            !crash->gameOverObject->get_activeInHierarchy())
            return;
        if (StateChangeButton* button = crash->gameOverObject->GetComponent<StateChangeButton>(); Live(button))
            button->OnClick();
    }
    else if (state == GameController::kGoalReview)
    {
        GoalReviewPage* review = Live(GoalReviewPage::get_Instance());
        if (review != nullptr && review->continueButton != nullptr &&
            Live(review->continueButton->button) && review->continueButton->button->get_enabled())
            review->OnContinue();
    }
    else if (ReplayButton* replay = Object::FindObjectOfType<ReplayButton>(); Live(replay))
        replay->OnClick();
}

void GameInputRouter::HandleWingsuit()
{
    // Action2 acts here on its press and in HandleBack on its release. The back steps do not
    // include kPlaying, so letting go after a toggle does not leave the run.
    if (!ControlPressed(ControlType::Action2) || GameState() != GameController::kPlaying)
        return;
    PlayerController* player = Live(PlayerController::get_Instance());
    if (player != nullptr && player->wingsuitUnlocked && player->wingsuitCharged)
        player->ToggleWingsuit();
}

void GameInputRouter::HandleBack()
{
    if (AnyWindowOpen())
        return;
    if (!ControlReleased(ControlType::Command) && !ControlReleased(ControlType::Action2) &&
        !FenraEngine::Input::GetKeyUp(FenraEngine::KeyCode::Escape))
        return;
    DialogBox* dialog = DialogBox::get_Instance();
    // An open dialog uses up the release: it is hidden, counts as declined, and the return keeps
    // the same release from also leaving the state behind it.
    if (Live(dialog) && Live(dialog->root) && dialog->root->get_activeSelf())
    {
        dialog->SetVisible(false);
        dialog->Decline();
        return;
    }
    // One release takes one step at most: kRunOverStore goes to kRunOver and stops there.
    const int32_t state = GameState();
    for (const BackStep& step : kBackSteps)
        if (step.from == state)
        {
            SetGameState(step.to);
            return;
        }
}

void GameInputRouter::HandleRiderInput()
{
    GameController* controller = GameController::get_Instance();
    // A respawning run gives the rider no input at all, releases included. A missing game
    // controller does not block input here.
    if (Live(controller) && controller->respawning)
        return;
    PlayerController* player = Live(PlayerController::get_Instance());
    if (player == nullptr)
        return;
    // The press needs both tests: WasPressedThisFrame alone would also pass in a paused game or
    // under a popup. The release does not look at held, so a hold can still end in those cases. In
    // the remaining frames the rider is told whether the press is held, false included.
    const bool held = IsPressHeld();
    if (held && WasPressedThisFrame())
        player->OnPress();
    else if (WasReleasedThisFrame())
    {
        player->OnRelease();
        pressInjected = false;
    }
    else
        player->UpdateHold(held);
}

void GameInputRouter::LogInput()
{
    // Joysticks count from 1 and buttons from 0, so 4 joysticks with 20 buttons give 80 key names
    // built and tested per frame, which is why this runs only with debugLogInput set.
    for (int32_t joystick = 1; joystick <= kDebugJoysticks; ++joystick)
        for (int32_t button = 0; button < kDebugJoystickButtons; ++button)
        {
            const std::string key = player_texts::kJoystickKeyBefore + std::to_string(joystick) +
                                    player_texts::kJoystickKeyButton + std::to_string(button);
            if (FenraEngine::Input::GetKeyDown(Text(key)))
                LogLine(player_texts::kKeyDown + key);
        }
    Device* device = get_ActiveDevice();
    for (const NamedControl& control : kLoggedControls)
        if (device->GetControl(control.type)->WasPressed())
            LogLine(player_texts::kControlPressed + std::string(control.name));
}
}
