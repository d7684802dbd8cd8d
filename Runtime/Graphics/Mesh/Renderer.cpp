/*
 * Ties a renderer component to the rendering scene. Enabling, owner visibility and activation all
 * end in UpdateSceneRegistration, which calls AddToScene or RemoveFromScene; these keep the
 * updater's watch list and the per-object renderer counts in step with the scene handle. While in
 * the scene, the renderer mirrors settings such as shadow mode, layer and culling mask into its
 * scene node, so a setter has to update both. Materials, the copy-on-write property block, sorting
 * keys and the serialized fields are handled here too, along with class hooks that install the
 * callbacks and remove them again.
 */
#include "Runtime/Graphics/Mesh/Renderer.h"

#include <algorithm>

#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Graphics/Mesh/CullingServices.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/Graphics/Mesh/DefaultMaterials.h"
#include "Runtime/Graphics/Mesh/RendererAnimationBindings.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

// Constant-initialized, so the record is complete before any dynamic initializer runs. It has no
// factory because the class is abstract.
constinit ClassTypeRecord Renderer::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                      .factory = nullptr,
                                                      .className = "Renderer",
                                                      .persistentTypeID = 25,
                                                      .size = sizeof(Renderer),
                                                      .isAbstract = true};

RegisteredEngineMessage kBecameVisibleMessage("OnBecameVisible", kMessageForScripts, nullptr);
RegisteredEngineMessage kBecameInvisibleMessage("OnBecameInvisible", kMessageForScripts, nullptr);
// The mask option lets WriteWillRenderBit test a bit of the game object's message mask instead of
// looking for receivers.
RegisteredEngineMessage kOnWillRenderObjectMessage("OnWillRenderObject",
                                                   kMessageForScripts | kMessageOnlyWhileEnabled |
                                                       kMessageInMessageMask,
                                                   nullptr);

namespace
{
// Registered renderers per game object instance id.
struct RendererCounts
{
    // An entry exists only while its count is above 0; its creation and removal switch the
    // parent-change interest of that game object's transform on and off.
    IntHashMap<int32_t> counts{kMemHashMap};
};
RuntimeStatic<RendererCounts> s_RendererCounts(kMemRenderer, "Renderer", "RendererCounts",
                                               kRuntimeStaticCreateOnRuntimeInitialize);

// Assigned in PostInitializeClass; until then -1 stands for no registered system.
int s_ParentHierarchySystem = -1;
// Instance ids rather than pointers, so an object destroyed in the meantime is found missing
// instead of being reached through a stale address.
int s_IdentityGameObjectID = 0;
int s_IdentityTransformID = 0;

Renderer* AsRenderer(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(Renderer::s_ClassTypeRecord) ? static_cast<Renderer*>(object)
                                                                                     : nullptr;
}

Transform* TransformOf(const GameObject* gameObject)
{
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

// Renderers without a game object share key 0.
int GameObjectKey(const Renderer& renderer)
{
    const GameObject* gameObject = renderer.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetInstanceID() : 0;
}

void SetParentHierarchyInterest(const Renderer& renderer, bool interested)
{
    Transform* transform = TransformOf(renderer.GetGameObjectPtr());
    if (transform == nullptr)
        return;
    // The transform needs its hierarchy before the access can name a slot in it, and the interest
    // is kept per slot.
    transform->EnsureHierarchy();
    const TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy != nullptr)
        TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index, s_ParentHierarchySystem,
                                                              interested);
}

// Every renderer of a re-parented game object leaves its sorting group.
void ParentHierarchyChanged(const TransformAccess* accesses, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        Transform* transform = accesses[i].hierarchy->transforms[accesses[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        // A game object may hold several renderers while its interest is registered once, so all
        // its components are walked.
        for (size_t c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            if (Renderer* renderer = AsRenderer(gameObject->GetComponentAtIndex(c)))
                renderer->SetSortingGroupIndex(kNoSortingGroup);
        }
    }
}

void OnLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->LayerChanged();
}

void OnCullSceneChanged(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->CullSceneChanged();
}

void RendererWorldAABB(Component& renderer, AABB& bounds)
{
    static_cast<Renderer&>(renderer).GetWorldAABB(bounds);
}

