/*
 * Turns SDL2's events into the host's touches, keys, text, layout passes, application events and
 * controller entries. StartHostWindowing sets s_SDL, the function table the handlers call through,
 * and s_Started, without which opening a window and pumping do nothing. Each PumpHostWindowEvents
 * drains SDL's queue, finds the HostWindow of a mouse or window event by its id, and then copies
 * the controllers' states once. Touches and application events are injected for later delivery,
 * while key and text handlers are called at once. s_Controllers and GetGameControllers() must
 * change together, since an index means the same controller in both.
 */
#include "Platform/Host/HostWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <strings.h>
#include <type_traits>
#include <vector>

#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/GameControllers.h"
#include "Platform/Host/HostSDL.h"
#include "Platform/Host/HostView.h"

namespace PlatformHost
{
// Ties an SDL window to the view it shows. The view is borrowed and may be null, which the mouse
// and resize handling check. The id is kept because SDL's events name their window only by it.
struct HostWindow
{
    SDL_Window* window = nullptr;
    HostView* view = nullptr;
    uint32_t windowID = 0;
    // The left button's touch while it is held.
    std::shared_ptr<HostTouch> mouseTouch;
};

namespace
{
// HostSDL.h writes this pointer's type by hand to keep SDL_syswm.h out of its includers; this
// holds it to SDL's real declaration.
static_assert(std::is_same_v<decltype(HostSDLFunctions::GetWindowWMInfo), decltype(&::SDL_GetWindowWMInfo)>);

// The start and the stop must name the same flags, or SDL's counts would not balance.
constexpr uint32_t kWindowingSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
// Set when windowing first starts.
const HostSDLFunctions* s_SDL = nullptr;
// StopHostWindowing clears this but leaves s_SDL set, so this flag, not the pointer, tells whether
// windowing runs.
bool s_Started = false;
HostKeyHandler s_KeyHandler = nullptr;
HostQuitHandler s_QuitHandler = nullptr;
HostTextHandler s_TextHandler = nullptr;
HostCompositionHandler s_CompositionHandler = nullptr;
// Asked for by SetHostTextInput; SDL's own state follows it while windowing runs.
bool s_TextInputWanted = false;
// OpenHostWindow adds a window here; CloseHostWindow takes it out and frees it.
std::vector<HostWindow*> s_Windows;
// The engine key codes delivered as down and not yet up: losing the focus lets go of them (the window
// system no longer reports their release to this window).
std::vector<int> s_HeldKeys;

// The SDL controllers, in the order of their entries in GetGameControllers().
struct OpenController
{
    SDL_GameController* controller;
    // Identifies the controller for as long as it stays connected, unlike the device index, which
    // shifts as others come and go.
    SDL_JoystickID instance;
    // The start button at the last copy, so that holding it pauses once.
    bool startHeld;
    // A bit per SDL button that went down since the last copy of the states:
    // a press released before the copy still reads as pressed once.
    uint32_t pressedSinceCopy;
};
std::vector<OpenController> s_Controllers;

// The application's state as its windows tell it: active while it has the
// focus, in the background while minimised.
struct WindowActivity
{
    bool active = true;
    bool background = false;
};
// One state for the whole application, whichever window the event came from.
WindowActivity s_Activity;

bool HasBatchModeArgument(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] != nullptr && strcasecmp(argv[i], "-batchmode") == 0)
            return true;
    return false;
}

HostWindow* FindWindow(uint32_t windowID)
{
    for (HostWindow* window : s_Windows)
        if (window->windowID == windowID)
            return window;
    return nullptr;
}

// The window's pixels per point of its view.
double PixelScaleOf(const HostWindow& window)
{
    return window.view->contentScaleFactor() > 0.0 ? window.view->contentScaleFactor() : 1.0;
}

