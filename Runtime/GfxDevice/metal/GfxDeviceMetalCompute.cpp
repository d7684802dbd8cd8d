// The Metal device's compute: programs compiled from source with their
// threadgroup size, pipeline states cached by function, constant buffers,
// resources and random-write targets bound on the compute encoder, and the
// direct and indirect dispatches.

#include <algorithm>
#include <cstring>

#include "Platform/MetalKit/MTLCommandEncoders.h"
#include "Platform/MetalKit/MTLCommandQueue.h"
#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLPipeline.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Must be set in the device's shader caps, or CreateComputeProgram returns null before compiling
// anything.
constexpr uint32_t kComputeShaderCap = 0x4000;
// Valid slots are 0 to 7, for textures and buffers alike.
constexpr int kMaxRandomWriteTargets = 8;

// The cast is unchecked: the pointer must come from CreateComputeProgram, which casts the other
// way. Null stays null, and callers test for it afterwards.
ComputeProgramMetal* AsMetal(ComputeProgram* program)
{
    return reinterpret_cast<ComputeProgramMetal*>(program);
}
}

// Random-write targets ----------------------------------------------------------

void GfxDeviceMetal::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (index < 0 || index >= kMaxRandomWriteTargets)
    {
        ErrorString("Random write target index out of bounds");
        return;
    }
    // The highest slot used since the last clear. It never shrinks here: setting slot 5 and then
    // slot 2 leaves 5.
    m_MaxRandomWriteIndex = std::max(m_MaxRandomWriteIndex, index);
    m_RandomWriteTextures[index] = texture;
    // A slot holds a texture or a buffer, not both, so setting one kind drops the other.
    m_RandomWriteBuffers[index] = nullptr;
}

void GfxDeviceMetal::SetRandomWriteTargetBuffer(int index, GfxBuffer* buffer)
{
    if (index < 0 || index >= kMaxRandomWriteTargets)
    {
        ErrorString("Random write target index out of bounds");
        return;
    }
    m_MaxRandomWriteIndex = std::max(m_MaxRandomWriteIndex, index);
    m_RandomWriteBuffers[index] = buffer;
    m_RandomWriteTextures[index] = 0;
}

void GfxDeviceMetal::ClearRandomWriteTargets()
{
    std::fill(std::begin(m_RandomWriteTextures), std::end(m_RandomWriteTextures), 0);
    std::fill(std::begin(m_RandomWriteBuffers), std::end(m_RandomWriteBuffers), nullptr);
    // Below every valid slot, so the next set raises it again, even for slot 0.
    m_MaxRandomWriteIndex = -1;
}

// Programs and pipelines ------------------------------------------------------------

std::shared_ptr<MTLComputePipelineState> GfxDeviceMetal::GetComputePipelineState(
    const std::shared_ptr<MTLFunction>& function, const uint32_t (&threads)[3])
{
    // The key is the function's address alone. The thread counts are not part of it, so one
    // function must always come with the same counts.
    auto found = m_ComputePipelineCache.find(function.get());
    if (found != m_ComputePipelineCache.end())
        return found->second;
    MTLComputePipelineDescriptor descriptor;
    descriptor.computeFunction = function;
    std::copy(std::begin(threads), std::end(threads), descriptor.threadsPerThreadgroup);
    MTLError error;
    std::shared_ptr<MTLComputePipelineState> state = m_Device->newComputePipelineStateWithDescriptor(descriptor, &error);
    if (state == nullptr)
        LogString(FormatString("Metal: Error creating compute pipeline state: %s\n%s\n",
                               error.localizedDescription.c_str(), error.localizedFailureReason.c_str()));
    m_ComputePipelineCache.emplace(function.get(), state);
    return state;
}

