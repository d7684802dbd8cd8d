// The client's compute buffers, random-write targets, compute programs,
// constant buffers and dispatches, stereo back buffer, asynchronous upload
// steps and pooled objects, and the worker's side of their commands.

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/threaded/GfxClientSend.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedProxies.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/HandleAllocator.h"
#include "Runtime/Utilities/StringFormat.h"

// The client's constant-buffer ids: handles whose index picks the record.
struct ComputeConstantBufferTable
{
    // IsLive on this allocator decides whether an id from a caller may be looked up at all. The
    // bits under kIndexMask then choose the slot in records.
    HandleAllocator ids{kMemGfxDevice};
    // A slot is null while no buffer holds it, and DestroyComputeConstantBuffers clears it again.
    // Commands carry record pointers instead of ids, so their Run methods don't need this table.
    dynamic_array<ClientComputeConstantBuffer*> records{kMemGfxDevice};
};

namespace
{
// Both sides refuse a count above the limit, the render thread after reading the payload.
bool RefuseConstantBufferCount(const char* operation, int64_t count)
{
    // The 64-bit parameter takes both the client's int and the command's unsigned count. An
    // unsigned 4294967295 stays large and is refused, but a negative int passes, so the client
    // methods deal with negative counts themselves.
    if (count <= int64_t(kMaxComputeConstantBuffersPerCall))
        return false;
    ErrorString(FormatString("%s: %lld compute constant buffers, at most %u in one call", operation,
                             static_cast<long long>(count), kMaxComputeConstantBuffersPerCall));
    return true;
}

// Destroys the device buffers behind the records and frees the records.
void DestroyConstantBufferRecords(GfxDevice& device, int count, ClientComputeConstantBuffer* const* records)
{
    // The array has a fixed size, so the count must have passed RefuseConstantBufferCount first. A
    // null record leaves 0 at its position, which keeps the entries lined up with the caller's:
    // records {A, null, B} give {idA, 0, idB}.
    int deviceIDs[kMaxComputeConstantBuffersPerCall] = {};
    for (int i = 0; i < count; ++i)
    {
        if (records[i] == nullptr)
            continue;
        // The device id has to be taken out before the record is freed on the next line. The
        // caller's array still holds the old pointer afterwards and must not be used again.
        deviceIDs[i] = int(records[i]->deviceID);
        FENRA_DELETE(records[i], kMemGfxThread);
    }
    device.DestroyComputeConstantBuffers(count, deviceIDs);
}

// A kernel description whose buffers are the device's.
ComputeKernelDescription WithDeviceBuffers(const ComputeKernelDescription& kernel)
{
    // Works on a copy, so the caller's description keeps its proxies. Only the direct path needs
    // this; on the serialized path the command's Run swaps the buffers.
    ComputeKernelDescription device = kernel;
    for (ComputeBufferParam& param : device.buffers)
        param.buffer = DeviceBufferOf(param.buffer);
    for (ComputeRandomWriteParam& param : device.randomWrites)
        param.buffer = DeviceBufferOf(param.buffer);
    return device;
}

// Packs 32-bit fields and an unaligned pointer into one entry.
uint8_t* PackInts(uint8_t* target, std::initializer_list<int32_t> values)
{
    for (int32_t value : values)
    {
        // Fields are copied bytewise because an entry can start at an address that suits no wider
        // type. The returned position lets calls be nested, each continuing where the last one
        // stopped.
        std::memcpy(target, &value, 4);
        target += 4;
    }
    return target;
}

// Writes the address itself, not what it points to, so the object must still exist when the entry
// is unpacked. The fixed 8 bytes assume 64-bit pointers.
uint8_t* PackPointer(uint8_t* target, const void* pointer)
{
    std::memcpy(target, &pointer, 8);
    return target + 8;
}

// The reverse of PackInts: the targets must be listed in the order in which the values were
// packed, since the bytes carry no field names or tags.
const uint8_t* UnpackInts(const uint8_t* source, std::initializer_list<int32_t*> values)
{
    for (int32_t* value : values)
    {
        std::memcpy(value, source, 4);
        source += 4;
    }
    return source;
}

// Takes the pointer by reference and fills it in place, so the result has the field's own type
// without a cast at the call.
template<typename T>
const uint8_t* UnpackPointer(const uint8_t* source, T*& pointer)
{
    std::memcpy(&pointer, source, 8);
    return source + 8;
}
}

