/*
 * Packs, stores, loads and unpacks the solver's binary data: input workspaces, system cores, probe
 * sets, material data, visibility rows and RGBX textures. The Encode functions turn plain arrays
 * into DataBlocks, the Write and Read functions move those blocks through a stream, and the Decode
 * functions unpack them with bounds checks. Objects and block payloads come from one shared
 * allocator and go back through the matching Release function. The material workspace and the
 * albedo and emissive buffers differ: they live in memory that the caller sizes with a Calc
 * function and hands to a Create function.
 */
#include "Platform/GISolver/GeoData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Runtime/Math/FloatToHalf.h"

namespace gisolver
{
namespace
{
// Shared by the whole process without a lock, so install an allocator or a log handler before
// other threads start loading.
AnsiAllocator s_AnsiAllocator;
IGeoAllocator* s_Allocator = &s_AnsiAllocator;
GeoLogHandler s_LogHandler = nullptr;

// Copies raw bytes, so T must be trivially copyable and the stream must hold the machine's own
// byte order. A failed read on a GeoMemoryStream leaves the value as it was, so callers preset it.
template<typename T>
bool ReadValue(IGeoInputStream& stream, T& value)
{
    return stream.Read(&value, sizeof(T), 1) == 1;
}

template<typename T>
bool WriteValue(IGeoStream& stream, const T& value)
{
    return stream.Write(&value, sizeof(T), 1) == 1;
}

// Reads the block's header and payload when its bit is requested (or always); else passes over it.
// A negative length counts as corrupt data.
void ReadDataBlock(DataBlock& block, IGeoInputStream& stream, int32_t sections, int32_t bit)
{
    // A bit of 0 marks a block that is read whatever the mask. The header of an unwanted block is
    // still read, because its length tells where the next block starts.
    const bool wanted = bit == 0 || (sections & bit) != 0;
    uint16_t blockType = 0, solverType = 0;
    int32_t length = 0;
    ReadValue(stream, blockType);
    ReadValue(stream, solverType);
    // A GeoMemoryStream that can't supply the two bytes of a type can't supply these four either,
    // so this one check catches a header cut short.
    if (!ReadValue(stream, length))
        return;
    if (length < 0)
    {
        // Made to fail: a short read at the end clears the stream's good flag.
        stream.SetPosition(UINT64_MAX);
        uint8_t scratch;
        // On a GeoMemoryStream the position now lies beyond the bytes, so this read fails and
        // clears m_Ok. Readers that test IsOk then release the object.
        stream.Read(&scratch, 1, 1);
        return;
    }
    if (!wanted)
    {
        // Nothing is allocated or stored in the block. A block at position 8 with a length of 100
        // has its payload at 16, so the next header is at 116.
        stream.SetPosition(stream.GetPosition() + uint64_t(length));
        return;
    }
    block.m_BlockType = blockType;
    block.m_SolverType = solverType;
    block.m_Length = length;
    if (length < 1)
        return;
    block.m_DataStart = GeoAllocate(size_t(length), DataBlock::GetRequiredAlignment(), "DataBlock");
    if (block.m_DataStart != nullptr)
        stream.Read(block.m_DataStart, size_t(length), 1);
}

// Mirrors ReadDataBlock: two 16-bit types, a 32-bit length, then the payload, so an empty block
// takes 8 bytes. The chain stops at the first failed write, and what was written before it stays
// in the stream.
bool WriteDataBlock(IGeoStream& stream, const DataBlock& block)
{
    return WriteValue(stream, block.m_BlockType) && WriteValue(stream, block.m_SolverType) &&
           WriteValue(stream, block.m_Length) &&
           (block.m_Length < 1 || stream.Write(block.m_DataStart, size_t(block.m_Length), 1) == 1);
}

// The magic and version, both read before either is compared; false for an object to pass over.
bool ReadFrame(IGeoInputStream& stream, uint32_t version, const char* invalidFormat)
{
    uint32_t magic = 0, stored = 0;
    ReadValue(stream, magic);
    ReadValue(stream, stored);
    if (magic != kGeoMagic)
    {
        GeoLogMessage(kGeoLogError, invalidFormat);
        return false;
    }
    // A different version gives false without a message; only a wrong magic is logged.
    return stored == version;
}

bool WriteFrame(IGeoStream& stream, uint32_t version)
{
    return WriteValue(stream, kGeoMagic) && WriteValue(stream, version);
}

// Constructs the object inside memory from GeoAllocate, so it must end in DeleteObject and not in
// a plain delete. Null when the allocation fails.
template<typename T>
T* NewObject(const char* description)
{
    void* memory = GeoAllocate(sizeof(T), 16, description);
    return memory != nullptr ? new (memory) T() : nullptr;
}

template<typename T>
void DeleteObject(T* object, const char* description)
{
    if (object == nullptr)
        return;
    // Placement new has no matching delete, so the destructor is run by hand, before the memory
    // goes back.
    object->~T();
    GeoFree(object, description);
}

// A bounded reader over one payload.
class PayloadReader
{
public:
    // A length below 1 becomes a size of 0; a negative one converted to size_t would make the
    // bound huge.
    explicit PayloadReader(const DataBlock& block)
        : m_Bytes(static_cast<const uint8_t*>(block.m_DataStart)), m_Size(block.m_Length > 0 ? size_t(block.m_Length) : 0)
    {
    }
    PayloadReader(const void* bytes, size_t size) : m_Bytes(static_cast<const uint8_t*>(bytes)), m_Size(size) {}

