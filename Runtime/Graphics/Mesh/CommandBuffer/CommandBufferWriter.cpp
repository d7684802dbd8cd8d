/*
 * Records rendering commands into the byte stream of m_Buffer, to be replayed later. Each command
 * is a 4-byte id followed by a plain record, and Append is the one place that writes them.
 * Materials of draws and blits are named in the stream by their index in a side table, while draws
 * of renderers and meshes also push a draw entry whose index goes into the record. Target and
 * Texture write no command: they fill a table and return a reference to be passed to a later call.
 * Stream and tables belong together, so neither can be cleared or reordered alone.
 */
#include "Runtime/Graphics/Mesh/CommandBuffer/CommandBufferWriter.h"

#include <cstring>

#include "Runtime/Graphics/Mesh/CommandBuffer/CommandRecords.h"

namespace
{
// The block is the record's bytes as they lie in memory, trailing padding included, so a change to
// a record's layout changes the stream format. Records whose block length is a separate constant
// call Append directly.
template<typename Record>
void AppendRecord(CommandBufferWriter& writer, int32_t id, const Record& record)
{
    writer.Append(id, &record, sizeof(record));
}

// The mask works only for an alignment that is a power of two: 13 with 4 gives 16, and 16 stays
// 16.
size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}
} // namespace

// Places the id at the next multiple of 4 and the block behind it, at a multiple of 8 when align8
// is set. With 13 bytes in the stream and align8, the id goes to 16 and the block to 24, leaving
// 20 to 23 as a gap. A reader has to repeat the same rounding to find the block, so both must
// change together.
void CommandBufferWriter::Append(int32_t id, const void* block, size_t size, bool align8)
{
    dynamic_array<uint8_t, 64>& stream = m_Buffer.GetStream();
    const size_t start = AlignUp(stream.size(), 4);
    const size_t blockStart = AlignUp(start + sizeof(id), align8 ? 8 : 4);
    // Filling with zero gives the alignment gaps a fixed content. The data pointer is fetched
    // after this call, since growing may move the storage.
    stream.resize_fill(blockStart + size, 0);
    std::memcpy(stream.data() + start, &id, sizeof(id));
    // A command without a block is just its id, and block may then be null, which memcpy does not
    // allow.
    if (size != 0)
        std::memcpy(stream.data() + blockStart, block, size);
}

// Appends without looking for an equal id, so naming the same texture twice gives two indices. The
// first call on an empty table returns index 0.
CommandTargetReference CommandBufferWriter::Target(int32_t renderTextureInstanceID)
{
    dynamic_array<int32_t>& table = m_Buffer.GetRenderTargetTable();
    table.push_back(renderTextureInstanceID);
    return {static_cast<int32_t>(table.size() - 1), kBuiltinTargetNone, -1};
}

// The index counts in the texture table, not the render target table. The returned value looks the
// same as one from Target, so the caller has to keep the two apart.
CommandTargetReference CommandBufferWriter::Texture(int32_t textureInstanceID)
{
    dynamic_array<int32_t>& table = m_Buffer.GetTextureTable();
    table.push_back(textureInstanceID);
    return {static_cast<int32_t>(table.size() - 1), kBuiltinTargetNone, -1};
}

// Takes a new slot per call, even for a material already in the table, so slots follow the order
// of recording.
uint32_t CommandBufferWriter::MaterialSlot(int32_t materialInstanceID)
{
    dynamic_array<int32_t>& table = m_Buffer.GetMaterialTable();
    table.push_back(materialInstanceID);
    return static_cast<uint32_t>(table.size() - 1);
}

// The record does not hold the renderer's id; it is reached only through the draw entry. The entry
// is pushed first, so size() - 1 is its own index.
void CommandBufferWriter::DrawRenderer(int32_t rendererInstanceID, int32_t materialInstanceID, int16_t subMesh,
                                       int16_t pass)
{
    const uint32_t slot = MaterialSlot(materialInstanceID);
    dynamic_array<CommandBufferDrawEntry>& entries = m_Buffer.GetDrawEntries();
    entries.push_back({rendererInstanceID, 0, slot, 0});
    AppendRecord(*this, kCommandDrawRenderer,
                 DrawRendererRecord{slot, subMesh, pass, static_cast<uint32_t>(entries.size() - 1)});
}