void FillRendererTransformInfo(Component& component, Matrix4x4f& worldMatrix, AABB& localBounds)
{
    Renderer& renderer = static_cast<Renderer&>(component);
    // GetLocalAABB brings the transform info up to date first; reading the world matrix before it
    // could give last update's value.
    renderer.GetLocalAABB(localBounds);
    worldMatrix = renderer.GetTransformInfo().worldMatrix;
}

constexpr RendererBoundsQuery kRendererBoundsQuery{&Renderer::s_ClassTypeRecord, &RendererWorldAABB,
                                                   &FillRendererTransformInfo};

// The frame's renderer-update step: the per-type frame callbacks, then every pending transform change.
void UpdateRenderersForFrame()
{
    // Either may be missing outside the rendering module's life; the step then does nothing.
    RendererUpdater* updater = GetRendererUpdaterPtr();
    RendererScene* scene = GetRendererScenePtr();
    if (updater == nullptr || scene == nullptr)
        return;
    // The callbacks come first, so that renderers they mark as changed can still be picked up by
    // UpdateAll in the same frame.
    updater->RunFrameCallbacks(*scene);
    updater->UpdateAll(*scene);
}

Object* ProduceHiddenObject(const ClassTypeRecord& type)
{
    Object* object = Object::ProduceObject(type, &type, 0, kMemBaseObject, kCreateObjectDefault);
    if (object != nullptr)
    {
        // An object produced this way has neither defaults nor its awake call yet, so both are
        // done by hand, defaults first.
        object->ResetToDefaults();
        object->AwakeAfterLoad(kAwakeAfterScriptCreation);
    }
    return object;
}
} // namespace

void RegisterClass_Renderer(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Renderer::s_ClassTypeRecord, &Renderer::InitializeClass, &Renderer::PostInitializeClass,
                            &Renderer::CleanupClass});
}

// Class hooks ---------------------------------------------------------------------

void Renderer::InitializeClass()
{
    // Makes the hidden object whose transform serves statically batched renderers without a batch
    // root. The ids are stored only when both objects exist; otherwise they stay 0.
    auto* gameObject = static_cast<GameObject*>(ProduceHiddenObject(GameObject::s_ClassTypeRecord));
    auto* transform = static_cast<Transform*>(ProduceHiddenObject(Transform::s_ClassTypeRecord));
    if (gameObject == nullptr || transform == nullptr)
        return;
    gameObject->SetName("InternalIdentityTransform");
    gameObject->AddComponentInternal(*transform);
    gameObject->SetHideFlags(125);
    s_IdentityGameObjectID = gameObject->GetInstanceID();
    s_IdentityTransformID = transform->GetInstanceID();
}

void Renderer::PostInitializeClass()
{
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.SetMessageHandler(s_ClassTypeRecord, kLayersChangedMessage, &OnLayersChanged, nullptr);
    messages.SetMessageHandler(s_ClassTypeRecord, kCullSceneChangedMessage, &OnCullSceneChanged, nullptr);
    GlobalCallbacks::Get().rootAddedToScene.Register(&Renderer::RefreshSceneMaskInHierarchy);
    // Must be registered before a renderer joins the scene, because AddToScene sets its interest
    // under this system's index.
    s_ParentHierarchySystem = GetTransformHierarchyChangeDispatch().RegisterSystem(
        "Renderer::kSystemParentHierarchy", kHierarchyEventParentChanged, &ParentHierarchyChanged);
    SetRendererBoundsQuery(&kRendererBoundsQuery);
    InitializeRendererAnimationBindings();
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    // Installed only into an empty slot, so a call that is already there stays.
    if (calls.resetRenderCaches == nullptr)
        calls.resetRenderCaches = &UpdateRenderersForFrame;
}

void Renderer::CleanupClass()
{
    // The hidden identity object goes with the class that made it.
    if (Object* identity = Object::FindLiveObject(s_IdentityGameObjectID))
        DestroyObjectImmediate(identity, true);
    s_IdentityGameObjectID = 0;
    s_IdentityTransformID = 0;
    // From here on re-parenting no longer reaches ParentHierarchyChanged. The index itself is
    // kept, so GetParentHierarchySystem still answers the old value.
    GetTransformHierarchyChangeDispatch().UnregisterSystem(s_ParentHierarchySystem);
    GlobalCallbacks::Get().rootAddedToScene.Unregister(&Renderer::RefreshSceneMaskInHierarchy);
    SetRendererBoundsQuery(nullptr);
    CleanupRendererAnimationBindings();
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    // Cleared only if it is still this class's function, the counterpart of the test at
    // installation.
    if (calls.resetRenderCaches == &UpdateRenderersForFrame)
        calls.resetRenderCaches = nullptr;
}

