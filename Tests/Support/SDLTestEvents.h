#pragma once

// SDL2 events that window tests push as the window system's own.

#include <SDL2/SDL.h>

#include <cstdint>

// The left mouse button pressed or let go at the window's pixel (x, y), as one click.
inline SDL_Event LeftMouseButtonEvent(uint32_t windowID, bool down, int x, int y)
{
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowID;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}
