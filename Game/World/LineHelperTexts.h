#pragma once

// The line helpers' fixed texts.

namespace Game::line_helper_texts
{
inline constexpr const char* kRailLineParts = "A rail line needs its line renderer and its edge collider to draw.";
}