Transform* Renderer::GetIdentityTransform()
{
    return PPtr<Transform>(s_IdentityTransformID).Resolve();
}

int Renderer::GetParentHierarchySystem()
{
    return s_ParentHierarchySystem;
}

// Reads the table without creating it: 0 for an unknown id and also when the table doesn't exist.
int Renderer::GetRegisteredRendererCount(int gameObjectID)
{
    const RendererCounts* counts = s_RendererCounts.GetIfExists();
    if (counts == nullptr)
        return 0;
    auto found = counts->counts.find(gameObjectID);
    return found != counts->counts.end() ? found->value : 0;
}

// Lifecycle ------------------------------------------------------------------------

Renderer::Renderer(int rendererType, MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode), BaseRenderer(rendererType), m_Materials(label)
{
    m_Flags = RendererDefaultFlags(rendererType);
}

// The BaseRenderer part releases the property block.
Renderer::~Renderer() = default;

void Renderer::CleanupBeforeDestroy()
{
    Component::CleanupBeforeDestroy();
    // LOD groups keep their renderer lists themselves once they exist; nothing lists this one yet.
    m_LODGroup = nullptr;
}

void Renderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Component::AwakeAfterLoad(mode);
    // Loaded values may differ from what the scene node holds, so the registration, sorting key
    // and mirrored settings are brought up to date after the component itself has awoken.
    RefreshSceneState();
}

void Renderer::CheckConsistency()
{
    Component::CheckConsistency();
    // A static batch can't cover more sub-meshes than there are materials: 5 stored sub-meshes
    // with 3 materials become 3.
    m_StaticBatchInfo.subMeshCount = std::min<uint16_t>(uint16_t(m_Materials.size()), m_StaticBatchInfo.subMeshCount);
}

void Renderer::ResetWithContext()
{
    // A fresh renderer has one material slot with an empty reference.
    SetMaterialCount(1);
}

// Serialized form ---------------------------------------------------------------------

namespace
{
constexpr uint32_t kLightmapMetaFlags = kObjectReferenceFieldFlag | 0x1;

// A setting of the flag word as its own byte; a read keeps the field's bits only.
template<typename TransferFunction, typename Get, typename Set>
void TransferSettingByte(TransferFunction& transfer, const char* name, uint32_t metaFlags, Get get, Set set)
{
    // The setting passes through a local byte because it shares a word with others and has no
    // address of its own. The setter runs only for transfers that hand values back, so a plain
    // write leaves the flags untouched.
    uint8_t value = uint8_t(get());
    transfer.Transfer(value, name, metaFlags);
    if (TransfersReferencesBack(transfer))
        set(value);
}
// "m_StaticBatchInfo" as data stores it.
struct StoredStaticBatchInfo
{
    // The type name data knows this struct by; it differs from the C++ name, so renaming the
    // struct must not change it.
    static const char* GetTypeString() { return "StaticBatchInfo"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstSubMesh, "firstSubMesh");
        transfer.Transfer(subMeshCount, "subMeshCount");
    }

    uint16_t firstSubMesh;
    uint16_t subMeshCount;
};

template<typename TransferFunction>
void TransferScaleOffset(TransferFunction& transfer, float (&scaleOffset)[4], const char* name)
{
    // The array is stored as a four-component vector, so it goes through one and is copied back
    // only when the transfer returns values.
    Vector4f value(scaleOffset[0], scaleOffset[1], scaleOffset[2], scaleOffset[3]);
    transfer.Transfer(value, name, kLightmapMetaFlags);
    if (TransfersReferencesBack(transfer))
    {
        for (int i = 0; i < 4; ++i)
            scaleOffset[i] = value[i];
    }
}

// An instance id kept as a plain int, stored as a reference to a T.
template<typename T, typename TransferFunction>
void TransferInstanceIDAs(TransferFunction& transfer, int32_t& instanceID, const char* name, uint32_t metaFlags)
{
    // The stored form is a typed reference, while the renderer keeps just the id; the temporary
    // reference converts between the two.
    PPtr<T> reference(instanceID);
    transfer.Transfer(reference, name, metaFlags);
    if (TransfersReferencesBack(transfer))
        instanceID = reference.GetInstanceID();
}
} // namespace

