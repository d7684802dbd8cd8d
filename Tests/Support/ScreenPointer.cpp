/*
 * Sends fake motion and button events to the X server over a private connection and asks it where
 * a window lies. The constructor keeps the connection only when the XTEST extension answers, so a
 * null m_Display stands for both failures, and the other methods check it before they use it.
 */
#include "Tests/Support/ScreenPointer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

ScreenPointer::ScreenPointer()
{
    m_Display = XOpenDisplay(nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (m_Display != nullptr && !XTestQueryExtension(m_Display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay(m_Display);
        m_Display = nullptr;
    }
}

ScreenPointer::~ScreenPointer()
{
    if (m_Display != nullptr)
        XCloseDisplay(m_Display);
}

void ScreenPointer::SetLeftButtonAt(int x, int y, bool down)
{
    if (m_Display == nullptr)
        return;
    XTestFakeMotionEvent(m_Display, DefaultScreen(m_Display), x, y, CurrentTime);
    XTestFakeButtonEvent(m_Display, Button1, down ? True : False, CurrentTime);
    XSync(m_Display, False);
}

bool ScreenPointer::ScreenOriginOf(SDL_Window* window, int& x, int& y)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (m_Display == nullptr || window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    Window child = 0;
    // Window ids belong to the server, so the id SDL got over its own connection is valid on this
    // one too.
    return XTranslateCoordinates(m_Display, info.info.x11.window, DefaultRootWindow(m_Display), 0, 0, &x, &y,
                                 &child) != 0;
}
