#pragma once

// The device commands: one declaration each. A command's Transfer lists its
// payload items in stream order (fixed items first, data blocks last) for the
// writer and the reader alike; Run performs it on the worker's device.
// The device calls' ids, flags and decoding come from their list
// (GfxDeviceCalls.def), and so do the commands of the lines whose payload is
// not Hand; FENRA_GFX_COMMANDS lists the other commands with their flags.

#include <type_traits>

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/GfxDevice/GfxDeviceCalls.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/threaded/GfxCommandItems.h"
#include "Runtime/GfxDevice/threaded/GfxComputeCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/GfxGeometryCommands.h"
#include "Runtime/GfxDevice/threaded/GfxReadbackCommands.h"
#include "Runtime/GfxDevice/threaded/GfxSurfaceCommands.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedProxies.h"

// What the sides do around a command.
enum GfxCommandFlags : uint32_t
{
    // The client publishes right after writing it.
    kGfxCmdPublish = 1,
    // The worker releases its read position after running it.
    kGfxCmdRelease = 2,
    // The worker's loop ends after it.
    kGfxCmdStop = 4,
    // It carries a data block, ended after it ran.
    kGfxCmdDataBlock = 8,
    // A display list cannot hold it: recording it fails the list.
    kGfxCmdNotInDisplayList = 16,
};

// A recorded call's argument as its payload holds it: by value, a boolean as
// one 32-bit item.
template<typename Parameter>
using GfxPayloadItem = std::conditional_t<std::is_same_v<std::remove_cvref_t<Parameter>, bool>, uint32_t,
                                          std::remove_cvref_t<Parameter>>;

// A payload item into or out of the stream: one item, a name by its own
// rule, an array of count elements.
template<typename Items, typename Value>
void TransferGfxPayloadItem(Items& items, Value& value)
{
    items(value);
}
template<typename Items, typename Length>
void TransferGfxPayloadItem(Items& items, GfxText<Length>& name)
{
    name.Transfer(items);
}
template<typename Items, typename Element, typename Count>
void TransferGfxPayloadItem(Items& items, const Element*& array, Count count)
{
    items.Array(array, count > 0 ? static_cast<uint32_t>(count) : 0u);
}

#define FENRA_GFX_PAYLOAD_FIELD(Type, name, ...) GfxPayloadItem<Type> name;
#define FENRA_GFX_PAYLOAD_ITEM(Type, name, ...) TransferGfxPayloadItem(items, name __VA_OPT__(, ) __VA_ARGS__);
// The command of a recorded call: its arguments as items (or as one record),
// the call on a device (the worker's, or the real one when the client does not record).
#define FENRA_GFX_PAYLOAD_Items(Command, Call, ...)                                \
    struct GfxCmd##Command                                                         \
    {                                                                              \
        static constexpr GfxCommandId kId = kGfxCmd_##Command;                     \
        FENRA_GFX_EACH(FENRA_GFX_PAYLOAD_FIELD, FENRA_GFX_NOTHING, __VA_ARGS__)    \
        template<typename Items>                                                   \
        void Transfer([[maybe_unused]] Items& items)                               \
        {                                                                          \
            FENRA_GFX_EACH(FENRA_GFX_PAYLOAD_ITEM, FENRA_GFX_NOTHING, __VA_ARGS__) \
        }                                                                          \
        void RunOn(GfxDevice& device) const                                        \
        {                                                                          \
            device.Call(FENRA_GFX_REAL_ARGUMENTS(__VA_ARGS__));                    \
        }                                                                          \
        void Run(GfxDeviceWorker& worker) { RunOn(worker.GetDevice()); }           \
    };
