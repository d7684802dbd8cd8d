#include "Runtime/GfxDevice/GfxThreadableDevice.h"

#include "Runtime/Core/Logging/LogAssert.h"

void GfxThreadableDevice::SetShadersMainThread(const GpuProgramStageRecord (&)[kShaderStageCount],
                                               const ShaderPropertySheet*, const ShaderPropertySheet*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}
