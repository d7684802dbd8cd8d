/*
 * Turns a mesh's CPU geometry into GPU buffers and hands renderers the streams, vertex declaration
 * and draw ranges they need. Edits only set change bits; GetVertexBuffers sees them and runs
 * UploadMeshData, which adds triangle lists for quads and strips, fills the buffers and clears the
 * bits. BuildMeshVertexStreams then joins the mesh's streams with skinned, additional and default
 * ones. Geometry and buffer records are shared by reference count, so each is made private before
 * it is written. The later part handles loading, teardown and the list of users and listeners,
 * where the order of steps matters.
 */
#include "Runtime/Graphics/Mesh/MeshBuffers.h"

#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/VersionedIDAllocator.h"

// Decides whether an existing buffer can be refilled in place. The id counts too, so two descs
// that differ only in id are not equal and lead to a new buffer.
bool operator==(const GfxBufferDesc& a, const GfxBufferDesc& b)
{
    return a.size == b.size && a.usage == b.usage && a.stride == b.stride && a.id == b.id && a.target == b.target &&
           a.frequentRebuild == b.frequentRebuild;
}

// Compute skinning needs both the GPU skinning switch and the compute capability bit; either alone
// gives false.
bool SkinsWithCompute()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasGPUSkinning && (caps.shaderCaps & kGfxCapsCompute) != 0;
}

namespace
{

bool IsDynamicUsage(uint32_t usage)
{
    return usage == kGfxBufferUsageDynamic || usage == kGfxBufferUsageStream;
}

// Last frame's skinned positions, a stream of their own bound as channel 1.
StaticVertexFormat& PreviousPositionsFormat()
{
    // A function-local static is built on first use, so the registration object below can reach it
    // during static initialization.
    static StaticVertexFormat format;
    return format;
}

const struct PreviousPositionsFormatRegistration
{
    PreviousPositionsFormatRegistration()
    {
        StaticVertexFormat::Register(PreviousPositionsFormat(), 1u << kShaderChannelNormal);
    }
} s_PreviousPositionsFormatRegistration;

// Element bytes of the skin buffer for 1..4 bones per vertex (3 is never asked for).
constexpr uint32_t kSkinElementSizes[4] = {4, 16, 1, 32};

// 4 bones map to slot 0, 2 bones to slot 1 and any other count to slot 2.
int SkinBufferSlot(int bonesPerVertex)
{
    return bonesPerVertex == 4 ? 0 : bonesPerVertex == 2 ? 1 : 2;
}

// Appends to the copy a triangle list for each strip or quad sub-mesh and
// records where it lies; false when no sub-mesh needs one.
bool AppendConvertedTriangles(SharedMeshData& data, dynamic_array<uint8_t>& indices, const Mesh& mesh)
{
    bool any = false;
    for (const SubMesh& subMesh : data.subMeshes)
        any |= subMesh.topology == kPrimitiveQuads || subMesh.topology == kPrimitiveTriangleStrip;
    if (!any)
        return false;
    // The original indices stay at the front of the copy, so the firstByte of every sub-mesh still
    // points at the right place and the converted lists lie behind them.
    indices = data.indexBuffer;
    const uint32_t indexSize = uint32_t(data.GetIndexSize());
    auto append = [&](uint32_t value) {
        const size_t at = indices.size();
        // The write address is taken after the resize, because growing the array may move its
        // storage.
        indices.resize_uninitialized(at + indexSize);
        StoreMeshIndex(indices.data() + at, int(indexSize), value);
    };
    for (SubMesh& subMesh : data.subMeshes)
    {
        const uint32_t n = mesh.GetCheckedIndexCount(subMesh);
        const uint32_t first = uint32_t(indices.size());
        // A quad needs 4 indices and a strip 3 before there is a triangle to make; shorter
        // sub-meshes append nothing.
        const bool converts = (subMesh.topology == kPrimitiveQuads && n >= 4) ||
                              (subMesh.topology == kPrimitiveTriangleStrip && n >= 3);
        if (!converts)
            continue;
        ForEachTriangle(data, subMesh, n, [&](uint32_t a, uint32_t b, uint32_t c) {
            append(a);
            append(b);
            append(c);
        });
        subMesh.convertedFirstByte = first;
        // The count comes from the bytes appended: six 16-bit indices take 12 bytes, and 12 / 2
        // gives 6.
        subMesh.convertedIndexCount = (uint32_t(indices.size()) - first) / indexSize;
    }
    return true;
}
}

