/*
 * Gathers the strings that serve log messages, sound calls, tags and shader values, so that each
 * is spelled in one place. Sound, tag and shader names are lookup keys: their text has to match
 * the names set up elsewhere in the project, and a changed letter breaks the match without a
 * compile error. Log texts that begin or end with a space are fragments to be joined with values,
 * so those spaces are part of the message.
 */
#pragma once

// The player's fixed texts: log messages and sound resource names.

namespace Game::player_texts
{
// PlayerTint::ClaimLayer joins these with the two names: for an owner called Board and a slot
// outside the array, the log reads "Effect slot refused to Board: index out of range or held by
// nothing".
inline constexpr const char* kSlotRefusedBefore = "Effect slot refused to ";
inline constexpr const char* kSlotRefusedHolder = ": index out of range or held by ";
inline constexpr const char* kNoHolder = "nothing";
// PlayerTint::WriteMaterials sets both on each live material, so the shaders used there need
// properties with these names.
inline constexpr const char* kTintColorProperty = "_TintColor";
inline constexpr const char* kTintLevelProperty = "_TintLevel";
inline constexpr const char* kChainContainerName = "PlayerChains";
inline constexpr const char* kRibbonAnchorName = "RibbonAnchor";
inline constexpr const char* kSilhouetteSuffix = " Silhouette";
inline constexpr const char* kChainLengthFixed = "Player chain keeps a fixed segment length";

inline constexpr const char* kKinematicInAir = "Rider body kinematic in an air state; re-entering Airborne";
inline constexpr const char* kNoTerrainBelow = "No terrain below the rider at time ";
inline constexpr const char* kStateChanged = "Rider state: ";
inline constexpr const char* kPostingEvent = "Posting sound event ";
inline constexpr const char* kSettingState = "Setting sound state ";
inline constexpr const char* kSettingSwitch = "Setting sound switch ";

inline constexpr const char* kRiderStateGroup = "RiderState";
inline constexpr const char* kAirborneSwitch = "Airborne";
// Follows contactKind on the player's object; PlayerVisuals::OnTimedActionEnded changes it briefly
// and then puts it back.
inline constexpr const char* kContactSwitch = "Contact";
// Set together with the next group on each change of surface, giving the sound engine both the old
// and the new kind.
inline constexpr const char* kSurfaceBeforeGroup = "SurfaceBefore";
inline constexpr const char* kSurfaceGroup = "Surface";
inline constexpr const char* kSurfaceEnterEvent = "SurfaceEnter";
inline constexpr const char* kSurfaceExitEvent = "SurfaceExit";
inline constexpr const char* kBoostEvent = "Boost";
inline constexpr const char* kBoostParameter = "BoostStrength";
inline constexpr const char* kBoostParameterB = "BoostStrengthRaw";
inline constexpr const char* kSpeedParameter = "Speed";
inline constexpr const char* kKickerTag = "Walkable";
// A global shader value that slides between 0 and 1 with the ground probe.
inline constexpr const char* kProbeShaderFloat = "_GroundProbe";

inline constexpr const char* kCollectibleTag = "Collectible";
inline constexpr const char* kWingsuitPressEvent = "Play_WingsuitPress";
inline constexpr const char* kWingsuitReleaseEvent = "Play_WingsuitRelease";
inline constexpr const char* kWingsuitDeployEvent = "Play_WingsuitDeploy";
inline constexpr const char* kPressureTouchOptionKey = "PressureTouchWingsuit";
inline constexpr const char* kPositionShaderVector = "_PlayerPosition";
inline constexpr const char* kInvincibleShaderFloat = "_PlayerInvincible";
inline constexpr const char* kTrailPositionFloat = "_PlayerX";
inline constexpr const char* kDefaultDeviceName = "No controller";
inline constexpr const char* kDeviceAttached = "Input device attached: ";
inline constexpr const char* kDeviceDetached = "Input device detached: ";
inline constexpr const char* kDeviceActive = "Input device active: ";
// With 1 and 3 filled in, the two pieces give "joystick 1 button 3".
inline constexpr const char* kJoystickKeyBefore = "joystick ";
inline constexpr const char* kJoystickKeyButton = " button ";
inline constexpr const char* kKeyDown = "Key down: ";
inline constexpr const char* kControlPressed = "Control pressed: ";
inline constexpr const char* kCrashEvent = "Play_Crash";
// The crash panel's comment entry of a crash.
inline constexpr const char* kCrashQuipName = "Crash";
inline constexpr const char* kWallJumpEvent = "Play_WallJump";
inline constexpr const char* kBadLandingMessage = "HUD_BadLanding";
inline constexpr const char* kGapMessage = "HUD_Gap";
inline constexpr const char* kHazardMessage = "HUD_Hazard";
inline constexpr const char* kFallMessage = "HUD_Fall";

inline constexpr const char* kObstacleTag = "Obstacle";
inline constexpr const char* kGapTag = "Gap";
inline constexpr const char* kHazardTag = "Hazard";
inline constexpr const char* kImpactTag = "Impact";
inline constexpr const char* kImpactEvent = "Play_Impact";
inline constexpr const char* kCrashKindSwitch = "CrashKind";
inline constexpr const char* kCrashCauseSwitch = "CrashCause";
inline constexpr const char* kCrashCauseEvent = "Play_CrashCause";
inline constexpr const char* kAccelWindowTooLong = "Acceleration window longer than its sample array; samples restart";
}