template<typename TransferFunction>
void Renderer::TransferFields(TransferFunction& transfer)
{
    // The names, order and flags of these calls make up the stored form. Reordering or renaming a
    // field changes how existing data is read.
    bool enabled = m_Enabled != 0;
    transfer.Transfer(enabled, "m_Enabled", 0x1);
    if (TransfersReferencesBack(transfer))
        m_Enabled = enabled ? 1 : 0;
    // The two-bit settings are masked with 3 on reading: a stored 6 becomes 2, and no stray bit
    // reaches the neighbouring settings.
    TransferSettingByte(transfer, "m_CastShadows", 0, [&] { return m_Flags.GetCastShadows(); },
                        [&](uint8_t v) { m_Flags.SetCastShadows(v & 3); });
    TransferSettingByte(transfer, "m_ReceiveShadows", kBooleanValueMetaFlag,
                        [&] { return m_Flags.Has(kRendererFlagReceiveShadows) ? 1 : 0; },
                        [&](uint8_t v) { m_Flags.Set(kRendererFlagReceiveShadows, (v & 1) != 0); });
    TransferSettingByte(transfer, "m_DynamicOccludee", kBooleanValueMetaFlag,
                        [&] { return m_Flags.Has(kRendererFlagDynamicOccludee) ? 1 : 0; },
                        [&](uint8_t v) { m_Flags.Set(kRendererFlagDynamicOccludee, (v & 1) != 0); });
    TransferSettingByte(transfer, "m_MotionVectors", 0, [&] { return m_Flags.GetMotionVectors(); },
                        [&](uint8_t v) { m_Flags.SetMotionVectors(v & 3); });
    TransferSettingByte(transfer, "m_LightProbeUsage", 0, [&] { return m_Flags.GetLightProbeUsage(); },
                        [&](uint8_t v) { m_Flags.SetLightProbeUsage(v & 3); });
    // The last of the single-byte settings carries the align flag, ahead of the wider lightmap
    // fields.
    TransferSettingByte(transfer, "m_ReflectionProbeUsage", kAlignBytesFlag,
                        [&] { return m_Flags.GetReflectionProbeUsage(); },
                        [&](uint8_t v) { m_Flags.SetReflectionProbeUsage(v & 3); });
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", kLightmapMetaFlags);
    transfer.Transfer(m_RealtimeLightmapIndex, "m_LightmapIndexDynamic", kLightmapMetaFlags);
    TransferScaleOffset(transfer, m_LightmapScaleOffset, "m_LightmapTilingOffset");
    TransferScaleOffset(transfer, m_RealtimeLightmapScaleOffset, "m_LightmapTilingOffsetDynamic");
    transfer.Transfer(m_Materials, "m_Materials", kAlignBytesFlag);
    // Goes through the stored twin, so the in-memory struct needs no type name or transfer
    // function.
    StoredStaticBatchInfo batch{m_StaticBatchInfo.firstSubMesh, m_StaticBatchInfo.subMeshCount};
    transfer.Transfer(batch, "m_StaticBatchInfo", 0x1);
    if (TransfersReferencesBack(transfer))
        m_StaticBatchInfo = {batch.firstSubMesh, batch.subMeshCount};
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 0x1);
    TransferInstanceIDAs<Transform>(transfer, m_ProbeAnchor, "m_ProbeAnchor", 0);
    TransferInstanceIDAs<GameObject>(transfer, m_LightProbeVolumeOverride, "m_LightProbeVolumeOverride", kAlignBytesFlag);
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kLightmapMetaFlags);
    transfer.Transfer(m_SortingLayer, "m_SortingLayer", 0x1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 0x1 | kAlignBytesFlag);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Renderer, Component)

// Materials ------------------------------------------------------------------------

int32_t Renderer::GetMaterialID(int index) const
{
    // An index out of range answers 0, the same as an empty slot.
    return index >= 0 && index < int(m_Materials.size()) ? m_Materials[index].GetInstanceID() : 0;
}

void Renderer::SetMaterialID(int index, int32_t instanceID)
{
    if (index >= 0 && index < int(m_Materials.size()))
        m_Materials[index].SetInstanceID(instanceID);
}