#define FENRA_GFX_PAYLOAD_Record(Command, Call, ...)                                   \
    struct GfxCmd##Command                                                             \
    {                                                                                  \
        static constexpr GfxCommandId kId = kGfxCmd_##Command;                         \
        struct Record                                                                  \
        {                                                                              \
            FENRA_GFX_EACH(FENRA_GFX_PAYLOAD_FIELD, FENRA_GFX_NOTHING, __VA_ARGS__)    \
        } record;                                                                      \
        template<typename Items>                                                       \
        void Transfer(Items& items)                                                    \
        {                                                                              \
            items(record);                                                             \
        }                                                                              \
        void RunOn(GfxDevice& device) const                                            \
        {                                                                              \
            const auto& [FENRA_GFX_ARGUMENTS(__VA_ARGS__)] = record;                   \
            device.Call(FENRA_GFX_REAL_ARGUMENTS(__VA_ARGS__));                        \
        }                                                                              \
        void Run(GfxDeviceWorker& worker) { RunOn(worker.GetDevice()); }               \
    };
#define FENRA_GFX_PAYLOAD_Hand(Command, Call, ...)
#define FENRA_GFX_CALL(Command, Id, Flags, Payload, Device, Client, Recording, Return, Call, ...) \
    FENRA_GFX_PAYLOAD_##Payload(Command, Call, __VA_ARGS__)
#include "Runtime/GfxDevice/GfxDeviceCalls.def"
#undef FENRA_GFX_CALL
#undef FENRA_GFX_PAYLOAD_Hand
#undef FENRA_GFX_PAYLOAD_Record
#undef FENRA_GFX_PAYLOAD_Items
#undef FENRA_GFX_PAYLOAD_FIELD
#undef FENRA_GFX_PAYLOAD_ITEM

// State-object creation fills the client record; selection passes its device state.
#define FENRA_GFX_STATE_COMMANDS(Kind)                                                 \
    struct GfxCmdCreate##Kind##State                                                   \
    {                                                                                  \
        static constexpr GfxCommandId kId = kGfxCmd_Create##Kind##State;               \
        Client##Kind##State* record;                                                   \
        template<typename Items>                                                       \
        void Transfer(Items& items)                                                    \
        {                                                                              \
            items(record);                                                             \
        }                                                                              \
        void Run(GfxDeviceWorker& worker)                                              \
        {                                                                              \
            if (record != nullptr)                                                     \
                record->deviceState = worker.GetDevice().Create##Kind##State(record->desc); \
        }                                                                              \
    };

FENRA_GFX_STATE_COMMANDS(Blend)
FENRA_GFX_STATE_COMMANDS(Depth)
FENRA_GFX_STATE_COMMANDS(Stencil)
FENRA_GFX_STATE_COMMANDS(Raster)
#undef FENRA_GFX_STATE_COMMANDS

// The colour travels by value, in the record.
struct GfxCmdClear
{
    static constexpr GfxCommandId kId = kGfxCmd_Clear;
    struct Record
    {
        uint32_t flags;
        float color[4];
        float depth;
        uint32_t stencil;
    } record;
    GfxCmdClear() = default;
    GfxCmdClear(uint32_t flags, const float* color, float depth, uint32_t stencil)
        : record{flags, {color[0], color[1], color[2], color[3]}, depth, stencil}
    {
    }
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
    }
    void RunOn(GfxDevice& device) const { device.Clear(record.flags, record.color, record.depth, record.stencil); }
    void Run(GfxDeviceWorker& worker) { RunOn(worker.GetDevice()); }
};

struct GfxCmdLinkStereoConstantBuffers
{
    static constexpr GfxCommandId kId = kGfxCmd_LinkStereoConstantBuffers;
    struct Record
    {
        int32_t first;
        int32_t second;
        int32_t third;
        // The device takes no pointer: always null.
        const void* pointer;
    } record;
    GfxCmdLinkStereoConstantBuffers() = default;
    GfxCmdLinkStereoConstantBuffers(int first, int second, int third) : record{first, second, third, nullptr} {}
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
    }
    void RunOn(GfxDevice& device) const { device.SetStereoTarget(record.first, record.second, record.third); }
    void Run(GfxDeviceWorker& worker) { RunOn(worker.GetDevice()); }
};

