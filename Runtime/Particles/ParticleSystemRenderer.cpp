/*
 * Loads, checks and caches the drawing settings of a particle renderer and attaches its data to
 * render nodes. The transfers read the fields and convert older data; AwakeAfterLoad then derives
 * the run-time state from them: material slots, a packed mesh cache and the mask property. A
 * changed render mode zeroes the layout hash kept with the vertex streams, whether it came through
 * a transfer or the setter. The cache holds raw mesh pointers, so a message handler clears them
 * when a mesh is deleted.
 */
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ParticleRenderNodes.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Utilities/StringFormat.h"

// constinit guarantees that the record is filled before any dynamic initialiser runs, so static
// objects elsewhere can refer to it whatever their order.
constinit ClassTypeRecord ParticleSystemRenderer::s_ClassTypeRecord{.base = &Renderer::s_ClassTypeRecord,
                                                                    .factory = &ObjectFactory<ParticleSystemRenderer>,
                                                                    .className = "ParticleSystemRenderer",
                                                                    .persistentTypeID = 199,
                                                                    .size = sizeof(ParticleSystemRenderer),
                                                                    .flagA = true};

namespace
{
// The conversions in TransferParticleFields test for data up to version 1, 2 and 3. A change to
// the stored layout needs a higher number here and a conversion step there.
constexpr int16_t kParticleSystemRendererVersion = 4;
// The meta flag of m_RenderAlignment and m_UseCustomVertexStreams.
constexpr uint32_t kParticleRendererFieldFlag = kObjectReferenceFieldFlag;
// Index k names m_Meshes[k]. The names belong to the stored form, and the first one carries no
// number.
constexpr const char* kMeshFieldNames[kMaxParticleMeshes] = {"m_Mesh", "m_Mesh1", "m_Mesh2", "m_Mesh3"};

// The handler is registered for this class's record, which is what makes the cast of the receiver
// valid.
void OnDidModifyMeshDelete(Object* receiver, int, MessageData& data)
{
    const auto* mesh = data.GetData<const Mesh*>();
    if (mesh != nullptr)
        static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDeleted(*mesh);
}

// The serialized stream kinds as the transfers see them: a vector of bytes.
dynamic_array<uint8_t> SerializedKinds(const ParticleVertexStreamState& streams)
{
    dynamic_array<uint8_t> kinds(kMemTempAlloc);
    const size_t count = streams.GetSerializedCount();
    kinds.assign(streams.serialized, streams.serialized + count);
    return kinds;
}
} // namespace

void RegisterClass_ParticleSystemRenderer(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&ParticleSystemRenderer::s_ClassTypeRecord, nullptr, &ParticleSystemRenderer::InitializeClass,
                            &ParticleSystemRenderer::CleanupClass});
}

void ParticleSystemRenderer::InitializeClass()
{
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.SetMessageHandler(s_ClassTypeRecord, kDidModifyMeshDelete, &OnDidModifyMeshDelete, nullptr);
    RegisterParticleRendererPipeline();
}

void ParticleSystemRenderer::CleanupClass()
{
    UnregisterParticleRendererPipeline();
}

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererParticleSystem, label, mode),
      m_ConvertedIndices{dynamic_array<uint32_t>(kMemDynamicArray), dynamic_array<uint32_t>(kMemDynamicArray),
                         dynamic_array<uint32_t>(kMemDynamicArray), dynamic_array<uint32_t>(kMemDynamicArray)}
{
    // Each node points back to its renderer before RebuildMeshCache first links it into a mesh's
    // user list.
    for (MeshUserNode& node : m_MeshUsers)
        node.object = this;
    SetShadowCastingMode(0);
    SetReceiveShadows(false);
    SetLightProbeUsage(0);
    SetReflectionProbeUsage(0);
}

ParticleSystemRenderer::~ParticleSystemRenderer() = default;

void ParticleSystemRenderer::CleanupBeforeDestroy()
{
    // The nodes are members of this object while the lists belong to the meshes; a node still
    // linked after destruction would leave a mesh pointing into freed memory.
    for (MeshUserNode& node : m_MeshUsers)
        node.Unlink();
    Renderer::CleanupBeforeDestroy();
}

