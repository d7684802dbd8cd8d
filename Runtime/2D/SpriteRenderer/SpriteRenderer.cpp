/*
 * Keeps a sprite renderer's mesh, bounds and shader properties in step with its sprite, size and
 * draw mode, and turns the result into a render node. Changes of sprite, size or mode meet in
 * UpdateRenderData, which outside the simple mode hands a mesh to a job; GetRenderData and
 * PrepareRenderData wait for that job before they read or upload the mesh. m_Sprite holds the
 * sprite by id and m_CachedSprite the resolved pointer used for drawing, so UpdateCachedSprite has
 * to run before UpdateRenderData. A shared list of the renderers' own render data and a shared
 * table of stencil states tie the instances to graphics device events.
 */
#include "Runtime/2D/SpriteRenderer/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/2D/Common/SlicedSpriteMesh.h"
#include "Runtime/2D/Common/SpriteTilingProperties.h"
#include "Runtime/2D/Common/SpriteRenderNode.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/Graphics/Mesh/DefaultMaterials.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/2D/SpriteRenderer/SpriteRendererAnimationBinding.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Utilities/StringFormat.h"

constinit ClassTypeRecord SpriteRenderer::s_ClassTypeRecord{.base = &Renderer::s_ClassTypeRecord,
                                                            .factory = &ObjectFactory<SpriteRenderer>,
                                                            .className = "SpriteRenderer",
                                                            .persistentTypeID = 212,
                                                            .size = sizeof(SpriteRenderer),
                                                            .flagA = true};

namespace
{
// Cast and receive shadows: sprites do neither.
constexpr uint32_t kSpriteClearedFlagBits = 0x7u << 6;

// Built on first use. The list holds plain pointers and owns nothing, so an owner has to take its
// entry out before it deletes the render data.
dynamic_array<SpriteRenderData*>& GeneratedRenderData()
{
    static dynamic_array<SpriteRenderData*> s_List(kMemSprites);
    return s_List;
}

// Indexed by SpriteMaskInteraction, 0 to 2. The entries are null until
// CreateSpriteMaskStencilStates has run with a device present.
const DeviceStencilState* s_MaskStencilStates[3] = {};

void OnGraphicsDeviceEvent(int event)
{
    if (event == 0)
    {
        CreateSpriteMaskStencilStates();
        return;
    }
    // The meshes stay in memory; the flag makes the next PrepareRenderData(false) of a renderer in
    // a generated mode upload its mesh again.
    for (SpriteRenderData* renderData : GeneratedRenderData())
        renderData->buffersDirty = 1;
    ForgetSpriteMaskStencilStates();
}

// Tests all six numbers, since a single infinity or NaN would spread into the scale that
// KeepSizeOnDrawModeChange computes.
bool IsFinite(const AABB& box)
{
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(box.m_Center[i]) || !std::isfinite(box.m_Extent[i]))
            return false;
    return true;
}

bool HasTexture(const Sprite* sprite)
{
    return sprite != nullptr && sprite->GetRenderData().texture.Resolve() != nullptr;
}

bool HasGeometry(const SpriteRenderData& renderData)
{
    // Acquiring takes a reference, so the count is read before Release and the pointer is not used
    // afterwards.
    SharedMeshData* data = renderData.AcquireSharedMeshData();
    const bool hasVertices = data->vertexData.GetVertexCount() != 0;
    data->Release();
    return hasVertices;
}

// One sub-mesh, vertices and indices.
bool IsDrawable(const SharedMeshData& data)
{
    return data.subMeshes.size() == 1 && data.vertexData.GetVertexCount() != 0 && data.GetIndexCount() != 0;
}

bool HasDeviceBuffers(const SpriteRenderData& renderData)
{
    const SpriteMeshBuffers* buffers = renderData.GetMeshBuffers();
    // One of the two is enough to count as uploaded; whether the content is current is told by the
    // dirty flags, which PrepareRenderData checks separately.
    return buffers != nullptr && (buffers->vertexFormat != nullptr || buffers->indexBuffer != nullptr);
}
} // namespace