void MeshBuffers::ReleaseAll()
{
    ReleaseIndexBuffer();
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        ReleaseStream(stream);
    // A null format makes BuildMeshVertexStreams report no streams, so a released record is not
    // drawn from.
    vertexFormat = nullptr;
}

void MeshBuffers::ReleaseIndexBuffer()
{
    if (indexBuffer != nullptr)
        GetGfxDevice().DeleteBuffer(indexBuffer);
    indexBuffer = nullptr;
}

void MeshBuffers::ReleaseStream(int stream)
{
    if (vertexStreams[stream].buffer != nullptr)
        GetGfxDevice().DeleteBuffer(vertexStreams[stream].buffer);
    vertexStreams[stream] = {};
}

// Refills the current buffer only when its desc is equal and its usage is dynamic or stream; a
// static buffer is replaced even if the desc matches. dataStaysValid tells the device that the
// bytes outlive this call.
void MeshBuffers::SetIndexBuffer(const GfxBufferDesc& desc, const void* data, bool dataStaysValid)
{
    GfxDevice& device = GetGfxDevice();
    const uint32_t flags = dataStaysValid ? kMeshBufferDataStaysValid : 0;
    if (indexBuffer != nullptr && indexBuffer->GetDesc() == desc && IsDynamicUsage(desc.usage))
    {
        device.UpdateBuffer(indexBuffer, data, flags);
        return;
    }
    ReleaseIndexBuffer();
    indexBuffer = device.CreateBuffer(desc, data, flags);
}

// The mesh's side of its GPU copy.

void Mesh::MakeBuffersPrivate()
{
    // A count of 1 means this mesh is the sole holder, so the record can be written as it is.
    if (m_Buffers->refCount.load(std::memory_order_acquire) == 1)
        return;
    MeshBuffers* copy = FENRA_NEW(MeshBuffers, GetMemoryLabel())(GetMemoryLabel());
    copy->indexBuffer = m_Buffers->indexBuffer;
    std::copy(std::begin(m_Buffers->vertexStreams), std::end(m_Buffers->vertexStreams), copy->vertexStreams);
    copy->vertexFormat = m_Buffers->vertexFormat;
    m_Buffers->Release();
    m_Buffers = copy;
}

