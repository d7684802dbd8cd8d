#pragma once

// Base of the back-end devices that may run on a render thread: their GPU
// programs are bound on the device's own thread, never from the main thread.

#include "Runtime/GfxDevice/GfxDevice.h"

class GpuProgramParamTable;

class GfxThreadableDevice : public GfxDevice
{
public:
    using GfxDevice::GfxDevice;

    // Logs an error: programs reach a threadable device through SetShadersThreadable.
    void SetShadersMainThread(const GpuProgramStageRecord (&stages)[kShaderStageCount],
                              const ShaderPropertySheet* localSheet, const ShaderPropertySheet* contextSheet) override;

    // Once after creation (false) and once when a render thread starts (true).
    virtual void OnDeviceCreated(bool /*onRenderThread*/) {}
    // Binds the programs of a pass, prepared on the main thread, on the thread that owns the device.
    virtual void SetShadersThreadable(GpuProgram* const (&/*programs*/)[kShaderStageCount],
                                      const GpuProgramParamTable* const (&/*parameters*/)[kShaderStageCount],
                                      const uint8_t* const (&/*constantData*/)[kShaderStageCount]) {}
    // The same with the values read from the sheets; by default through the
    // values buffers SetShadersThreadable takes.
    virtual void SetShadersFromSheets(GpuProgram* const (&programs)[kShaderStageCount],
                                      const GpuProgramParamTable* const (&parameters)[kShaderStageCount],
                                      const ShaderPropertySheet* localSheet, const ShaderPropertySheet* contextSheet);
};
