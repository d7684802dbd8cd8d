#pragma once

// The OpenGL ES device's GPU buffer: one pooled data buffer (two with a
// counter), swapped for a fresh one whenever it must be rewritten while the
// GPU may still read it.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"

// What compute buffers keep for barriers, counters and random-write bindings.
// Barrier stamps are values of the device's barrier counter; 0 is never.
struct ComputeBufferStateGLES
{
    // The last GPU write.
    uint64_t lastGPUWrite = 0;
    // Atomic-counter binding point and byte offset of the last bind with a counter (-1 none).
    int32_t counterBinding = -1;
    int32_t counterOffset = -1;
    // The slot of the device's shared counter buffer holding the counter (-1 none).
    int32_t counterSlot = -1;
    // The last GPU use of the counter.
    uint64_t counterUse = 0;
    // A buffer texture made to read or write the buffer as a texture (0 = none),
    // and the GL buffer it was last pointed at.
    TextureID bufferTexture = 0;
    uint32_t bufferTextureSource = 0;
};

class BufferGLES : public GfxBuffer
{
public:
    // Compute buffers on devices without compute get no storage.
    BufferGLES(const GfxBufferDesc& desc, const void* initialData);
    ~BufferGLES() override;

    // The pool usage a descriptor's target flags and usage mode give.
    static int UsageFromDesc(const GfxBufferDesc& desc);

    // Makes sure the slot holds a buffer of at least the size that the GPU is not reading.
    void EnsureDataBuffer(DataBufferGLES*& slot, size_t size, int usage);
    void EnsureDataBuffer(size_t size) { EnsureDataBuffer(m_DataBuffer, size, m_Usage); }

    void Update(const void* data);
    void* BeginWrite(size_t offset, size_t size);
    void EndWrite(size_t bytesWritten);

    DataBufferGLES* GetDataBuffer() const { return m_DataBuffer; }
    DataBufferGLES* GetCounterBuffer() const { return m_CounterBuffer; }
    uint32_t GetGLName() const { return m_DataBuffer ? m_DataBuffer->GetName() : 0; }
    int GetUsage() const { return m_Usage; }
    ComputeBufferStateGLES* GetComputeState() const { return m_ComputeState; }

private:
    // A compute target on a device without compute shaders is plain vertex
    // storage (the skinned and skin streams of GPU skinning ask for one).
    bool IsCompute() const { return IsComputeTarget(GetDesc().target); }
    static bool IsComputeTarget(uint32_t target);

    DataBufferGLES* m_DataBuffer = nullptr;
    DataBufferGLES* m_CounterBuffer = nullptr;
    int m_Usage;
    ComputeBufferStateGLES* m_ComputeState = nullptr;
    // The CPU copy when buffers cannot be mapped.
    dynamic_array<uint8_t> m_Staging{kMemGfxDevice};
    bool m_Mapped = false;
    size_t m_WriteOffset = 0;
};
