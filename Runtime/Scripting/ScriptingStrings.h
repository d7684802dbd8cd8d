#pragma once

// Engine-side services on managed strings.

#include <cstdint>

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

// The CRC-32 of the string's UTF-8 form, as CRC32OfUTF16 gives it; 0 for a
// null string. Property names made from managed strings hash through it.
uint32_t CRC32OfManagedString(OrreryString* string);
