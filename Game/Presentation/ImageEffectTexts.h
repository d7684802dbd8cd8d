#pragma once

// Fixed texts of the camera image effects: log lines and shader property names.

namespace Game::image_effect_texts
{
inline constexpr const char* kNoFreeBlurRequest = "BlurEffect: every blur request slot is in use";
}