// Maps a material slot to a sub-mesh of the combined mesh. With first sub-mesh 10 and count 3,
// slot 1 gives 11, and slot 5 is held at the last one, 12. With count 0 no clamping takes place,
// and slot 5 gives 5 plus the first sub-mesh.
int Renderer::GetSubsetIndex(int materialIndex) const
{
    const int count = m_StaticBatchInfo.subMeshCount;
    return (materialIndex >= count && count != 0 ? count - 1 : materialIndex) + m_StaticBatchInfo.firstSubMesh;
}

// Negative counts become 0. New slots hold empty references, existing ones keep theirs, and the
// static batch never covers more sub-meshes than the new count. An unchanged count returns early,
// without marking the renderer as changed.
void Renderer::SetMaterialCount(int count)
{
    count = std::max(count, 0);
    if (count == int(m_Materials.size()))
        return;
    m_Materials.resize_fill(size_t(count), PPtr<Material>());
    m_StaticBatchInfo.subMeshCount = std::min<uint16_t>(uint16_t(count), m_StaticBatchInfo.subMeshCount);
    if (IsInScene())
        GetRendererUpdater().MarkRendererChanged(*this);
}

// Gives the slot a material of this renderer's own, so edits to it don't touch the shared one. A
// negative index gives null, while an index past the end is allowed and grows the array.
Material* Renderer::GetMaterialInstance(int index, int flags)
{
    if (index < 0)
        return nullptr;
    Material* material = index < int(m_Materials.size()) ? m_Materials[index].Resolve() : nullptr;
    // Without a material the renderer's copy is made of the default material.
    Material* source = material != nullptr ? material : GetDefaultMaterial(kDefaultMaterial);
    Material* instance = Material::GetInstantiatedMaterial(source, *this, uint32_t(flags));
    // Getting the same material back means that the slot already holds this renderer's instance,
    // so nothing has to be stored.
    if (instance == nullptr || instance == material)
        return instance;
    // Asking for slot 3 of a renderer with one material grows the array to 4; slots 1 and 2 stay
    // empty. The maximum keeps a longer array from being cut.
    SetMaterialCount(std::max(int(m_Materials.size()), index + 1));
    m_Materials[index] = PPtr<Material>(instance);
    return instance;
}

Material* Renderer::GetSharedMaterial() const
{
    return m_Materials.empty() ? nullptr : m_Materials[0].Resolve();
}

void Renderer::SetMaterial(Material* material)
{
    // Makes sure slot 0 exists before it is written. With two or more materials the count stays,
    // and only the first one is replaced.
    SetMaterialCount(m_Materials.size() < 2 ? 1 : int(m_Materials.size()));
    m_Materials[0] = PPtr<Material>(material);
}

void Renderer::SetMaterialArray(Material* const* materials, int count)
{
    // Sizing comes first, so each index of the loop exists; slots beyond count are dropped. A
    // count of 0 or less empties the array.
    SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
        m_Materials[i] = PPtr<Material>(materials[i]);
}

// Property block ----------------------------------------------------------------------

ShaderPropertySheet& Renderer::GetOrCreatePropertyBlock()
{
    // Copy on write: render nodes hold references to this block too. A count of 1 means no one
    // else reads it, so it can be changed in place.
    if (m_CustomProperties != nullptr && m_CustomProperties->GetRefCount() == 1)
        return *m_CustomProperties;
    if (m_CustomProperties != nullptr)
    {
        // The copy is made before the release, since the old block is its source. Nodes that still
        // refer to the old block keep its values until they release it.
        auto* copy = FENRA_NEW(ShaderPropertySheet, kMemShader)(kMemShader, *m_CustomProperties);
        m_CustomProperties->Release();
        m_CustomProperties = copy;
        return *copy;
    }
    m_CustomProperties = FENRA_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    return *m_CustomProperties;
}

void Renderer::SetPropertyBlock(const ShaderPropertySheet& source)
{
    // Equal hashes count as equal contents. This saves the copy that GetOrCreatePropertyBlock
    // would make while nodes share the block.
    if (m_CustomProperties != nullptr && m_CustomProperties->GetHash() == source.GetHash())
        return;
    GetOrCreatePropertyBlock().CopyFrom(source);
}

void Renderer::ClearPropertyBlock()
{
    SetCustomProperties(nullptr);
}

// Settings ---------------------------------------------------------------------------

void Renderer::SetEnabled(bool enabled)
{
    // The flag is set first, because UpdateSceneRegistration reads it to decide whether the
    // renderer joins or leaves the scene.
    m_Enabled = enabled ? 1 : 0;
    UpdateSceneRegistration();
}

