/*
 * Keeps a copy of recorded command bytes and replays them with fresh shader values. The
 * constructor turns the recording's patch records into patches grouped by kind. For each kind,
 * WriteValues looks the values up and packs them without gaps, and ApplyValues walks the same
 * patches in the same order to copy them over the recorded bytes. Without a render thread Call
 * does both and replays at once; with one it queues a command, whose Run applies the values and
 * replays on that thread.
 */
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/PropertyValueLookup.h"

namespace
{
// Bytes of one value, indexed by patch kind: float, vector, matrix. Kinds from
// kDisplayListPatchTexture up must not be used as an index here.
constexpr uint32_t kValueBytes[3] = {4, 16, 64};
constexpr uint32_t kTextureValueBytes = sizeof(GpuProgramTextureRecord);
constexpr uint32_t kIntegerValueBytes = 4;

DisplayListPatch PatchOf(const ValuePatchRecord& record)
{
    return {record.destinationOffset, static_cast<uint32_t>(record.propertyId), record.sourceIndex, {0, 0}, 0,
            record.elementCount};
}

// Callers pass only the three value kinds, so the default case means matrix.
PropertyValueRef FindPatchedValue(int kind, const ShaderPropertySheet* sheet, int id)
{
    switch (kind)
    {
        case kDisplayListPatchFloat: return FindFloatValue(nullptr, sheet, id);
        case kDisplayListPatchVector: return FindVectorValue(nullptr, sheet, id);
        default: return FindMatrixValue(nullptr, sheet, id);
    }
}

bool IsBuiltinSource(uint32_t source)
{
    // A source of all ones has the tag bits set too, so it is ruled out before the mask is tested.
    return source != 0xFFFFFFFFu && (source & kBuiltinTagMask) != 0;
}

// One float, vector or matrix patch: the values the sheet or the built-ins
// hold, then zeros (identity matrices) up to the patch's count.
void WriteValuePatch(int kind, const DisplayListPatch& patch, const ShaderPropertySheet* sheet, uint8_t* out)
{
    // Writes exactly elementCount values, whatever was found. For a vector patch of 4 with 2
    // values found, 32 bytes are copied and the next 32 are zeroed, so the value of an earlier
    // call cannot stay behind.
    const uint32_t elementBytes = kValueBytes[kind];
    const PropertyValueRef found = FindPatchedValue(kind, sheet, static_cast<int>(patch.source));
    const bool missing = found.source == kPropertyNoName || found.source == kPropertyDefault;
    int available = missing ? 0 : found.count;
    // A float read of a built-in vector takes its first component.
    if (kind == kDisplayListPatchFloat && found.source == kPropertyFromBuiltins)
        available = std::min(available, 1);
    // Extra values are cut off at the patch's count, and a negative count becomes 0.
    const uint32_t copied = static_cast<uint32_t>(std::clamp(available, 0, static_cast<int>(patch.elementCount)));
    if (copied > 0)
        std::memcpy(out, found.value, copied * elementBytes);
    for (uint32_t i = copied; i < patch.elementCount; ++i)
    {
        uint8_t* element = out + i * elementBytes;
        if (kind == kDisplayListPatchMatrix)
            std::memcpy(element, &Matrix4x4f::identity, elementBytes);
        else
            std::memset(element, 0, elementBytes);
    }
}

GpuProgramTextureRecord TextureBindingOf(const DisplayListPatch& patch, const ShaderPropertySheet* sheet)
{
    GpuProgramTextureRecord record = {};
    // A property that was found in no sheet during the recording gives an all-zero record without
    // a lookup; built-in sources are looked up whatever their valueOffset.
    if (!IsBuiltinSource(patch.source) && patch.valueOffset < 0)
        return record;
    const TextureBindingValue binding =
        FindTextureBinding(nullptr, sheet, static_cast<int>(patch.source), kTexDimAny, false);
    PrepareTextureBinding(binding, static_cast<int>(patch.textureArgs[0]), static_cast<int>(patch.textureArgs[1]),
                          patch.flags != 0, record);
    return record;
}

int32_t IntegerOf(const DisplayListPatch& patch, const ShaderPropertySheet* sheet)
{
    const PropertyValueRef found = FindBufferValue(nullptr, sheet, static_cast<int>(patch.source));
    // Only a value from the sheet counts; any other outcome gives 0.
    if (found.source != kPropertyFromContextSheet)
        return 0;
    int32_t value;
    std::memcpy(&value, found.value, sizeof(value));
    return value;
}
}

ThreadedDisplayList::ThreadedDisplayList(GfxDeviceClient& client, const void* data, uint32_t size,
                                         const GpuProgramPatchSet& patches, bool shadersSet,
                                         uint32_t activeShaderStages, int stencilRef)
    : GfxDisplayList(kMemGfxDevice),
      m_Client(client),
      m_ShadersSet(shadersSet),
      m_ActiveShaderStages(activeShaderStages),
      m_StencilRef(stencilRef)
{
    // The bytes are copied, so the list does not depend on the recording buffer afterwards.
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_Data.assign(bytes, bytes + size);
    for (int kind = 0; kind < 3; ++kind)
    {
        for (const ValuePatchRecord& record : patches.values[kind])
        {
            m_Patches[kind].push_back(PatchOf(record));
            // Counts values, not bytes; GetValueBytes multiplies by the size of one value.
            m_ValueTotals[kind] += record.elementCount;
        }
    }
    for (const TexturePatchRecord& record : patches.textures)
    {
        // The binding's unit and multisampling as recorded.
        GpuProgramTextureRecord recorded = {};
        // A record that would end beyond the data is not read, and the patch then keeps unit 0
        // without multisampling.
        if (record.destinationOffset + sizeof(recorded) <= size)
            std::memcpy(&recorded, bytes + record.destinationOffset, sizeof(recorded));
        m_Patches[kDisplayListPatchTexture].push_back(
            {record.destinationOffset, static_cast<uint32_t>(record.propertyId), record.sourceIndex,
             {static_cast<uint32_t>(recorded.unit), static_cast<uint32_t>(record.samplerIndex)},
             static_cast<uint16_t>(recorded.multisampled != 0 ? 1 : 0), 1});
    }
    for (const BufferPatchRecord& record : patches.buffers)
        m_Patches[kDisplayListPatchInteger].push_back(
            {record.destinationOffset, static_cast<uint32_t>(record.propertyId), record.sourceIndex, {0, 0}, 0, 1});
}

