/*
 * Keeps the state shared by renderers and copies it into RenderNode records. FlattenToRenderNode
 * fills one node in a fixed order: basic data, lighting, which reads bounds and flags back from
 * the node, materials, and finally cleared draw fields. The node gets its own references to the
 * property sheet and the material states, which have to be released when it is done with. Material
 * entries live in memory taken from a PageCursor. TryFlattenSharedMaterialData is the variant that
 * reports failure where the plain one substitutes the default material.
 */
#include "Runtime/Graphics/Mesh/BaseRenderer.h"

#include <cstring>

#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RenderNodeLighting.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"

namespace
{
// While this is null, RunPreRenderCallbacks does nothing.
CurrentCameraCullingCallbacksRunner s_CullingCallbacksRunner = nullptr;


// Light-probe usage in the flag byte's bits 0-1.
constexpr uint8_t kFlagByteLightProbeUsageMask = 0x3;

int GetNodeLightProbeUsage(const RenderNode& node)
{
    return node.flagByte & kFlagByteLightProbeUsageMask;
}

void SetNodeLightProbeUsage(RenderNode& node, int usage)
{
    // Only the low two bits change: usage 1 written over 0x0E gives 0x0D.
    node.flagByte = uint8_t((node.flagByte & ~kFlagByteLightProbeUsageMask) | (usage & kFlagByteLightProbeUsageMask));
}

// The anchor transform's position, when the renderer has a live one.
bool GetAnchorPosition(int32_t anchorID, Vector3f& position)
{
    // When the result is false the position is left unwritten, so callers must test the result
    // before reading it.
    if (anchorID == 0)
        return false;
    Object* object = Object::FindLiveObject(anchorID);
    if (object == nullptr || !object->IsDerivedFrom(Transform::s_ClassTypeRecord))
        return false;
    position = static_cast<Transform*>(object)->GetPosition();
    return true;
}

RenderNodeMaterial* AllocateMaterialEntries(PageCursor& pageCursor, int count)
{
    // The entries are raw memory until filled, and both callers test for null.
    return static_cast<RenderNodeMaterial*>(pageCursor.Allocate(count * int(sizeof(RenderNodeMaterial))));
}

// The entry of a missing material: the default material's state, the shader's queue.
RenderNodeMaterial DefaultMaterialEntry(SharedMaterialData* defaultMaterial)
{
    // The entry gets a reference of its own, so it can be released like the entries of ordinary
    // materials.
    if (defaultMaterial != nullptr)
        defaultMaterial->AddRef();
    return {defaultMaterial, -1};
}
} // namespace

void SetCurrentCameraCullingCallbacksRunner(CurrentCameraCullingCallbacksRunner runner)
{
    s_CullingCallbacksRunner = runner;
}

BaseRenderer::BaseRenderer(int rendererType) : m_Flags(BaseRendererDefaultFlags(rendererType))
{
    m_TransformInfo.worldMatrix = Matrix4x4f::identity;
    m_TransformInfo.previousWorldMatrix = Matrix4x4f::identity;
    m_TransformInfo.worldBounds = AABB::zero;
    m_TransformInfo.localBounds = AABB::zero;
    m_TransformInfo.transformType = 0;
}

BaseRenderer::~BaseRenderer()
{
    SetCustomProperties(nullptr);
}

void BaseRenderer::SetCustomProperties(ShaderPropertySheet* properties)
{
    // The new sheet gains its reference before the old one loses its own. Setting the sheet
    // already held then takes a count of 1 to 2 and back to 1, where the other order could destroy
    // it in between.
    if (properties != nullptr)
        properties->AddRef();
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release();
    m_CustomProperties = properties;
}

int BaseRenderer::Flatten(RenderNode* nodes, const RenderNodeFlattenArguments& arguments)
{
    return FlattenToRenderNode(nodes, arguments);
}

void BaseRenderer::RunPreRenderCallbacks()
{
    RendererCullingCallbacks* callbacks = GetRendererCullingCallbacks(GetRendererType());
    if (callbacks == nullptr || callbacks->GetCount() == 0 || s_CullingCallbacksRunner == nullptr)
        return;
    // The runner takes an array of renderers, here a local of one entry that lives only for the
    // call.
    BaseRenderer* self = this;
    s_CullingCallbacksRunner(*callbacks, &self, 1);
}

void BaseRenderer::BecameVisible()
{
    m_Flags.Set(kRendererFlagVisible, true);
}

void BaseRenderer::BecameInvisible()
{
    m_Flags.Set(kRendererFlagVisible, false);
}

void BaseRenderer::SetSortingGroupIndex(uint32_t index)
{
    // The word holds the group index from bit 12 up and the order in the low 12 bits, and each
    // setter keeps the other's part.
    m_SortingGroupWord = (index & kNoSortingGroup) << 12 | (m_SortingGroupWord & 0xFFF);
}

void BaseRenderer::SetSortingGroupOrder(uint32_t order)
{
    // Order 5 on a word of 0x3007 gives 0x3005; bits of order above the low 12 are cut off.
    m_SortingGroupWord = (m_SortingGroupWord & ~0xFFFu) | (order & 0xFFF);
}