// Compute buffers and random-write targets --------------------------------------------------

void GfxDeviceClient::UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t offset, size_t size)
{
    // The flag goes to the current recording context. While a display list is being recorded it
    // makes EndRecording fail, because this upload cannot be replayed from a list.
    if (m_Serialize)
        MarkRecordFailed();
    // Send gets both forms of the operation: the command carries the proxy, while the direct call
    // passes the device buffer behind it.
    Send(*this, GfxCmdUpdateComputeBuffer{static_cast<ThreadedBuffer*>(buffer), size, offset, data},
         [&](GfxDevice& device) { device.UpdateComputeBuffer(DeviceBufferOf(buffer), data, offset, size); });
}

// Waits for the render thread's answer.
void GfxDeviceClient::GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t offset, size_t size)
{
    // The stream is used only if a render thread exists to answer. Without one, waiting for the
    // worker would have nobody to signal it, so the real device is asked directly.
    if (!m_Serialize || !HasRenderThread())
    {
        m_RealDevice->GetComputeBufferData(DeviceBufferOf(buffer), destination, offset, size);
        return;
    }
    // The command holds the caller's destination pointer and the worker writes straight into it.
    // Returning before WaitDone would let the caller read or free that memory too early.
    WriteGfxCommand(*m_CurrentStream,
                    GfxCmdGetComputeBufferData{static_cast<ThreadedBuffer*>(buffer), size, offset, destination});
    m_Worker->WaitDone();
}

GfxBuffer* GfxDeviceClient::GetComputeBufferByID(int id) const
{
    // Answered from the client's map without waiting for the render thread. The result is the
    // proxy, not the device's buffer, and an unknown id gives null.
    auto found = m_ComputeBuffers.find(id);
    return found != m_ComputeBuffers.end() ? found->second : nullptr;
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    // Set when the call is made, not when the command runs, so HasRandomWriteTargets can answer on
    // the main thread while the command is still queued. It is one flag for all indices.
    m_RandomWriteTargetsSet = true;
    Send(*this, GfxCmdSetRandomWriteTargetTexture{index, texture},
         [&](GfxDevice& device) { device.SetRandomWriteTargetTexture(index, texture); });
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, GfxBuffer* buffer)
{
    m_RandomWriteTargetsSet = true;
    Send(*this, GfxCmdSetRandomWriteTargetBuffer{index, static_cast<ThreadedBuffer*>(buffer)},
         [&](GfxDevice& device) { device.SetRandomWriteTargetBuffer(index, DeviceBufferOf(buffer)); });
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    // One clear resets the flag however many targets were set, matching the device call, which
    // takes no index.
    m_RandomWriteTargetsSet = false;
    Send(*this, GfxCmdClearRandomWriteTargets{}, [](GfxDevice& device) { device.ClearRandomWriteTargets(); });
}

bool GfxDeviceClient::HasRandomWriteTargets() const
{
    // Both must hold: the capability bit for random writes and a target set since the last clear.
    // On hardware without the bit the answer is false even after a target was set.
    return (GetGraphicsCaps().shaderCaps & kGfxCapsRandomWrite) != 0 && m_RandomWriteTargetsSet;
}

void GfxCmdUpdateComputeBuffer::Run(GfxDeviceWorker& worker)
{
    worker.GetDevice().UpdateComputeBuffer(DeviceBufferOf(buffer), data, size_t(offset), size_t(size));
}

void GfxCmdSetComputeUniform::Run(GfxDeviceWorker& worker)
{
    // The device program is looked up here and not when the command is written, because a program
    // created through the stream has none until its create command has run.
    worker.GetDevice().SetComputeUniform(DeviceProgramOf(program), param, size_t(size), data);
}

