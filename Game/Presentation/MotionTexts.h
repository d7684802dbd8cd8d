#pragma once

// Names and log lines of the small motion, display and seeded-effect components.

namespace Game::motion_texts
{
inline constexpr const char* kFadeProperty = "_Fade";
inline constexpr const char* kElementState = "Play";
inline constexpr const char* kRevealShownLine = "HoldRevealPanel: shown";
inline constexpr const char* kRevealHiddenLine = "HoldRevealPanel: hidden";
inline constexpr const char* kBadPaletteIndex = "IndexPalette: no colour at index ";
inline constexpr const char* kSetAlphaMethod = "SetAlpha";
}