Vector2f GetSpriteSizeInUnits(const Sprite& sprite)
{
    const float pixelsPerUnit = sprite.GetPixelsToUnits();
    // A 200 by 100 pixel rectangle at 100 pixels per unit gives 2 by 1 units.
    return Vector2f(sprite.GetRect().width / pixelsPerUnit, sprite.GetRect().height / pixelsPerUnit);
}

// Generated render data ------------------------------------------------------------------

void AddGeneratedSpriteRenderData(SpriteRenderData* renderData)
{
    dynamic_array<SpriteRenderData*>& list = GeneratedRenderData();
    // Keeping the list free of duplicates is what lets the removal stop at the first match.
    if (std::find(list.begin(), list.end(), renderData) != list.end())
    {
        WarningString("Attempt to insert 9Slice RenderData twice");
        return;
    }
    list.push_back(renderData);
}

// Fills the gap with the last entry instead of shifting the rest, so the order of the list is not
// kept. A pointer that is not listed, such as the null left by CleanupBeforeDestroy, changes
// nothing.
void RemoveGeneratedSpriteRenderData(SpriteRenderData* renderData)
{
    dynamic_array<SpriteRenderData*>& list = GeneratedRenderData();
    auto found = std::find(list.begin(), list.end(), renderData);
    if (found == list.end())
        return;
    *found = list.back();
    list.pop_back();
}

size_t GetGeneratedSpriteRenderDataCount()
{
    return GeneratedRenderData().size();
}

// Stencil states --------------------------------------------------------------------------

const DeviceStencilState* GetSpriteMaskStencilState(int maskInteraction)
{
    return maskInteraction >= 0 && maskInteraction < 3 ? s_MaskStencilStates[maskInteraction] : nullptr;
}

void CreateSpriteMaskStencilStates()
{
    // Without a device the table stays as it is, and a later device event 0 fills it.
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // Always (8) without test; less-or-equal (4) shows inside the mask, greater (5) outside.
    const uint8_t compares[3] = {8, 4, 5};
    for (int i = 0; i < 3; ++i)
    {
        GfxStencilState state{};
        // State 0 turns the stencil test off. States 1 and 2 test with a write mask of 0, so
        // drawing a masked sprite leaves the stencil as the mask wrote it. With a reference of 1,
        // a pixel holding 1 passes state 1 (1 <= 1) and a pixel holding 0 passes state 2 (1 > 0).
        state.enabled = i != 0;
        state.readMask = 0xFF;
        state.writeMask = i == 0 ? 0xFF : 0x00;
        state.front = {compares[i], 0, 0, 0};
        state.back = {compares[i], 0, 0, 0};
        s_MaskStencilStates[i] = device.CreateStencilState(state);
    }
}

void ForgetSpriteMaskStencilStates()
{
    std::fill(std::begin(s_MaskStencilStates), std::end(s_MaskStencilStates), nullptr);
}

// Class hooks --------------------------------------------------------------------------

void RegisterClass_SpriteRenderer(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&SpriteRenderer::s_ClassTypeRecord, nullptr, &SpriteRenderer::PostInitializeClass,
                            &SpriteRenderer::CleanupClass});
}

void SpriteRenderer::PostInitializeClass()
{
    // Transform changes of sprite renderers reach UpdateSpriteRendererTransforms through this
    // registration, which is made once per class, not per instance.
    GetRendererUpdater().RegisterRendererType(kRendererSprite, &UpdateSpriteRendererTransforms,
                                              &RendererUpdater::DefaultBeginBatch, &RendererUpdater::DefaultBeginSingle,
                                              &RendererUpdater::DefaultEnd);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.initializedEngineGraphics.RegisterOnce(&CreateSpriteMaskStencilStates);
    callbacks.graphicsDeviceEvent.RegisterOnce(&OnGraphicsDeviceEvent);
    RegisterSpriteRendererAnimationBinding();
    RegisterSpriteRenderCallbacks();
}

