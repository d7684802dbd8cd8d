#pragma once

// The renderer that draws a mesh with its materials. The game object's
// MeshFilter hands it the mesh; a second mesh may add vertex streams
// ("m_AdditionalVertexStreams"). Both meshes list the renderer as a user, so
// their change messages keep the local bounds current.

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Objects/Transform/TransformAccess.h"

struct RenderNodeQueuePrepareThreadContext;
struct RendererUpdateContext;

class MeshRenderer : public Renderer
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    MeshRenderer(MemLabelId label, ObjectCreationMode mode);
    FENRA_DECLARE_OBJECT_TRANSFERS;

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    int Flatten(RenderNode* nodes, const RenderNodeFlattenArguments& arguments) override;
    int32_t GetStaticBatchMeshID() const override;

    void SetSharedMesh(int32_t meshInstanceID);
    int32_t GetSharedMesh() const { return m_MeshID; }
    void SetAdditionalVertexStreams(int32_t meshInstanceID);
    int32_t GetAdditionalVertexStreams() const { return m_AdditionalVertexStreams.GetInstanceID(); }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetCachedAdditionalMesh() const { return m_CachedAdditionalMesh; }
    // Follows both references: relinks the user lists, clears the static-batch range on a new main mesh.
    void UpdateCachedMesh();
    // From the cached mesh and the static-batch range; then tells the scene.
    void UpdateLocalAABB();
    // The deleted mesh unlinked the users itself.
    void ForgetCachedMeshes();

private:
    // The type data record of a mesh node, from the queue's page memory; null when the pages are exhausted.
    void FillMeshNode(RenderNode& node, PageCursor& pageCursor) const;
    friend void FlattenMeshRenderers(RenderNodeQueuePrepareThreadContext& context, bool mainThread);

    Mesh* m_CachedMesh = nullptr;
    Mesh* m_CachedAdditionalMesh = nullptr;
    MeshUserNode m_MeshUser;
    MeshUserNode m_AdditionalMeshUser;
    int32_t m_MeshID = 0;
    PPtr<Mesh> m_AdditionalVertexStreams;
};

// The render-node flatten functions of type 1.
void FlattenMeshRenderersMainThread(RenderNodeQueuePrepareThreadContext& context);
void FlattenMeshRenderersJob(RenderNodeQueuePrepareThreadContext& context);
// The transform-update visit of type 1: world matrix, transform type,
// previous matrix and world bounds of each changed renderer.
void UpdateMeshRendererTransforms(RendererUpdateContext* context, int jobIndex, const TransformAccess* accesses,
                                  const uint64_t* changeMasks, int count);

struct UnusedAssetCollectionState;
// The unused-asset collector's visit of a mesh renderer: its materials and its
// probe anchor (neither its static batch root nor its probe volume override).
void MarkRendererReferences(const MeshRenderer& renderer, UnusedAssetCollectionState& state);

class ClassTypeRegistry;
void RegisterClass_MeshRenderer(ClassTypeRegistry& registry);
