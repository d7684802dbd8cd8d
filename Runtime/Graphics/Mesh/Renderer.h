#pragma once

// The base of every renderer component (mesh, skinned mesh, sprite, line,
// trail and particle-system renderers): a Component tied to its game object
// and the BaseRenderer that culling and the render loops read. It owns the
// material list, the settings packed in the flag word, sorting, lightmap and
// static-batch data and the custom property block; it keeps itself in the
// renderer scene while it is enabled on an active game object, mirrors the
// settings culling reads into its scene node, and sends the visibility
// messages to scripts.

#include <cstdint>

#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Serialization/PPtr.h"

class Material;
class ShaderPropertySheet;
class Transform;
struct LODGroup;
struct SceneNode;

extern RegisteredEngineMessage kBecameVisibleMessage;
extern RegisteredEngineMessage kBecameInvisibleMessage;
// Sent to each visible renderer's game object during culling.
extern RegisteredEngineMessage kOnWillRenderObjectMessage;

class Renderer : public Component, public BaseRenderer
{
protected:
    // Object keeps a flag word of its own.
    using BaseRenderer::m_Flags;

public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    Renderer(int rendererType, MemLabelId label, ObjectCreationMode mode);
    ~Renderer() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    // Object and Component operations.
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetWithContext() override;
    void SupportedMessagesChanged(uint32_t mask) override;
    void Deactivate(int mode) override;
    bool HasEnabledProperty() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool enabled) override;

    // BaseRenderer operations.
    void BecameVisible() override;
    void BecameInvisible() override;
    int GetLayer() const override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    // The id at the index; outside the list 0.
    int32_t GetMaterial(int index) const override { return GetMaterialID(index); }
    int32_t GetMaterialID(int index) const;
    int GetSubsetIndex(int materialIndex) const override;
    virtual void AddedToScene() {}
    virtual void RemovedFromScene() {}
    void SetVisibleByOwner(bool visible);
    void UpdateSortingKey();

    // Materials ---------------------------------------------------------------

    void SetMaterialCount(int count);
    // Outside the list nothing is stored.
    void SetMaterialID(int index, int32_t instanceID);
    const dynamic_array<PPtr<Material>>& GetMaterials() const { return m_Materials; }
    // The renderer's own copy of material index (made on first request).
    Material* GetMaterialInstance(int index, int flags);
    Material* GetMaterial() { return GetMaterialInstance(0, 0); }
    Material* GetSharedMaterial() const;
    void SetMaterial(Material* material);
    void SetMaterialArray(Material* const* materials, int count);

    // Property block ----------------------------------------------------------

    ShaderPropertySheet* GetPropertyBlock() const { return m_CustomProperties; }
    ShaderPropertySheet& GetOrCreatePropertyBlock();
    void SetPropertyBlock(const ShaderPropertySheet& source);
    void ClearPropertyBlock();

    // Settings -------------------------------------------------------------------

    int GetShadowCastingMode() const { return m_Flags.GetCastShadows(); }
    void SetShadowCastingMode(int mode);
    bool GetReceiveShadows() const { return m_Flags.Has(kRendererFlagReceiveShadows); }
    void SetReceiveShadows(bool receive) { m_Flags.Set(kRendererFlagReceiveShadows, receive); }
    int GetMotionVectors() const { return m_Flags.GetMotionVectors(); }
    void SetMotionVectors(int mode) { m_Flags.SetMotionVectors(mode & 3); }
    int GetLightProbeUsage() const { return m_Flags.GetLightProbeUsage(); }
    void SetLightProbeUsage(int usage) { m_Flags.SetLightProbeUsage(usage & 3); }
    int GetReflectionProbeUsage() const { return m_Flags.GetReflectionProbeUsage(); }
    void SetReflectionProbeUsage(int usage) { m_Flags.SetReflectionProbeUsage(usage & 3); }
    bool GetDynamicOccludee() const { return m_Flags.Has(kRendererFlagDynamicOccludee); }
    void SetDynamicOccludee(bool occludee);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order);
    int16_t GetSortingLayer() const { return m_SortingLayer; }
    void SetSortingLayer(int16_t layer);
    int GetSortingLayerID() const;
    bool IsVisibleByOwner() const { return m_VisibleByOwner != 0; }
    // Stores both; the caller marks the bounds changed when it must.
    void SetStaticBatchInfo(uint16_t firstSubMesh, uint16_t subMeshCount);
    void ClearStaticBatchInfo();
    bool IsStaticBatched() const { return m_StaticBatchInfo.subMeshCount != 0; }
    int32_t GetStaticBatchRoot() const { return m_StaticBatchRoot.GetInstanceID(); }
    void SetStaticBatchRoot(int32_t transformID) { m_StaticBatchRoot.SetInstanceID(transformID); }

    // Scene and update -----------------------------------------------------------

    bool IsInScene() const { return m_SceneHandle != -1; }
    bool IsVisibleInScene() const { return m_Flags.Has(kRendererFlagVisible) && m_SceneHandle != -1; }
    // The static-batch root when statically batched (the hidden identity transform when it is gone), else the own.
    Transform* GetRenderTransform() const;
    void MarkTransformChanged();
    // The local bounds changed: the cached transform information is stale.
    void BoundsChanged() { MarkTransformChanged(); }
    void UpdateTransformInfo();
    void GetWorldAABB(AABB& bounds);
    void GetLocalAABB(AABB& bounds);
    // -1 and 0 without a LOD group.
    void GetLODInfo(int& lodGroupIndex, uint8_t& lodMask) const;
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }
    // Registers or unregisters as the enabled state, owner flag and activation ask.
    void UpdateSceneRegistration();
    // Registration, sorting key and the mirrored node bits.
    void RefreshSceneState() override;
    // The scene mask of the scene the game object is in, into the node.
    void CullSceneChanged();
    void LayerChanged();
    // Node scene mask of the first renderer of the game object and of its children's, depth first.
    static void RefreshSceneMaskInHierarchy(GameObject& gameObject);

    // The process's per-game-object count of renderers in the scene (0 when absent).
    static int GetRegisteredRendererCount(int gameObjectID);
    static Transform* GetIdentityTransform();
    // The hierarchy system that tells renderers of parent changes.
    static int GetParentHierarchySystem();

protected:
    // The node while registered, else null.
    SceneNode* GetSceneNode() const;
    void AddToScene();
    void RemoveFromScene();
    void UpdateLODInSceneNode();
    void WriteWillRenderBit();

    template<typename TransferFunction>
    void TransferSettings(TransferFunction& transfer);

    dynamic_array<PPtr<Material>> m_Materials;
    PPtr<Transform> m_StaticBatchRoot;
    LODGroup* m_LODGroup = nullptr;
    uint8_t m_Enabled = 1;
    uint8_t m_VisibleByOwner = 1;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int16_t m_SortingLayer = 0;
};

class ClassTypeRegistry;
void RegisterClass_Renderer(ClassTypeRegistry& registry);