void SpriteRenderer::CleanupClass()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.initializedEngineGraphics.Unregister(&CreateSpriteMaskStencilStates);
    callbacks.graphicsDeviceEvent.Unregister(&OnGraphicsDeviceEvent);
    // Comes after the callbacks are unregistered, so no device event can fill the table again.
    ForgetSpriteMaskStencilStates();
    UnregisterSpriteRendererAnimationBinding();
    UnregisterSpriteRenderCallbacks();
}

// Construction ---------------------------------------------------------------------------

SpriteRenderer::SpriteRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererSprite, label, mode), m_RenderData(new SpriteRenderData())
{
    m_Flags.SetBits(m_Flags.GetBits() & ~kSpriteClearedFlagBits);
    // Through this node the sprite reaches UnbindSprite and OnSpriteChanged; it must be set before
    // UpdateCachedSprite links the node to a sprite.
    m_SpriteUser.user = this;
    m_TransformInfo.localBounds = AABB::zero;
    // Listed from construction on, even in the simple mode where the mesh stays empty, so a later
    // change of draw mode needs no registration.
    AddGeneratedSpriteRenderData(m_RenderData);
}

SpriteRenderer::~SpriteRenderer()
{
    // CleanupBeforeDestroy leaves the pointer null; this frees the render data only when that has
    // not run.
    if (m_RenderData != nullptr)
    {
        RemoveGeneratedSpriteRenderData(m_RenderData);
        delete m_RenderData;
    }
}

void SpriteRenderer::CleanupBeforeDestroy()
{
    // Unlinked first, so the sprite cannot call back into a renderer that is already partly torn
    // down.
    m_SpriteUser.Unlink();
    Renderer::CleanupBeforeDestroy();
    // The job holds its own reference on the mesh it writes.
    m_RenderDataJob.Reset();
    // The entry has to go before the delete, or the next device event would write buffersDirty
    // through a dangling pointer.
    RemoveGeneratedSpriteRenderData(m_RenderData);
    delete m_RenderData;
    // Null marks the renderer as torn down: UpdateRenderData returns at once, GetRenderData and
    // PrepareRenderData fall back to the sprite, and the destructor does not delete twice.
    m_RenderData = nullptr;
}

// Sprite, colour and flips keep their values, as does m_LastDrawMode, which the next awake
// compares with the mode set here.
void SpriteRenderer::ResetToDefaults()
{
    m_Size = Vector2f(1.0f, 1.0f);
    m_DrawMode = kSpriteDrawModeSimple;
    m_AdaptiveModeThreshold = 0.5f;
    m_SpriteTileMode = 0;
    m_MaskInteraction = kSpriteMaskInteractionNone;
}

void SpriteRenderer::ResetWithContext()
{
    SetMaterialCount(1);
    SetMaterialID(0, PPtr<Material>(GetDefaultMaterial(kDefault2DMaterial)).GetInstanceID());
    if (m_DrawMode != kSpriteDrawModeSimple)
    {
        // The mode is switched before the update, because KeepSizeOnDrawModeChange measures the
        // new mode's bounds against the stored old ones.
        m_DrawMode = kSpriteDrawModeSimple;
        UpdateRenderData(true);
    }
    if (m_CachedSprite != nullptr)
        m_Size = GetSpriteSizeInUnits(*m_CachedSprite);
}

// Serialized form ---------------------------------------------------------------------