void GfxCmdGetComputeBufferData::Run(GfxDeviceWorker& worker)
{
    worker.GetDevice().GetComputeBufferData(DeviceBufferOf(buffer), destination, size_t(offset), size_t(size));
    // Pairs with the WaitDone in GfxDeviceClient::GetComputeBufferData and must come after the
    // read, since the main thread goes on to use the destination as soon as it wakes.
    worker.SignalDone();
}

// Compute programs ------------------------------------------------------------------------

ComputeProgram* GfxDeviceClient::CreateComputeProgram(const uint8_t* code, size_t size)
{
    // The record is what the engine holds as its ComputeProgram. It exists at once, so later
    // commands can refer to it before the device program has been made.
    ClientComputeProgram* record = FENRA_NEW_ALIGNED(ClientComputeProgram, kMemGfxThread, 16)();
    if (m_Serialize)
    {
        MarkRecordFailed();
        // The worker fills in record->deviceProgram later. Until then the main thread can pass the
        // record on but must not rely on that field.
        WriteGfxCommand(*m_CurrentStream, GfxCmdCreateComputeProgram{record, size, code});
    }
    else
        record->deviceProgram = m_RealDevice->CreateComputeProgram(code, size);
    return reinterpret_cast<ComputeProgram*>(record);
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgram*& program)
{
    if (program == nullptr)
        return;
    auto* record = reinterpret_cast<ClientComputeProgram*>(program);
    // Clears the caller's pointer before anything is destroyed, so a second call with the same
    // variable returns early at the null test.
    program = nullptr;
    if (m_Serialize)
    {
        // The worker destroys the device program, then frees the record.
        WriteGfxCommand(*m_CurrentStream, GfxCmdDestroyComputeProgram{record});
        return;
    }
    // With no commands queued nothing else can still need the record, so the device program and
    // the record go at once, in that order, as the record holds the program's pointer.
    m_RealDevice->DestroyComputeProgram(record->deviceProgram);
    FENRA_DELETE(record, kMemGfxThread);
}

// Waits for the render thread's answer.
void GfxDeviceClient::ResolveComputeProgramResources(ComputeProgram* program, ComputeKernelDescription& kernel,
                                                     dynamic_array<ComputeConstantBuffer>& constantBuffers,
                                                     bool resolved)
{
    if (program == nullptr)
        return;
    if (!m_Serialize || !HasRenderThread())
    {
        m_RealDevice->ResolveComputeProgramResources(DeviceProgramOf(program), kernel, constantBuffers, resolved);
        return;
    }
    // The command carries the addresses of the caller's kernel and constant-buffer array, which
    // the worker uses in place. The wait below keeps both alive until the render thread has
    // finished with them.
    WriteGfxCommand(*m_CurrentStream,
                    GfxCmdResolveComputeProgramResources{{reinterpret_cast<ClientComputeProgram*>(program), 0,
                                                          &kernel, &constantBuffers, uint8_t(resolved ? 1 : 0)}});
    m_Worker->WaitDone();
}

void GfxDeviceClient::SetComputeUniform(ComputeProgram* program, const ComputeUniformParam& param, size_t size,
                                        const void* data)
{
    if (program == nullptr)
        return;
    Send(*this, GfxCmdSetComputeUniform{program, param, size, data},
         [&](GfxDevice& device) { device.SetComputeUniform(DeviceProgramOf(program), param, size, data); });
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgram* program, int x, int y, int z)
{
    if (program == nullptr)
        return;
    Send(*this, GfxCmdDispatchComputeProgram{reinterpret_cast<ClientComputeProgram*>(program), x, y, z},
         [&](GfxDevice& device) { device.DispatchComputeProgram(DeviceProgramOf(program), x, y, z); });
}

void GfxDeviceClient::DispatchComputeProgramIndirect(ComputeProgram* program, GfxBuffer* arguments, uint32_t offset)
{
    if (program == nullptr)
        return;
    Send(*this,
         GfxCmdDispatchComputeProgramIndirect{reinterpret_cast<ClientComputeProgram*>(program),
                                              static_cast<ThreadedBuffer*>(arguments), offset},
         [&](GfxDevice& device) {
             device.DispatchComputeProgramIndirect(DeviceProgramOf(program), DeviceBufferOf(arguments), offset);
         });
}

