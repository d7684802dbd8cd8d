#pragma once

// The procedural texture engine's linker and renderer.
//
// The linker puts instances of packages (ProceduralGraph.h) into one linked
// binary: each pushed package adds one instance of its graphs, whose input
// and output UIDs are renumbered when they collide with UIDs already in the
// handle (the context's collision callback is told); shuffled outputs build
// an output from channels of graph outputs; fixed inputs become constants;
// only selected outputs are kept.
//
// A render handle, made from a linked binary, holds input values, computes
// the requested outputs synchronously on the calling thread and hands each
// one to the context's output callback as RGBA8 pixels of every mip level,
// allocated through the context's allocator. An image input's pixels are
// asked of the context's image callback while the graphs that read it compute. It keeps evaluated graph outputs
// for reuse as long as they fit its memory budget.
//
// Every operation answers 0 on success, a non-zero status otherwise.

#include <cstddef>
#include <cstdint>

namespace prockit
{
inline constexpr uint32_t kLinkerVersion = 65537;
inline constexpr uint32_t kLinkerFormat = 27;

// UID collision kinds reported by the linker.
enum CollisionKind : int
{
    kCollisionOutput = 0,
    kCollisionInput = 1,
};
inline constexpr int kLinkerCallbackUIDCollision = 4;
using UIDCollisionCallback = void* (*)(void* userData, int kind, uint32_t oldUID, uint32_t newUID);

// One channel of a shuffled output: a channel (0 red to 3 alpha) of another
// output, remapped to low + value x (high - low) when the description says so.
struct ShuffleChannel
{
    uint32_t sourceUID = 0;
    int32_t sourceChannel = 0;
    float low = 0;
    float high = 1;
};

// The channels in the order of the output's bytes.
struct ShuffleDescription
{
    ShuffleChannel channels[4];
    int32_t remap = 0;
};

enum SelectMode : int
{
    kSelectOne = 1,
    kSelectClear = 2,
};

struct LinkerContext;
struct LinkerHandle;

int LinkerCreateContext(LinkerContext** context, uint32_t version, uint32_t format);
void LinkerReleaseContext(LinkerContext* context);
int LinkerSetContextCallback(LinkerContext* context, int kind, UIDCollisionCallback callback, void* userData);
int LinkerCreateHandle(LinkerHandle** handle, LinkerContext* context);
void LinkerReleaseHandle(LinkerHandle* handle);
// One instance of every graph of the package (its JSON text).
int LinkerPushAssembly(LinkerHandle* handle, const void* bytes, size_t size);
int LinkerAddShuffledOutput(LinkerHandle* handle, uint32_t* newUID, int kitFormat, int mipCount, int mode,
                            const ShuffleDescription& description);
int LinkerFixInput(LinkerHandle* handle, uint32_t inputUID, const int32_t values[4]);
int LinkerSelectOutputs(LinkerHandle* handle, int mode, uint32_t uid);
// The bytes stay owned by the handle until it is released.
int LinkerLink(LinkerHandle* handle, const uint8_t** bytes, size_t* size);

// One generated output as handed to the output callback.
struct OutputDescriptor
{
    uint16_t width = 0;
    uint16_t height = 0;
    // Always 0 (RGBA8): this engine computes uncompressed outputs only.
    uint8_t kitFormat = 0;
    uint8_t kept = 0;
    // 0 means a full chain.
    uint8_t mipCount = 0;
};

// The pixels of an image input: RGBA, 8 bits a channel, rows from the top.
struct InputImage
{
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;
};

struct RenderHandle;
using AllocateFunction = void* (*)(size_t size, size_t alignment);
using OutputCallback = void (*)(void* userData, uint32_t uid, void* pixels, const OutputDescriptor& descriptor);
// Fills the image of the source set on an image input; non-zero when there is
// none. The pixels must stay valid until the computation returns.
using ImageInputCallback = int (*)(void* userData, const void* source, InputImage* image);

// What render handles made with it call back: the allocator of output
// pixels, the output callback and the image input callback.
struct RenderContext
{
    AllocateFunction allocate = nullptr;
    OutputCallback output = nullptr;
    ImageInputCallback image = nullptr;
    void* userData = nullptr;
};

// An input of a render handle.
struct InputDescription
{
    uint32_t uid = 0;
    int32_t type = 0;
};

// Set-input and request-output flags.
inline constexpr uint32_t kRenderHint = 2048;
inline constexpr uint32_t kRenderRequest = 2;
inline constexpr uint32_t kRenderRequestHint = 2050;

// The resource block: processor slots (9 use, 1 do not) and the memory budget in bytes.
struct RenderResources
{
    uint32_t reserved = 0;
    uint8_t processorSlots[32] = {};
    uint8_t unused[36] = {};
    uint64_t memoryBudget = 0;
    uint8_t tail[32] = {};
};
static_assert(sizeof(RenderResources) == 112, "the resource block is 112 bytes");
static_assert(offsetof(RenderResources, processorSlots) == 4 && offsetof(RenderResources, memoryBudget) == 72,
              "the resource block's fields sit where callers write them");

int RenderHandleInit(RenderHandle** handle, RenderContext* context, const uint8_t* bytes, size_t size);
void RenderReleaseHandle(RenderHandle* handle);
// Non-zero past the last input.
int RenderGetInputDescription(RenderHandle* handle, uint32_t index, InputDescription* description);
// Types 0-3 read floats, 4 and 8-10 int32 values; type 5 (image) takes the
// caller's source, handed back to the image callback; a hint carries no value.
int RenderSetInput(RenderHandle* handle, uint32_t flags, uint32_t index, int internalType, const void* value);
int RenderRequestOutputs(RenderHandle* handle, uint32_t flags, const uint32_t* uids, uint32_t count);
int RenderCompute(RenderHandle* handle);
int RenderEndBatch(RenderHandle* handle);
int RenderSetResources(RenderHandle* handle, const RenderResources& resources);
// Bytes of evaluated graph outputs kept for reuse; never above the budget.
size_t RenderGetCachedBytes(const RenderHandle* handle);
// Processor slots in use by the last resource block.
int RenderGetProcessorSlotsInUse(const RenderHandle* handle);
}