// Serialized form ---------------------------------------------------------------------

template<typename TransferFunction>
void ParticleSystemRenderer::TransferParticleFields(TransferFunction& transfer)
{
    // A compile-time switch: the version tests are compiled for the converting reader alone, so
    // other transfer types need not offer IsVersionAtMost.
    constexpr bool kConverting = std::is_same_v<TransferFunction, ConvertingReadTransfer>;
    if constexpr (requires { transfer.SetVersion(kParticleSystemRendererVersion); })
        transfer.SetVersion(kParticleSystemRendererVersion);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_SortMode, "m_SortMode");
    transfer.Transfer(m_MinParticleSize, "m_MinParticleSize");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_RenderAlignment, "m_RenderAlignment", kParticleRendererFieldFlag);
    transfer.Transfer(m_Pivot, "m_Pivot");
    transfer.Transfer(m_Streams.useCustomVertexStreams, "m_UseCustomVertexStreams", kParticleRendererFieldFlag);
    // The flag before it may end between alignment boundaries. Reading and writing must align at
    // the same places, or the fields that follow are read from the wrong positions.
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        dynamic_array<uint8_t> kinds(kMemTempAlloc);
        bool read = true;
        if constexpr (kConverting)
        {
            // Data of version 2 or earlier holds a mask in place of the list.
            if (transfer.IsVersionAtMost(2))
            {
                // Preset, so the default streams result if the transfer leaves the value
                // untouched.
                int32_t mask = kDefaultParticleStreamMask;
                transfer.Transfer(mask, "m_VertexStreamMask");
                uint8_t converted[kParticleStreamListBytes];
                const size_t count = ConvertLegacyParticleStreamMask(mask, converted);
                kinds.assign(converted, converted + count);
                // In data of version 1 or older a mask other than the default also switches the
                // custom streams on. Version 2 data keeps the flag it was read with, whatever its
                // mask.
                if (transfer.IsVersionAtMost(1) && mask != kDefaultParticleStreamMask)
                    m_Streams.useCustomVertexStreams = true;
                read = false;
            }
        }
        if (read)
        {
            // Seeded with the present list, so a transfer that leaves it untouched puts the same
            // streams back.
            kinds = SerializedKinds(m_Streams);
            TransferAlignedArray(kinds, "m_VertexStreams", kNoTransferMetaFlags, transfer);
            transfer.Align();
        }
        m_Streams.SetSerialized(kinds.data(), kinds.size());
    }
    else if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Reached by the transfers that do not read. The reference remapper is left out, as a list
        // of bytes holds no object references.
        dynamic_array<uint8_t> kinds = SerializedKinds(m_Streams);
        TransferAlignedArray(kinds, "m_VertexStreams", kNoTransferMetaFlags, transfer);
        transfer.Align();
    }
    for (int k = 0; k < kMaxParticleMeshes; ++k)
        transfer.Transfer(m_Meshes[k], kMeshFieldNames[k]);
    transfer.Transfer(m_MaskInteraction, "m_MaskInteraction");
    if constexpr (kConverting)
    {
        // These conversions come after the transfers because they need the render mode, alignment
        // and pivot as read. Mesh particles from version 3 or older take local alignment.
        if (transfer.IsVersionAtMost(3) && m_RenderMode == kParticleRenderModeMesh)
            m_RenderAlignment = kParticleAlignLocal;
        // A stretched particle's old pivot is halved: (0, 1, 0) becomes (0, 0.5, 0). The version
        // test keeps data of version 4 from being halved on each load.
        if (transfer.IsVersionAtMost(3) && m_RenderMode == kParticleRenderModeStretch)
            m_Pivot = m_Pivot * 0.5f;
    }
}

