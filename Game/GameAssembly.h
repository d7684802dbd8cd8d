#pragma once

#include <span>

namespace orrery
{
struct ClassDefinition;
}

// The game's assembly, "Game.dll": every class of the game's folders, made
// known to the managed runtime once per process (before or after it starts).
// Linking this unit registers it as the program starts; the player links the
// whole game library for that.
void RegisterGameAssembly();
// The classes of "Game.dll" as the game registers them, in registration order.
std::span<const orrery::ClassDefinition> GameClassDefinitions();
