#pragma once

// What the X server shows of a window: its pixels read back from the server
// (XGetImage) once the server has handled every request the window's own
// connection sent, the frame's put included.

#include <cstdint>
#include <vector>

struct SDL_Window;

// The window's pixels as RGBA bytes, rows from the top; false when the window
// is not an X11 window or lies partly outside the screen.
bool ReadShownWindowPixels(SDL_Window* window, std::vector<uint8_t>& rgba, int& width, int& height);