// Must agree with what WriteValues writes. Two vector patches of 3 and 5 elements give 8 values,
// or 128 bytes.
uint32_t ThreadedDisplayList::GetValueBytes(int kind) const
{
    if (kind < kDisplayListPatchTexture)
        return m_ValueTotals[kind] * kValueBytes[kind];
    const uint32_t count = static_cast<uint32_t>(m_Patches[kind].size());
    return count * (kind == kDisplayListPatchTexture ? kTextureValueBytes : kIntegerValueBytes);
}

// The output has no offsets or padding, so only the order of the patches tells which bytes belong
// to which patch.
void ThreadedDisplayList::WriteValues(int kind, const ShaderPropertySheet* sheet, uint8_t* out) const
{
    for (const DisplayListPatch& patch : m_Patches[kind])
    {
        if (kind < kDisplayListPatchTexture)
        {
            WriteValuePatch(kind, patch, sheet, out);
            out += patch.elementCount * kValueBytes[kind];
        }
        else if (kind == kDisplayListPatchTexture)
        {
            const GpuProgramTextureRecord record = TextureBindingOf(patch, sheet);
            std::memcpy(out, &record, sizeof(record));
            out += sizeof(record);
        }
        else
        {
            const int32_t value = IntegerOf(patch, sheet);
            std::memcpy(out, &value, sizeof(value));
            out += sizeof(value);
        }
    }
}

void ThreadedDisplayList::ApplyValues(int kind, const uint8_t* values)
{
    for (const DisplayListPatch& patch : m_Patches[kind])
    {
        // The bounds test subtracts instead of adding, so a huge offset cannot wrap. With 100
        // bytes of data, offset 96 and a vector of 16, only 4 bytes remain and the patch is
        // skipped.
        const uint32_t bytes = kind < kDisplayListPatchTexture ? patch.elementCount * kValueBytes[kind]
                               : kind == kDisplayListPatchTexture ? kTextureValueBytes
                                                                  : kIntegerValueBytes;
        // Offsets come from this list's own recording; a damaged one is skipped, not followed.
        if (patch.offset > m_Data.size() || bytes > m_Data.size() - patch.offset)
        {
            ErrorString("Display list patch lies outside its recorded commands");
            // The skipped patch still has its values in the input; without this step the patches
            // after it would take the wrong ones.
            values += bytes;
            continue;
        }
        std::memcpy(m_Data.data() + patch.offset, values, bytes);
        values += bytes;
    }
}

void ThreadedDisplayList::Call(const ShaderPropertySheet* sheet)
{
    // A call inside a recording would hold a reference that replays cannot give back.
    if (m_Client.IsRecording())
        m_Client.MarkRecordFailed();
    if (m_Client.IsThreaded())
    {
        // The render thread drops this reference once it has replayed the list.
        AddRef();
        // The reference has to be taken before the command is written, because the render thread
        // may replay and release the list before this call returns.
        WriteGfxCommand(*m_Client.GetCurrentStream(), GfxCmdDisplayListCall{this, {}, sheet});
    }
    else if (GfxDeviceWorker* worker = m_Client.GetWorker())
    {
        // One buffer serves all five kinds in turn, since each kind is applied before the next is
        // written.
        dynamic_array<uint8_t> values(kMemTempAlloc);
        for (int kind = 0; kind < kDisplayListPatchKinds; ++kind)
        {
            values.resize_uninitialized(GetValueBytes(kind));
            WriteValues(kind, sheet, values.data());
            ApplyValues(kind, values.data());
        }
        worker->ReplayBuffer(m_Data.data(), GetDataSize());
    }
    else
    {
        ErrorString("A display list is called on a client without a worker to replay it");
    }
    // The replay runs on the worker and not through the client's own setters, so the client is
    // told here what state the recording left. Shader stages are taken over only if the recording
    // set shaders.
    if (m_ShadersSet)
        m_Client.AdoptActiveShaderStages(m_ActiveShaderStages);
    m_Client.StoreStencilRef(m_StencilRef);
}

void GfxCmdDisplayListCall::Run(GfxDeviceWorker& worker)
{
    if (list == nullptr)
        return;
    // Values are applied right before the replay on the same thread, so two queued calls of one
    // list each replay with their own values.
    for (int kind = 0; kind < kDisplayListPatchKinds; ++kind)
    {
        if (values[kind] != nullptr)
            list->ApplyValues(kind, values[kind]);
    }
    worker.ReplayBuffer(list->GetData(), list->GetDataSize());
    // Must stay the last use of the list, since this may be the last reference and destroy it.
    list->Release();
}