void GfxDeviceClient::UpdateComputeResources(const ComputeKernelDescription& kernel)
{
    if (!m_Serialize)
    {
        // The real device must see its own buffers, so the proxies are replaced before the direct
        // call.
        m_RealDevice->UpdateComputeResources(WithDeviceBuffers(kernel));
        return;
    }
    using Command = GfxCmdUpdateComputeResources;
    dynamic_array<uint8_t> packed(kMemTempAlloc);
    // The three lists share one block: textures, then buffers, then random writes. The entry
    // constants must equal the bytes packed below: 16 for a texture, 20 for a buffer and 32 for a
    // random write. Two textures and one buffer thus put the buffers at byte 32 and the random
    // writes at byte 52.
    const uint32_t textureBytes = uint32_t(kernel.textures.size()) * Command::kTextureEntry;
    const uint32_t bufferBytes = uint32_t(kernel.buffers.size()) * Command::kBufferEntry;
    const uint32_t randomWriteBytes = uint32_t(kernel.randomWrites.size()) * Command::kRandomWriteEntry;
    packed.resize_uninitialized(textureBytes + bufferBytes + randomWriteBytes);
    uint8_t* cursor = packed.data();
    for (const ComputeTextureParam& param : kernel.textures)
        cursor = PackInts(cursor, {param.bindPoint, param.samplerBindPoint, int32_t(param.texture), param.dimension});
    // An entry is three fields and then the pointer. In a block with two textures the first
    // pointer lies at byte 44, not a multiple of 8, which is why pointers are copied bytewise. The
    // pointer is still the proxy's.
    for (const ComputeBufferParam& param : kernel.buffers)
        cursor = PackPointer(PackInts(cursor, {param.bindPoint, param.counterBindPoint, param.counterOffset}),
                             param.buffer);
    for (const ComputeRandomWriteParam& param : kernel.randomWrites)
        cursor = PackPointer(PackInts(cursor, {param.bindPoint, param.counterBindPoint, param.counterOffset,
                                               int32_t(param.bindWord), int32_t(param.texture), param.dimension}),
                             param.buffer);
    // The buffer and random-write sections are found by adding the sizes of the sections before
    // them, so the packing order above and these offsets have to change together. The 3 is the
    // number of thread group sizes.
    WriteGfxCommand(*m_CurrentStream,
                    Command{uint32_t(kernel.textures.size()), packed.data(), 3, kernel.threadGroupSize,
                            uint32_t(kernel.buffers.size()), packed.data() + textureBytes,
                            uint32_t(kernel.randomWrites.size()), packed.data() + textureBytes + bufferBytes});
}

void GfxCmdCreateComputeProgram::Run(GfxDeviceWorker& worker)
{
    if (record != nullptr)
        record->deviceProgram =
            worker.GetDevice().CreateComputeProgram(static_cast<const uint8_t*>(code), size_t(size));
}

void GfxCmdDestroyComputeProgram::Run(GfxDeviceWorker& worker)
{
    if (record == nullptr)
        return;
    // Commands run in stream order, so those written earlier for this program have already used
    // the record when it is freed here.
    worker.GetDevice().DestroyComputeProgram(record->deviceProgram);
    FENRA_DELETE(record, kMemGfxThread);
}

void GfxCmdResolveComputeProgramResources::Run(GfxDeviceWorker& worker)
{
    // Resolving is skipped if a pointer is missing, but the signal below is sent either way;
    // otherwise the main thread would stay in WaitDone.
    if (record.record != nullptr && record.kernel != nullptr && record.constantBuffers != nullptr)
        worker.GetDevice().ResolveComputeProgramResources(record.record->deviceProgram, *record.kernel,
                                                          *record.constantBuffers, record.resolved != 0);
    worker.SignalDone();
}

void GfxCmdBeginComputeDispatch::Run(GfxDeviceWorker& worker)
{
    RunOn(worker.GetDevice());
}

void GfxCmdDispatchComputeProgram::Run(GfxDeviceWorker& worker)
{
    if (record != nullptr)
        worker.GetDevice().DispatchComputeProgram(record->deviceProgram, x, y, z);
}

