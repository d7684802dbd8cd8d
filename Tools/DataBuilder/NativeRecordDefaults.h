#pragma once

// The defaults of engine records whose fields do not start at zero, for a
// record the content encoder writes without default bytes of its own (a new
// element of an array or map): a texture entry of a material starts with the
// scale (1, 1), as the engine constructs it, however few fields the JSON gives;
// a clip's curves wrap by clamping and name no class (-1).

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

// The stream bytes of a default record of the type ("FenraTexEnv"); false
// for a type whose defaults are all zero.
bool WriteNativeRecordDefaults(const char* typeName, dynamic_array<uint8_t>& bytes);
