/*
 * Turns shader property sheets into the constant bytes that SetShadersThreadable takes, so that
 * call needs no sheets. One temporary buffer holds the stages' values back to back, and each stage
 * with a parameter table gets a pointer into it.
 */
#include "Runtime/GfxDevice/GfxThreadableDevice.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"

namespace
{
constexpr size_t kStackValueBytes = 1024;
}

void GfxThreadableDevice::SetShadersMainThread(const GpuProgramStageRecord (&)[kShaderStageCount],
                                               const ShaderPropertySheet*, const ShaderPropertySheet*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

void GfxThreadableDevice::SetShadersFromSheets(GpuProgram* const (&programs)[kShaderStageCount],
                                               const GpuProgramParamTable* const (&parameters)[kShaderStageCount],
                                               const ShaderPropertySheet* localSheet,
                                               const ShaderPropertySheet* contextSheet)
{
    // Most passes' values fit on the stack; larger ones grow onto the heap.
    alignas(16) uint8_t stackValues[kStackValueBytes];
    dynamic_array<uint8_t> values(kMemTempAlloc);
    values.assign_external(stackValues, sizeof(stackValues));
    values.clear();
    size_t offsets[kShaderStageCount];
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        // Kept as an offset because a later stage may grow the buffer and move it. If it holds 64
        // bytes after the first stage, the second stage's offset is 64.
        offsets[stage] = values.size();
        if (parameters[stage] != nullptr)
            WriteValueBuffer(*parameters[stage], localSheet, contextSheet, nullptr, values, 0, nullptr);
    }
    const uint8_t* data[kShaderStageCount];
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        data[stage] = parameters[stage] != nullptr ? values.data() + offsets[stage] : nullptr;
    // The pointers die with this stack frame, so an override that defers binding must copy the
    // bytes.
    SetShadersThreadable(programs, parameters, data);
}
