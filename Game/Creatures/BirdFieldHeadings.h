#pragma once

// The inspector's headings over groups of a bird type's content fields: kHeader<...>.

namespace Game::creature_headings
{
inline constexpr char kPerch[] = "Perch";
inline constexpr char kWake[] = "Wake";
inline constexpr char kFollow[] = "Follow";
inline constexpr char kEscape[] = "Escape";
inline constexpr char kMovement[] = "Movement";
inline constexpr char kParticles[] = "Particles";
inline constexpr char kAnimation[] = "Animation";
inline constexpr char kVisuals[] = "Visuals";
}
