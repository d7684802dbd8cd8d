/*
 * Plays back a recorded byte stream of rendering commands against the graphics device and a pass
 * context. ExecuteCommandBuffer creates a CommandBufferExecution, which resolves the targets,
 * saves device state, walks the stream and, unless told not to, restores that state. A command is
 * a 4-byte id followed by its parameter block, whose size comes from a table or from a count
 * inside the block. Render targets are given as a built-in type, the name of a temporary or an
 * index into the buffer's object table. Temporaries still held after playback stay listed until
 * CleanupAfterExecution, or in the list the caller passed.
 */
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"

#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/LogMessageOnce.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CommandBuffer/CommandRecords.h"
#include "Runtime/Graphics/RenderTexture/ImmediateDrawing.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Shaders/Materials/PassApplyContext.h"
#include "Runtime/Shaders/Runtime/FastPropertyName.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Block sizes of the commands 0 to 42 in bytes; 0 for the count-prefixed ones (6, 27 to 29).
constexpr uint16_t kBlockSizes[kLastRenderingCommand + 1] = {
    12, 80, 88, 88, 16, 24, 0,  24, 16, 28, 20, 24, 124, 16, 16, 0,  16, 68, 48, 28, 57, 4,
    8,  20, 68, 16, 8,  0,  0,  0,  5,  130, 8, 16, 12, 8,  8,  12, 12, 4,  24, 44, 16};
// Blocks that hold pointer-sized values start at an 8-byte boundary.
constexpr bool kAligned8[kLastRenderingCommand + 1] = {
    false, false, false, false, false, false, false, false, false, false, true,  false, false, false, true,
    false, false, false, false, false, false, false, false, false, false, false, false, false, false, false,
    false, false, false, false, true,  true,  true,  true,  true,  false, true,  true,  true};

constexpr size_t AlignUp(size_t value, size_t alignment)
{
    // Works for powers of two only, since it clears the low bits: AlignUp(57, 4) is 60 & ~3 = 60,
    // and a value already aligned stays as it is.
    return (value + alignment - 1) & ~(alignment - 1);
}

// The bytes per element of the count-prefixed commands, with their fixed header.
struct CountedLayout
{
    size_t header;
    size_t element;
};
bool GetCountedLayout(int id, CountedLayout& layout)
{
    switch (id)
    {
    // The count of command 6 is the last of three header words, at offset 8, not at offset 4 as in
    // ArrayHeaderRecord; Run allows for that. Command 15 also has table size 0 but no layout here,
    // so its block is simply empty.
    case 6: layout = {12, 1}; return true;
    case kCommandSetGlobalFloatArray: layout = {sizeof(ArrayHeaderRecord), 4}; return true;
    case kCommandSetGlobalVectorArray: layout = {sizeof(ArrayHeaderRecord), 16}; return true;
    case kCommandSetGlobalMatrixArray: layout = {sizeof(ArrayHeaderRecord), 64}; return true;
    default: return false;
    }
}

template<typename Record>
Record ReadRecord(const uint8_t* block)
{
    // Copying avoids any alignment demand on the block pointer. It reads sizeof(Record) bytes, so
    // records whose block ends before their tail padding are copied with their block size constant
    // instead.
    Record record{};
    std::memcpy(&record, block, sizeof(Record));
    return record;
}
} // namespace

// Buffers ---------------------------------------------------------------------------

RenderingCommandBuffer::RenderingCommandBuffer(MemLabelId label, const char* name)
    : m_Label(label), m_Stream(label), m_RenderTargetIDs(label), m_RenderTargets(label), m_Temporaries(label),
      m_Name(name)
{
}

RenderingCommandBuffer::RenderingCommandBuffer(MemLabelId label, const RenderingCommandBuffer& source)
    : RenderingCommandBuffer(label, source.m_Name.c_str())
{
    // Only the recording is copied. The resolved targets and the temporaries belong to one
    // buffer's playback and start out empty here; sharing the temporaries would return the same
    // textures to the pool twice.
    m_Stream = source.m_Stream;
    m_RenderTargetIDs = source.m_RenderTargetIDs;
}

RenderingCommandBuffer::~RenderingCommandBuffer() = default;