    template<typename T>
    bool Read(T& value)
    {
        // m_Offset never passes m_Size, so the subtraction can't wrap. The memcpy below matters
        // because a value inside a payload need not be aligned for T.
        if (m_Bytes == nullptr || m_Size - m_Offset < sizeof(T))
            return false;
        std::memcpy(&value, m_Bytes + m_Offset, sizeof(T));
        m_Offset += sizeof(T);
        return true;
    }
    template<typename T>
    bool ReadArray(std::vector<T>& values, size_t count)
    {
        // Dividing the bytes left, instead of multiplying count, keeps a huge stored count from
        // overflowing into a small one, and nothing is resized before it is known to fit. With 10
        // bytes left, 2 floats pass and 3 don't. A null payload fails even for a count of 0.
        if (m_Bytes == nullptr || count > (m_Size - m_Offset) / sizeof(T))
            return false;
        values.resize(count);
        if (count > 0)
            std::memcpy(values.data(), m_Bytes + m_Offset, count * sizeof(T));
        m_Offset += count * sizeof(T);
        return true;
    }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Offset = 0;
};

// Gathers a payload as raw bytes in call order. No tags or types are stored, so each Encode
// function and its decoder must agree on the order and the types.
class PayloadWriter
{
public:
    template<typename T>
    void Write(const T& value)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
    }
    template<typename T>
    void WriteArray(const std::vector<T>& values)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(values.data());
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + values.size() * sizeof(T));
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    // Assign releases what the block held and copies the bytes, so the writer keeps its own.
    void Into(DataBlock& block, uint16_t type) const { block.Assign(m_Bytes.data(), m_Bytes.size(), type); }

private:
    std::vector<uint8_t> m_Bytes;
};

// Copied byte for byte to and from m_ClusterMaterials, so the fields are the stored format, 12
// bytes a patch. The material is an index into the GUID list of m_MaterialGuids.
struct PatchMaterialRecord
{
    float u;
    float v;
    uint32_t material;
};

// The stored form of a ProbeSample, 24 bytes. The direction is three plain floats, so the format
// doesn't depend on the layout of Vector3f.
struct ProbeSampleRecord
{
    uint32_t system;
    uint32_t patch;
    float weight;
    float direction[3];
};

}  // namespace

// Memory ---------------------------------------------------------------------------------------------

void* AnsiAllocator::Allocate(size_t size, size_t alignment)
{
    // posix_memalign takes only powers of two that are multiples of the pointer size, so smaller
    // alignments go to malloc. Memory from either goes back through free.
    if (alignment < 8)
        return std::malloc(size);
    void* memory = nullptr;
    // A size of 0 is raised to 1 because posix_memalign may answer it with null, which callers
    // would take for a failure.
    return posix_memalign(&memory, alignment, size == 0 ? 1 : size) == 0 ? memory : nullptr;
}

void AnsiAllocator::Free(void* memory)
{
    std::free(memory);
}

// Null restores the built-in allocator. GeoFree uses the allocator set at the moment of the free,
// so change it only while nothing from the earlier one is alive.
void SetMemoryAllocator(IGeoAllocator* allocator)
{
    s_Allocator = allocator != nullptr ? allocator : &s_AnsiAllocator;
}

void* GeoAllocate(size_t size, size_t alignment, const char*)
{
    return s_Allocator->Allocate(size, alignment);
}

void GeoFree(void* memory, const char*)
{
    if (memory != nullptr)
        s_Allocator->Free(memory);
}

void SetLogHandler(GeoLogHandler handler)
{
    s_LogHandler = handler;
}

void GeoLogMessage(int type, const char* message)
{
    // Without a handler the message is dropped.
    if (s_LogHandler != nullptr)
        s_LogHandler(type, message);
}

// Streams --------------------------------------------------------------------------------------------

std::vector<uint8_t> IGeoInputStream::ReadAll()
{
    std::vector<uint8_t> bytes;
    uint8_t piece[1024];
    while (!IsEof() && IsOk())
    {
        size_t got = 0;
        // Reads single bytes because a larger Read can fail as a whole when fewer bytes remain, as
        // GeoMemoryStream's does, and the tail would be lost. 2,500 bytes arrive as pieces of
        // 1,024, 1,024 and 452, and the short piece ends the loop. On a GeoMemoryStream the read
        // that finds the end also clears m_Ok.
        while (got < sizeof(piece) && Read(piece + got, 1, 1) == 1)
            ++got;
        bytes.insert(bytes.end(), piece, piece + got);
        if (got < sizeof(piece))
            break;
    }
    return bytes;
}

size_t GeoMemoryStream::Read(void* destination, size_t size, size_t count)
{
    const size_t length = size * count;
    // A request for zero bytes returns 0 without clearing m_Ok, so callers that compare the result
    // with count must allow for it, as Load does with its empty test.
    if (length == 0)
        return 0;
    // All or nothing: on a shortfall nothing is copied and the position stays. The position is
    // compared first because SetPosition accepts one past the end, for which the subtraction would
    // wrap.
    if (m_Position > m_Bytes.size() || m_Bytes.size() - m_Position < length)
    {
        m_Ok = false;
        return 0;
    }
    std::memcpy(destination, m_Bytes.data() + m_Position, length);
    m_Position += length;
    return count;
}

bool GeoMemoryStream::SetPosition(uint64_t position)
{
    // Any position is taken, even past the end. A read there fails, while a later write fills the
    // gap with zeros.
    m_Position = position;
    return true;
}

size_t GeoMemoryStream::Write(const void* source, size_t size, size_t count)
{
    const size_t length = size * count;
    // Grows only when the write passes the end; otherwise it overwrites in place. With 10 bytes
    // held and the position at 8, a write of 4 grows the vector to 12.
    if (m_Position + length > m_Bytes.size())
        m_Bytes.resize(m_Position + length);
    std::memcpy(m_Bytes.data() + m_Position, source, length);
    m_Position += length;
    return count;
}

// Data blocks and objects ----------------------------------------------------------------------------

void DataBlock::Release()
{
    // GeoFree passes over null and the pointer is cleared below, so a second Release does nothing
    // more.
    GeoFree(m_DataStart, "DataBlock");
    m_DataStart = nullptr;
    m_Length = 0;
    m_BlockType = 0;
}

