#pragma once

// The device commands of compute buffers, random-write targets, compute
// programs, their constant buffers and dispatches, the stereo back buffer,
// the asynchronous upload steps and pooled objects. Programs travel as the
// client's ClientComputeProgram records, constant buffers as its
// ClientComputeConstantBuffer records, buffers as ThreadedBuffer proxies.
// Included by GfxCommands.h.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/threaded/GfxCommandItems.h"
#include "Runtime/GfxDevice/ComputeKernel.h"

class GfxDeviceWorker;
class ThreadedBuffer;
struct ClientComputeProgram;
struct ClientComputeConstantBuffer;

// At most this many compute constant buffers in one create, destroy or update.
inline constexpr uint32_t kMaxComputeConstantBuffersPerCall = 16;

struct GfxCmdUpdateComputeBuffer
{
    static constexpr GfxCommandId kId = kGfxCmd_UpdateComputeBuffer;
    ThreadedBuffer* buffer;
    uint64_t size;
    uint64_t offset;
    const void* data;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(buffer);
        items(size);
        items(offset);
        if (size != 0 && size <= UINT32_MAX)
            items.Block(data, static_cast<uint32_t>(size), false);
        else
            data = nullptr;
    }
    void Run(GfxDeviceWorker& worker);
};

// Synchronous: the worker writes the destination, then signals done.
struct GfxCmdGetComputeBufferData
{
    static constexpr GfxCommandId kId = kGfxCmd_GetComputeBufferData;
    ThreadedBuffer* buffer;
    uint64_t size;
    uint64_t offset;
    void* destination;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(buffer);
        items(size);
        items(offset);
        items(destination);
    }
    void Run(GfxDeviceWorker& worker);
};

// The code as a data block, never by reference.
struct GfxCmdCreateComputeProgram
{
    static constexpr GfxCommandId kId = kGfxCmd_CreateComputeProgram;
    ClientComputeProgram* record;
    uint64_t size;
    const void* code;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
        items(size);
        if (size != 0 && size <= UINT32_MAX)
            items.Block(code, static_cast<uint32_t>(size), false);
        else
            code = nullptr;
    }
    void Run(GfxDeviceWorker& worker);
};

// The worker destroys the device program and frees the record.
struct GfxCmdDestroyComputeProgram
{
    static constexpr GfxCommandId kId = kGfxCmd_DestroyComputeProgram;
    ClientComputeProgram* record;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
    }
    void Run(GfxDeviceWorker& worker);
};

// Synchronous: the kernel and the constant-buffer list are the caller's, filled before the signal.
struct GfxCmdResolveComputeProgramResources
{
    static constexpr GfxCommandId kId = kGfxCmd_ResolveComputeProgramResources;
    struct Record
    {
        ClientComputeProgram* record;
        // Carries nothing: the device takes three arguments.
        uint64_t unused;
        ComputeKernelDescription* kernel;
        dynamic_array<ComputeConstantBuffer>* constantBuffers;
        uint8_t resolved;
    } record;
    static_assert(sizeof(Record) == 40);
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
    }
    void Run(GfxDeviceWorker& worker);
};

// A count and that many records. A count above the limit is refused by both
// sides; its records are still read. Destruction allows null records and frees the others.
#define FENRA_GFX_CONSTANT_BUFFERS_COMMAND(Name)            \
    struct GfxCmd##Name                                     \
    {                                                       \
        static constexpr GfxCommandId kId = kGfxCmd_##Name; \
        uint32_t count;                                     \
        ClientComputeConstantBuffer* const* records;        \
        template<typename Items>                            \
        void Transfer(Items& items)                         \
        {                                                   \
            items(count);                                   \
            items.Array(records, count);                    \
        }                                                   \
        void Run(GfxDeviceWorker& worker);                  \
    };

FENRA_GFX_CONSTANT_BUFFERS_COMMAND(CreateComputeConstantBuffers)
FENRA_GFX_CONSTANT_BUFFERS_COMMAND(DestroyComputeConstantBuffers)
#undef FENRA_GFX_CONSTANT_BUFFERS_COMMAND

// Per buffer its record, offset, size and binding point; then the data block.
struct GfxCmdUpdateComputeConstantBuffers
{
    static constexpr GfxCommandId kId = kGfxCmd_UpdateComputeConstantBuffers;
    uint32_t count;
    uint32_t dirtyMask;
    ClientComputeConstantBuffer* records[kMaxComputeConstantBuffersPerCall];
    uint32_t offsets[kMaxComputeConstantBuffersPerCall];
    uint32_t sizes[kMaxComputeConstantBuffersPerCall];
    int32_t bindPoints[kMaxComputeConstantBuffersPerCall];
    uint64_t dataSize;
    const void* data;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(count);
        items(dirtyMask);
        for (uint32_t i = 0; i < count; ++i)
        {
            // Entries past the limit are read and dropped.
            uint32_t slot = i < kMaxComputeConstantBuffersPerCall ? i : kMaxComputeConstantBuffersPerCall - 1;
            items(records[slot]);
            items(offsets[slot]);
            items(sizes[slot]);
            items(bindPoints[slot]);
        }
        items(dataSize);
        if (dataSize != 0 && dataSize <= UINT32_MAX)
            items.Block(data, static_cast<uint32_t>(dataSize), false);
        else
            data = nullptr;
    }
    void Run(GfxDeviceWorker& worker);
};

