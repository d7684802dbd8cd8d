#pragma once

// Included before any RapidJSON header. Its writers print NaN and the
// infinities (the pretty writer of the installed RapidJSON takes its flags
// only from this default, and every unit must see the same one), and the
// objects it makes for itself (allocators) come from temporary memory.

#include "Runtime/Core/Allocator/Memory.h"

#define RAPIDJSON_WRITE_DEFAULT_FLAGS 2
#define RAPIDJSON_NEW(x) FENRA_NEW_ALIGNED(x, kMemTempAlloc, 16)
#define RAPIDJSON_DELETE(x) FENRA_DELETE(x, kMemTempAlloc)