void RenderingCommandBuffer::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // Acquire-release ordering makes writes by other releasing threads visible before the buffer
    // is destroyed.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    Clear();
    // Clear leaves the temporaries alone, so they have to go back to the pool here, before the
    // list holding them is destroyed.
    CleanupAfterExecution();
    FENRA_DELETE(this, m_Label);
}

void RenderingCommandBuffer::Clear()
{
    // Drops the recording and the object table together, because the commands address targets by
    // index into it. The name and the held temporaries stay.
    m_Stream.clear();
    m_RenderTargetIDs.clear();
    m_RenderTargets.clear();
}

void RenderingCommandBuffer::CleanupAfterExecution()
{
    // Handles the buffer's own list only; textures in a list passed to ExecuteCommandBuffer remain
    // the caller's to release. Without a pool the entries are just forgotten.
    RenderBufferManager* pool = GetRenderBufferManager();
    for (const CommandBufferTemporary& temporary : m_Temporaries)
    {
        if (pool != nullptr)
            pool->ReleaseTempBuffer(temporary.texture);
    }
    m_Temporaries.clear();
    // From here FindTempRTPair reports an error until the next Prepare sets a list again.
    m_ActiveTemporaries = nullptr;
    m_RenderTargets.clear();
}

CommandBufferTemporary* RenderingCommandBuffer::FindTempRTPair(int32_t nameID)
{
    if (m_ActiveTemporaries == nullptr)
    {
        ErrorString(FormatString("CommandBuffer %s FindTempRTPair %s called while command buffer is not setup for "
                                 "execution (m_ActiveTempRTs is NULL)",
                                 m_Name.c_str(), FastPropertyName::GetName(nameID)));
        return nullptr;
    }
    // The result points into the list, so it must not be kept across an insertion or removal. If a
    // name occurs twice, the entry nearer the front is found.
    for (CommandBufferTemporary& temporary : *m_ActiveTemporaries)
    {
        if (temporary.nameID == nameID)
            return &temporary;
    }
    return nullptr;
}