bool DataBlock::Assign(const void* bytes, size_t size, uint16_t blockType)
{
    // The old payload goes first, so the source bytes must not lie inside this block. A size of 0
    // leaves an empty block of the given type and counts as success.
    Release();
    m_BlockType = blockType;
    if (size == 0)
        return true;
    m_DataStart = GeoAllocate(size, GetRequiredAlignment(), "DataBlock");
    if (m_DataStart == nullptr)
        return false;
    std::memcpy(m_DataStart, bytes, size);
    // Set only once the payload is in place, so a failed allocation leaves the length at the 0
    // that Release gave it.
    m_Length = int32_t(size);
    return true;
}

// The metadata holds the GUID in bytes 0 to 15, the output width at 16 and the height at 20, as
// EncodeRadSystemCore lays them out.
Hash128 RadSystemCore::GetGuid() const
{
    Hash128 guid;
    std::memcpy(guid.bytes, m_MetaData, 16);
    return guid;
}

int32_t RadSystemCore::GetOutputWidth() const
{
    int32_t value;
    std::memcpy(&value, m_MetaData + 16, 4);
    return value;
}

int32_t RadSystemCore::GetOutputHeight() const
{
    int32_t value;
    std::memcpy(&value, m_MetaData + 20, 4);
    return value;
}

// Here the GUID is followed by the probe count at 16 and the system count at 20; DecodeProbeSet
// takes the latter straight from the bytes.
Hash128 RadProbeSetCore::GetGuid() const
{
    Hash128 guid;
    std::memcpy(guid.bytes, m_MetaData, 16);
    return guid;
}

int32_t RadProbeSetCore::GetProbeCount() const
{
    int32_t value;
    std::memcpy(&value, m_MetaData + 16, 4);
    return value;
}

// The caller owns the result and returns it through ReleaseInputWorkspace. Blocks carry no names,
// so the order of reads must match WriteInputWorkspace. The patches are read under any mask, while
// kSection8 brings the occluders and kSection16 the sky that DecodeRadiosityData unpacks.
InputWorkspace* ReadInputWorkspace(IGeoInputStream& stream, int32_t sections)
{
    if (!ReadFrame(stream, kInputWorkspaceVersion, "ReadInputWorkspace failed : invalid data format"))
        return nullptr;
    InputWorkspace* workspace = NewObject<InputWorkspace>("InputWorkspace");
    if (workspace == nullptr)
        return nullptr;
    stream.Read(workspace->guid.bytes, 16, 1);
    ReadDataBlock(workspace->m_InputWorkspacePrecomp, stream, sections, 0);
    ReadDataBlock(workspace->m_ProjectedPointData, stream, sections, kSection2);
    ReadDataBlock(workspace->m_ClusterData, stream, sections, kSection8);
    ReadDataBlock(workspace->m_LightingData, stream, sections, kSection16);
    // The block reads return nothing, so the stream's flag is the sign of truncated data or a
    // negative length. The half-filled object is released before null goes back.
    if (!stream.IsOk())
    {
        GeoLogMessage(kGeoLogError, "ReadInputWorkspace failed : corrupt data");
        ReleaseInputWorkspace(workspace);
        return nullptr;
    }
    return workspace;
}

ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(IGeoInputStream& stream)
{
    if (!ReadFrame(stream, kClusterAlbedoVersion, "ReadClusterAlbedoWorkspaceMaterialData failed : invalid data format"))
        return nullptr;
    auto* data = NewObject<ClusterAlbedoWorkspaceMaterialData>("ClusterAlbedoWorkspaceMaterialData");
    if (data == nullptr)
        return nullptr;
    stream.Read(data->systemId.bytes, 16, 1);
    // Bit 0 makes both blocks unconditional, so this reader takes no section mask.
    ReadDataBlock(data->m_ClusterMaterials, stream, -1, 0);
    ReadDataBlock(data->m_MaterialGuids, stream, -1, 0);
    return data;
}

// Works as ReadInputWorkspace does, with the metadata array in place of the GUID. The texel
// patches in m_RadiosityPrecomp are read under any mask.
RadSystemCore* ReadRadSystemCore(IGeoInputStream& stream, int32_t sections)
{
    if (!ReadFrame(stream, kRadSystemCoreVersion, "ReadRadSystemCore failed : invalid data format"))
        return nullptr;
    RadSystemCore* core = NewObject<RadSystemCore>("RadSystemCore");
    if (core == nullptr)
        return nullptr;
    stream.Read(core->m_MetaData, sizeof(core->m_MetaData), 1);
    ReadDataBlock(core->m_RadiosityPrecomp, stream, sections, 0);
    ReadDataBlock(core->m_ClusterPrecomp, stream, sections, kSection8);
    ReadDataBlock(core->m_OutputPrecomp, stream, sections, kSection4);
    ReadDataBlock(core->m_DebugData, stream, sections, kSection1);
    if (!stream.IsOk())
    {
        GeoLogMessage(kGeoLogError, "ReadRadSystemCore failed : corrupt data");
        ReleaseRadSystemCore(core);
        return nullptr;
    }
    return core;
}

// No block is unconditional here. DecodeProbeSet needs kSection1 for the rows and samples and
// kSection8 for the system list, so ask for both before decoding.
RadProbeSetCore* ReadRadProbeSetCore(IGeoInputStream& stream, int32_t sections)
{
    if (!ReadFrame(stream, kRadProbeSetCoreVersion, "ReadRadProbeSetCore failed : invalid data format"))
        return nullptr;
    RadProbeSetCore* core = NewObject<RadProbeSetCore>("RadProbeSetCore");
    if (core == nullptr)
        return nullptr;
    stream.Read(core->m_MetaData, sizeof(core->m_MetaData), 1);
    ReadDataBlock(core->m_ProbeSetPrecomp, stream, sections, kSection1);
    ReadDataBlock(core->m_EntireProbeSetPrecomp, stream, sections, kSection8);
    ReadDataBlock(core->m_InterpolationData, stream, sections, kSection2);
    ReadDataBlock(core->m_LodData, stream, sections, kSection4);
    ReadDataBlock(core->m_ProbeSetDebugData, stream, sections, kSection16);
    if (!stream.IsOk())
    {
        GeoLogMessage(kGeoLogError, "ReadRadProbeSetCore failed : corrupt data");
        ReleaseRadProbeSetCore(core);
        return nullptr;
    }
    return core;
}