// The entry's first field stays 0 and the second names the mesh, the reverse of DrawRenderer. The
// matrix is copied into the stream, so the caller may change its own afterwards.
void CommandBufferWriter::DrawMesh(int32_t meshInstanceID, const Matrix4x4f& matrix, int32_t materialInstanceID,
                                   int16_t subMesh, int16_t pass, int32_t sheet)
{
    const uint32_t slot = MaterialSlot(materialInstanceID);
    dynamic_array<CommandBufferDrawEntry>& entries = m_Buffer.GetDrawEntries();
    entries.push_back({0, meshInstanceID, slot, 0});
    AppendRecord(*this, kCommandDrawMesh,
                 DrawMeshRecord{matrix, slot, subMesh, pass, sheet, static_cast<uint32_t>(entries.size() - 1)});
}

// Marks the entry with kDrawEntryInstanced, and the record carries no matrix.
void CommandBufferWriter::DrawMeshInstanced(int32_t meshInstanceID, int32_t materialInstanceID, int32_t sheet,
                                            int16_t subMesh, int16_t pass)
{
    const uint32_t slot = MaterialSlot(materialInstanceID);
    dynamic_array<CommandBufferDrawEntry>& entries = m_Buffer.GetDrawEntries();
    entries.push_back({0, meshInstanceID, slot, kDrawEntryInstanced});
    AppendRecord(*this, kCommandDrawMeshInstanced,
                 DrawMeshInstancedRecord{slot, subMesh, pass, sheet, static_cast<uint32_t>(entries.size() - 1)});
}

// The buffer handle and offset are stored unread, so the arguments need not be known while
// recording.
void CommandBufferWriter::DrawMeshInstancedIndirect(int32_t meshInstanceID, int32_t materialInstanceID,
                                                    uint32_t argumentsBuffer, uint32_t argumentsOffset, int32_t sheet,
                                                    int16_t subMesh, int16_t pass)
{
    const uint32_t slot = MaterialSlot(materialInstanceID);
    dynamic_array<CommandBufferDrawEntry>& entries = m_Buffer.GetDrawEntries();
    entries.push_back({0, meshInstanceID, slot, 0});
    AppendRecord(*this, kCommandDrawMeshInstancedIndirect,
                 DrawMeshInstancedIndirectRecord{slot, subMesh, pass, argumentsBuffer, argumentsOffset, sheet,
                                                 static_cast<uint32_t>(entries.size() - 1)});
}

void CommandBufferWriter::Blit(const CommandTargetReference& source, const CommandTargetReference& destination,
                               int32_t materialInstanceID, int16_t pass, float scaleX, float scaleY, float offsetX,
                               float offsetY)
{
    // Slot 0 is a real material, so all bits set stands for no material, and the table does not
    // grow in that case.
    const uint32_t slot = materialInstanceID != 0 ? MaterialSlot(materialInstanceID) : 0xFFFFFFFFu;
    AppendRecord(*this, kCommandBlit,
                 BlitRecord{source, destination, slot, pass, {scaleX, scaleY}, {offsetX, offsetY}});
}

// This slot is the caller's own number, not an index into the material table.
void CommandBufferWriter::SetRandomWriteTarget(uint32_t slot, const CommandTargetReference& target)
{
    AppendRecord(*this, kCommandSetRandomWriteTarget, SetRandomWriteTargetRecord{slot, target});
}

// Takes a material slot but pushes no draw entry, as there is no mesh or renderer to name.
void CommandBufferWriter::DrawProceduralIndirect(const Matrix4x4f& matrix, int32_t materialInstanceID,
                                                 uint32_t topology, int32_t argumentsBuffer, uint32_t argumentsOffset,
                                                 int32_t pass, int32_t sheet)
{
    AppendRecord(*this, kCommandDrawProceduralIndirect,
                 DrawProceduralIndirectRecord{matrix, MaterialSlot(materialInstanceID), pass, topology, argumentsBuffer,
                                              argumentsOffset, sheet});
}

void CommandBufferWriter::SetComputeBufferParam(int32_t computeShaderInstanceID, int32_t kernel, int32_t nameID,
                                                int32_t buffer)
{
    AppendRecord(*this, kCommandSetComputeBufferParam,
                 SetComputeBufferParamRecord{computeShaderInstanceID, kernel, nameID, buffer});
}

// Group counts and indirect buffer are both stored as given; nothing is chosen between them here.
void CommandBufferWriter::DispatchCompute(int32_t computeShaderInstanceID, int32_t kernel, uint32_t groupsX,
                                          uint32_t groupsY, uint32_t groupsZ, uint32_t indirectBuffer,
                                          uint32_t argumentsOffset)
{
    AppendRecord(*this, kCommandDispatchCompute,
                 DispatchComputeRecord{computeShaderInstanceID, kernel, {groupsX, groupsY, groupsZ}, indirectBuffer,
                                       argumentsOffset});
}

