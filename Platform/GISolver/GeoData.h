#pragma once

// The solver kit's precomputed data as it lies in files and in memory: the
// kit's allocator, its stream interfaces, data blocks, the framed objects
// (input workspace, cluster albedo material data, system core, probe set
// core) with their readers and writers, the visibility buffer, the RGBX
// texture container, and the decoding of their payloads into a system's
// patches and form factors and a probe set's samples. Numbers are
// little-endian.
//
// Payloads (the kit's own):
//   input workspace block 0: uint32 patch count, then per patch position and normal (6 floats);
//     section 16: uint32 patch count, then the part of the sky each patch sees (floats, 0 to 1);
//     section 8: uint32 triangle count, then 9 floats a triangle: the surfaces that block direct light.
//   visibility: uint32 patch count, uint32 entry count, row starts (patch count + 1), sources, weights.
//   system core header: GUID (16 bytes), output width and height (int32 at 16 and 20); block 0: one
//     int32 patch per output texel (-1: none).
//   cluster albedo material data: block 0: uint32 patch count, per patch its system UV (2 floats) and
//     material index (uint32); block 1: uint32 count, one 16-byte material GUID each.
//   probe set core header: GUID, probe count (int32 at 16), system count (int32 at 20); block 0: uint32
//     probe count, uint32 sample count, row starts, samples (system, patch, weight, direction); block 1:
//     the system GUIDs.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/GISolver/UpdateManager.h"
#include "Runtime/Utilities/Hash128.h"

namespace gisolver
{
// Memory ---------------------------------------------------------------------------------------------

class IGeoAllocator
{
public:
    virtual ~IGeoAllocator() = default;
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Free(void* memory) = 0;
};

// The kit's allocator over the C library.
class AnsiAllocator : public IGeoAllocator
{
public:
    void* Allocate(size_t size, size_t alignment) override;
    void Free(void* memory) override;
};

// The allocator the kit's objects come from; null restores the kit's own.
void SetMemoryAllocator(IGeoAllocator* allocator);
void* GeoAllocate(size_t size, size_t alignment, const char* description);
void GeoFree(void* memory, const char* description);

// Streams --------------------------------------------------------------------------------------------

class IGeoInputStream
{
public:
    virtual ~IGeoInputStream() = default;
    // Reads count items of size bytes; the items read.
    virtual size_t Read(void* destination, size_t size, size_t count) = 0;
    // The rest of the stream in pieces of 1024 bytes until IsEof.
    virtual std::vector<uint8_t> ReadAll();
    virtual uint64_t GetPosition() const = 0;
    virtual bool SetPosition(uint64_t position) = 0;
    virtual bool IsEof() const = 0;
    virtual bool IsOk() const = 0;
};

class IGeoStream : public IGeoInputStream
{
public:
    virtual size_t Write(const void* source, size_t size, size_t count) = 0;
};

// A stream over bytes in memory (the data builder writes into one, tests read from one).
class GeoMemoryStream : public IGeoStream
{
public:
    GeoMemoryStream() = default;
    explicit GeoMemoryStream(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    size_t Read(void* destination, size_t size, size_t count) override;
    uint64_t GetPosition() const override { return m_Position; }
    bool SetPosition(uint64_t position) override;
    bool IsEof() const override { return m_Position >= m_Bytes.size(); }
    bool IsOk() const override { return m_Ok; }
    size_t Write(const void* source, size_t size, size_t count) override;
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
    uint64_t m_Position = 0;
    bool m_Ok = true;
};

// Data blocks and objects ----------------------------------------------------------------------------

inline constexpr uint32_t kGeoMagic = 0xAD105174u;
inline constexpr uint32_t kInputWorkspaceVersion = 17;
inline constexpr uint32_t kClusterAlbedoVersion = 12;
inline constexpr uint32_t kRadSystemCoreVersion = 37;
inline constexpr uint32_t kRadProbeSetCoreVersion = 40;
// The kit's log message type of the readers' reports.
inline constexpr int kGeoLogError = 16;

struct DataBlock
{
    void* m_DataStart = nullptr;
    int32_t m_Length = 0;
    uint16_t m_BlockType = 0;
    uint16_t m_SolverType = 0;

    static constexpr size_t GetRequiredAlignment() { return 16; }
    // Frees the payload; the block is empty afterwards.
    void Release();
    // Copies bytes into a new payload.
    bool Assign(const void* bytes, size_t size, uint16_t blockType);
};

struct InputWorkspace
{
    Hash128 guid;
    DataBlock m_InputWorkspacePrecomp;
    DataBlock m_ProjectedPointData;
    DataBlock m_ClusterData;
    DataBlock m_LightingData;
};

struct ClusterAlbedoWorkspaceMaterialData
{
    Hash128 systemId;
    DataBlock m_ClusterMaterials;
    DataBlock m_MaterialGuids;
};

struct RadSystemCore
{
    uint8_t m_MetaData[48] = {};
    DataBlock m_RadiosityPrecomp;
    DataBlock m_ClusterPrecomp;
    DataBlock m_OutputPrecomp;
    DataBlock m_DebugData;

    Hash128 GetGuid() const;
    int32_t GetOutputWidth() const;
    int32_t GetOutputHeight() const;
};

struct RadProbeSetCore
{
    uint8_t m_MetaData[192] = {};
    DataBlock m_ProbeSetPrecomp;
    DataBlock m_EntireProbeSetPrecomp;
    DataBlock m_InterpolationData;
    DataBlock m_LodData;
    DataBlock m_ProbeSetDebugData;

