#pragma once

// The inspector's headings over groups of the random spawn point's content
// fields (kHeader<...>), and the chance's header with its 0 to 1 slider.

#include "Game/Util/InspectorAttributes.h"

namespace Game::spawn_headings
{
inline constexpr char kObjectsToSpawn[] = "Objects to Spawn";
inline constexpr char kSpawnModifiers[] = "Spawn Modifiers";
inline constexpr char kExclusions[] = "Exclusions";
inline constexpr char kPlantOnTerrain[] = "Plant on terrain";
inline constexpr char kOnDisable[] = "On Disable";
inline constexpr char kLegacy[] = "Legacy";

inline constexpr orrery::AttributeDefinition kChanceAttributes[] = {
    {&orrery::ClassOf<FenraEngine::HeaderAttribute>, &Header<kSpawnModifiers>},
    {&orrery::ClassOf<FenraEngine::RangeAttribute>, &RangeUpTo<1>}};
}