struct GfxCmdApplyStereoParams
{
    static constexpr GfxCommandId kId = kGfxCmd_ApplyStereoParams;
    struct Record
    {
        StereoEyeScissors eyeScissors;
    } record;
    GfxCmdApplyStereoParams() = default;
    explicit GfxCmdApplyStereoParams(const StereoEyeScissors& eyeScissors) : record{{eyeScissors[0], eyeScissors[1]}} {}
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
    }
    void RunOn(GfxDevice& device) const { device.ApplyStereoParams(record.eyeScissors); }
    void Run(GfxDeviceWorker& worker) { RunOn(worker.GetDevice()); }
};

// A flattened copy of the sheet, read in place.
struct GfxCmdApplyShaderPrograms
{
    static constexpr GfxCommandId kId = kGfxCmd_ApplyShaderPrograms;
    uint64_t size;
    const uint8_t* flat;
    // Read by the client only: the sheet is flattened straight into the stream.
    const ShaderPropertySheet* sheet;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(size);
        items.Filled(flat, static_cast<uint32_t>(size), [&](uint8_t* target) { Flatten(*sheet, target); });
    }
    static void Flatten(const ShaderPropertySheet& sheet, uint8_t* target);
    void Run(GfxDeviceWorker& worker);
};

// The sheet itself, with a reference the worker drops after use.
struct GfxCmdApplyShaderProgramsForward
{
    static constexpr GfxCommandId kId = kGfxCmd_ApplyShaderProgramsForward;
    const ShaderPropertySheet* sheet;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(sheet);
    }
    void Run(GfxDeviceWorker& worker);
};

// Then, for each stage with a program, its values buffer, written by the
// client straight into the stream from the two sheets.
struct GfxCmdSetShadersMainThread
{
    static constexpr GfxCommandId kId = kGfxCmd_SetShadersMainThread;
    struct Record
    {
        GpuProgram* programs[kShaderStageCount];
        const GpuProgramParamTable* parameters[kShaderStageCount];
    } record;
    // The values buffer's size: its table's valuesSize, 0 without a table.
    uint32_t dataSizes[kShaderStageCount];
    const uint8_t* data[kShaderStageCount];
    // Read by the client only; the last three while a display list records.
    const ShaderPropertySheet* localSheet;
    const ShaderPropertySheet* contextSheet;
    GpuProgramPatchSet* patches;
    const ThreadedStreamBuffer* stream;
    bool* unpatchable;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
        for (int stage = 0; stage < kShaderStageCount; ++stage)
        {
            data[stage] = nullptr;
            if (record.programs[stage] == nullptr)
                continue;
            items(dataSizes[stage]);
            items.Filled(data[stage], dataSizes[stage], [&](uint8_t* target) { FillValues(stage, target); });
        }
    }
    void FillValues(int stage, uint8_t* target) const;
    void Run(GfxDeviceWorker& worker);
};

struct GfxCmdUpdateConstantBuffer
{
    static constexpr GfxCommandId kId = kGfxCmd_UpdateConstantBuffer;
    uint64_t key;
    uint64_t size;
    const void* data;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(key);
        items(size);
        if (size != 0)
            items.Block(data, static_cast<uint32_t>(size), false);
        else
            data = nullptr;
    }
    void Run(GfxDeviceWorker& worker)
    {
        worker.GetDevice().UpdateConstantBuffer(key, data, static_cast<int>(size));
    }
};

struct GfxCmdSetConstantBuffers
{
    static constexpr GfxCommandId kId = kGfxCmd_SetConstantBuffers;
    uint64_t count;
    const uint64_t* oldKeys;
    const uint64_t* newKeys;
    int32_t instancingArraySize;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(count);
        items.Array(oldKeys, static_cast<uint32_t>(count));
        items.Array(newKeys, static_cast<uint32_t>(count));
        items(instancingArraySize);
    }
    void Run(GfxDeviceWorker& worker);
};

// Blocks the caller filled; the worker frees them once uploaded.
struct GfxCmdSubmitConstantBufferUpdates
{
    static constexpr GfxCommandId kId = kGfxCmd_SubmitConstantBufferUpdates;
    struct Record
    {
        JobFence fence;
        uint64_t count;
    } record;
    void* const* data;
    const uint64_t* keys;
    const uint64_t* sizes;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
        uint32_t count = static_cast<uint32_t>(record.count);
        items.Array(data, count);
        items.Array(keys, count);
        items.Array(sizes, count);
    }
    void Run(GfxDeviceWorker& worker);
};