// The caller owns the buffer and frees it with GeoFree. A payload of 5 bytes gives a buffer of 9,
// and the length parameter receives 5, without the prefix. A stored length of 0 still gives a
// buffer, holding just that length; on failure the parameter is left alone.
void* ReadVisibilityData(IGeoInputStream& stream, int32_t* length)
{
    int32_t size = 0;
    if (!ReadValue(stream, size) || size < 0)
        return nullptr;
    void* bytes = GeoAllocate(size_t(size) + 4, 16, "VisibilityData");
    if (bytes == nullptr)
        return nullptr;
    // The buffer keeps its length in front of the bytes.
    std::memcpy(bytes, &size, 4);
    if (size > 0)
        stream.Read(static_cast<uint8_t*>(bytes) + 4, size_t(size), 1);
    if (!stream.IsOk())
    {
        GeoFree(bytes, "VisibilityData");
        return nullptr;
    }
    if (length != nullptr)
        *length = size;
    return bytes;
}

// Also the cleanup for a workspace whose reading failed midway. The blocks are members of the
// object, so they are released before it is destroyed.
void ReleaseInputWorkspace(InputWorkspace* workspace)
{
    if (workspace == nullptr)
        return;
    workspace->m_InputWorkspacePrecomp.Release();
    workspace->m_ProjectedPointData.Release();
    workspace->m_ClusterData.Release();
    workspace->m_LightingData.Release();
    DeleteObject(workspace, "InputWorkspace");
}

void ReleaseClusterAlbedoWorkspaceMaterialData(ClusterAlbedoWorkspaceMaterialData* data)
{
    if (data == nullptr)
        return;
    data->m_MaterialGuids.Release();
    data->m_ClusterMaterials.Release();
    DeleteObject(data, "ClusterAlbedoWorkspaceMaterialData");
}

void ReleaseRadSystemCore(RadSystemCore* core)
{
    if (core == nullptr)
        return;
    core->m_RadiosityPrecomp.Release();
    core->m_ClusterPrecomp.Release();
    core->m_OutputPrecomp.Release();
    core->m_DebugData.Release();
    DeleteObject(core, "RadSystemCore");
}

void ReleaseRadProbeSetCore(RadProbeSetCore* core)
{
    if (core == nullptr)
        return;
    core->m_ProbeSetPrecomp.Release();
    core->m_EntireProbeSetPrecomp.Release();
    core->m_InterpolationData.Release();
    core->m_LodData.Release();
    core->m_ProbeSetDebugData.Release();
    DeleteObject(core, "RadProbeSetCore");
}

// The order of fields and blocks is the format and must stay in step with ReadInputWorkspace.
// Empty blocks are written as a bare header, so the blocks behind them keep their place.
bool WriteInputWorkspace(IGeoStream& stream, const InputWorkspace& workspace)
{
    return WriteFrame(stream, kInputWorkspaceVersion) && stream.Write(workspace.guid.bytes, 16, 1) == 1 &&
           WriteDataBlock(stream, workspace.m_InputWorkspacePrecomp) &&
           WriteDataBlock(stream, workspace.m_ProjectedPointData) && WriteDataBlock(stream, workspace.m_ClusterData) &&
           WriteDataBlock(stream, workspace.m_LightingData);
}

bool WriteClusterAlbedoWorkspaceMaterialData(IGeoStream& stream, const ClusterAlbedoWorkspaceMaterialData& data)
{
    return WriteFrame(stream, kClusterAlbedoVersion) && stream.Write(data.systemId.bytes, 16, 1) == 1 &&
           WriteDataBlock(stream, data.m_ClusterMaterials) && WriteDataBlock(stream, data.m_MaterialGuids);
}

bool WriteRadSystemCore(IGeoStream& stream, const RadSystemCore& core)
{
    return WriteFrame(stream, kRadSystemCoreVersion) && stream.Write(core.m_MetaData, sizeof(core.m_MetaData), 1) == 1 &&
           WriteDataBlock(stream, core.m_RadiosityPrecomp) && WriteDataBlock(stream, core.m_ClusterPrecomp) &&
           WriteDataBlock(stream, core.m_OutputPrecomp) && WriteDataBlock(stream, core.m_DebugData);
}

// The stored order is that of ReadRadProbeSetCore, not that of the section numbers, which run 1,
// 8, 2, 4, 16.
bool WriteRadProbeSetCore(IGeoStream& stream, const RadProbeSetCore& core)
{
    return WriteFrame(stream, kRadProbeSetCoreVersion) &&
           stream.Write(core.m_MetaData, sizeof(core.m_MetaData), 1) == 1 &&
           WriteDataBlock(stream, core.m_ProbeSetPrecomp) && WriteDataBlock(stream, core.m_EntireProbeSetPrecomp) &&
           WriteDataBlock(stream, core.m_InterpolationData) && WriteDataBlock(stream, core.m_LodData) &&
           WriteDataBlock(stream, core.m_ProbeSetDebugData);
}

// Takes the bare payload, as EncodeVisibility returns it. A buffer from ReadVisibilityData already
// starts with its length, so its payload begins at the fifth byte.
bool WriteVisibilityData(IGeoStream& stream, const void* bytes, int32_t length)
{
    return WriteValue(stream, length) && (length < 1 || stream.Write(bytes, size_t(length), 1) == 1);
}

// RGBX texture ---------------------------------------------------------------------------------------

