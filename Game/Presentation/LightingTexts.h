/*
 * Collects as compile-time constants the strings that the lighting code shares with shaders, sound
 * and logging. Being inline, each has one definition however many files include the header. The
 * compiler cannot check such a string against the thing it names, so a misspelling still builds.
 */
#pragma once

// The lighting's fixed texts: its log line, its sound parameter, and the
// material properties and global shader values the scene's shaders read.

namespace Game::lighting_texts
{
inline constexpr const char* kMissingReference = "LightingManager: a scene reference of the lighting is missing";
inline constexpr const char* kTimeOfDayParameter = "TimeOfDay";
// The next six texts name methods, so renaming one of those methods means changing its text here
// too.
inline constexpr const char* kSetTimeMethod = "SetTime";
inline constexpr const char* kWeatherStepMethod = "OnWeatherTweenStep";
inline constexpr const char* kEventProgressMethod = "OnEventProgress";
inline constexpr const char* kEventCompleteMethod = "OnEventComplete";
inline constexpr const char* kComboCommittedMethod = "OnComboCommitted";
inline constexpr const char* kDeactivateMethod = "Deactivate";

inline constexpr const char* kWeatherParameter1 = "Weather1";
inline constexpr const char* kWeatherParameter2 = "Weather2";
inline constexpr const char* kWeatherSwitchGroup = "Weather";
inline constexpr const char* kWeatherEventSound = "WeatherEvent";
// The trailing space leaves room for a value to be appended; the next text is complete as it
// stands.
inline constexpr const char* kWeatherSwitchLog = "LightingManager: weather switch ";
inline constexpr const char* kWeatherSwitchSetLog = "LightingManager: weather switch set";

inline constexpr const char* kSkyHeight1Property = "_SkyHeight1";
inline constexpr const char* kSkyHeight2Property = "_SkyHeight2";
inline constexpr const char* kColorProperty = "_Color";
// Differs from the global _NightValue below: this one is a material property.
inline constexpr const char* kNightSwitchProperty = "_Night";
inline constexpr const char* kFlashColorProperty = "_FlashColor";
inline constexpr const char* kWindProperty = "_Wind";

// From here on the names are global shader values, not properties of one material.
inline constexpr const char* kSilhouetteColorGlobal = "_SilhouetteColor";
inline constexpr const char* kHorizonHeightGlobal = "_HorizonHeight";
inline constexpr const char* kFogValue1Global = "_FogValue1";
inline constexpr const char* kFogValue2Global = "_FogValue2";
inline constexpr const char* kFogShaderColorGlobal = "_FogShaderColor";
inline constexpr const char* kFogValue3Global = "_FogValue3";
inline constexpr const char* kSunPositionGlobal = "_SunPosition";
inline constexpr const char* kNightGlobal = "_NightValue";
inline constexpr const char* kHorizonColorGlobal = "_HorizonColor";
inline constexpr const char* kSkyColorGlobal = "_SkyColor";
}