// Yields a program only if the library, the entry point and the pipeline all succeed; every
// failure returns null. The caller later hands the program to DestroyComputeProgram.
ComputeProgram* GfxDeviceMetal::CreateComputeProgram(const uint8_t* code, size_t size)
{
    // The size check keeps size - 12 from wrapping below zero.
    if ((GetGraphicsCaps().shaderCaps & kComputeShaderCap) == 0 || code == nullptr || size < 12)
        return nullptr;
    // The blob ends in the threadgroup size; the source is the rest.
    uint32_t threads[3];
    // Copied rather than read through a cast, because source text of arbitrary length can leave
    // these words unaligned. A blob of 1012 bytes has 1000 bytes of source and the three counts at
    // byte 1000.
    std::memcpy(threads, code + size - 12, sizeof(threads));
    const std::string source(reinterpret_cast<const char*>(code), size - 12);
    std::shared_ptr<MTLLibrary> library = CompileMetalLibrary(*m_Device, source, false, kDefaultRemapKey);
    if (library == nullptr)
    {
        LogString("Metal: Failed to create compute library\n");
        return nullptr;
    }
    std::shared_ptr<MTLFunction> function = library->newFunctionWithName("computeMain");
    if (function == nullptr)
    {
        LogString("Metal: Failed to get shader entry point\n");
        return nullptr;
    }
    // The first factor is widened, so the whole product is 64-bit. 1024 x 1024 x 4096 is 2 to the
    // power 32, which would come out as 0 in 32 bits and pass the limit check.
    const uint64_t total = uint64_t(threads[0]) * threads[1] * threads[2];
    // This only logs; creating the pipeline below decides whether a program results.
    if (total > m_Device->maxTotalThreadsPerThreadgroup())
        LogString(FormatString("Metal: Compute shader has %d threads in a threadgroup which is more than the "
                               "supported max of %d in this device\n",
                               static_cast<int>(total), static_cast<int>(m_Device->maxTotalThreadsPerThreadgroup())));
    // Over the limit no pipeline can be made here, so no program results.
    std::shared_ptr<MTLComputePipelineState> pipeline = GetComputePipelineState(function, threads);
    if (pipeline == nullptr)
        return nullptr;
    ComputeProgramMetal* program = FENRA_NEW(ComputeProgramMetal, kMemGfxDevice)();
    program->pipeline = std::move(pipeline);
    // The program shares ownership of the function, which keeps the address used as its cache key
    // from being reused while the program lives.
    program->function = std::move(function);
    std::copy(std::begin(threads), std::end(threads), program->threadsPerGroup);
    return reinterpret_cast<ComputeProgram*>(program);
}

void GfxDeviceMetal::DestroyComputeProgram(ComputeProgram*& program)
{
    ComputeProgramMetal* metal = AsMetal(program);
    if (metal == nullptr)
        return;
    // Must come before the delete, since the comparison reads the program's pipeline. Dropping the
    // entry also releases the cache's reference to the pipeline.
    std::erase_if(m_ComputePipelineCache, [metal](const auto& entry) { return entry.second == metal->pipeline; });
    if (m_CurrentComputeProgram == metal)
        m_CurrentComputeProgram = nullptr;
    FENRA_DELETE(metal, kMemGfxDevice);
    // The parameter is a reference, so the caller's own pointer becomes null and a second call
    // does nothing.
    program = nullptr;
}

// Dispatches --------------------------------------------------------------------------

void GfxDeviceMetal::EndComputeEncoder()
{
    // Without this check, closing twice would call through a null encoder.
    if (m_CommandState.computeEncoder == nullptr)
        return;
    m_CommandState.computeEncoder->endEncoding();
    m_CommandState.computeEncoder = nullptr;
}

// Opens a fresh compute encoder. Constant buffers and resources are bound on it next, then a
// dispatch uses and closes it, so bindings have to be made again for each dispatch.
void GfxDeviceMetal::BeginComputeDispatch()
{
    // Both the render pass and any earlier compute encoder must be closed first, as a command
    // buffer takes one open encoder at a time.
    EndRenderPassAndResetTargets(true);
    EndComputeEncoder();
    EnsureCommandBuffer();
    // With no command buffer the encoder stays null, which PrepareComputeDispatch reports as
    // false.
    if (m_CommandState.commandBuffer != nullptr)
        m_CommandState.computeEncoder = m_CommandState.commandBuffer->computeCommandEncoder();
    InvalidateState();
    m_CurrentComputeProgram = nullptr;
    // A new encoder has no pipeline set. Forgetting the last one makes PrepareComputeDispatch set
    // it again, even for the same program.
    m_LastComputePipeline = nullptr;
}

