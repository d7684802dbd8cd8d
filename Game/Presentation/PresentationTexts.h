#pragma once

// Fixed texts of the game's presentation: log lines, sound events and
// parameters, shader property names.

namespace Game::presentation_texts
{
inline constexpr const char* kNoFreeTimeScaleSlot = "TimeScaleController: every time-scale slot is in use";
inline constexpr const char* kShaderTimeProperty = "_GameShaderTime";
inline constexpr const char* kTimeScaleParameter = "TimeScale";
inline constexpr const char* kSlowMotionLogLine = "CameraController: slow motion ";
inline constexpr const char* kSlowMotionEnterEvent = "Play_SlowMotion";
inline constexpr const char* kSlowMotionExitEvent = "Stop_SlowMotion";
inline constexpr const char* kGrabTextureProperty = "_GrabTexture";
}
