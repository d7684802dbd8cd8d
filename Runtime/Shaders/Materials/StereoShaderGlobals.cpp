/*
 * Keeps one fixed table of stereo shader globals and fills in their property ids from a runtime
 * initializer with order 1. Size lookups compare against those ids, so they find nothing until
 * that initializer has run.
 */
#include "Runtime/Shaders/Materials/StereoShaderGlobals.h"

#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

namespace
{
StereoShaderGlobal s_StereoShaderGlobals[kStereoShaderGlobalCount] = {
    {"FenraStereoGlobals", 1088, -1},
    {"FenraStereoGlobals_LeftRight", 1088, -1},
    {"FenraStereoEyeIndex", 16, -1},
    {"FenraEyeIndex_Left", 16, -1},
    {"FenraEyeIndex_Right", 16, -1},
    {"FenraStereoEyeIndices", 32, -1},
    {"FenraStereoEyeIndices_LeftRight", 32, -1},
    {"FenraDrawCallInfo", 16, -1},
};

void RegisterStereoShaderGlobals(void*)
{
    for (StereoShaderGlobal& global : s_StereoShaderGlobals)
        global.propertyID = FastPropertyName::GetID(global.name);
}

// After the property-name registry (order 0); the registry keeps the ids for the process.
const RegisterRuntimeInitializeAndCleanup s_StereoShaderGlobalsInitializer(&RegisterStereoShaderGlobals, nullptr, 1);
}

const StereoShaderGlobal* GetStereoShaderGlobals()
{
    return s_StereoShaderGlobals;
}

uint32_t FindStereoShaderGlobalSize(int propertyID)
{
    for (const StereoShaderGlobal& global : s_StereoShaderGlobals)
    {
        // Unregistered entries all hold -1, so without the second test a lookup of -1 would match
        // the first entry and answer 1088.
        if (global.propertyID == propertyID && propertyID != -1)
            return global.byteSize;
    }
    return 0;
}
