#pragma once

// Fixed texts of the camera image effects: log lines and shader property names.

namespace Game::image_effect_texts
{
inline constexpr const char* kNoFreeBlurRequest = "BlurEffect: every blur request slot is in use";
inline constexpr const char* kMissingShader = "Image effect: no shader is set on ";
inline constexpr const char* kUnsupportedShader = "Image effect: not supported, the shader ";
inline constexpr const char* kCheckedShader = "Image effect: checked the shader ";
inline constexpr const char* kOnEffect = " of ";
inline constexpr const char* kBaseCheckResources = "Image effect: CheckResources is not overridden on ";
inline constexpr const char* kSwitchedOff = "Image effect: switched off, the platform does not support ";
// The blur shader's sample spread (x, -y in texels) and its per-pass darkening.
inline constexpr const char* kOffsetsProperty = "_BlurOffsets";
inline constexpr const char* kDarkenProperty = "_BlurDarken";
}
