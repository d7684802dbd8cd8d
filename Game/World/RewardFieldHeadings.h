#pragma once

// The inspector's headings over groups of the reward containers' and triggers' content fields (kHeader<...>), and a tooltip.

namespace Game::reward_headings
{
inline constexpr char kContainers[] = "Containers";
inline constexpr char kRewards[] = "Rewards";
inline constexpr char kGameState[] = "GameState";
inline constexpr char kFlareAnimation[] = "Flare Animation";
inline constexpr char kComponents[] = "Components";
inline constexpr char kGroupOneTooltip[] = "Maximum number of required parachutes";
}
