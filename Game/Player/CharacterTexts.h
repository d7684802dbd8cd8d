#pragma once

// The character set's data literals: outfit texture paths, quality suffixes,
// the outfit texture property, the animator's start state and parameters.

namespace Game::character_texts
{
inline constexpr const char* kPrimaryTexturePathFormat = "Characters/{0}_Outfit{1}";
inline constexpr const char* kSecondaryTexturePathFormat = "Characters/{0}_Board{1}";
// Tier 1 (small screens) takes the first suffix.
inline constexpr const char* kLowQualitySuffix = "_Low";
inline constexpr const char* kHighQualitySuffix = "";
// The texture the game's sprite shaders draw.
inline constexpr const char* kOutfitTextureProperty = "_MainTex";
inline constexpr const char* kStartState = "Idle";
inline constexpr const char* kNoAnimator = ": the character has no animator";
inline constexpr const char* kNoCharacterAt = "No character at index ";

// Animator parameters by slot (see CharacterSet::ApplyAnimatorParameters).
inline constexpr const char* kParameterNames[] = {"Airborne", "Flipping",       "Gliding",    "Grinding",     "Tumbling",
                                                  "Stopped",  "WallHoldLocked", "WallRiding", "Acceleration", "PoseVariant"};
inline constexpr const char* kIdleVariantParameter = "IdleVariant";
}

// The player visuals' sound names.
namespace Game::visuals_texts
{
inline constexpr const char* kSoundPairOn[] = {"RideLoopStart", "WindLoopStart"};
inline constexpr const char* kSoundPairOff[] = {"RideLoopStop", "WindLoopStop"};
inline constexpr const char* kAccelerationParameter = "RiderAcceleration";
inline constexpr const char* kSpeedParameter = "RiderSpeedFraction";
inline constexpr const char* kLandingEvent = "Land";
inline constexpr const char* kFailedLandingEvent = "LandFailed";
inline constexpr const char* kTimedActionEvent = "TimedActionEnd";
inline constexpr const char* kWallRideSwitch = "WallRide";
}
