// The OpenGL ES device's compute programs, their uniforms and buffer
// bindings, dispatch, buffer readback and the random-write targets of draws.

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Materials/ComputeKernel.h"
#include "Runtime/Utilities/StringFormat.h"

// A linked compute program.
struct ComputeProgram
{
    uint32_t program;
};

namespace
{
bool HasCompute()
{
    return (GetGraphicsCaps().shaderCaps & kGfxCapsCompute) != 0;
}
} // namespace

ComputeProgram* GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, size_t size)
{
    if (!HasCompute() || code == nullptr)
        return nullptr;
    const std::string source(reinterpret_cast<const char*>(code), size);
    uint32_t shader = m_Api.CompileShader(kGLESStageCompute, source.c_str());
    if (!m_Api.CheckShader(shader))
    {
        m_Api.DeleteShader(shader);
        return nullptr;
    }
    uint32_t program = m_Api.CreateProgramFromShader(shader);
    if (program == 0 || !m_Api.CheckProgram(program))
    {
        ErrorString("ERROR: Unable to link compute shader!");
        m_Api.DeleteProgram(program);
        return nullptr;
    }
    ComputeProgram* record = FENRA_NEW(ComputeProgram, kMemGfxDevice)();
    record->program = program;
    return record;
}

void GfxDeviceGLES::DestroyComputeProgram(ComputeProgram* program)
{
    if (program == nullptr)
        return;
    m_Api.DeleteProgram(program->program);
    FENRA_DELETE(program, kMemGfxDevice);
}

void GfxDeviceGLES::SetComputeUniform(ComputeProgram* program, const ComputeUniformParam& param, size_t size,
                                      const void* data)
{
    if (program == nullptr)
        return;
    const int arraySize = param.arraySize > 0 ? param.arraySize : 1;
    const int expected = param.columnCount * param.rowCount * arraySize;
    const int supplied = int(size / 4);
    if (supplied > expected)
        WarningString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. The excess data is being discarded.",
                                   supplied, expected));
    else if (supplied < expected)
    {
        ErrorString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. Could not set uniform.",
                                 supplied, expected));
        return;
    }
    const auto& gl = m_Api.gl;
    const GLuint name = program->program;
    const GLint location = param.offset;
    const float* floats = static_cast<const float*>(data);
    if (param.rowCount > 1)
    {
        switch (param.columnCount * 10 + param.rowCount)
        {
            case 22: gl.glProgramUniformMatrix2fv(name, location, arraySize, GL_FALSE, floats); return;
            case 33: gl.glProgramUniformMatrix3fv(name, location, arraySize, GL_FALSE, floats); return;
            case 44: gl.glProgramUniformMatrix4fv(name, location, arraySize, GL_FALSE, floats); return;
            default: break;
        }
    }
    switch (param.columnCount * param.rowCount)
    {
        case 1: gl.glProgramUniform1fv(name, location, arraySize, floats); break;
        case 2: gl.glProgramUniform2fv(name, location, arraySize, floats); break;
        case 3: gl.glProgramUniform3fv(name, location, arraySize, floats); break;
        case 4: gl.glProgramUniform4fv(name, location, arraySize, floats); break;
        default: break;
    }
}

void GfxDeviceGLES::UpdateComputeResources(const ComputeKernelDescription& kernel)
{
    auto bindStorage = [&](GfxBuffer* buffer, int bindPoint, bool written) {
        BufferGLES* gles = static_cast<BufferGLES*>(buffer);
        if (gles == nullptr || gles->GetComputeState() == nullptr || bindPoint < 0)
            return;
        ComputeBufferStateGLES& state = *gles->GetComputeState();
        IssueBarrierIfNeeded(kBarrierShaderStorage, state.lastGPUWrite);
        m_Api.BindStorageBuffer(bindPoint, gles->GetGLName());
        if (written)
            state.lastGPUWrite = m_DeviceState.barrierCounter + 1;
    };
    for (const ComputeBufferParam& param : kernel.buffers)
        bindStorage(param.buffer, param.bindPoint, false);
    for (const ComputeRandomWriteParam& param : kernel.randomWrites)
    {
        if ((param.bindWord & kComputeBindTexture) == 0)
            bindStorage(param.buffer, param.bindPoint, true);
    }
}

void GfxDeviceGLES::DispatchComputeProgram(ComputeProgram* program, int x, int y, int z)
{
    if (program == nullptr)
        return;
    SetCurrentProgram(program->program, false, 0, 0);
    m_DeviceState.neededBarriers = kDispatchBarriersGLES;
    IssuePendingBarriers();
    m_Api.DispatchCompute(x, y, z);
    // Later reads of what the kernel wrote wait for it.
    m_DeviceState.pendingBarriers |= kBarrierBitsGLES[kBarrierShaderStorage] | kBarrierBitsGLES[kBarrierBufferUpdate];
}

void GfxDeviceGLES::GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t offset, size_t size)
{
    BufferGLES* gles = static_cast<BufferGLES*>(buffer);
    if (gles == nullptr || destination == nullptr || gles->GetGLName() == 0)
        return;
    if (const ComputeBufferStateGLES* state = gles->GetComputeState())
        IssueBarrierIfNeeded(kBarrierBufferUpdate, state->lastGPUWrite);
    const void* mapped = m_Api.MapBuffer(gles->GetGLName(), kGLESBindCopyRead, offset, size, GL_MAP_READ_BIT);
    if (mapped == nullptr)
        return;
    std::memcpy(destination, mapped, size);
    m_Api.UnmapBuffer(gles->GetGLName(), kGLESBindCopyRead);
}

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (index < 0 || index >= kMaxRandomWriteTargets)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_HighestRandomWriteTarget = std::max(m_HighestRandomWriteTarget, index);
    m_RandomWriteTextures[index] = texture;
    m_RandomWriteBuffers[index] = nullptr;
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, GfxBuffer* buffer)
{
    if (index < 0 || index >= kMaxRandomWriteTargets)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_HighestRandomWriteTarget = std::max(m_HighestRandomWriteTarget, index);
    m_RandomWriteBuffers[index] = buffer;
    m_RandomWriteTextures[index] = 0;
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    for (int i = 0; i <= m_HighestRandomWriteTarget; ++i)
    {
        m_RandomWriteTextures[i] = 0;
        m_RandomWriteBuffers[i] = nullptr;
    }
    m_HighestRandomWriteTarget = -1;
}