void Mesh::UploadMeshData()
{
    const Vector3f center = m_LocalAABB.m_Center;
    // A NaN or infinity in any component carries through the sum of squares, so one test covers
    // all three. Very large finite centers fail too: 1e20 squared is beyond the range of a float.
    if (!std::isfinite(center.x * center.x + center.y * center.y + center.z * center.z))
    {
        const Vector3f min = m_LocalAABB.GetMin(), max = m_LocalAABB.GetMax();
        ErrorStringWithInstanceID(
            FormatString("Mesh '%s': abnormal mesh bounds - most likely it has some invalid vertices (+/-inifinity "
                         "or NANs) due to errors exporting.\nMesh bounds min=(%.2f, %.2f, %.2f), max=(%.2f, %.2f, "
                         "%.2f). Please make sure the mesh is exported without any errors.",
                         GetName(), min.x, min.y, min.z, max.x, max.y, max.z),
            GetInstanceID());
        // The broken geometry goes (its vertex layout stays) and nothing is uploaded.
        m_LocalAABB = AABB::zero;
        Clear(true);
        // The bits are cleared although nothing was uploaded; otherwise each later
        // GetVertexBuffers call on a readable mesh would come back here.
        m_ChangeFlags &= uint8_t(~(kVerticesChanged | kIndicesChanged));
        MakeBuffersPrivate();
        m_Buffers->ReleaseAll();
        ReleaseSkinBuffers();
        return;
    }

    dynamic_array<uint8_t> convertedIndices(kMemTempAlloc);
    bool converted = false;
    if ((m_ChangeFlags & kIndicesChanged) && !m_SharedData->indexBuffer.empty())
    {
        // Tested before unsharing, so that shared geometry is not copied when no sub-mesh needs a
        // triangle list.
        const bool needsConversion = std::any_of(
            m_SharedData->subMeshes.begin(), m_SharedData->subMeshes.end(), [](const SubMesh& subMesh) {
                return subMesh.topology == kPrimitiveQuads || subMesh.topology == kPrimitiveTriangleStrip;
            });
        if (needsConversion)
        {
            // The conversion writes convertedFirstByte and convertedIndexCount into the
            // sub-meshes, which other holders of the block must not see change.
            UnshareMeshData();
            converted = AppendConvertedTriangles(*m_SharedData, convertedIndices, *this);
        }
    }

    // Taken after the conversion, since unsharing may have put a new block in m_SharedData. The
    // reference keeps the bytes alive for the device until ReleaseSharedRenderData gives it back,
    // and a later edit works on its own copy meanwhile.
    SharedMeshData* data = AcquireSharedMeshData();
    MakeBuffersPrivate();
    if (m_ChangeFlags & kVerticesChanged)
        UploadVertexStreams(*data);
    if (m_ChangeFlags & kIndicesChanged)
    {
        const dynamic_array<uint8_t>& indices = converted ? convertedIndices : data->indexBuffer;
        if (indices.empty())
            m_Buffers->ReleaseIndexBuffer();
        else
        {
            GfxBufferDesc desc = {};
            desc.size = uint32_t(indices.size());
            desc.target = kGfxBufferTargetIndex;
            desc.usage = (m_ChangeFlags & kMarkedDynamic) ? kGfxBufferUsageDynamic : kGfxBufferUsageStatic;
            desc.frequentRebuild = (m_ChangeFlags & kFrequentRebuild) != 0;
            desc.stride = uint32_t(data->GetIndexSize());
            // Converted indices live in a temporary array that ends with this function, so the
            // device may not rely on them afterwards; the mesh's own indices are held by the
            // reference taken above.
            m_Buffers->SetIndexBuffer(desc, indices.data(), !converted);
            GetGfxDevice().SetBufferName(m_Buffers->indexBuffer, GetName());
        }
    }
    // Only the two pending bits go; the dynamic and frequent-rebuild marks must last for later
    // uploads.
    m_ChangeFlags &= uint8_t(~(kVerticesChanged | kIndicesChanged));
    // Skin buffers were sized and filled for the previous geometry; GetSkinBuffer makes them again
    // on demand.
    ReleaseSkinBuffers();
    GetGfxDevice().ReleaseSharedRenderData(data);
}

void Mesh::UploadVertexStreams(const SharedMeshData& data)
{
    GfxDevice& device = GetGfxDevice();
    const VertexData& vertices = data.vertexData;
    const uint32_t skinnedChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                     (1u << kShaderChannelTangent);
    const bool gpuSkinned = GetGraphicsCaps().hasGPUSkinning && !data.skin.empty();
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = vertices.GetStream(s);
        // A stream without channels, vertices or data loses its GPU buffer, so no old contents
        // remain bound.
        if (stream.channelMask == 0 || vertices.GetVertexCount() == 0 || vertices.GetData() == nullptr)
        {
            m_Buffers->ReleaseStream(s);
            continue;
        }
        GfxBufferDesc desc = {};
        // The size covers this stream alone: 1000 vertices with a stride of 32 give 32000 bytes.
        desc.size = vertices.GetVertexCount() * stream.stride;
        desc.target = kGfxBufferTargetVertex;
        desc.usage = (m_ChangeFlags & kMarkedDynamic) ? kGfxBufferUsageDynamic : kGfxBufferUsageStatic;
        desc.frequentRebuild = (m_ChangeFlags & kFrequentRebuild) != 0;
        desc.stride = stream.stride;
        // Only streams holding position, normal or tangent become structured buffers as well; a
        // stream with nothing but UVs or colors stays a plain vertex buffer.
        if (gpuSkinned && (stream.channelMask & skinnedChannels) != 0)
        {
            desc.target = kGfxBufferTargetVertex | kGfxBufferTargetStructured;
            desc.id = device.AllocateBufferID();
        }
        const uint8_t* bytes = vertices.GetData() + stream.offset;
        VertexStreamSource& target = m_Buffers->vertexStreams[s];
        if (target.buffer != nullptr && target.buffer->GetDesc() == desc && IsDynamicUsage(desc.usage))
            device.UpdateBuffer(target.buffer, bytes, kMeshBufferDataStaysValid);
        else
        {
            m_Buffers->ReleaseStream(s);
            target.buffer = device.CreateBuffer(desc, bytes, kMeshBufferDataStaysValid);
            device.SetBufferName(target.buffer, GetName());
        }
        // Set after both branches, because ReleaseStream resets the whole entry, stride included.
        target.stride = stream.stride;
    }
    m_Buffers->vertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(vertices.GetChannels());
}