void BaseRenderer::SetSortingPair(uint64_t pair)
{
    // The high half is the sorting value and the low half the packed group word:
    // 0x0000000200003005 gives 2 and 0x3005.
    m_SortingValue = uint32_t(pair >> 32);
    m_SortingGroupWord = uint32_t(pair);
}

void BaseRenderer::RefreshSceneState()
{
    // Without a scene the handle keeps its old value. FlattenBasicData later uses it as an index
    // into the scene's nodes.
    if (RendererScene* scene = GetRendererScenePtr())
        m_SceneHandle = scene->AddRenderer(this);
}

// Flattening -------------------------------------------------------------------------

int BaseRenderer::FlattenToRenderNode(RenderNode* nodes, const RenderNodeFlattenArguments& arguments)
{
    RenderNode& node = nodes[arguments.nodeIndex];
    FlattenBasicData(node, arguments.lodFade);
    FlattenLightingData(node);
    FlattenSharedMaterialData(*arguments.pageCursor, node);
    ClearNodeDrawData(node);
    return arguments.nodeIndex;
}

// Resets the draw fields so that values from an earlier use of the node's memory cannot remain in
// them.
void ClearNodeDrawData(RenderNode& node)
{
    node.typeData = nullptr;
    node.singleDraw = nullptr;
    node.customDraw = nullptr;
    node.batchDraw = nullptr;
    node.release = nullptr;
    node.drawFlags = 0;
    node.drawCompatibility = 0;
}

void BaseRenderer::FlattenBasicData(RenderNode& node, float lodFade) const
{
    // These fields get neutral values first; the probe fields among them are set again by
    // FlattenLightingData.
    node.meshId = 0;
    node.sortingDistanceBias = 0;
    node.drawFlags = 0;
    node.drawCompatibility = 0;
    node.lodMask = 0;
    node.lightProbeProxyVolumeIndex = -1;
    node.typeSortWord = 0;
    node.reflectionAnchorProbe = -1;
    node.reflectionAnchorImportance = 0;

    node.worldMatrix = m_TransformInfo.worldMatrix;
    node.previousWorldMatrix = m_TransformInfo.previousWorldMatrix;
    node.worldBounds = m_TransformInfo.worldBounds;
    node.localBounds = m_TransformInfo.localBounds;
    node.transformType = m_TransformInfo.transformType;
    node.staticBatchFirstSubMesh = m_StaticBatchInfo.firstSubMesh;
    node.staticBatchSubMeshCount = m_StaticBatchInfo.subMeshCount;
    node.sortingValue = m_SortingValue;
    node.sortingGroupWord = m_SortingGroupWord;
    node.customProperties = m_CustomProperties;
    std::memcpy(node.lightmapScaleOffset, m_LightmapScaleOffset, sizeof(m_LightmapScaleOffset));
    std::memcpy(node.realtimeLightmapScaleOffset, m_RealtimeLightmapScaleOffset,
                sizeof(m_RealtimeLightmapScaleOffset));
    node.lightmapIndex = m_LightmapIndex;
    node.realtimeLightmapIndex = m_RealtimeLightmapIndex;
    node.lightProbeHint = m_LightProbeHint;
    node.flagWord = m_Flags.word;
    node.flagByte = m_Flags.byte;

    if (m_CustomProperties != nullptr)
    {
        // The node keeps the pointer beyond this call, so it takes its own reference. Both hashes
        // are read at this moment, and a node without a sheet has 0 for both.
        m_CustomProperties->AddRef();
        node.customPropertiesHash = m_CustomProperties->GetHash();
        node.customPropertiesLayoutHash = m_CustomProperties->GetLayoutHash();
    }
    else
    {
        node.customPropertiesHash = 0;
        node.customPropertiesLayoutHash = 0;
    }

    node.nodeKind = kRenderNodeRenderer;
    node.lodFade = lodFade;
    node.rendererInstanceID = 0;
    // Types past the last component type keep an instance ID and a LOD mask of 0.
    if (GetRendererType() <= kLastRendererComponentType)
    {
        // The LOD mask comes from the scene's own node for this renderer. With no scene, or a
        // handle outside its nodes, the mask stays 0.
        const RendererScene* scene = GetRendererScenePtr();
        if (scene != nullptr && m_SceneHandle >= 0 && m_SceneHandle < scene->GetNodeCount())
            node.lodMask = scene->GetNodes()[m_SceneHandle].lodMask;
        node.rendererInstanceID = GetRendererInstanceID();
    }
    node.layerOrQueue = GetLayer();
    node.renderer = const_cast<BaseRenderer*>(this);
}