void GfxCmdDispatchComputeProgramIndirect::Run(GfxDeviceWorker& worker)
{
    if (record != nullptr)
        worker.GetDevice().DispatchComputeProgramIndirect(record->deviceProgram, DeviceBufferOf(arguments), offset);
}

void GfxCmdUpdateComputeResources::Run(GfxDeviceWorker& worker)
{
    ComputeKernelDescription kernel;
    // Sizes the list from the command's count first, so the loop below reads exactly as many
    // entries as were packed.
    kernel.textures.resize_fill(textureCount, ComputeTextureParam{0});
    const uint8_t* cursor = textures;
    for (ComputeTextureParam& param : kernel.textures)
    {
        // The id travels as a plain 32-bit integer, so it is read into a local and then turned
        // into a TextureID.
        int32_t texture = 0;
        cursor = UnpackInts(cursor, {&param.bindPoint, &param.samplerBindPoint, &texture, &param.dimension});
        param.texture = TextureID(texture);
    }
    // Copies no more than the three group sizes the description has room for, whatever count the
    // command gives.
    for (uint32_t i = 0; i < groupSizeCount && i < 3; ++i)
        kernel.threadGroupSize[i] = groupSize[i];
    kernel.buffers.resize_fill(bufferCount, ComputeBufferParam{0});
    cursor = buffers;
    for (ComputeBufferParam& param : kernel.buffers)
    {
        cursor = UnpackPointer(UnpackInts(cursor, {&param.bindPoint, &param.counterBindPoint, &param.counterOffset}),
                               param.buffer);
        // The proxy is exchanged for the device's buffer when the command runs, which puts the
        // lookup behind any earlier commands in the stream.
        param.buffer = DeviceBufferOf(param.buffer);
    }
    kernel.randomWrites.resize_fill(randomWriteCount, ComputeRandomWriteParam{0});
    cursor = randomWrites;
    for (ComputeRandomWriteParam& param : kernel.randomWrites)
    {
        // Field order must follow the client's packing: three binding fields, the bind word, the
        // texture and the dimension, then the pointer. The bind word goes through a signed local
        // and keeps its bits in both conversions.
        int32_t bindWord = 0;
        int32_t texture = 0;
        cursor = UnpackInts(cursor, {&param.bindPoint, &param.counterBindPoint, &param.counterOffset, &bindWord,
                                     &texture, &param.dimension});
        cursor = UnpackPointer(cursor, param.buffer);
        param.bindWord = uint32_t(bindWord);
        param.texture = TextureID(texture);
        param.buffer = DeviceBufferOf(param.buffer);
    }
    worker.GetDevice().UpdateComputeResources(kernel);
}

// Compute constant buffers ------------------------------------------------------------------------

ClientComputeConstantBuffer* GfxDeviceClient::FindComputeConstantBuffer(int id) const
{
    // The table is made by the first create call, so before that no id is known. The IsLive test
    // comes before the index is used, which keeps a freed or foreign id from reaching the array.
    if (m_ComputeConstantBuffers == nullptr || !m_ComputeConstantBuffers->ids.IsLive(uint32_t(id)))
        return nullptr;
    return m_ComputeConstantBuffers->records[uint32_t(id) & HandleAllocator::kIndexMask];
}

void GfxDeviceClient::ReleaseComputeConstantBuffers()
{
    if (m_ComputeConstantBuffers == nullptr)
        return;
    // Frees the records still in the table. Those destroyed earlier left a null slot and belong to
    // whoever ran their destruction, so they are not freed twice.
    for (ClientComputeConstantBuffer* record : m_ComputeConstantBuffers->records)
    {
        if (record != nullptr)
            FENRA_DELETE(record, kMemGfxThread);
    }
    FENRA_DELETE(m_ComputeConstantBuffers, kMemGfxDevice);
    m_ComputeConstantBuffers = nullptr;
}

