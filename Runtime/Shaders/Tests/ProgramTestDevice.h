#pragma once

// A fake device for variant selection: it reports the renderer it is given
// and makes a program for every variant, which the device refuses when its
// code is "fail". Each program it makes reports the property "_MadeOnDevice".

#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

class ProgramTestDevice : public RendererFakeDevice
{
public:
    explicit ProgramTestDevice(GfxDeviceRenderer renderer = kGfxRendererOpenGLES3x) : RendererFakeDevice(renderer) {}

    GpuProgram* CreateGpuProgram(int, const uint8_t* data, size_t size, GpuProgramCreateInfo& info) override
    {
        ++programsMade;
        if (info.usedProperties != nullptr)
            info.usedProperties->insert(FastPropertyName::GetID("_MadeOnDevice"));
        info.vertexInputMask = 7;
        const bool fails = size == 4 && std::memcmp(data, "fail", 4) == 0;
        return FENRA_NEW(Program, kMemGfxDevice)(fails);
    }
    void UpdateConstantBuffer(uint64_t key, const void*, int) override
    {
        constantBuffers.push_back({int(uint32_t(key)), int(key >> 32)});
    }
    void DestroyGpuProgram(GpuProgram* program) override
    {
        if (program != nullptr)
            ++programsDestroyed;
        FakeGfxDevice::DestroyGpuProgram(program);
    }

    // {name id, size} of each UpdateConstantBuffer.
    std::vector<std::pair<int, int>> constantBuffers;
    int programsMade = 0;
    int programsDestroyed = 0;

private:
    class Program : public GpuProgram
    {
    public:
        explicit Program(bool fails) { m_NotSupported = fails ? 1 : 0; }
    };
};