// Works in two passes over the same entries: the first declares every binding, the second finds
// each by its key and copies the bytes in. Entries with a negative bind point are skipped in both,
// and all are bound at the end.
void GfxDeviceMetal::UpdateComputeConstantBuffers(int count, const int*, uint32_t, const uint8_t* data,
                                                  const uint32_t* sizes, const uint32_t* offsets, const int* bindPoints)
{
    if (count <= 0 || data == nullptr || sizes == nullptr || offsets == nullptr || bindPoints == nullptr)
        return;
    bool added = false;
    for (int i = 0; i < count; ++i)
    {
        if (bindPoints[i] < 0)
            continue;
        // Reset only once a usable entry turns up, so a call whose bind points are all negative
        // leaves the previous bindings as they were.
        if (!added)
            m_ConstantBuffers.ResetBindings();
        added = true;
        // The key has the size in the upper 32 bits and the index in the lower, so buffers of
        // equal size stay distinct. Index 2 with size 64 gives 0x4000000002. The second pass must
        // build it the same way.
        m_ConstantBuffers.AddBinding(uint64_t(sizes[i]) << 32 | uint32_t(i), static_cast<int>(sizes[i]), 0, 0,
                                     bindPoints[i]);
    }
    if (!added)
        return;
    for (int i = 0; i < count; ++i)
        if (bindPoints[i] >= 0)
            m_ConstantBuffers.Write(m_ConstantBuffers.Find(uint64_t(sizes[i]) << 32 | uint32_t(i)), 0,
                                    data + offsets[i], sizes[i]);
    m_ConstantBuffers.BindAll(&GfxDeviceMetal::BindBufferOn, this);
}

// Needs an open compute encoder, so it belongs between BeginComputeDispatch and the dispatch;
// without one the call is dropped.
void GfxDeviceMetal::BindComputeResource(GfxBuffer* buffer, int index, bool written)
{
    MTLComputeCommandEncoder* encoder = m_CommandState.computeEncoder.get();
    auto* metal = static_cast<BufferMetal*>(buffer);
    if (encoder == nullptr || metal == nullptr || index < 0)
        return;
    MetalBufferSlice& slice = metal->GetSlice();
    slice.lastUseFrame = GetMetalCurrentFrameNumber();
    // Kernels see the data; a compute buffer's counter word stays in front of it.
    encoder->setBuffer(slice.buffer.get(), slice.offset + metal->GetCounterOffset(), static_cast<uint32_t>(index));
    // Recorded at bind time against the command buffer now in use, so later CPU access through
    // GetComputeBufferData or UpdateComputeBuffer waits for the kernel.
    if (written)
        MarkGpuWritten(*metal);
}

void GfxDeviceMetal::UpdateComputeResources(const ComputeKernelDescription& kernel)
{
    MTLComputeCommandEncoder* encoder = m_CommandState.computeEncoder.get();
    if (encoder == nullptr)
        return;
    for (const ComputeTextureParam& param : kernel.textures)
    {
        // Texture 0 means none. An entry that cannot be found, or a negative bind point, leaves
        // both the texture and the sampler slot unset.
        const MetalTextureEntry* entry = param.texture != 0 ? GetMetalTextureEntry(param.texture) : nullptr;
        if (entry == nullptr || param.bindPoint < 0)
            continue;
        encoder->setTexture(entry->texture, static_cast<uint32_t>(param.bindPoint & 0xFFFF));
        // Without a sampler bind point of its own, the sampler takes the texture's slot: bind
        // point 3 and sampler -1 put both in slot 3. Only the low 16 bits select the slot.
        const int samplerSlot = param.samplerBindPoint >= 0 ? param.samplerBindPoint : param.bindPoint;
        MetalSamplerKey key;
        std::memcpy(key.bytes, entry->samplerKey, sizeof(key.bytes));
        encoder->setSamplerState(m_TextureBindings.GetSamplerState(key), static_cast<uint32_t>(samplerSlot & 0xFFFF));
    }
    for (const ComputeBufferParam& param : kernel.buffers)
        BindComputeResource(param.buffer, param.bindPoint, false);
    for (const ComputeRandomWriteParam& param : kernel.randomWrites)
    {
        // The flag in the bind word decides which of the two fields, texture or buffer, is read.
        if ((param.bindWord & kComputeBindTexture) != 0)
        {
            // The mask strips the top bit, so a bind point with that bit set and 2 in the rest
            // goes to slot 2.
            if (const MetalTextureEntry* entry = GetMetalTextureEntry(param.texture))
                encoder->setTexture(entry->texture, static_cast<uint32_t>(param.bindPoint & 0x7FFFFFFF));
        }
        else
            BindComputeResource(param.buffer, param.bindPoint, true);
    }
}