template<typename TransferFunction>
void SpriteRenderer::TransferFields(TransferFunction& transfer)
{
    // The order of these calls is part of the serialized form. m_CachedSprite and m_LastDrawMode
    // are not stored; AwakeAfterLoad sets them again.
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color", kAlignBytesFlag);
    transfer.Transfer(m_FlipX, "m_FlipX");
    transfer.Transfer(m_FlipY, "m_FlipY", kAlignBytesFlag);
    transfer.Transfer(m_DrawMode, "m_DrawMode");
    transfer.Transfer(m_Size, "m_Size", 0x200000);
    transfer.Transfer(m_AdaptiveModeThreshold, "m_AdaptiveModeThreshold");
    transfer.Transfer(m_SpriteTileMode, "m_SpriteTileMode");
    transfer.Transfer(m_WasSpriteAssigned, "m_WasSpriteAssigned", 0x800001 | kAlignBytesFlag);
    transfer.Transfer(m_MaskInteraction, "m_MaskInteraction");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(SpriteRenderer, Renderer)

// Sprite --------------------------------------------------------------------------------

void SpriteRenderer::UnbindSprite(Sprite&)
{
    // Only the resolved pointer is dropped. The id in m_Sprite stays, so a later
    // UpdateCachedSprite can find the sprite again; until then GetRenderData returns null and
    // nothing is drawn.
    m_CachedSprite = nullptr;
}

void SpriteRenderer::OnSpriteChanged(Sprite&)
{
    // The pointer is usually unchanged here, in which case UpdateCachedSprite returns early and
    // the new bounds come from UpdateRenderData.
    Refresh();
}

void SpriteRenderer::SetSprite(int32_t spriteInstanceID)
{
    if (spriteInstanceID == m_Sprite.GetInstanceID())
        return;
    Sprite* next = PPtr<Sprite>(spriteInstanceID).Resolve();
    // Has to look at the old sprite before the id is replaced. An old id that no longer resolves
    // counts as having no sprite, so the size is taken then too; going from one live sprite to
    // another keeps m_Size.
    if (m_Sprite.Resolve() == nullptr && next != nullptr)
        m_Size = GetSpriteSizeInUnits(*next);
    m_Sprite.SetInstanceID(spriteInstanceID);
    Refresh();
}

// Brings everything derived from the sprite up to date without touching the transform's scale. The
// cached pointer is refreshed before the render data, which is built from it.
void SpriteRenderer::Refresh()
{
    UpdateShaderProperties();
    UpdateCachedSprite(true);
    UpdateRenderData(false);
}

void SpriteRenderer::UpdateCachedSprite(bool withBounds)
{
    Sprite* sprite = m_Sprite.Resolve();
    // With the same sprite neither the link nor the bounds are touched; callers that changed
    // something else must update the bounds themselves.
    if (sprite == m_CachedSprite)
        return;
    m_CachedSprite = sprite;
    // The node leaves the old sprite before it joins the new one, so only the current sprite
    // reports changes. With a null sprite it stays unlinked.
    m_SpriteUser.Unlink();
    if (withBounds)
        BoundsChangedTo(m_DrawMode);
    if (sprite != nullptr)
        sprite->AddUser(m_SpriteUser);
}

void SpriteRenderer::BoundsChangedTo(int drawMode)
{
    // Stored before BoundsChanged is called, so whatever reacts to the call finds the new box.
    m_TransformInfo.localBounds = GetLocalBounds(drawMode);
    BoundsChanged();
}

// Takes the mode as an argument and changes nothing. Outside the simple mode the box follows from
// pivot and m_Size alone, so it is right even while the mesh job is still running.
AABB SpriteRenderer::GetLocalBounds(int drawMode) const
{
    const Sprite* sprite = m_Sprite.Resolve();
    if (sprite == nullptr)
        return AABB::zero;
    if (drawMode == kSpriteDrawModeSimple)
        return sprite->GetBounds(Vector2f(0.0f, 0.0f), m_FlipX != 0, m_FlipY != 0);
    const Vector2f pivot = sprite->GetPivot();
    const float sx = m_FlipX != 0 ? -1.0f : 1.0f;
    const float sy = m_FlipY != 0 ? -1.0f : 1.0f;
    // With pivot 0.25 and width 4 the edges are -1 and 3. Mirrored they become 1 and -3, in
    // reverse order, which is why min and max sort them below: the box then has centre -1 and
    // extent 2.
    const float x0 = sx * (-pivot.x * m_Size.x), x1 = sx * (1.0f - pivot.x) * m_Size.x;
    const float y0 = sy * (-pivot.y * m_Size.y), y1 = sy * (1.0f - pivot.y) * m_Size.y;
    // The 0.1 to each side in z gives the flat sprite a box with some depth.
    const Vector3f minimum(std::min(x0, x1), std::min(y0, y1), -0.1f);
    const Vector3f maximum(std::max(x0, x1), std::max(y0, y1), 0.1f);
    return AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

void SpriteRenderer::SetSize(const Vector2f& size)
{
    m_Size = size;
    // Passes false because a new size is meant to show on screen; true could rescale the transform
    // to cancel it.
    UpdateRenderData(false);
}

void SpriteRenderer::SetFlipX(bool flip)
{
    if (uint8_t(flip) == m_FlipX)
        return;
    m_FlipX = flip;
    // The mesh job is given no flip, so a mirrored sprite needs new bounds but no new mesh.
    BoundsChangedTo(m_DrawMode);
}

void SpriteRenderer::SetFlipY(bool flip)
{
    if (uint8_t(flip) == m_FlipY)
        return;
    m_FlipY = flip;
    BoundsChangedTo(m_DrawMode);
}

void SpriteRenderer::SetMaskInteraction(int maskInteraction)
{
    // Stored unchecked; a value outside 0 to 2 gets a null stencil state, while the shader
    // property counts every value but 0 as enabled.
    m_MaskInteraction = maskInteraction;
    UpdateShaderProperties();
}

void SpriteRenderer::UpdateShaderProperties()
{
    // The ids are looked up on the first call and shared by all sprite renderers.
    static const int s_MainTex = FastPropertyName::GetID("_MainTex");
    static const int s_MainTexTexelSize = FastPropertyName::GetID("_MainTex_TexelSize");
    static const int s_MaskInteractionEnabled = FastPropertyName::GetID("_MaskInteractionEnabled");
    const Sprite* sprite = m_Sprite.Resolve();
    // Without a sprite the property block keeps its earlier values.
    if (sprite == nullptr)
        return;
    ShaderPropertySheet& sheet = GetOrCreatePropertyBlock();
    sheet.ReserveProperties(3);
    const Texture2D* texture = sprite->GetRenderData().texture.Resolve();
    if (texture != nullptr)
    {
        sheet.SetTexture(s_MainTex, texture->GetTextureID(), texture->GetDimension(), 0);
        sheet.SetVector(s_MainTexTexelSize,
                        Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(texture->GetDataWidth()),
                                 float(texture->GetDataHeight())),
                        0);
    }
    else
    {
        // Overwrites the entries instead of skipping them, so the texture of an earlier sprite
        // does not stay bound.
        sheet.SetTexture(s_MainTex, 0, kTexDim2D, 0);
        sheet.SetVector(s_MainTexTexelSize, Vector4f(0.0f, 0.0f, 0.0f, 0.0f), 0);
    }
    sheet.SetFloat(s_MaskInteractionEnabled, 0, m_MaskInteraction != kSpriteMaskInteractionNone ? 1.0f : 0.0f);
    // Has to follow the last Set call, so that the hash covers the values just written.
    sheet.ComputeHash();
}

// Render data ------------------------------------------------------------------------------

void SpriteRenderer::ReplaceOwnRenderData()
{
    // Removal, delete, new and insertion must stay in this order: the allocator may hand out the
    // old address again, and a leftover entry would then make the insertion look like a duplicate.
    RemoveGeneratedSpriteRenderData(m_RenderData);
    delete m_RenderData;
    m_RenderData = new SpriteRenderData();
    AddGeneratedSpriteRenderData(m_RenderData);
}

// Rebuilds what depends on sprite, size and draw mode. It starts the mesh job but does not wait
// for its result; pass true only when the draw mode differs from the one the stored bounds were
// made for.
void SpriteRenderer::UpdateRenderData(bool drawModeChanged)
{
    if (m_RenderData == nullptr)
        return;
    if (!HasTexture(m_CachedSprite))
    {
        // Makes the next awake without load bits take the size from the sprite. This path leaves
        // the bounds alone and replaces the own render data only if it holds vertices, so an old
        // generated mesh is not kept.
        m_WasSpriteAssigned = false;
        if (HasGeometry(*m_RenderData))
            ReplaceOwnRenderData();
        return;
    }
    m_WasSpriteAssigned = true;
    // Must come before BoundsChangedTo below, which overwrites the old bounds it compares with.
    if (drawModeChanged)
        KeepSizeOnDrawModeChange();
    if (m_DrawMode != kSpriteDrawModeSimple)
    {
        const SpriteRenderData& spriteData = m_CachedSprite->GetRenderData();
        m_RenderData->texture = spriteData.texture;
        m_RenderData->alphaTexture = spriteData.alphaTexture;
        // An earlier job may still be writing this renderer's mesh, so it has to end before the
        // next one is started.
        WaitForJob(m_RenderDataJob);
        BuildSlicedSpriteMesh(m_RenderDataJob, m_RenderData->AcquireWritableSharedMeshData(), m_Size, m_DrawMode,
                              m_SpriteTileMode == 1, *m_CachedSprite, m_AdaptiveModeThreshold);
        // Only a mark: the upload waits until PrepareRenderData(false) has seen the job finish.
        m_RenderData->buffersDirty = 1;
    }
    BoundsChangedTo(m_DrawMode);
    NotifyTilingChange();
}

void SpriteRenderer::KeepSizeOnDrawModeChange()
{
    // A reference to the stored box, which still describes the previous draw mode at this point.
    const AABB& old = m_TransformInfo.localBounds;
    if (!IsFinite(old))
        return;
    const AABB next = GetLocalBounds(m_DrawMode);
    GameObject* gameObject = GetGameObjectPtr();
    auto* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    if (transform == nullptr)
        return;
    Vector3f scale = transform->GetLocalScale();
    // An old extent of 2 and a new one of 1 double the scale, so the sprite covers the same width
    // as before. The z scale is left as it is.
    scale.x *= old.m_Extent.x / next.m_Extent.x;
    scale.y *= old.m_Extent.y / next.m_Extent.y;
    transform->SetLocalScale(scale);
}

void SpriteRenderer::NotifyTilingChange()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || (m_DrawMode != kSpriteDrawModeSimple && m_CachedSprite == nullptr))
        return;
    // The record the colliders that follow the renderer read.
    SpriteTilingProperties properties;
    GetTilingProperty(properties);
    MessageData data;
    // The message carries a pointer to a local record, so a receiver must copy what it needs
    // before SendEngineMessage returns.
    data.SetData(static_cast<const SpriteTilingProperties*>(&properties), nullptr);
    gameObject->SendEngineMessage(kSpriteTilingPropertyChangeMessage, data);
}

