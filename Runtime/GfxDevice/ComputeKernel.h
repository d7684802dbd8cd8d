#pragma once

// One kernel of a compute shader as the device sees it: its parameters,
// each starting with its property id, with what is bound to them and where
// the device binds them, and the kernel's loose uniforms. The device's
// resource resolution fills the binding points; the compute shader fills
// the bound resources; the device's resource update reads both.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxBuffer;

// At most this many parameters of each resource kind per kernel.
inline constexpr int kMaxComputeKernelResources = 16;
// A read-write parameter's bind word: set when a texture is bound, clear for a buffer.
inline constexpr uint32_t kComputeBindTexture = 0x80000000u;

struct ComputeTextureParam
{
    int32_t nameID;
    int32_t bindPoint = -1;
    int32_t samplerBindPoint = -1;
    TextureID texture = 0;
    int32_t dimension = 0;
};

// Counter fields: the atomic-counter binding point and the byte offset of
// the buffer's hidden counter there (both -1: the kernel reads no counter).
struct ComputeBufferParam
{
    int32_t nameID;
    int32_t bindPoint = -1;
    int32_t counterBindPoint = -1;
    int32_t counterOffset = -1;
    GfxBuffer* buffer = nullptr;
};

struct ComputeRandomWriteParam
{
    int32_t nameID;
    int32_t bindPoint = -1;
    int32_t counterBindPoint = -1;
    int32_t counterOffset = -1;
    uint32_t bindWord = 0;
    GfxBuffer* buffer = nullptr;
    TextureID texture = 0;
    int32_t dimension = 0;
};

// A value parameter: inside a constant buffer at its offset, or a loose uniform at its location.
struct ComputeUniformParam
{
    int32_t nameID;
    int32_t offset = 0;
    // 0 or less: not an array.
    int32_t arraySize = 0;
    int32_t rowCount = 1;
    int32_t columnCount = 1;
    // A GpuProgramValueType: float, int or unsigned int.
    int32_t type = 0;
};

// A constant buffer the kernel binds; the device binds the kernel's i-th one
// at uniform-buffer binding point i.
struct ComputeKernelConstantBuffer
{
    int32_t nameID;
    uint32_t byteSize = 0;
};

// A constant buffer of a compute shader with its value parameters.
struct ComputeConstantBuffer
{
    int32_t nameID;
    uint32_t byteSize;
    dynamic_array<ComputeUniformParam> params{kMemShader};
};

struct ComputeKernelDescription
{
    dynamic_array<ComputeTextureParam> textures{kMemShader};
    dynamic_array<ComputeBufferParam> buffers{kMemShader};
    dynamic_array<ComputeRandomWriteParam> randomWrites{kMemShader};
    dynamic_array<ComputeKernelConstantBuffer> constantBuffers{kMemShader};
    dynamic_array<ComputeUniformParam> uniforms{kMemShader};
    int32_t threadGroupSize[3] = {1, 1, 1};
};