GeoRGBXTexture* GeoRGBXTexture::Create()
{
    void* memory = GeoAllocate(sizeof(GeoRGBXTexture), 16, "GeoRGBXTexture");
    return memory != nullptr ? new (memory) GeoRGBXTexture() : nullptr;
}

// The texture frees its own memory, so it must come from Create, and the pointer is dead after
// this call.
void GeoRGBXTexture::Release()
{
    this->~GeoRGBXTexture();
    GeoFree(this, "GeoRGBXTexture");
}

void GeoRGBXTexture::SetSize(int32_t width, int32_t height)
{
    // Negative sizes count as 0. The assign below resets every texel to 0, even when the size
    // doesn't change.
    m_Width = std::max(0, width);
    m_Height = std::max(0, height);
    m_Texels.assign(size_t(m_Width) * size_t(m_Height), 0);
}

bool GeoRGBXTexture::Load(IGeoInputStream& stream, int32_t)
{
    char form[4], type[4], body[4];
    uint32_t formSize = 0, bodySize = 0;
    int32_t width = 0, height = 0, words[2] = {};
    // The body must be exactly 16 bytes of fields plus 4 bytes a texel, so a 2 by 2 texture needs
    // 16 + 16 = 32. The product is taken in 64 bits, where two non-negative int32_t sides times 4
    // still fit. The form size and the two words are read but not compared.
    if (stream.Read(form, 4, 1) != 1 || !ReadValue(stream, formSize) || stream.Read(type, 4, 1) != 1 ||
        stream.Read(body, 4, 1) != 1 || !ReadValue(stream, bodySize) || std::memcmp(form, "FORM", 4) != 0 ||
        std::memcmp(type, "RTEX", 4) != 0 || std::memcmp(body, "BODY", 4) != 0 || !ReadValue(stream, width) ||
        !ReadValue(stream, height) || stream.Read(words, 4, 2) != 2 || width < 0 || height < 0 ||
        uint64_t(bodySize) != 16 + uint64_t(width) * uint64_t(height) * 4)
        return false;
    // Filled apart from the members, so a stream that ends early leaves the texture unchanged.
    std::vector<uint32_t> texels(size_t(width) * size_t(height));
    if (!texels.empty() && stream.Read(texels.data(), 4, texels.size()) != texels.size())
        return false;
    m_Width = width;
    m_Height = height;
    m_Texels = std::move(texels);
    return true;
}

bool GeoRGBXTexture::Save(IGeoStream& stream) const
{
    const uint32_t bodySize = uint32_t(16 + m_Texels.size() * 4);
    // Counts the RTEX tag (4), the BODY tag with its size (8) and the body; 2 by 2 texels give 4 +
    // 8 + 32 = 44.
    const uint32_t formSize = 4 + 8 + bodySize;
    const int32_t words[2] = {0, 0};
    return stream.Write("FORM", 4, 1) == 1 && WriteValue(stream, formSize) && stream.Write("RTEX", 4, 1) == 1 &&
           stream.Write("BODY", 4, 1) == 1 && WriteValue(stream, bodySize) && WriteValue(stream, m_Width) &&
           WriteValue(stream, m_Height) && stream.Write(words, 4, 2) == 2 &&
           (m_Texels.empty() || stream.Write(m_Texels.data(), 4, m_Texels.size()) == m_Texels.size());
}

// Payloads -------------------------------------------------------------------------------------------

bool DecodeRadiosityData(const InputWorkspace& workspace, const void* visibility, const RadSystemCore& core,
                         RadiosityData& data)
{
    // The visibility buffer is laid out as ReadVisibilityData returns it, with its length in the
    // first 4 bytes. On false the output may be partly filled and must be discarded.
    if (visibility == nullptr)
        return false;
    PayloadReader patches(workspace.m_InputWorkspacePrecomp);
    uint32_t count = 0;
    std::vector<float> patchValues;
    // Six floats a patch, position then normal. ReadArray refuses a count the payload can't hold,
    // so the resizes below are bounded by the data present.
    if (!patches.Read(count) || !patches.ReadArray(patchValues, size_t(count) * 6))
        return false;
    data.positions.resize(count);
    data.normals.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const float* p = &patchValues[size_t(i) * 6];
        data.positions[i] = Vector3f(p[0], p[1], p[2]);
        data.normals[i] = Vector3f(p[3], p[4], p[5]);
    }
    // The sky each patch sees, when the workspace holds it.
    if (workspace.m_LightingData.m_Length > 0)
    {
        // A workspace without this block is no error and leaves skyVisibility as it was, but a
        // block that is present must cover exactly the same patches.
        PayloadReader sky(workspace.m_LightingData);
        uint32_t skyPatches = 0;
        if (!sky.Read(skyPatches) || skyPatches != count || !sky.ReadArray(data.skyVisibility, count))
            return false;
    }
    // The surfaces that block direct light, when the workspace holds them.
    if (workspace.m_ClusterData.m_Length > 0)
    {
        PayloadReader surfaces(workspace.m_ClusterData);
        uint32_t triangles = 0;
        std::vector<float> corners;
        // Nine floats a triangle: three corners of three coordinates. Corner c starts at float c *
        // 3, so the second triangle's first corner, c = 3, starts at float 9.
        if (!surfaces.Read(triangles) || !surfaces.ReadArray(corners, size_t(triangles) * 9))
            return false;
        data.occluders.resize(size_t(triangles) * 3);
        for (size_t c = 0; c < data.occluders.size(); ++c)
            data.occluders[c] = Vector3f(corners[c * 3], corners[c * 3 + 1], corners[c * 3 + 2]);
    }
    int32_t length = 0;
    std::memcpy(&length, visibility, 4);
    // Reading starts behind the length. A negative length counts as 0, which makes the first Read
    // fail.
    PayloadReader rows(static_cast<const uint8_t*>(visibility) + 4, size_t(std::max(0, length)));
    uint32_t rowPatches = 0, entries = 0;
    // The order is that of EncodeVisibility. Row i runs from rowStart[i] up to rowStart[i + 1],
    // which takes one start more than there are patches.
    if (!rows.Read(rowPatches) || !rows.Read(entries) || rowPatches != count ||
        !rows.ReadArray(data.rowStart, size_t(count) + 1) || !rows.ReadArray(data.sources, entries) ||
        !rows.ReadArray(data.weights, entries))
        return false;
    data.outputWidth = core.GetOutputWidth();
    data.outputHeight = core.GetOutputHeight();
    // Checked before the sizes are converted to size_t, where a negative one would turn huge. The
    // texel payload has no count of its own, so width times height decides how much is read.
    if (data.outputWidth < 0 || data.outputHeight < 0)
        return false;
    PayloadReader texels(core.m_RadiosityPrecomp);
    if (!texels.ReadArray(data.texelPatches, size_t(data.outputWidth) * size_t(data.outputHeight)))
        return false;
    // Only counts have been compared so far; the values inside the arrays are left to
    // IsConsistent.
    return data.IsConsistent();
}