void SpriteRenderer::GetTilingProperty(SpriteTilingProperties& out) const
{
    out.drawMode = m_DrawMode;
    const Sprite* sprite = m_CachedSprite;
    if (sprite == nullptr)
        return;
    const float pixelsPerUnit = sprite->GetPixelsToUnits();
    const Vector4f& border = sprite->GetBorder();
    // Borders are in pixels and are handed out in units: 16 pixels at 100 pixels per unit become
    // 0.16.
    out.border =
        Vector4f(border.x / pixelsPerUnit, border.y / pixelsPerUnit, border.z / pixelsPerUnit, border.w / pixelsPerUnit);
    out.pivot = sprite->GetPivot();
    // The old size is the sprite's own, not the renderer's previous one; the new size is m_Size,
    // also in the simple mode, where it does not affect the bounds.
    out.oldSize = GetSpriteSizeInUnits(*sprite);
    out.newSize = m_Size;
    out.adaptiveTiling = m_SpriteTileMode == 1;
    out.adaptiveTilingThreshold = m_AdaptiveModeThreshold;
}

const SpriteRenderData* SpriteRenderer::GetRenderData()
{
    if (m_CachedSprite == nullptr)
        return nullptr;
    if (m_DrawMode != kSpriteDrawModeSimple && m_RenderData != nullptr)
    {
        // The job writes the sub-meshes read next, so this call can block until it is done.
        WaitForJob(m_RenderDataJob);
        SharedMeshData* data = m_RenderData->AcquireSharedMeshData();
        // A job may end with no indices, for which the sprite's own mesh is returned instead.
        const bool generated = data->subMeshes.size() == 1 && data->subMeshes[0].indexCount != 0;
        data->Release();
        if (generated)
            return m_RenderData;
    }
    return &m_CachedSprite->GetRenderData();
}

