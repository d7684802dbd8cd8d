#pragma once

// The 200 fixed curve names by which a muscle clip addresses the motion,
// root, goal, muscle and translation channels of a humanoid, and the lookup
// from a name's CRC-32 to its index in the clip's binding index array.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

namespace kinetra::clip
{
inline constexpr int kMuscleBindingNameCount = 200;

// Built by the animation module's start-up, released by its clean-up.
void BuildMuscleBindingNames();
void ReleaseMuscleBindingNames();
const dynamic_array<core::string>& GetMuscleBindingNames();
// The index of the name with that CRC-32, or -1.
int32_t FindMuscleBindingIndex(uint32_t identifier);
}