// Streams are appended in a fixed order: the mesh's own, the additional mesh's, last frame's
// positions, then the defaults. With keepExisting they go behind those already in out, whose index
// buffer and declaration are left as they were.
bool BuildMeshVertexStreams(const MeshStreamSource& source, uint32_t wantedChannels, MeshVertexStreams& out,
                            bool keepExisting, bool withPreviousPositions)
{
    if (source.buffers == nullptr || source.buffers->vertexFormat == nullptr || source.vertexCount == 0)
    {
        out = MeshVertexStreams();
        return false;
    }
    if (!keepExisting)
    {
        out.indexBuffer = source.buffers->indexBuffer;
        out.streamCount = 0;
    }
    auto append = [&out](const MeshBuffers& buffers) {
        bool appended = false;
        for (const VertexStreamSource& stream : buffers.vertexStreams)
        {
            // Streams are expected to be packed from 0 up: the first empty entry ends the list.
            if (stream.buffer == nullptr || out.streamCount >= kMaxVertexStreams)
                break;
            out.streams[out.streamCount++] = stream;
            appended = true;
        }
        return appended;
    };
    // Where this source's streams begin. If out already holds 2 streams, the skinned buffer below
    // goes into entry 2, not entry 0.
    const int32_t firstStream = out.streamCount;
    append(*source.buffers);
    // The skinned buffer replaces the one in the first own stream but keeps its stride, so skinned
    // vertices must have that stream's layout.
    if (source.skinnedBuffer != nullptr)
    {
        if (out.streamCount == firstStream)
            out.streams[out.streamCount++] = {source.skinnedBuffer, 0};
        else
            out.streams[firstStream].buffer = source.skinnedBuffer;
    }
    uint32_t available = source.channelMask;
    const MeshVertexFormat* additionalFormat = nullptr;
    // The additional channels count as available only if at least one of their streams was really
    // appended.
    if (source.additionalBuffers != nullptr && append(*source.additionalBuffers))
    {
        available |= source.additionalChannelMask;
        additionalFormat = source.additionalBuffers->vertexFormat;
    }
    // Previous positions need a free place: with 3 streams bound they become the fourth, with 4
    // they are left out. They share the first stream's stride.
    if (withPreviousPositions && source.previousSkinnedBuffer != nullptr && out.streamCount <= 3)
    {
        out.streams[out.streamCount++] = {source.previousSkinnedBuffer, out.streams[firstStream].stride};
        // They travel in the normal channel, so it is marked both wanted and available; otherwise
        // it could be taken for missing below.
        wantedChannels |= 1u << kShaderChannelNormal;
        available |= 1u << kShaderChannelNormal;
        additionalFormat = PreviousPositionsFormat().format;
    }
    if (!keepExisting)
    {
        // Channels the shader wants, nobody supplies and the device needs a default for. In
        // binary, wanted 1011, available 0011 and a default mask of 1000 leave 1000, so the
        // default stream is added.
        const uint32_t missing = GetGraphicsCaps().defaultChannelMask & wantedChannels & ~available;
        if (missing != 0 && out.streamCount < kMaxVertexStreams)
        {
            int stride = 0;
            GfxBuffer* defaults =
                GetGfxDevice().GetDefaultVertexBuffer(kVertexDefaultData16, int(source.vertexCount), &stride);
            if (defaults != nullptr)
                out.streams[out.streamCount++] = {defaults, uint32_t(stride)};
        }
        out.declaration =
            source.buffers->vertexFormat->GetVertexDeclaration(wantedChannels, additionalFormat, kVertexDefaultData16);
    }
    return out.indexBuffer != nullptr || out.streamCount > 0;
}