// The mouse touch at the view's point (x, y).
void DeliverMouseTouch(HostWindow& window, double x, double y, int phase, int clicks)
{
    HostTouch& touch = *window.mouseTouch;
    // The old place is saved before x and y are overwritten. A touch that begins has no earlier
    // place, so its previous point equals its first and shows no movement.
    touch.previousX = phase == HostTouch::kBegan ? x : touch.x;
    touch.previousY = phase == HostTouch::kBegan ? y : touch.y;
    touch.x = touch.preciseX = x;
    touch.y = touch.preciseY = y;
    touch.precisePreviousX = touch.previousX;
    touch.precisePreviousY = touch.previousY;
    touch.phase = phase;
    // touchTargetFor reads the phase and the point, so both are set by now. For later phases it
    // also reads the view stored by the delivery before, which keeps a drag on the view it began
    // on.
    touch.view = window.view->touchTargetFor(touch);
    touch.timestamp = GetTimeSinceStartup();
    // Moves, ends and cancels pass 0 and keep the press's count: a double click stays at 2 until
    // its release.
    if (clicks > 0)
        touch.tapCount = clicks;
    const TouchSet touches{window.mouseTouch};
    // The mouse is the only finger, so the changed touches and all touches are the same set.
    InjectTouchEvent(touch.view, touches, touches);
}

// The mouse touch at window pixel (x, y).
void DeliverMouseTouchAtPixel(HostWindow& window, int x, int y, int phase, int clicks)
{
    // At scale 2, pixel (200, 100) becomes point (100, 50).
    const double scale = PixelScaleOf(window);
    DeliverMouseTouch(window, x / scale, y / scale, phase, clicks);
}

void HandleMouseButton(const SDL_MouseButtonEvent& event)
{
    HostWindow* window = FindWindow(event.windowID);
    if (window == nullptr || window->view == nullptr || event.button != SDL_BUTTON_LEFT)
        return;
    if (event.state == SDL_PRESSED)
    {
        // Each press gets an object of its own, so events still queued for an earlier press are
        // not touched by this one.
        window->mouseTouch = std::make_shared<HostTouch>();
        DeliverMouseTouchAtPixel(*window, event.x, event.y, HostTouch::kBegan, event.clicks);
    }
    else if (window->mouseTouch != nullptr)
    {
        DeliverMouseTouchAtPixel(*window, event.x, event.y, HostTouch::kEnded, 0);
        // The window only gives up its share: the queued event still holds the touch until it is
        // delivered.
        window->mouseTouch.reset();
    }
}

void HandleMouseMotion(const SDL_MouseMotionEvent& event)
{
    HostWindow* window = FindWindow(event.windowID);
    // Motion without the button held has no touch to move and is dropped.
    if (window != nullptr && window->view != nullptr && window->mouseTouch != nullptr)
        DeliverMouseTouchAtPixel(*window, event.x, event.y, HostTouch::kMoved, 0);
}

void DeliverKey(int code, bool pressed)
{
    // Each code is listed at most once, and the list is brought up to date before the handler
    // runs.
    const auto held = std::find(s_HeldKeys.begin(), s_HeldKeys.end(), code);
    if (pressed && held == s_HeldKeys.end())
        s_HeldKeys.push_back(code);
    else if (!pressed && held != s_HeldKeys.end())
        s_HeldKeys.erase(held);
    if (s_KeyHandler != nullptr)
        s_KeyHandler(code, pressed);
}

// The held keys and the window's mouse touch end: their releases would go to another window.
void LetGoOfHeldInput(HostWindow& window)
{
    // Each release takes its code out of s_HeldKeys, which ends the loop. The key pressed last is
    // released first.
    while (!s_HeldKeys.empty())
        DeliverKey(s_HeldKeys.back(), false);
    if (window.mouseTouch != nullptr && window.view != nullptr)
    {
        // Cancelled at its last known place, which is already in points and needs no scaling.
        DeliverMouseTouch(window, window.mouseTouch->x, window.mouseTouch->y, HostTouch::kCancelled, 0);
        window.mouseTouch.reset();
    }
}

void ResignActive()
{
    // Focus loss and minimising may both arrive for one action; the second finds the application
    // inactive and sends nothing.
    if (!s_Activity.active)
        return;
    s_Activity.active = false;
    InjectApplicationEvent(ApplicationEvent::kWillResignActive);
}