// More than 16 buffers in one call are refused.
void GfxDeviceClient::CreateComputeConstantBuffers(int count, const uint32_t* sizes, int* outIDs)
{
    // A refused call leaves outIDs untouched.
    if (RefuseConstantBufferCount("CreateComputeConstantBuffers", count))
        return;
    // A negative count would turn into a huge number in the unsigned conversion for the command,
    // so it becomes an empty call.
    if (count < 0)
        count = 0;
    if (m_ComputeConstantBuffers == nullptr)
        m_ComputeConstantBuffers = FENRA_NEW(ComputeConstantBufferTable, kMemGfxDevice)();
    ComputeConstantBufferTable& table = *m_ComputeConstantBuffers;
    ClientComputeConstantBuffer* records[kMaxComputeConstantBuffersPerCall] = {};
    for (int i = 0; i < count; ++i)
    {
        records[i] = FENRA_NEW(ClientComputeConstantBuffer, kMemGfxThread)();
        records[i]->size = int32_t(sizes[i]);
        const uint32_t id = table.ids.Allocate();
        const size_t index = id & HandleAllocator::kIndexMask;
        // The array grows only when a new index lies past its end. With three slots and index 5 it
        // grows to six, and slots 3 and 4 stay null until their ids are handed out.
        if (index >= table.records.size())
            table.records.resize_fill(index + 1, nullptr);
        table.records[index] = records[i];
        // The caller gets the client's id at once, even when the device buffer is made later on
        // the render thread.
        outIDs[i] = int(id);
    }
    if (m_Serialize)
    {
        // The worker reads the sizes from the records and writes the device ids back into them, so
        // nothing has to return to the main thread.
        WriteGfxCommand(*m_CurrentStream, GfxCmdCreateComputeConstantBuffers{uint32_t(count), records});
        return;
    }
    int deviceIDs[kMaxComputeConstantBuffersPerCall] = {};
    m_RealDevice->CreateComputeConstantBuffers(count, sizes, deviceIDs);
    for (int i = 0; i < count; ++i)
        records[i]->deviceID = deviceIDs[i];
}

void GfxDeviceClient::DestroyComputeConstantBuffers(int count, const int* ids)
{
    if (RefuseConstantBufferCount("DestroyComputeConstantBuffers", count))
        return;
    if (count < 0)
        count = 0;
    ClientComputeConstantBuffer* records[kMaxComputeConstantBuffersPerCall] = {};
    for (int i = 0; i < count; ++i)
    {
        records[i] = FindComputeConstantBuffer(ids[i]);
        // An unknown id keeps its place as a null entry. The same id listed twice finds its record
        // only the first time, because it is freed within this loop, so the record is not deleted
        // twice.
        if (records[i] == nullptr)
            continue;
        // The slot and the id are given up now, on the main thread, while the record itself lives
        // on until the device buffer is destroyed. Later calls can no longer find it, but commands
        // already queued still can use it.
        m_ComputeConstantBuffers->records[uint32_t(ids[i]) & HandleAllocator::kIndexMask] = nullptr;
        m_ComputeConstantBuffers->ids.Free(uint32_t(ids[i]));
    }
    if (m_Serialize)
    {
        // The worker destroys the device buffers and frees the records.
        WriteGfxCommand(*m_CurrentStream, GfxCmdDestroyComputeConstantBuffers{uint32_t(count), records});
        return;
    }
    DestroyConstantBufferRecords(*m_RealDevice, count, records);
}

void GfxDeviceClient::UpdateComputeConstantBuffers(int count, const int* ids, uint32_t dirtyMask, const uint8_t* data,
                                                   const uint32_t* sizes, const uint32_t* offsets,
                                                   const int* bindPoints)
{
    if (count <= 0 || RefuseConstantBufferCount("UpdateComputeConstantBuffers", count))
        return;
    if (!m_Serialize)
    {
        int deviceIDs[kMaxComputeConstantBuffersPerCall] = {};
        for (int i = 0; i < count; ++i)
        {
            const ClientComputeConstantBuffer* record = FindComputeConstantBuffer(ids[i]);
            // An id without a record is passed as 0, keeping the arrays in step; the serialized
            // path does the same in the command's Run.
            deviceIDs[i] = record != nullptr ? int(record->deviceID) : 0;
        }
        m_RealDevice->UpdateComputeConstantBuffers(count, deviceIDs, dirtyMask, data, sizes, offsets, bindPoints);
        return;
    }
    GfxCmdUpdateComputeConstantBuffers command = {};
    command.count = uint32_t(count);
    command.dirtyMask = dirtyMask;
    for (int i = 0; i < count; ++i)
    {
        // Stores the record and not the device id, which may not be known yet if the create
        // command is still queued.
        command.records[i] = FindComputeConstantBuffer(ids[i]);
        command.offsets[i] = offsets[i];
        command.sizes[i] = sizes[i];
        command.bindPoints[i] = bindPoints[i];
        // The data block holds every buffer's bytes.
        command.dataSize = std::max<uint64_t>(command.dataSize, uint64_t(offsets[i]) + sizes[i]);
    }
    command.data = data;
    MarkRecordFailed();
    WriteGfxCommand(*m_CurrentStream, command);
}