void Renderer::SetVisibleByOwner(bool visible)
{
    // Independent of m_Enabled: the renderer is in the scene only while both are set, so hiding it
    // this way doesn't lose the enabled setting.
    m_VisibleByOwner = visible ? 1 : 0;
    UpdateSceneRegistration();
}

void Renderer::SetShadowCastingMode(int mode)
{
    // Written to the renderer's flags and, when it is in the scene, to the node's copy. Out of the
    // scene the flags alone are enough, since AddToScene copies them into the new node.
    m_Flags.SetCastShadows(mode & 3);
    if (SceneNode* node = GetSceneNode())
        node->flags = (node->flags & ~kSceneNodeCastShadowsMask) | uint32_t(mode & 3) << kSceneNodeCastShadowsShift;
}

void Renderer::SetDynamicOccludee(bool occludee)
{
    m_Flags.Set(kRendererFlagDynamicOccludee, occludee);
    if (SceneNode* node = GetSceneNode())
        node->rendererByte = occludee ? 1 : 0;
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    UpdateSortingKey();
}

void Renderer::SetSortingLayer(int16_t layer)
{
    if (layer == m_SortingLayer)
        return;
    m_SortingLayer = layer;
    UpdateSortingKey();
}

int Renderer::GetSortingLayerID() const
{
    const dynamic_array<SortingLayerEntry>& layers = GetTagManager().GetSortingLayers();
    // m_SortingLayer is relative to the default layer's position in the list. With the default at
    // position 2, layer -1 refers to entry 1. A position outside the list answers 0.
    const int position = m_SortingLayer + GetTagManager().GetDefaultSortingLayerPosition();
    return position >= 0 && position < int(layers.size()) ? int(layers[position].uniqueID) : 0;
}

void Renderer::UpdateSortingKey()
{
    // Both halves are shifted from signed to unsigned range, so a plain unsigned compare sorts by
    // layer first and then by order. Layer 0 with order 0 gives 0x80008000; layer -1 with order 5
    // gives 0x7FFF8005 and sorts before it.
    m_SortingValue = (uint32_t(uint16_t(m_SortingLayer) ^ 0x8000u) << 16) | (uint32_t(m_SortingOrder + 0x8000) & 0xFFFFu);
    // A sorting group works with its members' keys, so it is told after the new value is in place;
    // outside a group there is no one to tell.
    if (GetSortingGroupIndex() != kNoSortingGroup)
        ServiceRegistry::Get<RendererGroupSortingService>().RendererSortingChanged(*this);
}

void Renderer::SetStaticBatchInfo(uint16_t firstSubMesh, uint16_t subMeshCount)
{
    m_StaticBatchInfo.firstSubMesh = firstSubMesh;
    m_StaticBatchInfo.subMeshCount = subMeshCount;
}

void Renderer::ClearStaticBatchInfo()
{
    m_StaticBatchInfo.firstSubMesh = 0;
    m_StaticBatchInfo.subMeshCount = 0;
    // Without a batch the renderer follows its own transform again instead of the batch root, so
    // its matrix and bounds have to be computed anew.
    MarkTransformChanged();
}

// Scene and update -------------------------------------------------------------------

int Renderer::GetLayer() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
}

// A statically batched renderer is drawn relative to its batch root, or to the hidden identity
// transform when no root resolves. With a sub-mesh count of 0 its own game object's transform
// applies, which is null without a game object.
Transform* Renderer::GetRenderTransform() const
{
    if (m_StaticBatchInfo.subMeshCount == 0)
        return TransformOf(GetGameObjectPtr());
    if (Transform* root = m_StaticBatchRoot.Resolve())
        return root;
    return GetIdentityTransform();
}

// Out of the scene there is nothing to mark; the updater begins to watch the renderer when it is
// added.
void Renderer::MarkTransformChanged()
{
    if (IsInScene())
        GetRendererUpdater().MarkRendererChanged(*this);
}

void Renderer::UpdateTransformInfo()
{
    RendererUpdater* updater = GetRendererUpdaterPtr();
    RendererScene* scene = GetRendererScenePtr();
    // Updates this renderer alone, ahead of the frame's UpdateAll. Without an updater or scene the
    // stored transform info stays as it was.
    if (updater != nullptr && scene != nullptr)
        updater->UpdateRenderer(*this, *scene);
}

