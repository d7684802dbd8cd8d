#include "Runtime/Graphics/Mesh/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RenderNodeQueuePrepare.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Graphics/Mesh/MeshRendererBatching.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

constinit ClassTypeRecord MeshRenderer::s_ClassTypeRecord{.base = &Renderer::s_ClassTypeRecord,
                                                          .factory = &ObjectFactory<MeshRenderer>,
                                                          .className = "MeshRenderer",
                                                          .persistentTypeID = 23,
                                                          .size = sizeof(MeshRenderer),
                                                          .flagA = true};

namespace
{
void OnMeshChanged(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->UpdateLocalAABB();
}

void OnMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->ForgetCachedMeshes();
}

void DrawMeshNodeBatch(const RenderNodeQueue& queue, const int* nodeIndices, int count, void* context)
{
    const auto& arguments = *static_cast<const RenderNodeDrawArguments*>(context);
    dynamic_array<MeshBatchItem> items(kMemTempAlloc);
    items.resize_uninitialized(size_t(count));
    for (int i = 0; i < count; ++i)
        items[i] = {nodeIndices[i], arguments.subMeshIndices != nullptr ? arguments.subMeshIndices[i]
                                                                        : arguments.subMeshIndex};
    RenderMeshBatch(queue, items.data(), count, MeshBatchPass{arguments.dynamicBatching, arguments.instancing},
                    arguments.channels);
}

bool HasPendingUpload(const Mesh* mesh)
{
    return mesh != nullptr && (mesh->GetChangeFlags() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged)) != 0;
}

// Mesh nodes hand the loops' arguments to the shared mesh draw.
void DrawMeshNodeWithArguments(const RenderNodeQueue& queue, int nodeIndex, void* context)
{
    const auto& arguments = *static_cast<const RenderNodeDrawArguments*>(context);
    DrawMeshNode(queue, nodeIndex, arguments.channels, arguments.subMeshIndex);
}

// What a mesh renderer keeps loaded: its materials and probe anchor, then its extra vertex streams (and, from a
// file, its game object).
void ScanMeshRendererReferences(Object& object, bool persistent, UnusedAssetCollectionState& state)
{
    const auto& renderer = static_cast<const MeshRenderer&>(object);
    MarkRendererReferences(renderer, state);
    MarkInstanceIDAsRoot(renderer.GetAdditionalVertexStreams(), state);
    if (persistent && renderer.GetGameObjectPtr() != nullptr)
        MarkInstanceIDAsRoot(renderer.GetGameObjectPtr()->GetInstanceID(), state);
}
} // namespace

void RegisterClass_MeshRenderer(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&MeshRenderer::s_ClassTypeRecord, &MeshRenderer::InitializeClass,
                            &MeshRenderer::PostInitializeClass, &MeshRenderer::CleanupClass});
}

void MarkRendererReferences(const MeshRenderer& renderer, UnusedAssetCollectionState& state)
{
    for (const PPtr<Material>& material : renderer.GetMaterials())
        MarkInstanceIDAsRoot(material.GetInstanceID(), state);
    MarkInstanceIDAsRoot(renderer.GetProbeAnchor(), state);
}

void MeshRenderer::InitializeClass()
{
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.SetMessageHandler(s_ClassTypeRecord, kDidModifyMeshBounds, &OnMeshChanged, nullptr);
    messages.SetMessageHandler(s_ClassTypeRecord, kDidModifyMesh, &OnMeshChanged, nullptr);
    messages.SetMessageHandler(s_ClassTypeRecord, kDidModifyMeshDelete, &OnMeshDeleted, &Mesh::s_ClassTypeRecord);
    RegisterUnusedAssetScanner(s_ClassTypeRecord, &ScanMeshRendererReferences);
}

void MeshRenderer::CleanupClass()
{
    UnregisterUnusedAssetScanner(s_ClassTypeRecord);
}

void MeshRenderer::PostInitializeClass()
{
    RegisterRendererTypeCallbacks(kRendererMesh, &FlattenMeshRenderersMainThread, &FlattenMeshRenderersJob);
    GetRendererUpdater().RegisterRendererType(kRendererMesh, &UpdateMeshRendererTransforms,
                                              &RendererUpdater::DefaultBeginBatch, &RendererUpdater::DefaultBeginSingle,
                                              &RendererUpdater::DefaultEnd);
}

MeshRenderer::MeshRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(kRendererMesh, label, mode)
{
    UpdateLocalAABB();
}

template<typename TransferFunction>
void MeshRenderer::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(MeshRenderer, Renderer)

void MeshRenderer::CleanupBeforeDestroy()
{
    m_MeshUser.Unlink();
    m_AdditionalMeshUser.Unlink();
    Renderer::CleanupBeforeDestroy();
}

void MeshRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Renderer::AwakeAfterLoad(mode);
    UpdateCachedMesh();
}

int32_t MeshRenderer::GetStaticBatchMeshID() const
{
    return m_CachedMesh != nullptr && m_StaticBatchInfo.subMeshCount != 0 ? m_CachedMesh->GetInstanceID() : 0;
}

void MeshRenderer::SetSharedMesh(int32_t meshInstanceID)
{
    m_MeshID = meshInstanceID;
    UpdateCachedMesh();
}

