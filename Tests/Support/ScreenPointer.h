#pragma once

// The X display's own pointer, moved and pressed as a user's is (the XTEST
// extension): its events reach a window as the server finds the window under
// the pointer, so a window test sees the same coordinates a real click gives
// at any window position.

struct SDL_Window;
struct _XDisplay;

class ScreenPointer
{
public:
    // A connection of its own to the display DISPLAY names.
    ScreenPointer();
    ~ScreenPointer();
    ScreenPointer(const ScreenPointer&) = delete;
    ScreenPointer& operator=(const ScreenPointer&) = delete;

    // Whether the display answered and has the XTEST extension.
    bool IsReady() const { return m_Display != nullptr; }

    // The pointer moved to the screen's pixel (x, y), then its left button pressed or let go there;
    // returns once the server has handled both.
    void SetLeftButtonAt(int x, int y, bool down);

    // The screen pixel of the window's top-left pixel, as the server places it; false when the window
    // is not on this display.
    bool ScreenOriginOf(SDL_Window* window, int& x, int& y);

private:
    _XDisplay* m_Display = nullptr;
};