template<typename TransferFunction>
void ParticleSystemRenderer::TransferFields(TransferFunction& transfer)
{
    // The transfer writes m_RenderMode directly and so bypasses SetRenderMode; comparing before
    // and after gives the same reset of the layout hash.
    const uint16_t renderModeBefore = m_RenderMode;
    TransferParticleFields(transfer);
    if (m_RenderMode != renderModeBefore)
        m_Streams.layoutHash = 0;
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(ParticleSystemRenderer, Renderer)

// Object operations -------------------------------------------------------------------

void ParticleSystemRenderer::ResetParticleFields()
{
    m_RenderMode = kParticleRenderModeBillboard;
    m_SortMode = kParticleSortNone;
    m_MinParticleSize = 0.0f;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    m_RenderAlignment = kParticleAlignView;
    m_Pivot = Vector3f::zero;
    m_Streams.useCustomVertexStreams = false;
    // The 4 is the number of kinds taken from the default list and has to match its length.
    m_Streams.SetSerialized(ParticleVertexStreamState::kDefaultParticleStreams, 4);
    for (PPtr<Mesh>& mesh : m_Meshes)
        mesh = PPtr<Mesh>();
    m_MaskInteraction = kMaskInteractionNone;
}

void ParticleSystemRenderer::ResetToDefaults()
{
    ResetParticleFields();
}

void ParticleSystemRenderer::ResetWithContext()
{
    // The base resets first, so the particle fields are set last. ResetToDefaults, by contrast,
    // leaves the base's fields alone.
    Renderer::ResetWithContext();
    ResetParticleFields();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    // A NaN takes the lower end.
    m_MinParticleSize = m_MinParticleSize > 0.0f ? m_MinParticleSize : 0.0f;
    // Runs after the minimum is settled, since it compares with it: a minimum of 0.7 and a maximum
    // of 0.5 end as 0.7 and 0.7. A NaN maximum takes the minimum as well.
    m_MaxParticleSize = m_MaxParticleSize > m_MinParticleSize ? m_MaxParticleSize : m_MinParticleSize;
    // Limits the value to 0 to 1: 1.5 becomes 1, while a negative value or a NaN becomes 0.
    m_NormalDirection = m_NormalDirection > 0.0f ? std::min(m_NormalDirection, 1.0f) : 0.0f;
}

void ParticleSystemRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // The base goes first; what follows derives state from the loaded fields. Materials are only
    // added here, so a renderer with three keeps three.
    Renderer::AwakeAfterLoad(mode);
    // Slot 0 the particle material, slot 1 the trail material.
    if (GetMaterialCount() <= 1)
        SetMaterialCount(2);
    RebuildMeshCache();
    UpdateMaskInteractionProperty();
}

void ParticleSystemRenderer::BecameVisible()
{
    Renderer::BecameVisible();
    // A renderer can be without a system, as on a game object that lacks the component, and then
    // there is nobody to tell.
    if (ParticleSystem* system = GetParticleSystem())
        system->OnBecameVisible();
}

void ParticleSystemRenderer::BecameInvisible()
{
    Renderer::BecameInvisible();
    if (ParticleSystem* system = GetParticleSystem())
        system->OnBecameInvisible();
}

int ParticleSystemRenderer::Flatten(RenderNode* nodes, const RenderNodeFlattenArguments& arguments)
{
    const int index = FlattenToRenderNode(nodes, arguments);
    // The node may already be filled when attaching the particle data fails. The -1 tells the
    // caller not to use it.
    if (index < 0 || !AttachParticleNodeData(*this, nodes[index], *arguments.pageCursor))
        return -1;
    return index;
}

// Looked up anew on each call and not cached, so it follows components that are added or removed.
ParticleSystem* ParticleSystemRenderer::GetParticleSystem() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr
               ? static_cast<ParticleSystem*>(gameObject->QueryComponentByType(ParticleSystem::s_ClassTypeRecord))
               : nullptr;
}

void ParticleSystemRenderer::SetRenderMode(uint16_t mode)
{
    // Only a real change drops the layout hash; setting the same mode again costs nothing.
    if (mode != m_RenderMode)
        m_Streams.layoutHash = 0;
    m_RenderMode = mode;
}

void ParticleSystemRenderer::BuildVertexLayout()
{
    // The first cached mesh alone decides the mesh layout. It is null when no mesh is usable, and
    // other render modes pass null in any case.
    BuildParticleVertexLayout(m_Streams, m_RenderMode == kParticleRenderModeMesh ? m_CachedMeshes[0] : nullptr);
}

// Meshes ------------------------------------------------------------------------------