// Must run after FlattenBasicData, since it reads the bounds and the flag byte from the node.
void BaseRenderer::FlattenLightingData(RenderNode& node)
{
    Vector3f anchorPosition;
    const bool hasAnchor = GetAnchorPosition(m_ProbeAnchor, anchorPosition);
    node.reflectionLookupBounds = node.worldBounds;
    node.reflectionAnchorProbe = -1;
    node.reflectionAnchorImportance = 0;
    ServiceRegistry::Get<ReflectionAnchorService>().SetupReflectionAnchor(node, hasAnchor ? &anchorPosition : nullptr);

    node.lightProbeProxyVolumeIndex = int16_t(ServiceRegistry::Get<ProbeVolumeService>().ProbeVolumeIndex(*this));
    // Usage 2 needs a proxy volume, so with an index of -1 the node falls back to usage 1. Only
    // the node's flag byte changes; the renderer's own setting is tried afresh at the next
    // flatten.
    if (node.lightProbeProxyVolumeIndex == -1 && GetNodeLightProbeUsage(node) == 2)
        SetNodeLightProbeUsage(node, 1);

    // This default stays when no explicit probe is set and the usage is neither 1 nor 2.
    node.lightProbeSample = RenderNodeLightProbeSample{{0, 0, 0, 0}, -1};
    // Read after the fallback above, so it can differ from the usage in m_Flags.
    const int usage = GetNodeLightProbeUsage(node);
    if (m_Flags.Has(kRendererFlagExplicitLightProbe))
        ServiceRegistry::Get<LightProbeSampleService>().ExplicitSample(m_LightProbeHint, node.lightProbeSample);
    else if (usage == 1 || usage == 2)
    {
        // A live anchor replaces the centre of the bounds, so renderers that share an anchor are
        // sampled at the same position.
        const Vector3f position = hasAnchor ? anchorPosition : node.worldBounds.m_Center;
        ServiceRegistry::Get<LightProbeSampleService>().Interpolate(position, m_LightProbeHint, node.lightProbeSample);
    }
}

void BaseRenderer::FlattenSharedMaterialData(PageCursor& pageCursor, RenderNode& node) const
{
    const int count = GetMaterialCount();
    node.materialCount = count;
    node.materials = nullptr;
    if (count < 1)
        return;
    RenderNodeMaterial* entries = AllocateMaterialEntries(pageCursor, count);
    if (entries == nullptr)
    {
        // With no memory for entries the node is left like one without materials.
        node.materialCount = 0;
        return;
    }
    // Looked up at the first slot without a usable material and then reused for later ones.
    Material* defaultMaterial = nullptr;
    for (int index = 0; index < count; ++index)
    {
        Object* object = ResolvePPtr(GetMaterial(index));
        if (object != nullptr && object->IsDerivedFrom(Material::s_ClassTypeRecord))
        {
            Material& material = *static_cast<Material*>(object);
            entries[index] = {material.AcquireSharedMaterialData(), material.GetCustomRenderQueue()};
            continue;
        }
        if (defaultMaterial == nullptr)
            defaultMaterial = Material::GetDefaultRendererMaterial();
        entries[index] = {defaultMaterial != nullptr ? defaultMaterial->AcquireSharedMaterialData() : nullptr, -1};
    }
    node.materials = entries;
}

// An empty slot takes the supplied default, but a slot whose object is not live, is not a Material
// or yields no state makes the whole call fail. After a failure the node holds no material
// references.
bool BaseRenderer::TryFlattenSharedMaterialData(PageCursor& pageCursor, RenderNode& node,
                                                SharedMaterialData* defaultMaterial) const
{
    const int count = GetMaterialCount();
    node.materialCount = count;
    node.materials = nullptr;
    if (count < 1)
        return true;
    RenderNodeMaterial* entries = AllocateMaterialEntries(pageCursor, count);
    if (entries == nullptr)
        return false;
    for (int index = 0; index < count; ++index)
    {
        const int32_t id = GetMaterial(index);
        if (id == 0)
        {
            entries[index] = DefaultMaterialEntry(defaultMaterial);
            continue;
        }
        Object* object = Object::FindLiveObject(id);
        SharedMaterialData* state = nullptr;
        if (object != nullptr && object->IsDerivedFrom(Material::s_ClassTypeRecord))
            state = static_cast<Material*>(object)->TryAcquireSharedMaterialData();
        if (state == nullptr)
        {
            // The entries before index already hold references, which are given back here: a
            // failure at index 2 releases entries 0 and 1. An entry is null when its slot was
            // empty and no default was supplied.
            for (int taken = 0; taken < index; ++taken)
            {
                if (entries[taken].material != nullptr)
                    entries[taken].material->Release();
            }
            node.materialCount = 0;
            return false;
        }
        // A non-null state means that object passed the type check above, so the cast holds.
        entries[index] = {state, static_cast<Material*>(object)->GetCustomRenderQueue()};
    }
    node.materials = entries;
    return true;
}

// Turns probes off for this node alone, without touching the renderer's flags. A light-probe
// sample already stored in the node stays as it is.
void ClearNodeProbeUsage(RenderNode& node)
{
    node.flagWord = uint16_t(node.flagWord & ~kRendererFlagReflectionProbeUsageMask);
    SetNodeLightProbeUsage(node, 0);
    node.lightProbeProxyVolumeIndex = -1;
    node.reflectionAnchorProbe = -1;
}
