#pragma once

// The geometry asset: vertex channels, an index buffer cut into sub-meshes,
// bounds, bind poses and bone weights. The geometry lives in a shared block
// that every edit first makes private (copy on write); each edit marks what
// the GPU copy must refresh and tells the mesh's users. The GPU copy is
// refreshed lazily, when a renderer next asks for the buffers.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Math/MinMaxAABB.h"
#include "Runtime/Misc/CookedMeshCache.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Objects/NamedObject.h"

struct Vector3f;
struct Vector4f;
struct ColorRGBA32;
struct ColorRGBAf;

// A node of a mesh's user list: the object that receives the mesh messages.
struct MeshUserNode
{
    MeshUserNode* previous = nullptr;
    MeshUserNode* next = nullptr;
    Object* object = nullptr;

    MeshUserNode() = default;
    ~MeshUserNode() { Unlink(); }
    MeshUserNode(const MeshUserNode&) = delete;
    MeshUserNode& operator=(const MeshUserNode&) = delete;

    bool IsLinked() const { return previous != nullptr; }
    // Safe to call when not linked.
    void Unlink();
};

// Called by a mesh about itself: first when it is destroyed, second after its bounds changed.
class MeshListener
{
public:
    virtual void OnMeshDestroyed(class Mesh& mesh) = 0;
    virtual void OnMeshBoundsChanged(class Mesh& mesh) = 0;

protected:
    ~MeshListener() = default;
};

// "vertices", "normals", "colors", "uv" .. "uv4", "tangents"; "" outside the channels.
const char* GetMeshChannelName(int channel);

extern RegisteredEngineMessage kDidModifyMeshDelete;
extern RegisteredEngineMessage kDidModifyMeshBounds;
extern RegisteredEngineMessage kDidModifyMesh;

// SetIndices flags.
enum MeshSetIndicesFlags : uint32_t
{
    kMeshIndicesSource16Bit = 1u << 0,
    kMeshIndicesReserveOnly = 1u << 3,
    kMeshIndicesWholeMesh = 1u << 4,
    kMeshIndicesDontRecalculateBounds = 1u << 5,
    kMeshIndicesDontCheckRange = 1u << 6,
};