bool DecodeProbeSet(const RadProbeSetCore& core, ProbeSet& probes)
{
    PayloadReader reader(core.m_ProbeSetPrecomp);
    uint32_t probeCount = 0, sampleCount = 0;
    std::vector<ProbeSampleRecord> samples;
    // The probe count is stored in the payload and in the metadata, and the two must agree.
    // Comparing in 64 bits keeps a metadata count of -1 from matching a stored 4,294,967,295.
    if (!reader.Read(probeCount) || !reader.Read(sampleCount) || int64_t(probeCount) != core.GetProbeCount() ||
        !reader.ReadArray(probes.rowStart, size_t(probeCount) + 1) || !reader.ReadArray(samples, sampleCount))
        return false;
    // At least one row start exists here, so front and back are valid. A first of 0, a last of
    // sampleCount and no decrease put every probe's range inside the samples: {0, 2, 5} needs 5
    // samples, and probe 1 has samples 2 to 4.
    if (probes.rowStart.front() != 0 || probes.rowStart.back() != sampleCount)
        return false;
    for (size_t i = 0; i + 1 < probes.rowStart.size(); ++i)
        if (probes.rowStart[i] > probes.rowStart[i + 1])
            return false;
    int32_t systemCount = 0;
    std::memcpy(&systemCount, core.m_MetaData + 20, 4);
    PayloadReader systems(core.m_EntireProbeSetPrecomp);
    if (systemCount < 0 || !systems.ReadArray(probes.systems, size_t(systemCount)))
        return false;
    // Reached only when every check has passed, though rowStart and systems may already have
    // changed when an earlier return gives false.
    probes.guid = core.GetGuid();
    probes.samples.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        probes.samples[i] = ProbeSample{samples[i].system, samples[i].patch, samples[i].weight,
                                        Vector3f(samples[i].direction[0], samples[i].direction[1],
                                                 samples[i].direction[2])};
    return true;
}

void GetTextureSize(const RadSystemCore& core, int level, int32_t& width, int32_t& height)
{
    // Each level halves the size and rounds down: a width of 100 is 25 at level 2 and 12 at level
    // 3. High levels can reach 0.
    width = core.GetOutputWidth() >> level;
    height = core.GetOutputHeight() >> level;
}

// A header whose array runs on past the struct into the caller's memory. Copying it by value would
// keep just the first entry, so it is handled through pointers.
struct DynamicMaterialWorkspace
{
    uint32_t materialCount;
    // Per material: overridden emission (1) and its colour.
    struct Entry
    {
        uint32_t dynamic;
        Rgb colour;
    } entries[1];
};

// One value per patch, laid out like the workspace above: the struct declares the first and the
// rest follow in the caller's memory.
struct AlbedoBuffer
{
    uint32_t patchCount;
    Rgb values[1];
};

struct EmissiveBuffer
{
    uint32_t patchCount;
    Rgb values[1];
};

namespace
{
// An empty or cut-off block counts as no materials, so the size and the Create function still
// agree on it.
uint32_t MaterialCount(const ClusterAlbedoWorkspaceMaterialData& materialData)
{
    PayloadReader reader(materialData.m_MaterialGuids);
    uint32_t count = 0;
    return reader.Read(count) ? count : 0;
}

uint32_t PatchCount(const InputWorkspace& workspace)
{
    PayloadReader reader(workspace.m_InputWorkspacePrecomp);
    uint32_t count = 0;
    return reader.Read(count) ? count : 0;
}

bool ReadPatchMaterials(const ClusterAlbedoWorkspaceMaterialData& materialData, std::vector<PatchMaterialRecord>& out)
{
    PayloadReader reader(materialData.m_ClusterMaterials);
    uint32_t count = 0;
    return reader.Read(count) && reader.ReadArray(out, count);
}

// The texel of the image under the patch's system UV.
const uint8_t* TexelUnder(const TextureDesc& image, const PatchMaterialRecord& patch, int bytesPerTexel)
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1)
        return nullptr;
    // For a width of 4, a u of 0.5 gives texel 2, and 1.0 gives 4, which the clamp brings back to
    // 3. The row pitch is in bytes and may exceed the width times the texel size.
    const int x = std::clamp(int(patch.u * float(image.width)), 0, image.width - 1);
    const int y = std::clamp(int(patch.v * float(image.height)), 0, image.height - 1);
    return static_cast<const uint8_t*>(image.pixels) + size_t(y) * size_t(image.rowPitch) + size_t(x) * size_t(bytesPerTexel);
}
}  // namespace

size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& materialData)
{
    // The struct already contains one entry, so 3 materials get room for 4, and a count of 0 still
    // covers the whole struct.
    return sizeof(DynamicMaterialWorkspace) + size_t(MaterialCount(materialData)) * sizeof(DynamicMaterialWorkspace::Entry);
}