// The stream keeps the address of the fence, not a copy, so the object must stay in place for as
// long as the command can be replayed.
void CommandBufferWriter::FenceOperation(bool second, GpuFence& fence, uint32_t stage)
{
    m_Buffer.AddFence(fence);
    const FenceOperationRecord record{&fence, stage};
    // Append reads exactly this many bytes from the record, so the constant must not exceed
    // sizeof(record). The 8-byte alignment suits the pointer at its start.
    Append(second ? kCommandSecondFenceOperation : kCommandFirstFenceOperation, &record, kFenceOperationBlockSize,
           true);
}

// The callback is stored as a raw pointer, so its code must still be loaded at replay.
void CommandBufferWriter::IssuePluginEvent(void (*callback)(int eventID), uint32_t eventID)
{
    const PluginEventRecord record{callback, eventID};
    Append(kCommandIssuePluginEvent, &record, kPluginEventBlockSize, true);
}

void CommandBufferWriter::SetRenderTarget(const CommandTargetReference& target, int32_t mipLevel, int32_t cubeFace,
                                          int32_t depthSlice)
{
    AppendRecord(*this, kCommandSetRenderTarget, SetRenderTargetRecord{target, mipLevel, cubeFace, depthSlice});
}

void CommandBufferWriter::SetViewport(float x, float y, float width, float height)
{
    AppendRecord(*this, kCommandSetViewport, SetViewportRecord{x, y, width, height});
}

// Taking the colour as a reference to an array of 4 lets the compiler reject any other length.
void CommandBufferWriter::ClearRenderTarget(uint32_t clearFlags, const float (&color)[4], float depth,
                                            uint32_t stencil)
{
    AppendRecord(*this, kCommandClearRenderTarget,
                 ClearRenderTargetRecord{{color[0], color[1], color[2], color[3]}, clearFlags, depth, stencil});
}

void CommandBufferWriter::GetTemporaryRT(int32_t nameID, const RenderTextureDescriptor& descriptor,
                                         int32_t filterMode, bool stereo)
{
    GetTemporaryRTRecord record{};
    record.nameID = nameID;
    // The length is that of the record's field, so the descriptor must be at least that large.
    std::memcpy(record.descriptor, &descriptor, sizeof(record.descriptor));
    record.filterMode = filterMode;
    record.stereo = stereo ? 1 : 0;
    Append(kCommandGetTemporaryRT, &record, kGetTemporaryRTBlockSize);
}

void CommandBufferWriter::ReleaseTemporaryRT(int32_t nameID)
{
    // The bare id is the whole block, making the command 8 bytes long.
    AppendRecord(*this, kCommandReleaseTemporaryRT, nameID);
}

void CommandBufferWriter::SetGlobalFloat(int32_t nameID, float value)
{
    AppendRecord(*this, kCommandSetGlobalFloat, SetGlobalFloatRecord{nameID, value});
}

void CommandBufferWriter::SetGlobalBuffer(int32_t nameID, int32_t buffer)
{
    AppendRecord(*this, kCommandSetGlobalBuffer, SetGlobalBufferRecord{nameID, buffer});
}

void CommandBufferWriter::SetGlobalVector(int32_t nameID, const Vector4f& value)
{
    AppendRecord(*this, kCommandSetGlobalVector, SetGlobalVectorRecord{nameID, {value.x, value.y, value.z, value.w}});
}

// The values are copied behind the header, so the caller's array may go once this returns. A count
// of 3 adds 12 bytes, and 0 leaves the header alone. count must not be negative, because the cast
// would turn it into a huge size.
void CommandBufferWriter::SetGlobalFloatArray(int32_t nameID, const float* values, int32_t count)
{
    // Append takes one contiguous block, so header and values are first joined in temporary
    // memory.
    dynamic_array<uint8_t> block(kMemTempAlloc);
    block.resize_fill(sizeof(ArrayHeaderRecord) + sizeof(float) * static_cast<size_t>(count), 0);
    const ArrayHeaderRecord header{nameID, count};
    std::memcpy(block.data(), &header, sizeof(header));
    std::memcpy(block.data() + sizeof(header), values, sizeof(float) * static_cast<size_t>(count));
    Append(kCommandSetGlobalFloatArray, block.data(), block.size());
}

void CommandBufferWriter::SetShaderKeyword(int32_t keywordIndex, bool enable)
{
    SetShaderKeywordRecord record{keywordIndex, static_cast<uint8_t>(enable ? 1 : 0)};
    // The block length need not be a multiple of 4, since the next Append rounds its start up.
    Append(kCommandSetShaderKeyword, &record, kSetShaderKeywordBlockSize);
}

void CommandBufferWriter::SetGlobalDepthBias(float bias, float slopeBias)
{
    AppendRecord(*this, kCommandSetGlobalDepthBias, SetGlobalDepthBiasRecord{bias, slopeBias});
}