class Mesh : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    enum ChangeFlags : uint8_t
    {
        kVerticesChanged = 1 << 0,
        kIndicesChanged = 1 << 1,
        kMarkedDynamic = 1 << 2,
        kFrequentRebuild = 1 << 3,
    };

    Mesh(MemLabelId label, ObjectCreationMode mode);
    ~Mesh() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void PrepareAfterLoad() override;

    // Copy on write and sharing.
    void UnshareMeshData();
    SharedMeshData* AcquireSharedMeshData() const;
    MeshBuffers* AcquireMeshBuffers() const;
    const SharedMeshData& GetSharedData() const { return *m_SharedData; }
    const VertexData& GetVertexData() const { return m_SharedData->vertexData; }

    // Queries.
    uint32_t GetVertexCount() const { return m_SharedData->vertexData.GetVertexCount(); }
    uint32_t GetSubMeshCount() const { return uint32_t(m_SharedData->subMeshes.size()); }
    const SubMesh& GetSubMesh(uint32_t index) const { return m_SharedData->subMeshes[index]; }
    int GetIndexFormat() const { return m_SharedData->indexFormat; }
    uint32_t GetIndexCount() const { return m_SharedData->GetIndexCount(); }
    uint32_t GetPrimitiveCount() const;
    const void* GetSubMeshIndexPointer(uint32_t subMesh) const;
    // The sub-mesh's indices that lie inside the index buffer; a range reaching past it is logged.
    uint32_t GetCheckedIndexCount(const SubMesh& subMesh) const;
    bool HasChannel(int channel) const;
    uint32_t GetChannelMask() const { return m_SharedData->vertexData.GetChannelMask(); }
    void GetPositionsAsFloat3(Vector3f* out) const;
    void GetColors32(ColorRGBA32* out) const;
    // The channel as `dimension` floats per vertex, converted from its stored
    // format; out is left alone where the channel is absent.
    void ExtractChannelAsFloats(int channel, int dimension, float* out) const;
    // The weights for 4, 2 or 1 bone(s) per vertex; null when there are none.
    const void* GetBoneWeights(int bonesPerVertex);
    // Every bone index of the weights is below count (none is negative); the largest is cached.
    bool BoneIndicesBelow(uint32_t count);
    // One box per bind pose; empty (logged) when a bone index is out of range.
    const dynamic_array<MinMaxAABB>& GetBonesBounds();
    void SwapIndexByteOrder();
    const AABB& GetBounds() const { return m_LocalAABB; }
    void SetBounds(const AABB& bounds) { m_LocalAABB = bounds; }
    uint8_t GetChangeFlags() const { return m_ChangeFlags; }
    bool GetIsReadable() const { return m_IsReadable; }
    bool GetKeepVertices() const { return m_KeepVertices; }
    // 0 stores the raw geometry, 1 to 3 the compressed form with fewer bits each.
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    const BlendShapeData& GetBlendShapes() const { return m_Shapes; }
    BlendShapeData& GetBlendShapes() { return m_Shapes; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    uint32_t GetMeshID() const { return m_MeshID; }
    int32_t GetOwnerInstanceID() const { return m_OwnerInstanceID; }

    // Physics shapes (through the physics module; null while it is absent).
    // The kit meshes shared with the mesh's colliders.
    CookedMeshCache& GetCookedMeshes() { return m_CookedMeshes; }
    bool IsCookedMeshCacheStale() const { return m_CookedMeshes.IsStale(); }

    // Editing.
    // zeroNewVertices false: the caller writes every vertex of every channel next.
    void SetVertexCountAndChannels(uint32_t vertexCount, uint32_t wantedChannels, uint32_t reformatChannels,
                                   const VertexChannelFormats& formats, bool zeroNewVertices = true);
    void AddChannel(int channel);
    void AddChannelWithFormat(int channel, int format, int dimension);
    void RemoveChannel(int channel);
    VertexStreamsLayout GetStreamAssignment() const;
    void SetVertices(const Vector3f* positions, uint32_t count);
    void SetNormals(const Vector3f* normals, uint32_t count);
    void SetTangents(const Vector4f* tangents, uint32_t count);
    void SetUV(int uvSet, const float* uvs, int dimension, uint32_t count);
    void SetColors32(const ColorRGBA32* colors, uint32_t count);
    void SetColors(const ColorRGBAf* colors, uint32_t count);
    bool SetIndices(const void* indices, uint32_t count, uint32_t subMesh, int topology, uint32_t flags,
                    uint32_t baseVertex = 0);
    // Appends to out.
    void GetTriangles(dynamic_array<uint32_t>& out, uint32_t subMesh, bool applyBaseVertex) const;
    void GetAllTriangles(dynamic_array<uint32_t>& out) const;
    void GetIndices(dynamic_array<uint32_t>& out, uint32_t subMesh, bool applyBaseVertex) const;
    void SetSubMeshCount(uint32_t count, bool recalculateBounds);
    // 16- or 32-bit indices; a change empties every sub-mesh's indices.
    void SetIndexFormat(int format);
    void Clear(bool keepVertexLayout);
    void RecalculateBounds(bool notify = true);
    void RecalculateSubMeshBounds(uint32_t subMesh, bool notify = true);
    void RecalculateNormals();
    void MarkDynamic();
    void SetFrequentRebuild() { m_ChangeFlags |= kFrequentRebuild; }
    // The geometry made private, for a writer that marks its changes itself (SetChanged).
    SharedMeshData& GetWritableSharedData()
    {
        UnshareMeshData();
        return *m_SharedData;
    }
    // Lays out every channel anew in the formats given; the data is kept converted.
    void ResizeVerticesWithFormats(uint32_t vertexCount, uint32_t channels, const VertexChannelFormats& formats,
                                   bool zeroNewVertices = true);
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    dynamic_array<uint32_t>& GetBoneNameHashes() { return m_BoneNameHashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    void SetBindPoses(const Matrix4x4f* poses, uint32_t count);
    void SetBoneWeights(const BoneWeights4* weights, uint32_t count);
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    // Converts to Float every channel whose format and dimension the device cannot read.
    void DropUnsupportedFormats();
    void SetChanged(uint32_t channels, bool indicesChanged);
    static Mesh* InstantiateForOwner(Mesh* mesh, Object& owner);

    // GPU copy.
    void MakeBuffersPrivate();
    void UploadMeshData();
    bool GetVertexBuffers(MeshVertexStreams& out, uint32_t wantedChannels, const Mesh* additionalStreams,
                          uint32_t appendFlags);
    MeshDrawRange GetSubMeshDrawRange(uint32_t subMesh, bool tessellationActive) const;
    GfxBuffer* GetSkinBuffer(int bonesPerVertex);
    void ReleaseSkinBuffers();
    const MeshBuffers& GetMeshBuffers() const { return *m_Buffers; }

    // Users and listeners.
    void AddUser(MeshUserNode& node, Object& user);
    void AddListener(MeshListener& listener);
    void RemoveListener(MeshListener& listener);
    void NotifyUsers(const EngineMessage& message);
    bool HasUsers() const { return m_Users.next != &m_Users; }

private:
    // Every sub-mesh inside the index buffer, every frame inside the shape vertices, every channel inside the frames.
    bool StoredRangesFit() const;
    // The per-channel arrays of meshes stored before the vertex data record.
    void ApplyLegacyChannels(const void* legacyChannels);
    void ResetSkinCaches();
    // The stored state of another mesh (the instantiation copy).
    void CopyFrom(const Mesh& source);
    void NotifyBoundsChanged();
    void ReportChannelSizeMismatch(const char* channelName) const;
    void SetChannelValues(int channel, const void* values, uint32_t count, ChannelFormat format, const char* channelName);
    void CopyIntoChannel(int channel, const void* values, uint32_t count, ChannelFormat format);
    // Sizes the sub-mesh's range of the index buffer; new indices are zero when asked, else left for the caller.
    void ReplaceSubMeshIndexRange(uint32_t subMesh, uint32_t count, bool zeroNewIndices);
    // Checks the caller's indices, stores them and sets the sub-mesh's vertex range and bounds (SetIndices' flags).
    bool StoreCheckedIndices(const void* indices, uint32_t count, uint32_t subMesh, int topology, uint32_t flags,
                             uint32_t baseVertex);
    // The sub-mesh spans every vertex and takes the mesh's bounds.
    void CoverWholeMesh(SubMesh& subMesh) const;
    void UpdateSubMeshVertexRange(SubMesh& subMesh) const;
    void UploadVertexStreams(const SharedMeshData& data);
    void UploadIndices(const SharedMeshData& data);

    SharedMeshData* m_SharedData;
    MeshBuffers* m_Buffers;
    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint8_t m_ChangeFlags = kVerticesChanged | kIndicesChanged;
    AABB m_LocalAABB = AABB::zero;
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes;
    dynamic_array<MinMaxAABB> m_BonesBounds;
    int32_t m_MaxBoneIndex = -1;
    uint32_t m_RootBoneNameHash = 0;
    GfxBuffer* m_SkinBuffers[3] = {};
    CookedMeshCache m_CookedMeshes;
    uint32_t m_MeshUsageFlags = 0;
    uint32_t m_MeshID = 0;
    MeshUserNode m_Users;
    dynamic_array<MeshListener*> m_Listeners;
    int32_t m_OwnerInstanceID = 0;
};

class VersionedIDAllocator;
// The ids of live meshes (1 up; 0 is none).
VersionedIDAllocator& GetMeshIDGenerator();

class ClassTypeRegistry;
void RegisterClass_Mesh(ClassTypeRegistry& registry);