void Renderer::GetWorldAABB(AABB& bounds)
{
    // Pending changes are applied before reading, so the bounds match the current transform even
    // between two frame updates.
    UpdateTransformInfo();
    bounds = m_TransformInfo.worldBounds;
}

void Renderer::GetLocalAABB(AABB& bounds)
{
    UpdateTransformInfo();
    bounds = m_TransformInfo.localBounds;
}

void Renderer::GetLODInfo(int& lodGroupIndex, uint8_t& lodMask) const
{
    // LOD groups are not part of this build yet: a renderer is never listed in one.
    lodGroupIndex = -1;
    lodMask = 0;
}

// Null while the renderer has no handle or no scene exists, so callers test it before mirroring a
// setting.
SceneNode* Renderer::GetSceneNode() const
{
    RendererScene* scene = GetRendererScenePtr();
    return m_SceneHandle != -1 && scene != nullptr ? &scene->GetNode(m_SceneHandle) : nullptr;
}

// The one place that compares where the renderer should be with where it is. It acts only on a
// difference, so repeated calls do no harm and setters may call it freely.
void Renderer::UpdateSceneRegistration()
{
    const GameObject* gameObject = GetGameObjectPtr();
    // Without a rendering module there is no scene to join.
    const bool shouldBeInScene = GetRendererScenePtr() != nullptr &&
        m_Enabled != 0 && m_VisibleByOwner != 0 && gameObject != nullptr && gameObject->IsActiveInHierarchy();
    if (shouldBeInScene && m_SceneHandle == -1)
        AddToScene();
    else if (!shouldBeInScene && m_SceneHandle != -1)
        RemoveFromScene();
}

void Renderer::WriteWillRenderBit()
{
    SceneNode* node = GetSceneNode();
    if (node == nullptr)
        return;
    const int index = kOnWillRenderObjectMessage.messageIndex;
    const GameObject* gameObject = GetGameObjectPtr();
    // The index has to lie within 0 to 31, because shifting a 32-bit value by 32 or more is
    // undefined. A message with index 3 tests bit value 8.
    const bool receives = kOnWillRenderObjectMessage.HasOption(kMessageInMessageMask) && index >= 0 && index < 32 &&
                          gameObject != nullptr && (gameObject->GetSupportedMessageMask() & (1u << index)) != 0;
    node->flags = receives ? node->flags | kSceneNodeWillRender : node->flags & ~kSceneNodeWillRender;
}

void Renderer::UpdateLODInSceneNode()
{
    SceneNode* node = GetSceneNode();
    if (node == nullptr)
        return;
    // Without a LOD group both are 0.
    node->lodGroupManagerIndex = 0;
    // The group index shares the flags word with the shadow and will-render bits, so just its own
    // bits are cleared.
    node->flags &= ~kSceneNodeLODGroupIndexMask;
    node->lodMask = 0;
}

void Renderer::AddToScene()
{
    m_SceneHandle = GetRendererScene().AddRenderer(this);
    // Without a handle there is no node to fill, so the renderer is neither watched nor counted.
    // Deactivate handles this state by cancelling the pending addition.
    if (m_SceneHandle == -1)
        return;
    WriteWillRenderBit();
    SceneNode& node = *GetSceneNode();
    // The new node takes over settings made while the renderer was out of the scene, when the
    // setters had no node to write to.
    node.flags = (node.flags & ~kSceneNodeCastShadowsMask) | uint32_t(m_Flags.GetCastShadows()) << kSceneNodeCastShadowsShift;
    node.rendererByte = m_Flags.Has(kRendererFlagDynamicOccludee) ? 1 : 0;
    UpdateLODInSceneNode();
    // The renderer's probe lookup starts afresh in the scene.
    m_LightProbeHint = -1;
    GetRendererUpdater().WatchRenderer(*this);

    // The first renderer of a game object switches on the parent-change interest; further ones
    // only raise the count. Two renderers on one object give one entry with the value 2.
    IntHashMap<int32_t>& counts = s_RendererCounts.Get().counts;
    auto found = counts.find(GameObjectKey(*this));
    if (found != counts.end())
    {
        ++found->value;
    }
    else
    {
        counts.insert(GameObjectKey(*this), 1);
        SetParentHierarchyInterest(*this, true);
    }
    // Derived classes are called when the handle, the node and the count are in place.
    AddedToScene();
    // Culling mask changes sent while the renderer was out of the scene had no node to reach, so
    // the current mask is fetched now.
    CullSceneChanged();
}

