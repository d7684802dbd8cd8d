#pragma once

// The on-screen keyboard's text-entry strip on this host: while the keyboard
// is active and its input shown, a dark band along the bottom of the screen
// with the line being typed, laid out by the text generator in the built-in
// font, and its caret, drawn over the game's frame just before it is
// presented. The line's end stays in view when it is wider than the band.
// Main thread.

// Installs the drawing as the player loop's present hook (once per delegate).
void InstallKeyboardOverlay();
void UninstallKeyboardOverlay();

// The band's height in pixels.
inline constexpr int kKeyboardOverlayHeight = 48;
// Its colour (linear red, green, blue).
inline constexpr float kKeyboardOverlayColor[4] = {0.08f, 0.08f, 0.1f, 1.0f};