// The memory must hold the calculated size for the same material data. It stays the caller's, and
// the result points to its start. Zeroing leaves every material non-dynamic with a colour of 0.
DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData& materialData,
                                                         void* memory)
{
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, CalcDynamicMaterialWorkspaceSize(materialData));
    auto* workspace = static_cast<DynamicMaterialWorkspace*>(memory);
    workspace->materialCount = MaterialCount(materialData);
    return workspace;
}

size_t CalcAlbedoBufferSize(const InputWorkspace& workspace)
{
    return sizeof(AlbedoBuffer) + size_t(PatchCount(workspace)) * sizeof(Rgb);
}

// The patch count stored here is what InitialiseAlbedoBufferFromTexture later compares with the
// number of material records.
AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace& workspace, void* memory)
{
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, CalcAlbedoBufferSize(workspace));
    auto* buffer = static_cast<AlbedoBuffer*>(memory);
    buffer->patchCount = PatchCount(workspace);
    return buffer;
}

size_t CalcEmissiveBufferSize(const InputWorkspace& workspace)
{
    return sizeof(EmissiveBuffer) + size_t(PatchCount(workspace)) * sizeof(Rgb);
}

EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace& workspace, void* memory)
{
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, CalcEmissiveBufferSize(workspace));
    auto* buffer = static_cast<EmissiveBuffer*>(memory);
    buffer->patchCount = PatchCount(workspace);
    return buffer;
}

bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                       const ClusterAlbedoWorkspaceMaterialData& materialData,
                                       const TextureDesc& albedo, int, AlbedoBuffer* buffer)
{
    // Record i belongs to patch i, so the counts must agree before a value is written. The
    // workspace is just tested for null: albedo takes nothing from it.
    std::vector<PatchMaterialRecord> patches;
    if (workspace == nullptr || buffer == nullptr || !ReadPatchMaterials(materialData, patches) ||
        patches.size() != buffer->patchCount)
        return false;
    for (size_t i = 0; i < patches.size(); ++i)
    {
        const uint8_t* texel = TexelUnder(albedo, patches[i], 4);
        // Bytes map to the range 0 to 1, so 51 gives 0.2; the fourth byte is not used. Without an
        // image the patch gets a default Rgb.
        buffer->values[i] = texel != nullptr ? Rgb{texel[0] / 255.0f, texel[1] / 255.0f, texel[2] / 255.0f} : Rgb();
    }
    return true;
}

bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                         const ClusterAlbedoWorkspaceMaterialData& materialData,
                                         const TextureDesc& emission, int, EmissiveBuffer* buffer)
{
    std::vector<PatchMaterialRecord> patches;
    if (workspace == nullptr || buffer == nullptr || !ReadPatchMaterials(materialData, patches) ||
        patches.size() != buffer->patchCount)
        return false;
    for (size_t i = 0; i < patches.size(); ++i)
    {
        const uint32_t material = patches[i].material;
        // A dynamic material's colour replaces the image, so a colour set later reaches the buffer
        // only when this function runs again. The index comes from stored data and is checked
        // before use.
        if (material < workspace->materialCount && workspace->entries[material].dynamic != 0)
        {
            buffer->values[i] = workspace->entries[material].colour;
            continue;
        }
        // A texel is four half floats, of which the first three are used. Without an image they
        // stay 0, which gives black.
        const uint8_t* texel = TexelUnder(emission, patches[i], 8);
        uint16_t half[4] = {};
        if (texel != nullptr)
            std::memcpy(half, texel, sizeof(half));
        buffer->values[i] = Rgb{HalfToFloat(half[0]), HalfToFloat(half[1]), HalfToFloat(half[2])};
    }
    return true;
}

namespace
{
// The material's index among the data's GUIDs (sorted into the lookup workspace), or -1.
int32_t FindMaterial(const ClusterAlbedoWorkspaceMaterialData& materialData, const Hash128& guid, void* lookup)
{
    PayloadReader reader(materialData.m_MaterialGuids);
    uint32_t count = 0;
    std::vector<Hash128> guids;
    if (lookup == nullptr || !reader.Read(count) || !reader.ReadArray(guids, count))
        return -1;
    // The GUIDs are copied in stored order, into memory of the size
    // CalcMaterialGuidsLookupWorkspaceSize gives. The search is linear over the local vector, so a
    // repeated GUID resolves to its first index, in the numbering the patch records use.
    std::memcpy(lookup, guids.data(), guids.size() * sizeof(Hash128));
    const auto found = std::find(guids.begin(), guids.end(), guid);
    return found != guids.end() ? int32_t(found - guids.begin()) : -1;
}
}  // namespace

size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& materialData)
{
    // Room for at least one GUID, so a list without materials doesn't lead to a request for 0
    // bytes.
    return std::max<size_t>(1, size_t(MaterialCount(materialData))) * sizeof(Hash128);
}

bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace,
                                         const ClusterAlbedoWorkspaceMaterialData& materialData,
                                         const Hash128& materialGuid, void* lookupWorkspace)
{
    const int32_t material = FindMaterial(materialData, materialGuid, lookupWorkspace);
    if (workspace == nullptr || material < 0 || uint32_t(material) >= workspace->materialCount)
        return false;
    // The colour isn't touched. It is 0 after creation, so the material emits nothing until
    // SetMaterialEmissiveColour gives it one.
    workspace->entries[material].dynamic = 1;
    return true;
}

bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace,
                               const ClusterAlbedoWorkspaceMaterialData& materialData, const Hash128& materialGuid,
                               const Rgb& colour, void* lookupWorkspace)
{
    const int32_t material = FindMaterial(materialData, materialGuid, lookupWorkspace);
    // InitialiseMaterialEmissiveAsDynamic must have marked the material first; otherwise the
    // colour is refused.
    if (workspace == nullptr || material < 0 || uint32_t(material) >= workspace->materialCount ||
        workspace->entries[material].dynamic == 0)
        return false;
    workspace->entries[material].colour = colour;
    return true;
}