void GfxCmdCreateComputeConstantBuffers::Run(GfxDeviceWorker& worker)
{
    if (RefuseConstantBufferCount("CreateComputeConstantBuffers", count))
        return;
    uint32_t sizes[kMaxComputeConstantBuffersPerCall] = {};
    int deviceIDs[kMaxComputeConstantBuffersPerCall] = {};
    // Null records ask for size 0, so each returned device id still lands at the index of its own
    // record.
    for (uint32_t i = 0; i < count; ++i)
        sizes[i] = records[i] != nullptr ? uint32_t(records[i]->size) : 0;
    worker.GetDevice().CreateComputeConstantBuffers(int(count), sizes, deviceIDs);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (records[i] != nullptr)
            records[i]->deviceID = deviceIDs[i];
    }
}

void GfxCmdDestroyComputeConstantBuffers::Run(GfxDeviceWorker& worker)
{
    if (RefuseConstantBufferCount("DestroyComputeConstantBuffers", count))
        return;
    DestroyConstantBufferRecords(worker.GetDevice(), int(count), records);
}

void GfxCmdUpdateComputeConstantBuffers::Run(GfxDeviceWorker& worker)
{
    if (RefuseConstantBufferCount("UpdateComputeConstantBuffers", count))
        return;
    // By now the create commands written earlier have run, so the records hold their device ids.
    int deviceIDs[kMaxComputeConstantBuffersPerCall] = {};
    for (uint32_t i = 0; i < count; ++i)
        deviceIDs[i] = records[i] != nullptr ? int(records[i]->deviceID) : 0;
    worker.GetDevice().UpdateComputeConstantBuffers(int(count), deviceIDs, dirtyMask,
                                                    static_cast<const uint8_t*>(data), sizes, offsets, bindPoints);
}

// Stereo back buffer, asynchronous upload, pooled objects -------------------------------------------

void GfxCmdAsyncUploadWait::Run(GfxDeviceWorker& worker)
{
    RunOn(worker.GetDevice());
}

void GfxDeviceClient::PooledObjectOperationA(GfxSharedRecord* object, int value)
{
    // The render thread drops this reference after the call.
    if (m_Serialize && object != nullptr)
        object->AddRef();
    Send(*this, GfxCmdPooledObjectOperationA{object, value},
         [=](GfxDevice& device) { device.PooledObjectOperationA(object, value); });
}

void GfxDeviceClient::PooledObjectOperationB(GfxSharedRecord* object, int value)
{
    // Same rule as operation A: a reference is taken only if a command is written, because only
    // the command's Run gives one back.
    if (m_Serialize && object != nullptr)
        object->AddRef();
    Send(*this, GfxCmdPooledObjectOperationB{object, value},
         [=](GfxDevice& device) { device.PooledObjectOperationB(object, value); });
}

void GfxCmdPooledObjectOperationA::Run(GfxDeviceWorker& worker)
{
    worker.GetDevice().PooledObjectOperationA(object, int(value));
    // Drops the reference taken when the command was written. It must follow the device call, as
    // it may be the last one and end the object.
    if (object != nullptr)
        object->Release();
}

void GfxCmdPooledObjectOperationB::Run(GfxDeviceWorker& worker)
{
    worker.GetDevice().PooledObjectOperationB(object, int(value));
    // Balances the AddRef in GfxDeviceClient::PooledObjectOperationB; the null test matches the
    // one there, so the two stay paired.
    if (object != nullptr)
        object->Release();
}
