#pragma once

// Fixed texts of the obstacle reactions and the small effect components:
// the impact sound's switches and event, the obstacle materials' names, the
// debris copies' names, log lines, forwarded message names and the trail
// object's name.

#include <cstdint>

namespace Game::effect_texts
{
inline constexpr const char* kImpactKindSwitch = "ImpactKind";
inline constexpr const char* kImpactMaterialSwitch = "ImpactMaterial";
inline constexpr const char* kImpactEvent = "Play_ObstacleImpact";
// Indexed by the impact kind: 1 crash, 2 landing, 3 grind.
inline constexpr const char* kImpactKindNames[] = {"None", "Crash", "Landing", "Grind"};
// Indexed by the obstacle's sound material; 0 has no impact sound.
inline constexpr const char* kMaterialNames[] = {"None", "Wood", "Stone", "Metal", "Ice", "Glass", "Snow"};
inline constexpr int32_t kMaterialCount = static_cast<int32_t>(sizeof(kMaterialNames) / sizeof(kMaterialNames[0]));
inline constexpr const char* kUnknownName = "Unknown";
inline constexpr const char* kSwitchLogFormat = "EffectGroup: impact switch {0} = {1}";
inline constexpr const char* kPostLog = "EffectGroup: posting the impact event";
// The prototype's name and the copy's index.
inline constexpr const char* kDebrisCopyFormat = "{0} {1}";

// The two messages the relay forwards.
inline constexpr const char* kRelayFirstMessage = "OnRelayedTriggerEnter";
inline constexpr const char* kRelaySecondMessage = "OnRelayedTriggerExit";

inline constexpr const char* kTrailObjectName = "Trail Mesh";
}
