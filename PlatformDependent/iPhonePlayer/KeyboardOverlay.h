#pragma once

// The on-screen keyboard's text-entry strip on this host: while the keyboard
// is active and its input shown, a dark band along the bottom of the screen
// with the line being typed, laid out by the text generator in the built-in
// font, an input method's text being composed at its caret (underlined), and
// its caret, drawn over the game's frame just before it is
// presented, with the toolbar's Done and Cancel buttons at the band's right
// end (Done first). The line's end stays in view when it is wider than the
// room left of the buttons. Main thread.

// Sets the drawing as the platform overlays' keyboard layer (once per delegate).
void InstallKeyboardOverlay();
void UninstallKeyboardOverlay();

// The band's height in pixels.
inline constexpr int kKeyboardOverlayHeight = 48;
// Its colour (linear red, green, blue).
inline constexpr float kKeyboardOverlayColor[4] = {0.08f, 0.08f, 0.1f, 1.0f};
// Each button's width in pixels.
inline constexpr int kKeyboardOverlayButtonWidth = 100;

enum class KeyboardOverlayPart
{
    kNone,
    kBand,
    kDone,
    kCancel,
};
// The part of the strip at a point of the engine view (points, origin top-left, the view `viewWidth` by
// `viewHeight` points over the whole screen); kNone while the strip is not shown.
KeyboardOverlayPart KeyboardOverlayPartAt(double x, double y, double viewWidth, double viewHeight);