    Hash128 GetGuid() const;
    int32_t GetProbeCount() const;
};

// The section bits of the optional blocks.
enum
{
    kSection1 = 1,
    kSection2 = 2,
    kSection4 = 4,
    kSection8 = 8,
    kSection16 = 16,
};

// Framed readers: null on a wrong magic (reported), another version (silent) or a short stream (reported,
// but for the cluster albedo data). Release the objects with the Release functions below.
InputWorkspace* ReadInputWorkspace(IGeoInputStream& stream, int32_t sections);
ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(IGeoInputStream& stream);
RadSystemCore* ReadRadSystemCore(IGeoInputStream& stream, int32_t sections);
RadProbeSetCore* ReadRadProbeSetCore(IGeoInputStream& stream, int32_t sections);
// The int32 length, then that many bytes (kit memory); null when the stream ran short.
void* ReadVisibilityData(IGeoInputStream& stream, int32_t* length = nullptr);

void ReleaseInputWorkspace(InputWorkspace* workspace);
void ReleaseClusterAlbedoWorkspaceMaterialData(ClusterAlbedoWorkspaceMaterialData* data);
void ReleaseRadSystemCore(RadSystemCore* core);
void ReleaseRadProbeSetCore(RadProbeSetCore* core);

bool WriteInputWorkspace(IGeoStream& stream, const InputWorkspace& workspace);
bool WriteClusterAlbedoWorkspaceMaterialData(IGeoStream& stream, const ClusterAlbedoWorkspaceMaterialData& data);
bool WriteRadSystemCore(IGeoStream& stream, const RadSystemCore& core);
bool WriteRadProbeSetCore(IGeoStream& stream, const RadProbeSetCore& core);
bool WriteVisibilityData(IGeoStream& stream, const void* bytes, int32_t length);

// What the readers report (message type and text); the engine routes it to its log.
using GeoLogHandler = void (*)(int type, const char* message);
void SetLogHandler(GeoLogHandler handler);
void GeoLogMessage(int type, const char* message);

// The RGBX texture: an IFF container "FORM" of type "RTEX" whose "BODY" holds width, height, two words
// and width x height 4-byte texels.
class GeoRGBXTexture
{
public:
    static GeoRGBXTexture* Create();
    // False on a container that is not an RGBX texture or runs short.
    bool Load(IGeoInputStream& stream, int32_t flags);
    bool Save(IGeoStream& stream) const;
    void Release();

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    std::vector<uint32_t>& Texels() { return m_Texels; }
    const std::vector<uint32_t>& Texels() const { return m_Texels; }
    void SetSize(int32_t width, int32_t height);

private:
    GeoRGBXTexture() = default;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    std::vector<uint32_t> m_Texels;
};

// Payloads -------------------------------------------------------------------------------------------

// A system's solver data from its input workspace, visibility and core; false on payloads that disagree.
bool DecodeRadiosityData(const InputWorkspace& workspace, const void* visibility, const RadSystemCore& core,
                         RadiosityData& data);
// A probe set's samples from its core; false on a payload that disagrees.
bool DecodeProbeSet(const RadProbeSetCore& core, ProbeSet& probes);

// The core's output size at the level (each side shifted right by it).
void GetTextureSize(const RadSystemCore& core, int level, int32_t& width, int32_t& height);

// Surface albedo and emission: buffers of one colour per patch, made from the system's albedo (RGBA 8-bit)
// and emission (RGBA half) images at level 1, where each patch reads the texel under its system UV.
struct TextureDesc
{
    const void* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowPitch = 0;
};
struct DynamicMaterialWorkspace;
struct AlbedoBuffer;
struct EmissiveBuffer;

size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& materialData);
DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData& materialData,
                                                         void* memory);
size_t CalcAlbedoBufferSize(const InputWorkspace& workspace);
AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace& workspace, void* memory);
size_t CalcEmissiveBufferSize(const InputWorkspace& workspace);
EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace& workspace, void* memory);

bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                       const ClusterAlbedoWorkspaceMaterialData& materialData,
                                       const TextureDesc& albedo, int level, AlbedoBuffer* buffer);
bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                         const ClusterAlbedoWorkspaceMaterialData& materialData,
                                         const TextureDesc& emission, int level, EmissiveBuffer* buffer);
// The fast emission path: one material (by its GUID) gets an emission colour of its own, which the
// emissive buffer takes in place of the image's texels. The lookup workspace is scratch memory of the
// size asked. False when the material is not in the data.
size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& materialData);
bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace,
                                         const ClusterAlbedoWorkspaceMaterialData& materialData,
                                         const Hash128& materialGuid, void* lookupWorkspace);
bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace,
                               const ClusterAlbedoWorkspaceMaterialData& materialData, const Hash128& materialGuid,
                               const Rgb& colour, void* lookupWorkspace);
// Patch colours of a buffer (null: none).
const Rgb* GetAlbedoValues(const AlbedoBuffer* buffer, uint32_t& count);
const Rgb* GetEmissiveValues(const EmissiveBuffer* buffer, uint32_t& count);

// Writing payloads (the data builder's precompute) -------------------------------------------------

// The system's four files' objects from its solver data, GUID and patch materials.
struct SystemPatchMaterial
{
    float u = 0.0f;
    float v = 0.0f;
    uint32_t material = 0;
};
void EncodeInputWorkspace(const Hash128& guid, const RadiosityData& data, InputWorkspace& workspace);
std::vector<uint8_t> EncodeVisibility(const RadiosityData& data);
void EncodeRadSystemCore(const Hash128& guid, const RadiosityData& data, RadSystemCore& core);
void EncodeClusterAlbedo(const Hash128& guid, const std::vector<SystemPatchMaterial>& patches,
                         const std::vector<Hash128>& materialGuids, ClusterAlbedoWorkspaceMaterialData& data);
void EncodeRadProbeSetCore(const ProbeSet& probes, RadProbeSetCore& core);
}  // namespace gisolver