// The uniform's bytes travel as a data block.
struct GfxCmdSetComputeUniform
{
    static constexpr GfxCommandId kId = kGfxCmd_SetComputeUniform;
    ComputeProgram* program;
    ComputeUniformParam param;
    uint64_t size;
    const void* data;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(program);
        items(param);
        items(size);
        if (size != 0 && size <= UINT32_MAX)
            items.Block(data, static_cast<uint32_t>(size), false);
        else
            data = nullptr;
    }
    void Run(GfxDeviceWorker& worker);
};

// The device's operation takes no program: the record travels as null.
struct GfxCmdBeginComputeDispatch
{
    static constexpr GfxCommandId kId = kGfxCmd_BeginComputeDispatch;
    ClientComputeProgram* record = nullptr;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
    }
    void RunOn(GfxDevice& device) const { device.BeginComputeDispatch(); }
    void Run(GfxDeviceWorker& worker);
};

// A kernel's bindings in four counted sections: textures (bind point,
// sampler bind point, texture, dimension), the thread-group size, buffers
// (bind point, counter bind point, counter offset, proxy) and random-write
// targets (bind point, counter bind point, counter offset, bind word,
// texture, dimension, proxy). The proxies sit unaligned inside their entries.
struct GfxCmdUpdateComputeResources
{
    static constexpr GfxCommandId kId = kGfxCmd_UpdateComputeResources;
    static constexpr uint32_t kTextureEntry = 4 * 4;
    static constexpr uint32_t kBufferEntry = 3 * 4 + 8;
    static constexpr uint32_t kRandomWriteEntry = 6 * 4 + 8;
    uint32_t textureCount;
    const uint8_t* textures;
    uint32_t groupSizeCount;
    const int32_t* groupSize;
    uint32_t bufferCount;
    const uint8_t* buffers;
    uint32_t randomWriteCount;
    const uint8_t* randomWrites;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(textureCount);
        items.Array(textures, textureCount * kTextureEntry);
        items(groupSizeCount);
        items.Array(groupSize, groupSizeCount);
        items(bufferCount);
        items.Array(buffers, bufferCount * kBufferEntry);
        items(randomWriteCount);
        items.Array(randomWrites, randomWriteCount * kRandomWriteEntry);
    }
    void Run(GfxDeviceWorker& worker);
};

struct GfxCmdDispatchComputeProgram
{
    static constexpr GfxCommandId kId = kGfxCmd_DispatchComputeProgram;
    ClientComputeProgram* record;
    int32_t x;
    int32_t y;
    int32_t z;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
        items(x);
        items(y);
        items(z);
    }
    void Run(GfxDeviceWorker& worker);
};

// The argument buffer goes as its proxy.
struct GfxCmdDispatchComputeProgramIndirect
{
    static constexpr GfxCommandId kId = kGfxCmd_DispatchComputeProgramIndirect;
    ClientComputeProgram* record;
    ThreadedBuffer* arguments;
    uint32_t offset;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
        items(arguments);
        items(offset);
    }
    void Run(GfxDeviceWorker& worker);
};

// The main thread does not wait: the worker steps the upload until the request is done.
struct GfxCmdAsyncUploadWait
{
    static constexpr GfxCommandId kId = kGfxCmd_AsyncUploadWait;
    int32_t texture;
    struct Record
    {
        const AsyncUploadRequest* request;
        uint64_t ticket;
    } record;
    int32_t bufferSizeMB;
    GfxCmdAsyncUploadWait() = default;
    GfxCmdAsyncUploadWait(int32_t texture, const AsyncUploadRequest* request, uint32_t ticket, int bufferSizeMB)
        : texture(texture), record{request, ticket}, bufferSizeMB(bufferSizeMB)
    {
    }
    template<typename Items>
    void Transfer(Items& items)
    {
        items(texture);
        items(record);
        items(bufferSizeMB);
    }
    void RunOn(GfxDevice& device) const
    {
        device.AsyncUploadWait(texture, record.request, uint32_t(record.ticket), bufferSizeMB);
    }
    void Run(GfxDeviceWorker& worker);
};

// The client added a reference; the worker drops it after the call.
#define FENRA_GFX_POOLED_COMMAND(Name)                      \
    struct GfxCmd##Name                                     \
    {                                                       \
        static constexpr GfxCommandId kId = kGfxCmd_##Name; \
        GfxSharedRecord* object;                            \
        int64_t value;                                      \
        template<typename Items>                            \
        void Transfer(Items& items)                         \
        {                                                   \
            items(object);                                  \
            items(value);                                   \
        }                                                   \
        void Run(GfxDeviceWorker& worker);                  \
    };

FENRA_GFX_POOLED_COMMAND(PooledObjectOperationA)
FENRA_GFX_POOLED_COMMAND(PooledObjectOperationB)
#undef FENRA_GFX_POOLED_COMMAND