bool Mesh::GetVertexBuffers(MeshVertexStreams& out, uint32_t wantedChannels, const Mesh* additionalStreams,
                            uint32_t appendFlags)
{
    // A mesh that is neither readable nor keeps its vertices may have had its CPU data dropped in
    // AwakeAfterLoad, so its GPU buffers are not rebuilt from what is left.
    if ((m_IsReadable || m_KeepVertices) && (m_ChangeFlags & (kVerticesChanged | kIndicesChanged)))
        UploadMeshData();
    MeshStreamSource source;
    source.buffers = m_Buffers;
    source.channelMask = GetChannelMask();
    source.vertexCount = GetVertexCount();
    if (additionalStreams != nullptr)
    {
        // The additional mesh's buffers are used as they stand; its own pending changes are not
        // uploaded here.
        source.additionalBuffers = additionalStreams->m_Buffers;
        source.additionalChannelMask = additionalStreams->GetChannelMask();
    }
    return BuildMeshVertexStreams(source, wantedChannels, out, (appendFlags & 1u) != 0, false);
}

// The index is not checked here; the Mesh method of the same name does that for its callers.
MeshDrawRange GetSubMeshDrawRange(const SharedMeshData& data, uint32_t subMeshIndex, bool tessellationActive)
{
    MeshDrawRange range;
    const SubMesh& subMesh = data.subMeshes[subMeshIndex];
    range.topology = subMesh.topology;
    range.firstByte = subMesh.firstByte;
    range.indexCount = data.GetAvailableIndexCount(subMesh);
    range.baseVertex = subMesh.baseVertex;
    range.firstVertex = subMesh.firstVertex;
    range.vertexCount = subMesh.vertexCount;
    // Quads normally use their converted triangle list while strips are drawn directly; under
    // tessellation it is the other way round. With 4 original 16-bit indices, a first converted
    // list starts at byte 8.
    const int drawnAsTriangles = tessellationActive ? kPrimitiveTriangleStrip : kPrimitiveQuads;
    if (subMesh.topology == drawnAsTriangles)
    {
        range.topology = kPrimitiveTriangles;
        range.firstByte = subMesh.convertedFirstByte;
        range.indexCount = subMesh.convertedIndexCount;
    }
    return range;
}

MeshDrawRange Mesh::GetSubMeshDrawRange(uint32_t subMeshIndex, bool tessellationActive) const
{
    if (subMeshIndex >= GetSubMeshCount())
        return MeshDrawRange();
    return ::GetSubMeshDrawRange(*m_SharedData, subMeshIndex, tessellationActive);
}

GfxBuffer* Mesh::GetSkinBuffer(int bonesPerVertex)
{
    const void* weights = GetBoneWeights(bonesPerVertex);
    if (weights == nullptr)
        return nullptr;
    MeshVertexStreams streams;
    // Run before the cache is looked at, because a pending upload ends by releasing the skin
    // buffers and would delete one created earlier.
    GetVertexBuffers(streams, GetChannelMask(), nullptr, 0);
    if (streams.indexBuffer == nullptr && !m_SharedData->indexBuffer.empty())
        return nullptr;
    GfxBuffer*& buffer = m_SkinBuffers[SkinBufferSlot(bonesPerVertex)];
    if (buffer != nullptr)
        return buffer;
    GfxDevice& device = GetGfxDevice();
    // The table starts at one bone: 4 bones read entry 3, 32 bytes, so 100 vertices need 3200
    // bytes.
    const uint32_t elementSize = kSkinElementSizes[bonesPerVertex - 1];
    GfxBufferDesc desc = {};
    desc.size = elementSize * GetVertexCount();
    desc.stride = elementSize;
    desc.usage = kGfxBufferUsageStatic;
    desc.target = kGfxBufferTargetVertex;
    if (GetGraphicsCaps().hasGPUSkinning)
    {
        desc.target = kGfxBufferTargetStructured;
        desc.id = device.AllocateBufferID();
    }
    buffer = device.CreateBuffer(desc, weights, 0);
    return buffer;
}

