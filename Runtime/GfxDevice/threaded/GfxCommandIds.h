#pragma once

// Ids of the device command stream: 32-bit values from 10001 to 10200, each
// followed by its command's payload (GfxCommands.h). The device calls' ids
// come from their list (GfxDeviceCalls.def); the others are here.

#include <cstdint>

enum GfxCommandId : uint32_t
{
#define FENRA_GFX_CALL(Command, Id, ...) kGfxCmd_##Command = Id,
#include "Runtime/GfxDevice/GfxDeviceCalls.def"
#undef FENRA_GFX_CALL
    // The commands that are no device call of their own (GfxCommands.h).
    kGfxCmd_DynamicBatchMesh = 10049,
    kGfxCmd_PresentFrame = 10093,
    kGfxCmd_Quit = 10117,
    kGfxCmd_DynVBOReleaseChunk = 10125,
    kGfxCmd_DynVBODrawChunk = 10126,
    kGfxCmd_DisplayListCall = 10128,
    kGfxCmd_DisplayListEnd = 10129,
};