void Renderer::RemoveFromScene()
{
    // Unwatched while the handle is still set, before the scene gives up the node.
    GetRendererUpdater().UnwatchRenderer(*this);
    const int handle = m_SceneHandle;
    // Outside the rendering module's life there is no scene to leave.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->RemoveRenderer(handle);
    // Cleared before BecameInvisible, so code run by its event and message finds no scene node
    // behind this renderer. The local copy still tells whether it had one.
    m_SceneHandle = -1;
    if (m_Flags.Has(kRendererFlagVisible) && handle != -1)
        BecameInvisible();

    IntHashMap<int32_t>& counts = s_RendererCounts.Get().counts;
    auto found = counts.find(GameObjectKey(*this));
    // When the last renderer of the game object leaves, the interest is switched off and the entry
    // erased. Its presence again means that the interest is on, which AddToScene relies on.
    if (found != counts.end() && --found->value <= 0)
    {
        SetParentHierarchyInterest(*this, false);
        counts.erase(found);
    }
    RemovedFromScene();
}

// A renderer without a handle may still be queued to join the scene; that addition has to be
// cancelled, or the scene could take in a deactivated renderer.
void Renderer::Deactivate(int)
{
    RendererScene* scene = GetRendererScenePtr();
    if (m_SceneHandle == -1 && scene != nullptr)
        scene->CancelPendingAddition(this);
    else
        RemoveFromScene();
}

void Renderer::RefreshSceneState()
{
    // Registration goes first, since it may create or remove the node that the lines below write
    // to. A renderer that was already in the scene isn't added again, so its mirrored settings are
    // refreshed here.
    UpdateSceneRegistration();
    UpdateSortingKey();
    if (SceneNode* node = GetSceneNode())
    {
        node->flags = (node->flags & ~kSceneNodeCastShadowsMask) | uint32_t(m_Flags.GetCastShadows()) << kSceneNodeCastShadowsShift;
        node->rendererByte = m_Flags.Has(kRendererFlagDynamicOccludee) ? 1 : 0;
    }
}

void Renderer::SupportedMessagesChanged(uint32_t)
{
    // The node's bit is derived from the game object's mask, so it is worked out again whenever
    // that mask changes.
    WriteWillRenderBit();
}

void Renderer::LayerChanged()
{
    // Culling reads the node's copy of the layer, so a change has to be passed on; out of the
    // scene there is nothing to do.
    if (SceneNode* node = GetSceneNode())
        node->layer = GetLayer();
}

void Renderer::CullSceneChanged()
{
    const GameObject* gameObject = GetGameObjectPtr();
    if (SceneNode* node = GetSceneNode(); node != nullptr && gameObject != nullptr)
        node->sceneCullingMask = gameObject->GetSceneCullingMask();
}

// Runs for a root added to a scene and descends through its children, so that renderers anywhere
// below it get their node's mask refreshed as well.
void Renderer::RefreshSceneMaskInHierarchy(GameObject& gameObject)
{
    if (Renderer* renderer = AsRenderer(gameObject.QueryComponentByType(s_ClassTypeRecord)))
    {
        if (SceneNode* node = renderer->GetSceneNode())
            node->sceneCullingMask = gameObject.GetCullSceneMask();
    }
    Transform* transform = TransformOf(&gameObject);
    if (transform == nullptr)
        return;
    for (size_t i = 0; i < transform->GetChildCount(); ++i)
    {
        if (GameObject* child = transform->GetChild(i)->GetGameObjectPtr())
            RefreshSceneMaskInHierarchy(*child);
    }
}

// Visibility --------------------------------------------------------------------------

void Renderer::BecameVisible()
{
    // The flag is set before the event and the message, so receivers already see the renderer as
    // visible. RemoveFromScene uses it to decide whether BecameInvisible is due.
    m_Flags.Set(kRendererFlagVisible, true);
    InvokeEvent(kObjectEventBecameVisible);
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendEngineMessage(kBecameVisibleMessage);
}

// The flag is cleared first, which also keeps a removal triggered by a receiver from reporting the
// change twice. Here the message goes out before the event, the reverse of BecameVisible.
void Renderer::BecameInvisible()
{
    m_Flags.Set(kRendererFlagVisible, false);
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendEngineMessage(kBecameInvisibleMessage);
    InvokeEvent(kObjectEventBecameInvisible);
}