bool SpriteRenderer::PrepareRenderData(bool checkOnly)
{
    // Nothing can be drawn without a sprite, so the check says no, while a request to prepare has
    // nothing to do and succeeds.
    if (m_CachedSprite == nullptr)
        return !checkOnly;
    const bool generated = m_DrawMode != kSpriteDrawModeSimple && m_RenderData != nullptr;
    if (checkOnly)
    {
        if (!generated)
            return m_CachedSprite->IsRenderDataReady();
        // Looks without waiting or uploading. A mesh with old buffers still fails here while a
        // dirty flag is set or the job is running.
        return HasDeviceBuffers(*m_RenderData) && !m_RenderData->buffersDirty && !m_RenderData->uvDirty &&
               IsJobCompleted(m_RenderDataJob);
    }
    if (!generated)
        return m_CachedSprite->PrepareRenderData(true);
    // The upload reads the vertices the job writes, so the wait comes first.
    WaitForJob(m_RenderDataJob);
    if (m_RenderData->buffersDirty)
    {
        // The generated mesh carries its own texture coordinates.
        m_RenderData->uvDirty = 0;
        m_RenderData->UploadMeshBuffers();
    }
    return true;
}

// Object operations -------------------------------------------------------------------

void SpriteRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Renderer::AwakeAfterLoad(mode);
    UpdateShaderProperties();
    UpdateCachedSprite(true);
    bool drawModeChanged = false;
    // With any of the low three bits set, the serialized size is kept and the draw mode is only
    // recorded, so loading does not alter the transform's scale.
    if ((mode & 0x7) == 0)
    {
        // The flag must be read before UpdateRenderData below, which sets it to true as soon as
        // the sprite has a texture.
        if (!m_WasSpriteAssigned && m_CachedSprite != nullptr)
            m_Size = GetSpriteSizeInUnits(*m_CachedSprite);
        drawModeChanged = m_LastDrawMode != m_DrawMode;
    }
    m_LastDrawMode = m_DrawMode;
    // UpdateRenderData may read the vertex count of the own mesh or replace the render data, so
    // the job has to be finished by then.
    WaitForJob(m_RenderDataJob);
    UpdateRenderData(drawModeChanged);
}

