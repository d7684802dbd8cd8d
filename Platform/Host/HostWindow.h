#pragma once

// Windows of the host over SDL2, when a display is present: each rendering
// view may get a window of its own, whose X11 window an EGL window surface
// draws into. Each loop pass pumps the window system's events into the host's
// injectable events: keys to the key handler, the left mouse button as one
// touch of the window's view, a resize as the view's new bounds, closing as
// the quit handler, and game controllers into GetGameControllers()
// (hot-plugged), and, while text input is on, typed and pasted text to the
// text handler. Key repeats are dropped; losing the focus releases the held
// keys and cancels the mouse touch. Without windowing nothing opens and the
// pump does nothing. Main thread.

namespace PlatformHost
{
class HostView;
struct HostWindow;

// Starts SDL's video (X11) and controllers unless "-batchmode" (any case) is
// among the arguments; false when it is, or when no display answers.
bool StartHostWindowing(int argc, const char* const* argv);
bool IsHostWindowingStarted();
// Closes the controllers and ends SDL; open windows must be closed first.
void StopHostWindowing();

// A window of the pixel size showing `view`, printed once as "Host window:
// SDL2 WxH"; null without windowing or when SDL refuses (printed).
HostWindow* OpenHostWindow(HostView* view, int width, int height);
void CloseHostWindow(HostWindow* window);
// The X11 window, as EGL takes a native window.
void* GetHostWindowNativeHandle(const HostWindow* window);
// The X11 display connection the window belongs to; null when there is none.
void* GetHostWindowNativeDisplay(const HostWindow* window);
// The window system's id of the window, which its events carry.
unsigned GetHostWindowID(const HostWindow* window);

// The key events of the window system, as engine key codes (keys the engine does not name are dropped).
using HostKeyHandler = void (*)(int keyCode, bool pressed);
void SetHostKeyHandler(HostKeyHandler handler);
// A key event fed as the window system's are: to the key handler, at once (headless runs too).
void InjectKeyEvent(int keyCode, bool pressed);
// Text input: while it is on, the text the window system types (UTF-8, as
// its input methods compose it) and the clipboard's text at Ctrl+V go to the
// text handler; the keys still go to the key handler. Off until asked for,
// and only a started windowing has it on.
using HostTextHandler = void (*)(const char* utf8);
void SetHostTextHandler(HostTextHandler handler);
void SetHostTextInput(bool on);
bool IsHostTextInputOn();
// While text input is on, the text an input method is composing (UTF-8, not
// typed yet; "" once it is typed or given up) and its cursor's place in it,
// in characters, go to the composition handler.
using HostCompositionHandler = void (*)(const char* utf8, int cursor);
void SetHostCompositionHandler(HostCompositionHandler handler);
// A window was closed: the application should quit.
using HostQuitHandler = void (*)();
void SetHostQuitHandler(HostQuitHandler handler);

// Delivers the window system's pending events; run by each application loop pass.
void PumpHostWindowEvents();
}
