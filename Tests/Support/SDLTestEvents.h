#pragma once

// SDL2 events that window tests push as the window system's own.

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstring>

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

// The text the window system sends with a key press while text input is on (what an input method composed).
inline SDL_Event TextInputEvent(uint32_t windowID, const char* utf8)
{
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = windowID;
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    return event;
}

// The text an input method is composing, with its cursor (in characters), as the window system sends it.
inline SDL_Event TextEditingEvent(uint32_t windowID, const char* utf8, int cursor)
{
    SDL_Event event = {};
    event.type = SDL_TEXTEDITING;
    event.edit.windowID = windowID;
    std::strncpy(event.edit.text, utf8, sizeof(event.edit.text) - 1);
    event.edit.start = cursor;
    return event;
}