void BecomeActive()
{
    // Gaining the focus while minimised does not activate. The restore event clears `background`
    // first and then comes here, so the foreground event precedes the active one.
    if (s_Activity.active || s_Activity.background)
        return;
    s_Activity.active = true;
    InjectApplicationEvent(ApplicationEvent::kDidBecomeActive);
}

// Focus lost resigns active and focus gained becomes active again; minimising
// resigns, then enters the background; restoring enters the foreground and
// becomes active.
void FollowWindowActivity(const SDL_WindowEvent& event)
{
    switch (event.event)
    {
        case SDL_WINDOWEVENT_FOCUS_LOST: ResignActive(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: BecomeActive(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // Covers a window minimised without a focus loss before it: resigning still comes
            // before entering the background.
            ResignActive();
            if (!s_Activity.background)
            {
                s_Activity.background = true;
                InjectApplicationEvent(ApplicationEvent::kDidEnterBackground);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        // A minimised window may come back maximised, which counts as a return too. Maximising a
        // visible window changes nothing, since `background` is false.
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (s_Activity.background)
            {
                s_Activity.background = false;
                InjectApplicationEvent(ApplicationEvent::kWillEnterForeground);
                BecomeActive();
            }
            break;
        default: break;
    }
}

void HandleWindowEvent(const SDL_WindowEvent& event)
{
    HostWindow* window = FindWindow(event.windowID);
    if (window == nullptr)
        return;
    FollowWindowActivity(event);
    if (event.event == SDL_WINDOWEVENT_FOCUS_LOST)
        LetGoOfHeldInput(*window);
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED && window->view != nullptr)
    {
        const double scale = PixelScaleOf(*window);
        // The event carries pixels and the view keeps points: 1280x720 at scale 2 gives bounds of
        // 640x360. The layout pass follows at once, so the view sees its new size before the next
        // event.
        window->view->setBounds(event.data1 / scale, event.data2 / scale);
        window->view->layoutSubviews();
    }
    else if (event.event == SDL_WINDOWEVENT_CLOSE && s_QuitHandler != nullptr)
        s_QuitHandler();
}

// The engine key code of an SDL keycode, 0 when the engine names no such key.
int EngineKeyCodeForSDLKey(int key)
{
    // Backspace to delete: the same (ASCII) codes in both.
    if (key >= SDLK_BACKSPACE && key <= SDLK_DELETE)
        return key;
    // SDL numbers F1 to F12 in sequence, so an offset is enough: F5 gives 286.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 282 + (key - SDLK_F1);
    // F13 does not follow F12 in SDL's numbering, so these three need a range of their own.
    if (key >= SDLK_F13 && key <= SDLK_F15)
        return 294 + (key - SDLK_F13);
    // Keypad 7 gives 263. SDL places keypad 0 after 9, which is why it is in the table below
    // instead.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return 257 + (key - SDLK_KP_1);
    struct KeyPair
    {
        int sdl;
        int engine;
    };
    // The keys whose codes follow no common offset, searched from the top.
    static constexpr KeyPair kKeys[] = {
        {SDLK_KP_0, 256},        {SDLK_KP_PERIOD, 266},    {SDLK_KP_DIVIDE, 267},  {SDLK_KP_MULTIPLY, 268},
        {SDLK_KP_MINUS, 269},    {SDLK_KP_PLUS, 270},      {SDLK_KP_ENTER, 271},   {SDLK_KP_EQUALS, 272},
        {SDLK_UP, 273},          {SDLK_DOWN, 274},         {SDLK_RIGHT, 275},      {SDLK_LEFT, 276},
        {SDLK_INSERT, 277},      {SDLK_HOME, 278},         {SDLK_END, 279},        {SDLK_PAGEUP, 280},
        {SDLK_PAGEDOWN, 281},    {SDLK_NUMLOCKCLEAR, 300}, {SDLK_CAPSLOCK, 301},   {SDLK_SCROLLLOCK, 302},
        {SDLK_RSHIFT, 303},      {SDLK_LSHIFT, 304},       {SDLK_RCTRL, 305},      {SDLK_LCTRL, 306},
        {SDLK_RALT, 307},        {SDLK_LALT, 308},         {SDLK_RGUI, 309},       {SDLK_LGUI, 310},
        {SDLK_MODE, 313},        {SDLK_HELP, 315},         {SDLK_PRINTSCREEN, 316}, {SDLK_SYSREQ, 317},
        {SDLK_PAUSE, 19},        {SDLK_CLEAR, 12},         {SDLK_MENU, 319},       {SDLK_POWER, 320},
        {SDLK_UNDO, 322},
    };
    for (const KeyPair& pair : kKeys)
        if (pair.sdl == key)
            return pair.engine;
    return 0;
}

void ApplyTextInput()
{
    // Calls through s_SDL, so it may run only once windowing has started.
    if (s_TextInputWanted)
        s_SDL->StartTextInput();
    else
        s_SDL->StopTextInput();
}

void DeliverText(const char* utf8)
{
    // Null and empty texts never reach the handler, so pasting an empty clipboard does nothing.
    if (s_TextHandler != nullptr && utf8 != nullptr && utf8[0] != '\0')
        s_TextHandler(utf8);
}

bool IsPasteKey(const SDL_KeyboardEvent& event)
{
    // Either Ctrl key counts. Alt or GUI held as well rules the paste out, while Shift makes no
    // difference.
    return event.type == SDL_KEYDOWN && event.keysym.sym == SDLK_v && (event.keysym.mod & KMOD_CTRL) != 0 &&
           (event.keysym.mod & (KMOD_ALT | KMOD_GUI)) == 0;
}

void PasteClipboard()
{
    // SDL answers an empty string, never null, when the clipboard holds no text.
    char* text = s_SDL->GetClipboardText();
    DeliverText(text);
    // SDL allocated the text, so SDL's own free must release it.
    s_SDL->free(text);
}

void HandleKey(const SDL_KeyboardEvent& event)
{
    if (event.repeat != 0)
        return;
    // The key handler hears of V before the pasted text arrives. A key with code 0 is not
    // delivered.
    if (const int code = EngineKeyCodeForSDLKey(event.keysym.sym))
        DeliverKey(code, event.type == SDL_KEYDOWN);
    if (IsHostTextInputOn() && IsPasteKey(event))
        PasteClipboard();
}

void AddController(int deviceIndex)
{
    // Checked before opening, so a controller beyond the limit leaves nothing to close.
    if (GetGameControllers().size() >= kMaxGameControllers)
        return;
    SDL_GameController* controller = s_SDL->GameControllerOpen(deviceIndex);
    if (controller == nullptr)
        return;
    const SDL_JoystickID instance = s_SDL->JoystickInstanceID(s_SDL->GameControllerGetJoystick(controller));
    // A controller may be announced again while it is open. SDL counts the opens of one device, so
    // closing here gives back only the extra one.
    for (const OpenController& open : s_Controllers)
        if (open.instance == instance)
        {
            s_SDL->GameControllerClose(controller);
            return;
        }
    GameController entry;
    entry.gamepad = ControllerGamepad::kExtended;
    const char* name = s_SDL->GameControllerName(controller);
    // A controller without a name gets an empty one, since a std::string cannot be made from null.
    entry.vendorName = name != nullptr ? name : "";
    GetGameControllers().push_back(entry);
    // Appended right after its entry, so both lists give the controller the same index.
    s_Controllers.push_back(OpenController{controller, instance, false, 0});
}

void RemoveController(SDL_JoystickID instance)
{
    std::vector<GameController>& entries = GetGameControllers();
    for (size_t i = 0; i < s_Controllers.size(); ++i)
    {
        // An instance that was never opened, such as one beyond the limit, matches nothing and
        // changes nothing.
        if (s_Controllers[i].instance != instance)
            continue;
        s_SDL->GameControllerClose(s_Controllers[i].controller);
        s_Controllers.erase(s_Controllers.begin() + static_cast<std::ptrdiff_t>(i));
        // The entries are a list other code can reach, so the index is checked before erasing
        // there.
        if (i < entries.size())
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

bool IsButtonDown(const OpenController& open, SDL_GameControllerButton button)
{
    // The shift is done before the mask: for the start button, number 6, this tests bit 6. Either
    // source is enough, the button's present state or a press noted since the last copy.
    return s_SDL->GameControllerGetButton(open.controller, button) != 0 || (open.pressedSinceCopy >> button & 1u) != 0;
}

ControllerButton ButtonOf(const OpenController& open, SDL_GameControllerButton button)
{
    const bool pressed = IsButtonDown(open, button);
    return ControllerButton{pressed ? 1.0f : 0.0f, pressed};
}

void NoteButtonDown(const SDL_ControllerButtonEvent& event)
{
    // The mask has 32 bits, so a higher button number is ignored; shifting by it would be
    // undefined.
    for (OpenController& open : s_Controllers)
        if (open.instance == event.which && event.button < 32)
            open.pressedSinceCopy |= 1u << event.button;
}

float AxisOf(SDL_GameController* controller, SDL_GameControllerAxis axis)
{
    // SDL's axes run from -32768 to 32767, so the lowest value would come out just below -1
    // without the clamp.
    return std::max(-1.0f, s_SDL->GameControllerGetAxis(controller, axis) / 32767.0f);
}

ControllerButton TriggerOf(SDL_GameController* controller, SDL_GameControllerAxis axis)
{
    // A trigger has no negative side. Any pull counts as pressed: 16384 gives a value of about
    // 0.5, pressed.
    const float value = std::max(0.0f, AxisOf(controller, axis));
    return ControllerButton{value, value > 0.0f};
}

// A stick's axes (up positive, as the controller framework reports them) and its four directions.
void SetStick(ControllerDirectionPad& pad, float x, float up)
{
    // Each direction gets its side of the axis and 0 otherwise: x = -0.5 gives left 0.5, pressed,
    // and right 0, not pressed.
    pad.x = x;
    pad.y = up;
    pad.up = ControllerButton{std::max(0.0f, up), up > 0.0f};
    pad.down = ControllerButton{std::max(0.0f, -up), up < 0.0f};
    pad.right = ControllerButton{std::max(0.0f, x), x > 0.0f};
    pad.left = ControllerButton{std::max(0.0f, -x), x < 0.0f};
}

// The rumble of a controller's entry, on its SDL controller.
void RumbleSDLController(size_t index, const ControllerRumble& rumble)
{
    // The index comes from the caller, so it is checked against the controllers open now.
    if (s_Started && index < s_Controllers.size())
        s_SDL->GameControllerRumble(s_Controllers[index].controller, rumble.lowFrequency, rumble.highFrequency,
                                    rumble.durationMs);
}

void CopyControllerStates()
{
    std::vector<GameController>& entries = GetGameControllers();
    // Stops at the shorter list, so an entry without an SDL controller is left as it is.
    for (size_t i = 0; i < s_Controllers.size() && i < entries.size(); ++i)
    {
        OpenController& open = s_Controllers[i];
        SDL_GameController* controller = open.controller;
        GameController& entry = entries[i];
        entry.buttonA = ButtonOf(open, SDL_CONTROLLER_BUTTON_A);
        entry.buttonB = ButtonOf(open, SDL_CONTROLLER_BUTTON_B);
        entry.buttonX = ButtonOf(open, SDL_CONTROLLER_BUTTON_X);
        entry.buttonY = ButtonOf(open, SDL_CONTROLLER_BUTTON_Y);
        entry.leftShoulder = ButtonOf(open, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        entry.rightShoulder = ButtonOf(open, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        entry.leftTrigger = TriggerOf(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        entry.rightTrigger = TriggerOf(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        entry.dpad.up = ButtonOf(open, SDL_CONTROLLER_BUTTON_DPAD_UP);
        entry.dpad.down = ButtonOf(open, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        entry.dpad.left = ButtonOf(open, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        entry.dpad.right = ButtonOf(open, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        // The pad's axes come from its buttons: right alone gives 1, left alone -1, and both
        // together 0.
        entry.dpad.x = entry.dpad.right.value - entry.dpad.left.value;
        entry.dpad.y = entry.dpad.up.value - entry.dpad.down.value;
        // SDL's vertical axes grow downwards, hence the minus sign on Y here and below.
        SetStick(entry.leftThumbstick, AxisOf(controller, SDL_CONTROLLER_AXIS_LEFTX),
                 -AxisOf(controller, SDL_CONTROLLER_AXIS_LEFTY));
        SetStick(entry.rightThumbstick, AxisOf(controller, SDL_CONTROLLER_AXIS_RIGHTX),
                 -AxisOf(controller, SDL_CONTROLLER_AXIS_RIGHTY));
        // The start button stands for the controller's pause button: one press, one pause.
        const bool start = IsButtonDown(open, SDL_CONTROLLER_BUTTON_START);
        // Pauses only on the change from up to down. A quick press between two copies still
        // counts, through the noted bit.
        if (start && !open.startHeld)
            PressControllerPause(i);
        open.startHeld = start;
        // Cleared only after the last IsButtonDown of this controller, the start button's above;
        // clearing earlier would lose short presses.
        open.pressedSinceCopy = 0;
    }
}
}

bool StartHostWindowing(int argc, const char* const* argv)
{
    // A repeated start takes no second hold on SDL, so one StopHostWindowing is enough.
    if (s_Started)
        return true;
    if (HasBatchModeArgument(argc, argv))
        return false;
    // SDL's X11 video needs a display; without one the run stays headless.
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0')
        return false;
    // Asked for only now, so that batch runs and runs without a display do not load SDL through
    // here.
    const HostSDLFunctions* sdl = GetHostSDL();
    if (sdl == nullptr)
        return false;
    // The window surfaces are X11 windows.
    sdl->SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // SIGTERM and SIGINT stay the application loop's.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The hints above come first because SDL reads them while its subsystems start.
    if (!StartHostSDLSubsystems(kWindowingSubsystems))
    {
        // A display was named but answers no window system: say why the run stays headless.
        std::fprintf(stderr, "Host window: no SDL2 video on %s: %s\n", display, sdl->GetError());
        return false;
    }
    // Set before ApplyTextInput, which calls through it.
    s_SDL = sdl;
    s_Started = true;
    // A new start counts as active and in the foreground, whatever the last run of windowing ended
    // as.
    s_Activity = {};
    // SDL starts its text input with the video; it stays off until the keyboard asks for it.
    ApplyTextInput();
    SetControllerRumbleHandler(&RumbleSDLController);
    return true;
}

bool IsHostWindowingStarted()
{
    return s_Started;
}

void StopHostWindowing()
{
    if (!s_Started)
        return;
    // Taken off first, so no rumble is asked of a controller that is being closed.
    SetControllerRumbleHandler(nullptr);
    // The controllers are closed while their subsystem still runs. Each call erases the last
    // entry, so the loop ends.
    while (!s_Controllers.empty())
        RemoveController(s_Controllers.back().instance);
    StopHostSDLSubsystems(kWindowingSubsystems);
    // The keys are forgotten without release events to the key handler.
    s_HeldKeys.clear();
    s_Started = false;
}

HostWindow* OpenHostWindow(HostView* view, int width, int height)
{
    // Nothing is allocated until SDL has made its window, so the failure paths have nothing to
    // free.
    if (!s_Started || width <= 0 || height <= 0)
        return nullptr;
    SDL_Window* sdlWindow = s_SDL->CreateWindow("Fenra", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                             SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (sdlWindow == nullptr)
    {
        std::fprintf(stderr, "Host window: SDL2 refused a %dx%d window: %s\n", width, height, s_SDL->GetError());
        return nullptr;
    }
    auto* window = new HostWindow();
    window->window = sdlWindow;
    window->view = view;
    window->windowID = s_SDL->GetWindowID(sdlWindow);
    s_Windows.push_back(window);
    std::printf("Host window: SDL2 %dx%d\n", width, height);
    // Flushed so the line appears at once even when the output is a pipe or a file.
    std::fflush(stdout);
    return window;
}

void CloseHostWindow(HostWindow* window)
{
    if (window == nullptr)
        return;
    // Out of the list first, so that no event can find the window once it is destroyed.
    s_Windows.erase(std::remove(s_Windows.begin(), s_Windows.end(), window), s_Windows.end());
    s_SDL->DestroyWindow(window->window);
    delete window;
}

namespace
{
// The window's X11 information; false for no window or another window system.
bool X11InfoOf(const HostWindow* window, SDL_SysWMinfo& info)
{
    if (window == nullptr)
        return false;
    // SDL needs the caller's version in the structure before the call, to know which layout to
    // fill in.
    SDL_VERSION(&info.version);
    return s_SDL->GetWindowWMInfo(window->window, &info) && info.subsystem == SDL_SYSWM_X11;
}
}

void* GetHostWindowNativeHandle(const HostWindow* window)
{
    SDL_SysWMinfo info;
    // An X11 window is a number, not a pointer, so it is widened to pointer size before the cast.
    return X11InfoOf(window, info) ? reinterpret_cast<void*>(static_cast<uintptr_t>(info.info.x11.window)) : nullptr;
}

void* GetHostWindowNativeDisplay(const HostWindow* window)
{
    SDL_SysWMinfo info;
    // The connection is SDL's own; the caller borrows it and must not close it.
    return X11InfoOf(window, info) ? info.info.x11.display : nullptr;
}

unsigned GetHostWindowID(const HostWindow* window)
{
    // SDL's ids start at 1, so 0 stands for no window.
    return window != nullptr ? window->windowID : 0;
}

void SetHostKeyHandler(HostKeyHandler handler)
{
    s_KeyHandler = handler;
}

void InjectKeyEvent(int keyCode, bool pressed)
{
    // Goes straight to the handler and not through DeliverKey, so injected keys are not in
    // s_HeldKeys and a focus loss sends no release for them.
    if (s_KeyHandler != nullptr)
        s_KeyHandler(keyCode, pressed);
    // While text input is on, a printable key's press types its character, as the window system's text does.
    if (pressed && IsHostTextInputOn() && s_TextHandler != nullptr && keyCode >= ' ' && keyCode < 127)
    {
        // Codes 32 to 126 are their own ASCII characters: 97 types "a". Delete, 127, types
        // nothing.
        const char text[2] = {char(keyCode), 0};
        s_TextHandler(text);
    }
}

void SetHostTextHandler(HostTextHandler handler)
{
    s_TextHandler = handler;
}

void SetHostCompositionHandler(HostCompositionHandler handler)
{
    s_CompositionHandler = handler;
}

void SetHostTextInput(bool on)
{
    s_TextInputWanted = on;
    // Before windowing starts the wish is only stored; StartHostWindowing applies it.
    if (s_Started)
        ApplyTextInput();
}

bool IsHostTextInputOn()
{
    return s_Started && s_TextInputWanted;
}

void SetHostQuitHandler(HostQuitHandler handler)
{
    s_QuitHandler = handler;
}

void PumpHostWindowEvents()
{
    if (!s_Started)
        return;
    SDL_Event event;
    // Takes every waiting event, so one pass catches up however many have gathered.
    while (s_SDL->PollEvent(&event))
    {
        switch (event.type)
        {
            case SDL_KEYDOWN:
            case SDL_KEYUP: HandleKey(event.key); break;
            case SDL_TEXTINPUT:
                // Checked again here, since text queued before the input was turned off may still
                // arrive.
                if (IsHostTextInputOn())
                    DeliverText(event.text.text);
                break;
            case SDL_TEXTEDITING:
                if (IsHostTextInputOn() && s_CompositionHandler != nullptr)
                    s_CompositionHandler(event.edit.text, event.edit.start);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: HandleMouseButton(event.button); break;
            case SDL_MOUSEMOTION: HandleMouseMotion(event.motion); break;
            case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
            case SDL_CONTROLLERBUTTONDOWN: NoteButtonDown(event.cbutton); break;
            case SDL_CONTROLLERDEVICEADDED: AddController(event.cdevice.which); break;
            // For a removal `which` is the instance id, while for the addition above it is a
            // device index.
            case SDL_CONTROLLERDEVICEREMOVED: RemoveController(event.cdevice.which); break;
            case SDL_QUIT:
                if (s_QuitHandler != nullptr)
                    s_QuitHandler();
                break;
            default: break;
        }
    }
    // Runs after the queue is empty, so the copy includes this pass's presses and covers
    // controllers that have just joined.
    CopyControllerStates();
}
}