void MeshRenderer::SetAdditionalVertexStreams(int32_t meshInstanceID)
{
    m_AdditionalVertexStreams.SetInstanceID(meshInstanceID);
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = PPtr<Mesh>(m_MeshID).Resolve();
    if (mesh != m_CachedMesh)
    {
        if (m_CachedMesh != nullptr)
            ClearStaticBatchInfo();
        m_CachedMesh = mesh;
        m_MeshUser.Unlink();
        if (mesh != nullptr)
            mesh->AddUser(m_MeshUser, *this);
    }
    Mesh* additional = m_AdditionalVertexStreams.Resolve();
    if (additional != m_CachedAdditionalMesh)
    {
        m_CachedAdditionalMesh = additional;
        m_AdditionalMeshUser.Unlink();
        if (additional != nullptr)
            additional->AddUser(m_AdditionalMeshUser, *this);
    }
    UpdateLocalAABB();
}

void MeshRenderer::ForgetCachedMeshes()
{
    m_CachedMesh = nullptr;
    m_CachedAdditionalMesh = nullptr;
    UpdateLocalAABB();
}

void MeshRenderer::UpdateLocalAABB()
{
    AABB& bounds = m_TransformInfo.localBounds;
    const uint32_t subMeshes = m_CachedMesh != nullptr ? m_CachedMesh->GetSubMeshCount() : 0;
    const uint32_t first = m_StaticBatchInfo.firstSubMesh;
    // A range past the sub-meshes is cut to those that exist.
    const uint32_t last = std::min<uint32_t>(first + m_StaticBatchInfo.subMeshCount, subMeshes);
    if (m_CachedMesh == nullptr)
    {
        bounds = AABB::zero;
    }
    else if (m_StaticBatchInfo.subMeshCount == 0)
    {
        bounds = m_CachedMesh->GetBounds();
    }
    else if (first >= last)
    {
        bounds = AABB::zero;
    }
    else
    {
        Vector3f minimum(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::infinity());
        Vector3f maximum = -minimum;
        for (uint32_t i = first; i < last; ++i)
        {
            const AABB& box = m_CachedMesh->GetSubMesh(i).localAABB;
            minimum = Min(minimum, box.m_Center - box.m_Extent);
            maximum = Max(maximum, box.m_Center + box.m_Extent);
        }
        bounds = AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
    }
    BoundsChanged();
}

// Render nodes --------------------------------------------------------------------------

void MeshRenderer::FillMeshNode(RenderNode& node, PageCursor& pageCursor) const
{
    node.meshId = m_CachedMesh->GetMeshID();
    auto* record = static_cast<MeshRenderingData*>(pageCursor.Allocate(int(sizeof(MeshRenderingData))));
    if (record != nullptr)
        SetupMeshRenderingData(*record, *m_CachedMesh, m_CachedAdditionalMesh, GetInstanceID(), nullptr, nullptr);
    node.typeData = record;
    node.singleDraw = &DrawMeshNodeWithArguments;
    node.batchDraw = &DrawMeshNodeBatch;
    node.release = &ReleaseMeshNode;
    node.customDraw = nullptr;
}

int MeshRenderer::Flatten(RenderNode* nodes, const RenderNodeFlattenArguments& arguments)
{
    if (m_CachedMesh == nullptr)
        return -1;
    if (HasPendingUpload(m_CachedMesh))
        m_CachedMesh->UploadMeshData();
    const int index = FlattenToRenderNode(nodes, arguments);
    FillMeshNode(nodes[index], *arguments.pageCursor);
    return index;
}

void FlattenMeshRenderers(RenderNodeQueuePrepareThreadContext& context, bool mainThread)
{
    for (; context.HasEntry(); context.Next())
    {
        if (context.GetEntryRendererType() != kRendererMesh)
            return;
        const SceneNode& sceneNode = context.GetSceneNode();
        auto& renderer = static_cast<MeshRenderer&>(static_cast<Renderer&>(context.GetRenderer()));
        if (sceneNode.IsRemovalPending() || renderer.m_CachedMesh == nullptr)
            continue;
        if (HasPendingUpload(renderer.m_CachedMesh) || HasPendingUpload(renderer.m_CachedAdditionalMesh))
        {
            if (!mainThread)
            {
                context.DeferEntry();
                continue;
            }
            if (HasPendingUpload(renderer.m_CachedMesh))
                renderer.m_CachedMesh->UploadMeshData();
            if (HasPendingUpload(renderer.m_CachedAdditionalMesh))
                renderer.m_CachedAdditionalMesh->UploadMeshData();
        }
        if (!context.FlattenRendererData(mainThread))
            continue;
        RenderNode& node = context.nodes[context.nextNode];
        renderer.FillMeshNode(node, context.pageCursor);
        node.drawFlags =
            kRenderNodeBatchable | (renderer.IsStaticBatched() ? 0u : uint32_t(kRenderNodeInstancingWanted));
        context.CommitNode();
    }
}

void FlattenMeshRenderersMainThread(RenderNodeQueuePrepareThreadContext& context)
{
    FlattenMeshRenderers(context, true);
}

void FlattenMeshRenderersJob(RenderNodeQueuePrepareThreadContext& context)
{
    FlattenMeshRenderers(context, false);
}