// Render nodes --------------------------------------------------------------------------

int SpriteRenderer::Flatten(RenderNode* nodes, const RenderNodeFlattenArguments& arguments)
{
    if (GetMaterialCount() >= 2)
    {
        GameObject* gameObject = GetGameObjectPtr();
        WarningString(FormatString("%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector "
                                   "to reset the SpriteRenderer's material list.",
                                   gameObject != nullptr ? gameObject->GetName() : "")
                          .c_str());
        return -1;
    }
    const SpriteRenderData* renderData = GetRenderData();
    if (renderData == nullptr)
        return -1;
    // The reference taken here is released on the early exit below; otherwise it goes along with
    // meshData to AttachSpriteNodeData.
    SharedMeshData* meshData = renderData->AcquireSharedMeshData();
    if (!IsDrawable(*meshData))
    {
        meshData->Release();
        return -1;
    }
    // The node is filled only after the mesh has passed the checks, so the exits above leave the
    // node array untouched.
    const int index = FlattenToRenderNode(nodes, arguments);
    // Draw flags 1: the node may be drawn in one batch with like nodes.
    if (!AttachSpriteNodeData(*this, *renderData, meshData, nodes[index], *arguments.pageCursor, 1))
    {
        // The node is given up when attaching fails, so the reference it holds on the property
        // block is dropped here.
        if (nodes[index].customProperties != nullptr)
            nodes[index].customProperties->Release();
        return -1;
    }
    return index;
}