void Mesh::ReleaseSkinBuffers()
{
    for (GfxBuffer*& buffer : m_SkinBuffers)
    {
        if (buffer != nullptr)
            GetGfxDevice().DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

// Lifecycle.

void Mesh::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    m_CookedMeshes.AwakeAfterLoad();
    m_SharedData->skin2.clear_dealloc();
    m_SharedData->skin1.clear_dealloc();
    m_BonesBounds.clear_dealloc();
    m_MaxBoneIndex = -1;
    if (IsGfxDeviceCreated())
    {
        // Formats are converted before the upload, which reads them for the strides and the vertex
        // format.
        DropUnsupportedFormats();
        ReleaseSkinBuffers();
        if (m_ChangeFlags & (kVerticesChanged | kIndicesChanged))
            UploadMeshData();
    }
    // Must follow the upload, which reads this data. Meshes with bone weights keep their CPU
    // geometry.
    if (!m_IsReadable && m_SharedData->skin.empty())
    {
        // Other holders of the block, a pending upload among them, keep the full data; only this
        // mesh's copy is emptied.
        UnshareMeshData();
        if (!m_KeepVertices)
        {
            // The old vertex data moves into the local and is freed with it at the end of the
            // block.
            VertexData empty;
            m_SharedData->vertexData.Swap(empty);
        }
        if (!m_KeepIndices)
            m_SharedData->indexBuffer.clear_dealloc();
    }
    // A mesh that already has an id keeps it when it is loaded again. If allocation fails, the id
    // stays 0 and the next load tries again.
    if (m_MeshID == 0)
    {
        m_MeshID = GetMeshIDGenerator().AllocateIndex();
        if (m_MeshID == 0)
            ErrorStringWithInstanceID(FormatString("Mesh '%s' gets no mesh id: every id is in use.", GetName()),
                                      GetInstanceID());
    }
}

void Mesh::PrepareAfterLoad()
{
    m_CookedMeshes.Prebuild(*this, m_MeshUsageFlags);
}

void Mesh::CleanupBeforeDestroy()
{
    // Users hear of the deletion while the geometry and buffers still exist; those that have not
    // unlinked themselves are unlinked next.
    NotifyUsers(kDidModifyMeshDelete);
    while (HasUsers())
    {
        MeshUserNode* node = m_Users.next;
        node->Unlink();
    }
    // The list is moved out first, so a listener that calls RemoveListener from its callback does
    // not disturb this loop.
    dynamic_array<MeshListener*> listeners(std::move(m_Listeners));
    m_Listeners.clear_dealloc();
    for (MeshListener* listener : listeners)
        listener->OnMeshDestroyed(*this);
    m_CookedMeshes.Release();
    if (IsGfxDeviceCreated())
    {
        MakeBuffersPrivate();
        m_Buffers->ReleaseAll();
        ReleaseSkinBuffers();
    }
    m_ChangeFlags |= kVerticesChanged | kIndicesChanged;
    m_SharedData->Release();
    // From here on the geometry accessors must not be called, as they dereference this pointer.
    m_SharedData = nullptr;
    m_Buffers->Release();
    m_Buffers = nullptr;
    if (m_MeshID != 0)
        GetMeshIDGenerator().ReleaseIndex(m_MeshID);
    m_MeshID = 0;
    NamedObject::CleanupBeforeDestroy();
}

// Users and listeners.

void Mesh::AddUser(MeshUserNode& node, Object& user)
{
    // A node sits in one list at a time, so it leaves its current one first. It is then put at the
    // tail, just before m_Users, which closes the ring.
    node.Unlink();
    node.object = &user;
    node.previous = m_Users.previous;
    node.next = &m_Users;
    m_Users.previous->next = &node;
    m_Users.previous = &node;
}

void Mesh::AddListener(MeshListener& listener)
{
    // Only the pointer is stored and duplicates are accepted, so a listener must be removed before
    // it dies, once for each time it was added.
    m_Listeners.push_back(&listener);
}

void Mesh::RemoveListener(MeshListener& listener)
{
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        if (m_Listeners[i] == &listener)
        {
            m_Listeners.erase(m_Listeners.begin() + i);
            return;
        }
}

void Mesh::NotifyUsers(const EngineMessage& message)
{
    EngineMessageHandler& handler = GetEngineMessageHandler();
    // Users are called in the order they were added; the walk ends on returning to m_Users, so an
    // empty list sends nothing.
    for (MeshUserNode* node = m_Users.next; node != &m_Users;)
    {
        // The user may unlink itself while it handles the message.
        MeshUserNode* next = node->next;
        MessageData data;
        data.SetData(this, &Mesh::s_ClassTypeRecord);
        handler.HandleMessage(node->object, node->object->GetRuntimeTypeIndex(), message, data);
        node = next;
    }
}