const Rgb* GetAlbedoValues(const AlbedoBuffer* buffer, uint32_t& count)
{
    // A null buffer gives a count of 0 and a null pointer. Otherwise the pointer leads into the
    // caller's own memory and lasts as long as that does.
    count = buffer != nullptr ? buffer->patchCount : 0;
    return buffer != nullptr ? buffer->values : nullptr;
}

const Rgb* GetEmissiveValues(const EmissiveBuffer* buffer, uint32_t& count)
{
    count = buffer != nullptr ? buffer->patchCount : 0;
    return buffer != nullptr ? buffer->values : nullptr;
}

// Writing payloads -----------------------------------------------------------------------------------

void EncodeInputWorkspace(const Hash128& guid, const RadiosityData& data, InputWorkspace& workspace)
{
    workspace.guid = guid;
    PayloadWriter writer;
    writer.Write(data.PatchCount());
    for (uint32_t i = 0; i < data.PatchCount(); ++i)
    {
        // Written float by float in the order DecodeRadiosityData expects; 2 patches take 4 + 48 =
        // 52 bytes.
        const float values[6] = {data.positions[i].x, data.positions[i].y, data.positions[i].z,
                                 data.normals[i].x,   data.normals[i].y,   data.normals[i].z};
        for (float value : values)
            writer.Write(value);
    }
    writer.Into(workspace.m_InputWorkspacePrecomp, 1);
    // With an empty array the block isn't touched, so a reused workspace would keep its earlier
    // sky, and likewise its earlier occluders below.
    if (!data.skyVisibility.empty())
    {
        PayloadWriter sky;
        sky.Write(data.PatchCount());
        sky.WriteArray(data.skyVisibility);
        sky.Into(workspace.m_LightingData, 16);
    }
    if (!data.occluders.empty())
    {
        PayloadWriter surfaces;
        // Three corners make a triangle, so 6 corners are stored as a count of 2.
        surfaces.Write(uint32_t(data.occluders.size() / 3));
        for (const Vector3f& corner : data.occluders)
        {
            surfaces.Write(corner.x);
            surfaces.Write(corner.y);
            surfaces.Write(corner.z);
        }
        surfaces.Into(workspace.m_ClusterData, 8);
    }
}

std::vector<uint8_t> EncodeVisibility(const RadiosityData& data)
{
    PayloadWriter writer;
    // Both counts come first because the decoder sizes the three arrays from them. The result
    // lacks the leading length that DecodeRadiosityData expects; that comes from a pass through
    // WriteVisibilityData and ReadVisibilityData.
    writer.Write(data.PatchCount());
    writer.Write(uint32_t(data.sources.size()));
    writer.WriteArray(data.rowStart);
    writer.WriteArray(data.sources);
    writer.WriteArray(data.weights);
    return writer.Bytes();
}

void EncodeRadSystemCore(const Hash128& guid, const RadiosityData& data, RadSystemCore& core)
{
    // Cleared first, so metadata bytes without a field are stored as 0 and not as leftovers.
    std::memset(core.m_MetaData, 0, sizeof(core.m_MetaData));
    std::memcpy(core.m_MetaData, guid.bytes, 16);
    std::memcpy(core.m_MetaData + 16, &data.outputWidth, 4);
    std::memcpy(core.m_MetaData + 20, &data.outputHeight, 4);
    PayloadWriter writer;
    writer.WriteArray(data.texelPatches);
    writer.Into(core.m_RadiosityPrecomp, 1);
}

void EncodeClusterAlbedo(const Hash128& guid, const std::vector<SystemPatchMaterial>& patches,
                         const std::vector<Hash128>& materialGuids, ClusterAlbedoWorkspaceMaterialData& data)
{
    data.systemId = guid;
    PayloadWriter materials;
    // The patches must be in the system's patch order, since the buffer functions match record i
    // to patch i, and each material must index materialGuids.
    materials.Write(uint32_t(patches.size()));
    for (const SystemPatchMaterial& patch : patches)
        materials.Write(PatchMaterialRecord{patch.u, patch.v, patch.material});
    materials.Into(data.m_ClusterMaterials, 1);
    PayloadWriter guids;
    guids.Write(uint32_t(materialGuids.size()));
    guids.WriteArray(materialGuids);
    guids.Into(data.m_MaterialGuids, 2);
}

void EncodeRadProbeSetCore(const ProbeSet& probes, RadProbeSetCore& core)
{
    std::memset(core.m_MetaData, 0, sizeof(core.m_MetaData));
    std::memcpy(core.m_MetaData, probes.guid.bytes, 16);
    // There is one row start more than probes, so {0, 2, 5} means 2 probes. The empty list is
    // handled apart, as its size minus 1 would wrap.
    const int32_t probeCount = probes.rowStart.empty() ? 0 : int32_t(probes.rowStart.size() - 1);
    const int32_t systemCount = int32_t(probes.systems.size());
    std::memcpy(core.m_MetaData + 16, &probeCount, 4);
    std::memcpy(core.m_MetaData + 20, &systemCount, 4);
    PayloadWriter writer;
    writer.Write(uint32_t(probeCount));
    writer.Write(uint32_t(probes.samples.size()));
    writer.WriteArray(probes.rowStart);
    for (const ProbeSample& sample : probes.samples)
        writer.Write(ProbeSampleRecord{sample.system, sample.patch, sample.weight,
                                       {sample.direction.x, sample.direction.y, sample.direction.z}});
    writer.Into(core.m_ProbeSetPrecomp, 1);
    PayloadWriter systems;
    // This payload carries no count; the decoder takes it from byte 20 of the metadata.
    systems.WriteArray(probes.systems);
    systems.Into(core.m_EntireProbeSetPrecomp, 2);
}
}  // namespace gisolver