struct GfxCmdCreateBuffer
{
    static constexpr GfxCommandId kId = kGfxCmd_CreateBuffer;
    ThreadedBuffer* buffer;
    uint32_t hasData;
    uint32_t flags;
    const void* data;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(buffer);
        items(hasData);
        items(flags);
        // Copied whatever the flags say, as texture pixels are: a mesh rewrites
        // or frees the memory it hands over before the render thread reads it.
        if (hasData != 0 && buffer != nullptr)
            items.Block(data, buffer->GetDesc().size, false);
        else
            data = nullptr;
    }
    void Run(GfxDeviceWorker& worker)
    {
        if (buffer != nullptr)
            buffer->deviceBuffer = worker.GetDevice().CreateBuffer(buffer->GetDesc(), data, flags);
    }
};

struct GfxCmdDeleteBuffer
{
    static constexpr GfxCommandId kId = kGfxCmd_DeleteBuffer;
    ThreadedBuffer* buffer;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(buffer);
    }
    void Run(GfxDeviceWorker& worker);
};

struct GfxCmdUpdateBuffer
{
    static constexpr GfxCommandId kId = kGfxCmd_UpdateBuffer;
    struct Record
    {
        ThreadedBuffer* buffer;
        uint32_t flags;
        uint32_t hasData;
    } record;
    const void* data;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
        // Copied whatever the flags say (see GfxCmdCreateBuffer).
        if (record.hasData != 0 && record.buffer != nullptr)
            items.Block(data, record.buffer->GetDesc().size, false);
        else
            data = nullptr;
    }
    void Run(GfxDeviceWorker& worker)
    {
        if (record.buffer != nullptr)
            worker.GetDevice().UpdateBuffer(record.buffer->deviceBuffer, data, record.flags);
    }
};

struct GfxCmdEndBufferWrite
{
    static constexpr GfxCommandId kId = kGfxCmd_EndBufferWrite;
    struct Record
    {
        ThreadedBuffer* buffer;
        uint64_t offset;
        uint64_t size;
    } record;
    const void* data;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
        if (record.size != 0 && record.size <= UINT32_MAX)
            items.Block(data, static_cast<uint32_t>(record.size), false);
        else
            data = nullptr;
    }
    void Run(GfxDeviceWorker& worker);
};

struct GfxCmdDrawBuffers
{
    static constexpr GfxCommandId kId = kGfxCmd_DrawBuffers;
    // 40 bytes.
    struct Header
    {
        ThreadedBuffer* indexBuffer;
        // The draw's topology: its first range's.
        uint32_t topology;
        uint32_t streamCount;
        uint32_t rangeCount;
        // 2 or 4 bytes per index.
        uint32_t indexStride;
        ThreadedVertexDeclaration* declaration;
        uint32_t channelMask;
        uint32_t padding;
    } header;
    static_assert(sizeof(Header) == 40);
    const VertexStreamSource* streams;
    const DrawBuffersRange* ranges;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(header);
        items.Array(streams, header.streamCount);
        items.Array(ranges, header.rangeCount);
    }
    void Run(GfxDeviceWorker& worker);
};

// The indirect draw: arguments from the compute buffer with that id.
struct GfxCmdDrawBuffersIndirect
{
    static constexpr GfxCommandId kId = kGfxCmd_DrawBuffersIndirect;
    struct Header
    {
        ThreadedBuffer* indexBuffer;
        uint32_t streamCount;
        ThreadedVertexDeclaration* declaration;
        uint32_t channelMask;
        uint32_t topology;
        uint32_t argumentsBufferID;
        uint32_t byteOffset;
    } header;
    const VertexStreamSource* streams;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(header);
        items.Array(streams, header.streamCount);
    }
    void Run(GfxDeviceWorker& worker);
};

struct GfxCmdPresentFrame
{
    static constexpr GfxCommandId kId = kGfxCmd_PresentFrame;
    struct Record
    {
        uint32_t signal;
        int32_t eye;
        uint32_t frameNumber;
    } record;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
    }
    void Run(GfxDeviceWorker& worker);
};