// Shared start of both dispatch kinds. False means no encoder could be opened and nothing may be
// dispatched.
bool GfxDeviceMetal::PrepareComputeDispatch(ComputeProgramMetal& program)
{
    // An encoder opened here starts empty, so anything the kernel reads or writes must have been
    // bound after an earlier BeginComputeDispatch.
    if (m_CommandState.computeEncoder == nullptr)
        BeginComputeDispatch();
    MTLComputeCommandEncoder* encoder = m_CommandState.computeEncoder.get();
    if (encoder == nullptr)
        return false;
    m_CurrentComputeProgram = &program;
    // Skips setting a pipeline the encoder already has.
    if (program.pipeline.get() != m_LastComputePipeline)
    {
        m_LastComputePipeline = program.pipeline.get();
        encoder->setComputePipelineState(program.pipeline);
    }
    return true;
}

void GfxDeviceMetal::DispatchComputeProgram(ComputeProgram* program, int x, int y, int z)
{
    ComputeProgramMetal* metal = AsMetal(program);
    if (metal == nullptr || !PrepareComputeDispatch(*metal))
        return;
    // Negative counts become 0 before the cast; -1 would otherwise turn into 4294967295 groups.
    const MTLSize groups = {static_cast<uint32_t>(std::max(x, 0)), static_cast<uint32_t>(std::max(y, 0)),
                            static_cast<uint32_t>(std::max(z, 0))};
    const MTLSize threads = {metal->threadsPerGroup[0], metal->threadsPerGroup[1], metal->threadsPerGroup[2]};
    m_CommandState.computeEncoder->dispatchThreadgroups(groups, threads);
    // Closing the encoder makes the next dispatch start with a new one.
    EndComputeEncoder();
}

void GfxDeviceMetal::DispatchComputeProgramIndirect(ComputeProgram* program, GfxBuffer* arguments, uint32_t offset)
{
    ComputeProgramMetal* metal = AsMetal(program);
    auto* buffer = static_cast<BufferMetal*>(arguments);
    if (metal == nullptr || buffer == nullptr || !PrepareComputeDispatch(*metal))
        return;
    MetalBufferSlice& slice = buffer->GetSlice();
    // The arguments are read by the GPU later, so the buffer counts as used in this frame.
    slice.lastUseFrame = GetMetalCurrentFrameNumber();
    const MTLSize threads = {metal->threadsPerGroup[0], metal->threadsPerGroup[1], metal->threadsPerGroup[2]};
    // The caller's offset counts from the data, past the counter area. The result is relative to
    // the whole Metal buffer, which is why the fallback compares it with the buffer's length and
    // not the slice's size.
    const uint32_t at = slice.offset + buffer->GetCounterOffset() + offset;
    // The GPU reads the counts itself where indirect dispatch is supported. Otherwise the CPU
    // reads them while encoding, which needs mapped contents and 12 bytes, three 32-bit counts,
    // inside the buffer.
    if (GetGraphicsCaps().metal.indirectDraw)
        m_CommandState.computeEncoder->dispatchThreadgroupsWithIndirectBuffer(slice.buffer.get(), at, threads);
    else if (slice.contents != nullptr && uint64_t(at) + 12 <= slice.buffer->length())
    {
        // The group counts the buffer holds now.
        uint32_t groups[3];
        std::memcpy(groups, slice.contents + at, sizeof(groups));
        m_CommandState.computeEncoder->dispatchThreadgroups({groups[0], groups[1], groups[2]}, threads);
    }
    // Reached even when neither branch dispatched, so the encoder does not stay open.
    EndComputeEncoder();
}
