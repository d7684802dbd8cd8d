#pragma once

// The inspector's headings over groups of the surface line's content fields (kHeader<...>).

namespace Game::water_headings
{
inline constexpr char kComponentInstances[] = "Component Instances";
inline constexpr char kEdgeItems[] = "Edge Items";
inline constexpr char kPoolMeshes[] = "Pool Meshes";
inline constexpr char kWaterParameters[] = "Water Parameters";
inline constexpr char kPositionOffsets[] = "Position Offsets";
inline constexpr char kTricks[] = "Tricks";
inline constexpr char kStats[] = "Stats";
inline constexpr char kFish[] = "Fiiesh";
}