void ParticleSystemRenderer::ClearCacheSlot(int slot)
{
    // The cached pointer is left to the caller; RebuildMeshCache has already nulled it for this
    // slot.
    m_MeshUsers[slot].Unlink();
    m_ConvertedIndices[slot].clear_dealloc();
}

// Packs the usable meshes at the front of the cache: references {none, A, none, B} give {A, B,
// null, null}. Cache slots therefore do not match reference slots. Writing at cached while reading
// at k works because cached never runs ahead of k.
void ParticleSystemRenderer::RebuildMeshCache()
{
    m_LargestMeshExtent = 0.0f;
    int cached = 0;
    for (int k = 0; k < kMaxParticleMeshes; ++k)
    {
        m_CachedMeshes[k] = nullptr;
        Mesh* mesh = m_Meshes[k].Resolve();
        if (mesh != nullptr && !mesh->GetIsReadable() && !mesh->GetKeepVertices() && IsInsidePlayerLoop())
        {
            WarningStringWithInstanceID(
                FormatString("No mesh data available for mesh %s on particle system %s. Make sure Read/Write Enabled is "
                             "set in the importer to work on the particle system renderer",
                             mesh->GetName(), GetName()),
                GetInstanceID());
            // Dropping the reference also keeps the next rebuild from warning about the same mesh
            // again.
            m_Meshes[k] = PPtr<Mesh>();
            mesh = nullptr;
        }
        // Exactly one sub-mesh is required. A mesh with several stays referenced but is not
        // cached.
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
        {
            ClearCacheSlot(k);
            continue;
        }
        m_CachedMeshes[cached] = mesh;
        dynamic_array<uint32_t>& converted = m_ConvertedIndices[cached];
        // Stays empty unless the mesh is a strip, so old indices must go even when nothing
        // replaces them.
        converted.clear_dealloc();
        const SharedMeshData& data = mesh->GetSharedData();
        const SubMesh& subMesh = data.subMeshes[0];
        // Strips are unrolled into a triangle list: five strip indices give up to three triangles,
        // or nine indices.
        if (subMesh.topology == kPrimitiveTriangleStrip)
            VisitMeshIndices(data, subMesh, [&](auto index) {
                ForEachStripTriangle(subMesh.indexCount, index, [&](uint32_t a, uint32_t b, uint32_t c) {
                    converted.push_back(a);
                    converted.push_back(b);
                    converted.push_back(c);
                });
            });
        // Relinked on every rebuild: a node may still sit in the list of the mesh its slot held before.
        m_MeshUsers[k].Unlink();
        m_MeshUsers[cached].Unlink();
        mesh->AddUser(m_MeshUsers[cached], *this);
        // The length of the extent vector, so extents of (1, 2, 2) count as 3; the largest among
        // the cached meshes is kept.
        m_LargestMeshExtent = std::max(m_LargestMeshExtent, Magnitude(mesh->GetBounds().m_Extent));
        ++cached;
    }
}

// Empties the slots of the mesh without moving later ones down, so until the next rebuild the
// cache can have a null between two meshes. The loop goes on after a match because several slots
// may refer to the same mesh.
void ParticleSystemRenderer::OnMeshDeleted(const Mesh& mesh)
{
    for (int k = 0; k < kMaxParticleMeshes; ++k)
    {
        if (m_CachedMeshes[k] != &mesh)
            continue;
        m_CachedMeshes[k] = nullptr;
        m_MeshUsers[k].Unlink();
    }
}

void ParticleSystemRenderer::UpdateMaskInteractionProperty()
{
    // The name is looked up once, on the first call, and the id is kept for every renderer.
    static const int kMaskInteractionEnabled = FastPropertyName::GetID("_MaskInteractionEnabled");
    ShaderPropertySheet& sheet = GetOrCreatePropertyBlock();
    sheet.ReserveProperties(1);
    // Says only whether masking is on: both the inside and the outside mode write 1.
    sheet.SetFloat(kMaskInteractionEnabled, 0, m_MaskInteraction != kMaskInteractionNone ? 1.0f : 0.0f);
    // Comes last, so that the hash covers the value just written.
    sheet.ComputeHash();
}
