#pragma once

// Fixed texts of the screen transitions, the quality tiers and the small
// effect components: object and property names, resource paths, log lines.

namespace Game::transition_texts
{
// The camera anchors that a camera-pose part switches, and the float a material part drives.
inline constexpr const char* kFrontAnchor = "Transition Anchor Front";
inline constexpr const char* kBackAnchor = "Transition Anchor Back";
inline constexpr const char* kMaterialProperty = "_TransitionAmount";
inline constexpr const char* kMissingElement = "ScreenTransition: no element for the part ";
}

namespace Game::quality_texts
{
// Scaled textures load from "<format with the set's name and the tier's suffix>".
inline constexpr const char* kTexturePathFormat = "Textures/{0}{1}";
inline constexpr const char* kSmallScreenSuffix = "_Low";
inline constexpr const char* kLargeScreenSuffix = "_High";
inline constexpr const char* kDefaultTextureProperty = "_MainTex";
// 1: the player chose 120 frames per second where the display offers it.
inline constexpr const char* kHighFrameRateKey = "HighFrameRate";
inline constexpr const char* kNoProfileLine = "QualityTier: no quality profile names this device; the fallback profile is used";
inline constexpr const char* kNoFallbackLine = "QualityTier: there is no fallback profile; the quality settings are left as they are";
}

namespace Game::speed_panel_texts
{
// The object whose speed the panel measures, and the text before the movement state.
inline constexpr const char* kTrackedObject = "Player";
inline constexpr const char* kStatePrefix = "State ";
}

namespace Game::small_effect_texts
{
inline constexpr const char* kSliderLabelOutOfRange = "SliderValueLabel: no label for the slider's value ";
}