// A display list's call: the list, then the values of its patches, kind by
// kind, each kind one item (none without patches).
struct GfxCmdDisplayListCall
{
    static constexpr GfxCommandId kId = kGfxCmd_DisplayListCall;
    ThreadedDisplayList* list;
    const uint8_t* values[kDisplayListPatchKinds];
    // Read by the client only: the sheet the values come from.
    const ShaderPropertySheet* sheet;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(list);
        for (int kind = 0; kind < kDisplayListPatchKinds; ++kind)
        {
            values[kind] = nullptr;
            const uint32_t size = list != nullptr ? list->GetValueBytes(kind) : 0;
            items.Filled(values[kind], size, [&](uint8_t* target) { list->WriteValues(kind, sheet, target); });
        }
    }
    void Run(GfxDeviceWorker& worker);
};
// Commands the worker answers itself.
#define FENRA_GFX_WORKER_COMMAND(Name)                      \
    struct GfxCmd##Name                                     \
    {                                                       \
        static constexpr GfxCommandId kId = kGfxCmd_##Name; \
        template<typename Items>                            \
        void Transfer(Items&)                               \
        {                                                   \
        }                                                   \
        void Run(GfxDeviceWorker& worker);                  \
    };

FENRA_GFX_WORKER_COMMAND(FinishCommands)
FENRA_GFX_WORKER_COMMAND(InsertCPUFence)
FENRA_GFX_WORKER_COMMAND(ReleaseThreadOwnership)
FENRA_GFX_WORKER_COMMAND(AcquireThreadOwnership)
FENRA_GFX_WORKER_COMMAND(CreateGpuProgram)
FENRA_GFX_WORKER_COMMAND(Quit)
FENRA_GFX_WORKER_COMMAND(DisplayListEnd)

#undef FENRA_GFX_WORKER_COMMAND

// The commands that are no device call of their own, X(command type, GfxCommandFlags):
// the worker's end, the display lists', the present of two calls (PresentFrameImpl and
// PresentFrameForward), the batched mesh (a call with default arguments) and the
// dynamic vertex buffer's chunks.
#define FENRA_GFX_COMMANDS(X)                                          \
    X(GfxCmdPresentFrame, kGfxCmdPublish | kGfxCmdRelease)             \
    X(GfxCmdQuit, kGfxCmdPublish | kGfxCmdStop)                        \
    X(GfxCmdDisplayListEnd, kGfxCmdRelease | kGfxCmdStop)              \
    X(GfxCmdDisplayListCall, kGfxCmdPublish | kGfxCmdRelease)          \
    X(GfxCmdDynamicBatchMesh, kGfxCmdPublish | kGfxCmdRelease)         \
    X(GfxCmdDynVBOReleaseChunk, 0)                                     \
    X(GfxCmdDynVBODrawChunk, 0)

template<typename Command>
inline constexpr uint32_t kGfxCommandFlags = 0;
#define FENRA_GFX_COMMAND_FLAGS(Command, flags) \
    template<>                                  \
    inline constexpr uint32_t kGfxCommandFlags<Command> = (flags);
FENRA_GFX_COMMANDS(FENRA_GFX_COMMAND_FLAGS)
#define FENRA_GFX_CALL(Command, Id, Flags, ...) FENRA_GFX_COMMAND_FLAGS(GfxCmd##Command, Flags)
#include "Runtime/GfxDevice/GfxDeviceCalls.def"
#undef FENRA_GFX_CALL
#undef FENRA_GFX_COMMAND_FLAGS

// Writes the id and the payload; publishes when the command asks for it.
template<typename Command>
void WriteGfxCommand(ThreadedStreamBuffer& stream, Command command)
{
    stream.WriteValue(static_cast<uint32_t>(Command::kId));
    GfxCommandWriter writer(stream);
    command.Transfer(writer);
    if constexpr ((kGfxCommandFlags<Command> & kGfxCmdPublish) != 0)
        stream.WriteSubmitData();
}