// The caller passes in the table target as object; it is replaced when the reference has a
// built-in type or a temporary's name, and otherwise left alone. False means the reference named
// something that does not exist, and the command should then be skipped.
bool RenderingCommandBuffer::ResolveTarget(const CommandTargetReference& reference, const char* what,
                                           RenderTexture*& object)
{
    const int type = reference.builtinType;
    if (type == kBuiltinTargetCurrentActive)
    {
        // Asked for at this moment instead of using the entry stored by Prepare, because an
        // earlier SetRenderTarget in the same stream may have changed the active texture.
        object = RenderTexture::GetActive(0);
        return true;
    }
    if (type >= kBuiltinTargetCameraTarget && type < kBuiltinTargetCount)
    {
        object = m_BuiltinTargets[type];
        // A null camera target is the back buffer.
        if (object != nullptr || type == kBuiltinTargetCameraTarget)
            return true;
        LogMessageOnce(FormatString("CommandBuffer: built-in render texture type %i not found while executing %s (%s)",
                                    type, m_Name.c_str(), what),
                       kLogModeScriptingWarning, 0);
        return false;
    }
    // No built-in type and no name: the table target already in object stands, even if it is null.
    if (reference.nameID == -1)
        return true;
    if (CommandBufferTemporary* temporary = FindTempRTPair(reference.nameID))
    {
        object = temporary->texture;
        return true;
    }
    LogMessageOnce(FormatString("CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                                FastPropertyName::GetName(reference.nameID), m_Name.c_str(), what),
                   kLogModeScriptingWarning, 0);
    return false;
}

// Execution -----------------------------------------------------------------------

// One execution's state: the device state it restores and what its commands changed.
struct CommandBufferExecution
{
    CommandBufferExecution(RenderingCommandBuffer& buffer, PassApplyContext& context, GfxDevice& device)
        : buffer(buffer), context(context), device(device)
    {
    }

    void Prepare(CommandBufferTemporaries* temporaries, RenderTexture* cameraTargetOverride);
    void SaveDeviceState();
    void Run();
    void RestoreDeviceState();
    void Execute(int id, const uint8_t* block);
    RenderTexture* TableTarget(const CommandTargetReference& reference) const;

    RenderingCommandBuffer& buffer;
    PassApplyContext& context;
    GfxDevice& device;
    // Set by the first successful SetRenderTarget, so that a stream which never switches targets
    // does not rebind them on restore.
    bool targetsChanged = false;

    float depthBias = 0.0f, slopeDepthBias = 0.0f;
    Matrix4x4f projection, world, view;
    int surfaceCount = 0;
    RenderSurfaceHandle colors[kMaxColorRenderTargets] = {};
    RenderSurfaceHandle depth = nullptr;
    RenderTexture* surfaceOwner = nullptr;
    int cubeFace = -1;
};

void CommandBufferExecution::Prepare(CommandBufferTemporaries* temporaries, RenderTexture* cameraTargetOverride)
{
    // The caller's list takes precedence, which lets several buffers share temporaries by name.
    // Later lookups, additions and releases all go through this pointer.
    buffer.m_ActiveTemporaries = temporaries != nullptr ? temporaries : &buffer.m_Temporaries;
    // Clears what the previous playback left, since without a current camera nothing below refills
    // the table and old texture pointers would remain.
    std::fill(std::begin(buffer.m_BuiltinTargets), std::end(buffer.m_BuiltinTargets), nullptr);
    const RenderManager* manager = GetRenderManagerPtr();
    if (const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
    {
        buffer.m_BuiltinTargets[kBuiltinTargetCurrentActive] = RenderTexture::GetActive(0);
        buffer.m_BuiltinTargets[kBuiltinTargetCameraTarget] = camera->GetCurrentTargetTexture();
        buffer.m_BuiltinTargets[kBuiltinTargetDepth] = camera->GetDepthTexture();
        buffer.m_BuiltinTargets[kBuiltinTargetDepthNormals] = camera->GetDepthNormalsTexture();
    }
    // Comes after the camera's values so that the override wins, and it applies without a current
    // camera too.
    if (cameraTargetOverride != nullptr)
        buffer.m_BuiltinTargets[kBuiltinTargetCameraTarget] = cameraTargetOverride;
    buffer.m_RenderTargets.clear();
    // Ids that no longer resolve, or resolve to another type, still add a null entry: skipping
    // them would shift the later entries away from the indices recorded in the stream.
    for (int32_t id : buffer.m_RenderTargetIDs)
        buffer.m_RenderTargets.push_back(dynamic_cast<RenderTexture*>(ResolvePPtr(id)));
}

// Has to run before the first command, because the values are read back from the live device and
// the commands overwrite them.
void CommandBufferExecution::SaveDeviceState()
{
    device.GetUserDepthBias(depthBias, slopeDepthBias);
    projection = device.GetProjectionMatrix();
    world = device.GetWorldMatrix();
    view = device.GetViewMatrix();
    surfaceCount = device.GetActiveRenderTargetCount();
    for (int i = 0; i < surfaceCount && i < kMaxColorRenderTargets; ++i)
        colors[i] = device.GetActiveRenderColorSurface(i);
    depth = device.GetActiveRenderDepthSurface();
    surfaceOwner = RenderTexture::GetActive(0);
    // Only the active cubemap face is taken from this full snapshot; rebinding the saved surfaces
    // needs it.
    GfxDeviceState state;
    device.SaveDeviceState(state);
    cubeFace = state.flags.activeCubemapFace;
}

void CommandBufferExecution::RestoreDeviceState()
{
    // Restores targets, depth bias and the three matrices. Global properties and keywords changed
    // by commands are not undone and stay in the context.
    if (targetsChanged)
        RenderTexture::SetActiveSurfaces(surfaceCount, colors, depth, surfaceOwner, 0, cubeFace, 0, 0);
    device.SetUserDepthBias(depthBias, slopeDepthBias);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

// The index comes from the stream, so negative and too large values both give null instead of
// reading outside the table.
RenderTexture* CommandBufferExecution::TableTarget(const CommandTargetReference& reference) const
{
    const dynamic_array<RenderTexture*>& table = buffer.m_RenderTargets;
    if (reference.tableIndex < 0 || static_cast<size_t>(reference.tableIndex) >= table.size())
        return nullptr;
    return table[static_cast<size_t>(reference.tableIndex)];
}

// Walks the stream by offsets from its start. For example, id 30 at offset 0 has its 5-byte block
// at 4 to 8; the next offset is 9, which rounds up to 12 for the following id. An unknown id or a
// block that does not fit ends the walk, as the start of the next command can't be known; the
// commands before it have already taken effect.
void CommandBufferExecution::Run()
{
    const dynamic_array<uint8_t, 64>& stream = buffer.m_Stream;
    const size_t end = stream.size();
    // One past the highest id, so a message about the very first command shows a value that is no
    // real command.
    int previous = kLastRenderingCommand + 1;
    size_t offset = 0;
    while (AlignUp(offset, 4) + sizeof(int32_t) <= end)
    {
        offset = AlignUp(offset, 4);
        int32_t id;
        std::memcpy(&id, stream.data() + offset, sizeof(id));
        if (id < 0 || id > kLastRenderingCommand)
        {
            LogMessageOnce(FormatString("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", id,
                                        previous, buffer.m_Name.c_str()),
                           kLogModeError, 0);
            return;
        }
        // Padding depends on the id: at offset 0 a block normally starts at 4, but an 8-aligned
        // one, such as that of command 34, starts at 8.
        const size_t blockStart = AlignUp(offset + sizeof(id), kAligned8[id] ? 8 : 4);
        size_t size = kBlockSizes[id];
        CountedLayout counted;
        if (GetCountedLayout(id, counted))
        {
            // Stays -1 when the header itself does not fit, which the test below treats like a
            // negative count.
            int32_t count = -1;
            const size_t countOffset = id == 6 ? 8 : 4;
            if (blockStart + counted.header <= end)
                std::memcpy(&count, stream.data() + blockStart + countOffset, sizeof(count));
            // Dividing the remaining bytes avoids overflow in count * element. With end 40, block
            // start 8, header 8 and 4-byte elements, (40 - 8 - 8) / 4 allows 6 values. The
            // subtraction can't wrap, because a non-negative count implies that the header fitted.
            // A bad count gets a size one byte too large, so the check after this reports it.
            if (count < 0 || static_cast<uint64_t>(count) > (end - blockStart - counted.header) / counted.element)
                size = end + 1 - blockStart;
            else
                size = counted.header + static_cast<size_t>(count) * counted.element;
        }
        // The first test must come first: 8-byte alignment can push the block start past the end,
        // and end - blockStart would then wrap to a huge value.
        if (blockStart > end || size > end - blockStart)
        {
            LogMessageOnce(FormatString("RenderingCommandBuffer: command %d runs past the end of the stream of %s", id,
                                        buffer.m_Name.c_str()),
                           kLogModeError, 0);
            return;
        }
        Execute(id, stream.data() + blockStart);
        previous = id;
        offset = blockStart + size;
    }
}

void CommandBufferExecution::Execute(int id, const uint8_t* block)
{
    switch (id)
    {
    case kCommandSetRenderTarget:
    {
        const auto record = ReadRecord<SetRenderTargetRecord>(block);
        // Looked up first as the fallback; ResolveTarget overrides it for built-in types and
        // names.
        RenderTexture* target = TableTarget(record.target);
        if (!buffer.ResolveTarget(record.target, "SetRenderTarget", target))
            return;
        RenderTexture::SetActive(target, record.mipLevel, record.cubeFace, record.depthSlice, 0);
        targetsChanged = true;
        return;
    }
    case kCommandSetViewport:
    {
        const auto record = ReadRecord<SetViewportRecord>(block);
        // The casts cut toward zero, so 10.9 becomes 10 and -0.5 becomes 0.
        device.SetViewport(RectInt{static_cast<int>(record.x), static_cast<int>(record.y),
                                   static_cast<int>(record.width), static_cast<int>(record.height)});
        return;
    }
    case kCommandClearRenderTarget:
    {
        const auto record = ReadRecord<ClearRenderTargetRecord>(block);
        ClearRenderTarget(record.clearFlags, record.color, record.depth, record.stencil, context);
        return;
    }
    case kCommandGetTemporaryRT:
    {
        GetTemporaryRTRecord record{};
        // 57 bytes, not sizeof, so that a block at the very end of the stream is not overrun.
        std::memcpy(&record, block, kGetTemporaryRTBlockSize);
        RenderTextureDescriptor descriptor;
        std::memcpy(&descriptor, record.descriptor, sizeof(descriptor));
        // A stereo request replaces the recorded vrUsage according to the device's mode during
        // playback: 2 with single-pass stereo on, 0 with it off. Without the flag the recorded
        // value stays.
        if (record.stereo != 0)
            descriptor.vrUsage = device.GetSinglePassStereo() != 0 ? 2 : 0;
        RenderBufferManager* pool = GetRenderBufferManager();
        RenderTexture* texture = pool != nullptr ? pool->GetTempBuffer(descriptor) : nullptr;
        // Nothing is listed or bound on failure, so a later command using the name will not find
        // this texture.
        if (texture == nullptr)
            return;
        texture->SetFilterMode(record.filterMode);
        // Listing the texture is what lets later commands find it by name and lets it be returned
        // to the pool.
        buffer.m_ActiveTemporaries->push_back({record.nameID, texture});
        context.properties.SetTexture(record.nameID, texture->GetTextureID(), texture->GetDimension(),
                                      texture->GetSecondaryTextureID());
        return;
    }
    case kCommandReleaseTemporaryRT:
    {
        const auto nameID = ReadRecord<int32_t>(block);
        CommandBufferTemporaries& temporaries = *buffer.m_ActiveTemporaries;
        // The last entry fills the gap, so removal needs no shifting but does not keep the order.
        // An unknown name is ignored.
        if (CommandBufferTemporary* found = buffer.FindTempRTPair(nameID))
        {
            if (RenderBufferManager* pool = GetRenderBufferManager())
                pool->ReleaseTempBuffer(found->texture);
            *found = temporaries.back();
            temporaries.pop_back();
        }
        return;
    }
    case kCommandSetGlobalFloat:
    {
        const auto record = ReadRecord<SetGlobalFloatRecord>(block);
        context.properties.SetFloat(record.nameID, 0, record.value);
        return;
    }
    case kCommandSetGlobalVector:
    {
        const auto record = ReadRecord<SetGlobalVectorRecord>(block);
        const Vector4f value(record.value[0], record.value[1], record.value[2], record.value[3]);
        const uint32_t id32 = static_cast<uint32_t>(record.nameID);
        // Ids carrying the vector tag address the device's built-in parameters: the low 30 bits
        // are the index, so 5 there selects vectors[5]. An index out of range is dropped and does
        // not fall through to the ordinary properties.
        if ((id32 & kBuiltinTagMask) == kBuiltinVectorTag)
        {
            BuiltinParamValues& builtins = device.GetBuiltinParamValues();
            const uint32_t index = id32 & 0x3FFFFFFFu;
            if (index < kBuiltinVectorCount)
            {
                builtins.vectors[index] = value;
                builtins.changed = 1;
            }
            return;
        }
        context.properties.SetVector(record.nameID, value, 0);
        return;
    }
    case kCommandSetShaderKeyword:
    {
        SetShaderKeywordRecord record{};
        std::memcpy(&record, block, kSetShaderKeywordBlockSize);
        // The keyword set has a fixed capacity, so indices outside it are ignored.
        if (record.keywordIndex < 0 || record.keywordIndex >= ShaderKeywordSet::kMaxKeywords)
            return;
        if (record.enable != 0)
            context.keywords.Enable(record.keywordIndex);
        else
            context.keywords.Disable(record.keywordIndex);
        return;
    }
    case kCommandSetGlobalDepthBias:
    {
        const auto record = ReadRecord<SetGlobalDepthBiasRecord>(block);
        device.SetUserDepthBias(record.bias, record.slopeBias);
        return;
    }
    default:
        // The remaining commands are read past; their execution is not built yet.
        return;
    }
}

void ExecuteCommandBuffer(RenderingCommandBuffer& buffer, PassApplyContext& context, uint32_t flags,
                          CommandBufferTemporaries* temporaries, int queueKind, RenderTexture* cameraTargetOverride)
{
    // Returns before Prepare, so an empty buffer leaves the active list, the target tables and the
    // device untouched.
    if (buffer.GetStream().empty() || !IsGfxDeviceCreated())
        return;
    (void)queueKind;
    CommandBufferExecution execution(buffer, context, GetGfxDevice());
    execution.Prepare(temporaries, cameraTargetOverride);
    execution.SaveDeviceState();
    execution.Run();
    // With the skip flag, the targets, matrices and depth bias set by the commands stay in force
    // for whatever the caller renders next.
    if ((flags & kCommandBufferSkipStateRestore) == 0)
        execution.RestoreDeviceState();
}
