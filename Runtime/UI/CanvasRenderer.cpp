/*
 * Holds a UI element's drawable state (mesh, materials, textures, colour, clipping and cull) and
 * copies changes into the instructions its canvas draws from. Setters store a value and raise bits
 * in m_DirtyBits, which also puts the renderer in the manager's set for its canvas;
 * SyncToInstructions later writes the flagged parts to the main and pop instructions and clears
 * the bits. Membership takes another route: transform changes and hierarchy messages look the
 * canvas up again and flag instruction lists for re-sort, and AttachInstruction ties the slots to
 * a list. Until the main slot is attached no sync happens, so the bits simply accumulate.
 */
#include "Runtime/UI/CanvasRenderer.h"

#include <algorithm>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"

namespace UI
{
constinit ClassTypeRecord CanvasRenderer::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                            .factory = &ObjectFactory<CanvasRenderer>,
                                                            .className = "CanvasRenderer",
                                                            .classNamespace = "UI",
                                                            .module = "UI",
                                                            .persistentTypeID = 222,
                                                            .size = sizeof(CanvasRenderer),
                                                            .flagA = true};

namespace
{
// A new mesh changes the bounds but not the transform, so the matrix bit is absent.
constexpr uint16_t kMeshBits = kRendererDirtyGeometry | kRendererDirtyMesh | kRendererDirtyLocalBounds |
                               kRendererDirtyCanvasBounds;
constexpr uint16_t kMaterialBits = kRendererDirtyGeometry | kRendererDirtyMaterials;
// The mesh and its local bounds stay valid when an element moves; the matrix, and the canvas
// bounds that follow from it, do not.
constexpr uint16_t kMovedBits = kRendererDirtyGeometry | kRendererDirtyClip | kRendererDirtyMatrix |
                                kRendererDirtyCanvasBounds;
// The single-channel alpha texture format.
constexpr int kAlphaTextureFormat = 1;

// System numbers from the transform change dispatch, -1 until InitializeClass has run. They double
// as bit positions in a transform's pending-change mask, which Deactivate reads.
int s_TRSSystem = -1;
int s_SiblingSystem = -1;
int s_ParentSystem = -1;

// Null when the transform, its game object or the renderer component is missing, so callers can
// pass on transforms that have no renderer.
CanvasRenderer* RendererOf(const Transform* transform)
{
    GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr
               ? static_cast<CanvasRenderer*>(gameObject->QueryComponentByType(CanvasRenderer::s_ClassTypeRecord))
               : nullptr;
}

// Marks the canvas's list for re-sort, carried up the canvas parents: the walk
// stops after the first parent whose list already holds instructions.
void MarkResortUpwards(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    canvas->SetDirty(kCanvasResortDirty);
    // Each parent is marked before its list is tested, so the one that ends the walk is marked
    // too. Parents with empty lists are marked and passed over.
    for (Canvas* parent = canvas->GetParentCanvas(); parent != nullptr; parent = parent->GetParentCanvas())
    {
        parent->SetDirty(kCanvasResortDirty);
        if (parent->GetInstructionList().GetInstructionCount() > 0)
            break;
    }
}

void OnCanvasGroupChanged(Object* receiver, int, MessageData&)
{
    // The alpha is not computed here: SyncInstruction walks the groups once at the next sync,
    // however many group changes came before it.
    static_cast<CanvasRenderer*>(receiver)->RaiseDirty(kRendererDirtyGeometry | kRendererDirtyInheritedAlpha);
}

void OnHierarchyChangedMessage(Object* receiver, int, MessageData&)
{
    auto* renderer = static_cast<CanvasRenderer*>(receiver);
    // Pending transform changes go first, because they can change m_Canvas, which the next lines
    // read. The canvas must also be read before the detach sets it to null.
    ProcessCanvasRendererTransformChanges();
    if (Canvas* canvas = renderer->GetCanvas())
        MarkResortUpwards(canvas->GetParentCanvas());
    renderer->DetachFromCanvas();
}

// Takes the changed transforms of one system and clears them in the dispatch, so each change is
// handled once. A system number below zero means the system is not registered, and there is
// nothing to ask for.
void ForChangedTransforms(int system, void (*handle)(CanvasRenderer&))
{
    if (system < 0)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    GetTransformChangeDispatch().GetAndClearChangedTransforms(system, changed);
    for (const TransformAccess& access : changed)
    {
        if (CanvasRenderer* renderer = RendererOf(access.hierarchy->transforms[access.index]))
            handle(*renderer);
    }
}

}

void ProcessCanvasRendererTransformChanges()
{
    // Parent changes run first so that m_Canvas is current when OnTransformChanged reads its
    // render mode and files the renderer under it.
    ForChangedTransforms(s_ParentSystem, [](CanvasRenderer& renderer) { renderer.OnParentChanged(); });
    ForChangedTransforms(s_SiblingSystem, [](CanvasRenderer& renderer) {
        // A new sibling order leaves the renderer's own data valid; only its place in the list may
        // differ, so the list is flagged and no dirty bits are raised.
        if (renderer.GetMainSlot().list != nullptr)
            renderer.GetMainSlot().list->SetFlags(kCanvasResortDirty);
    });
    ForChangedTransforms(s_TRSSystem, [](CanvasRenderer& renderer) { renderer.OnTransformChanged(); });
}

CanvasRenderer::CanvasRenderer(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode), m_Materials(kMemDefault), m_PopMaterials(kMemDefault)
{
}

CanvasRenderer::~CanvasRenderer()
{
    // The renderer owns one reference to the shared mesh data, taken in SetMesh. Instructions take
    // their own in SyncInstruction.
    if (m_Mesh != nullptr)
        m_Mesh->Release();
}

Transform* CanvasRenderer::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

// Bits add up across calls until SyncToInstructions clears them. The manager can be null outside
// the Canvas class's life; the bits are kept even then.
void CanvasRenderer::RaiseDirty(uint16_t bits)
{
    m_DirtyBits |= bits;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddDirtyRenderer(m_Canvas, *this);
}

// Setters --------------------------------------------------------------------------

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    RaiseDirty(kRendererDirtyGeometry | kRendererDirtyColor);
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    // There is no early return for the same mesh, so setting it again fetches its shared data and
    // bounds afresh. A null mesh leaves empty bounds and still raises the bits, so that the
    // instruction drops its old mesh.
    if (m_Mesh != nullptr)
        m_Mesh->Release();
    m_Mesh = nullptr;
    m_LocalBounds = MinMaxAABB();
    if (mesh != nullptr)
    {
        m_Mesh = mesh->AcquireSharedMeshData();
        m_LocalBounds = MinMaxAABB(mesh->GetBounds());
        if (mesh->GetSubMeshCount() > uint32_t(kMaxCanvasSubMeshes))
            WarningStringWithInstanceID(FormatString("Mesh '%s' has more than the %d submeshes. Extra submeshes will be ignored.",
                                                     mesh->GetName(), kMaxCanvasSubMeshes),
                                        mesh->GetInstanceID());
    }
    RaiseDirty(kMeshBits);
}

namespace
{
// Returns whether the size changed, so callers raise bits only for a real change. A negative count
// becomes 0, and new entries hold 0, the id for no material: growing from 1 to 3 gives {id, 0, 0}.
bool Resize(dynamic_array<int32_t>& materials, int count)
{
    count = std::max(count, 0);
    if (int(materials.size()) == count)
        return false;
    materials.resize_fill(size_t(count), 0);
    return true;
}

// False means either a bad index or an unchanged id, so it cannot serve callers as a success
// result. The unsigned comparison also rejects negative indices: -1 becomes 4294967295.
bool Store(dynamic_array<int32_t>& materials, Material* material, int index)
{
    if (uint32_t(index) >= uint32_t(materials.size()))
    {
        ErrorString("Failed setting material. Index is out of bounds.");
        return false;
    }
    const int32_t id = material != nullptr ? material->GetInstanceID() : 0;
    if (materials[index] == id)
        return false;
    materials[index] = id;
    return true;
}
}

void CanvasRenderer::SetMaterialCount(int count)
{
    if (Resize(m_Materials, count))
        RaiseDirty(kMaterialBits);
}

bool CanvasRenderer::SetMaterial(Material* material, int index)
{
    // The range is tested here as well because Store returns false for an unchanged material too,
    // and that case has to return true. The Store call in this branch only logs the error.
    if (uint32_t(index) >= uint32_t(m_Materials.size()))
    {
        Store(m_Materials, material, index);
        return false;
    }
    if (Store(m_Materials, material, index))
        RaiseDirty(kMaterialBits);
    return true;
}

void CanvasRenderer::SetPopMaterialCount(int count)
{
    if (Resize(m_PopMaterials, count))
        RaiseDirty(kMaterialBits);
}

bool CanvasRenderer::SetPopMaterial(Material* material, int index)
{
    if (uint32_t(index) >= uint32_t(m_PopMaterials.size()))
    {
        Store(m_PopMaterials, material, index);
        return false;
    }
    if (Store(m_PopMaterials, material, index))
        RaiseDirty(kMaterialBits);
    return true;
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    const int32_t id = texture != nullptr ? texture->GetTextureID() : 0;
    uint8_t alphaOnly = 0;
    if (texture != nullptr)
    {
        const Vector2f texel = texture->GetTexelSize();
        m_TexelSize = Vector4f(texel.x, texel.y, float(texture->GetDataWidth()), float(texture->GetDataHeight()));
        // The type test guards the cast below; textures of other kinds keep alphaOnly at 0.
        if (texture->IsDerivedFrom(Texture2D::s_ClassTypeRecord))
            alphaOnly = int(static_cast<Texture2D*>(texture)->GetTextureFormat()) == kAlphaTextureFormat ? 1 : 0;
    }
    else
        m_TexelSize = Vector4f(0, 0, 0, 0);
    // The format counts as well as the id: a texture that keeps its id but switches to or from the
    // alpha format still has to reach the instruction.
    const bool changed = id != m_TextureID || alphaOnly != m_AlphaOnly;
    m_TextureID = id;
    m_AlphaOnly = alphaOnly;
    if (changed)
        RaiseDirty(kMaterialBits);
}

void CanvasRenderer::SetAlphaTexture(Texture* texture)
{
    const int32_t id = texture != nullptr ? texture->GetTextureID() : 0;
    if (id == m_AlphaTextureID)
        return;
    m_AlphaTextureID = id;
    RaiseDirty(kMaterialBits);
}

void CanvasRenderer::EnableRectClipping(float x, float y, float width, float height)
{
    const Vector4f rect(x, y, width, height);
    // The rectangle is compared only while clipping is on. DisableRectClipping leaves m_ClipRect
    // in place, so enabling the same rectangle again must still raise the bits.
    if (m_RectClipping && m_ClipRect == rect)
        return;
    m_RectClipping = 1;
    m_ClipRect = rect;
    RaiseDirty(kRendererDirtyGeometry | kRendererDirtyClip);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_RectClipping)
        return;
    m_RectClipping = 0;
    RaiseDirty(kRendererDirtyGeometry | kRendererDirtyClip);
}

void CanvasRenderer::SetCull(bool cull)
{
    if (uint8_t(cull) == m_Cull)
        return;
    m_Cull = cull ? 1 : 0;
    // The cull bit does more than copy the flag: it makes the next sync recount vertices, and a
    // culled renderer counts as zero.
    RaiseDirty(kRendererDirtyGeometry | kRendererDirtyCull);
}

void CanvasRenderer::SetHasPopInstruction(bool value)
{
    if (uint8_t(value) == m_HasPopInstruction)
        return;
    m_HasPopInstruction = value ? 1 : 0;
    // Whether a pop instruction exists is a matter of the canvas's list, not of the data in an
    // instruction, so the list is re-sorted and no renderer bits are raised.
    if (m_Canvas != nullptr)
        m_Canvas->SetDirty(kCanvasResortDirty);
}

// Resets the mesh, colour, main materials and textures. Cull, clipping and the canvas stay as they
// are, and the renderer ends up in the manager's dirty set, which matters to CleanupBeforeDestroy.
void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    if (!(m_Color == ColorRGBAf(1, 1, 1, 1)))
        m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Materials.clear();
    m_TextureID = 0;
    m_AlphaOnly = 0;
    m_TexelSize = Vector4f(0, 0, 0, 0);
    m_AlphaTextureID = 0;
    RaiseDirty(0xC6D);
}

bool CanvasRenderer::HasMoved()
{
    // Changes still waiting in the dispatch are turned into bits first, or a move made just before
    // this call would be missed. The bits last until a sync, so the answer covers the time since
    // the last sync, not since the last call.
    ProcessCanvasRendererTransformChanges();
    return (m_DirtyBits & (kRendererDirtyCanvasBounds | kRendererDirtyMatrix | kRendererDirtyLocalBounds |
                           kRendererDirtyEvenInactive)) != 0;
}

// Canvas membership ----------------------------------------------------------------

void CanvasRenderer::SetCanvas(Canvas* canvas)
{
    if (canvas == m_Canvas)
        return;
    if (m_Canvas != nullptr)
    {
        // The manager keys its sets by canvas, so the renderer must leave the old canvas's set
        // while m_Canvas still names it. The dirty bits themselves are kept.
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveDirtyRenderer(m_Canvas, *this);
    }
    m_Canvas = canvas;
    // The totals belonged to the old canvas's list; starting from zero makes the next recount
    // report the full amount to the new one.
    m_VertexContribution = 0;
    m_IndexContribution = 0;
}

void CanvasRenderer::DetachFromCanvas()
{
    SetCanvas(nullptr);
}

void CanvasRenderer::UpdateCanvas()
{
    Canvas* canvas = FindCanvasInParents(GetTransformPtr());
    SetCanvas(canvas);
    if (canvas != nullptr)
    {
        canvas->SetDirty(kCanvasResortDirty);
        // The instruction may still sit in another canvas's list after a move. Both lists need a
        // re-sort: the old one because the renderer left, the new one because it arrived.
        if (m_MainSlot.list != nullptr && m_MainSlot.list != &canvas->GetInstructionList())
            m_MainSlot.list->SetFlags(kCanvasResortDirty);
        MarkResortUpwards(canvas);
    }
    else if (m_MainSlot.list != nullptr)
        m_MainSlot.list->SetFlags(kCanvasResortDirty);
}

void CanvasRenderer::OnParentChanged()
{
    Canvas* before = m_Canvas;
    UpdateCanvas();
    // With no canvas before or after and no list, UpdateCanvas had nothing to flag, so the move is
    // recorded in the renderer's own bits.
    if (m_Canvas == nullptr && before == nullptr && m_MainSlot.list == nullptr)
        RaiseDirty(kMovedBits);
}

void CanvasRenderer::OnTransformChanged()
{
    // On a pixel perfect canvas outside world space, a plain move also sends the dimensions
    // message, although the rectangle's size may be the same.
    if (m_Canvas != nullptr && m_Canvas->GetRenderMode() != kRenderModeWorldSpace && m_Canvas->GetPixelPerfect())
    {
        if (GameObject* gameObject = GetGameObjectPtr())
            gameObject->SendEngineMessage(kRectTransformDimensionsChangeMessage);
    }
    RaiseDirty(kMovedBits);
}

void CanvasRenderer::AttachInstruction(Canvas& canvas, CanvasInstructionList& list, bool pop)
{
    SetCanvas(&canvas);
    list.AddInstruction(pop ? m_PopSlot : m_MainSlot);
    // SetCanvas returns early when the canvas is unchanged, so a renderer attached again to the
    // same canvas needs its totals zeroed here. The bits raised next make the following sync fill
    // in the new instruction.
    m_VertexContribution = 0;
    m_IndexContribution = 0;
    RaiseDirty(kRendererDirtyAllButInactive);
}

// Sync -----------------------------------------------------------------------------

void CanvasRenderer::UpdateVertexContribution()
{
    // Counts what the renderer adds to its list and hands over the old and new totals together.
    // One submesh of 4 vertices and 6 indices gives 4 and 6, or 8 and 12 with a pop instruction,
    // which draws the mesh a second time. Culled or without a mesh, both are 0.
    int32_t vertices = 0, indices = 0;
    if (!m_Cull && m_Mesh != nullptr)
    {
        const int count = std::min(int(m_Mesh->subMeshes.size()), kMaxCanvasSubMeshes);
        for (int s = 0; s < count; ++s)
        {
            vertices += int32_t(m_Mesh->subMeshes[s].vertexCount);
            indices += int32_t(m_Mesh->subMeshes[s].indexCount);
        }
        if (m_HasPopInstruction)
        {
            vertices *= 2;
            indices *= 2;
        }
    }
    if (m_MainSlot.list != nullptr)
        m_MainSlot.list->ChangeContribution(m_VertexContribution, vertices, m_IndexContribution, indices);
    m_VertexContribution = vertices;
    m_IndexContribution = indices;
}

void CanvasRenderer::SyncInstruction(UIInstruction& instruction, bool pop, uint16_t bits)
{
    const dynamic_array<int32_t>& materials = pop ? m_PopMaterials : m_Materials;
    const int subMeshCount = m_Mesh != nullptr ? int(m_Mesh->subMeshes.size()) : 0;
    // A draw needs both a submesh and a material slot: 3 submeshes with 2 materials give 2 draws.
    // Either number can change alone, so the mesh and the material branches both store the count.
    const int drawCount = std::min({subMeshCount, int(materials.size()), kMaxCanvasSubMeshes});
    if (bits & kRendererDirtyMatrix)
    {
        Transform* transform = GetTransformPtr();
        // Object space goes to world space and then to the root space of the list. The main slot's
        // list is used for the pop instruction too, so the main slot must be attached.
        instruction.matrix = m_MainSlot.list->GetRootSpaceMatrix() *
                             (transform != nullptr ? transform->GetObjectToWorldMatrix() : Matrix4x4f::identity);
    }
    if (bits & kRendererDirtyCull)
        instruction.cull = m_Cull;
    if (bits & kRendererDirtyMesh)
    {
        // The old mesh is released before the pointer is overwritten, and the instruction takes a
        // reference of its own. It can then outlive a SetMesh on the renderer until the next sync.
        instruction.ReleaseMesh();
        instruction.mesh = m_Mesh;
        if (m_Mesh != nullptr)
            m_Mesh->AddRef();
        for (int s = 0; s < std::min(subMeshCount, kMaxCanvasSubMeshes); ++s)
            instruction.subMeshes[s] = m_Mesh->subMeshes[s];
        instruction.drawCount = drawCount;
    }
    if (bits & kRendererDirtyLocalBounds)
        instruction.localBounds = m_LocalBounds;
    // Comes after the matrix and the local bounds because the call takes no arguments and can work
    // only from what the instruction already holds.
    if (bits & kRendererDirtyCanvasBounds)
        instruction.UpdateCanvasBounds();
    if (bits & kRendererDirtyClip)
    {
        instruction.clipEnabled = m_RectClipping;
        instruction.clipRect = m_ClipRect;
    }
    if (bits & kRendererDirtyColor)
        instruction.color = Vector4f(m_Color.r, m_Color.g, m_Color.b, m_Color.a);
    if (bits & kRendererDirtyInheritedAlpha)
    {
        GameObject* canvasObject = m_Canvas != nullptr ? m_Canvas->GetGameObjectPtr() : nullptr;
        // The walk over canvas groups starts at this renderer and is given the canvas's own
        // transform as its end point, or null when there is no canvas object.
        const Transform* stop =
            canvasObject != nullptr ? static_cast<Transform*>(canvasObject->QueryTransform()) : nullptr;
        instruction.inheritedAlpha = ComputeCanvasGroupAlpha(GetTransformPtr(), stop, 1.0f);
    }
    if (bits & kRendererDirtyMaterials)
    {
        // Every slot is written, with 0 past the end of the list, so that ids from a longer
        // earlier list do not linger.
        for (int m = 0; m < kMaxCanvasSubMeshes; ++m)
            instruction.materials[m] = m < int(materials.size()) ? materials[m] : 0;
        instruction.drawCount = drawCount;
        instruction.textureID = m_TextureID;
        instruction.alphaTextureID = m_AlphaTextureID;
        instruction.texelSize = m_TexelSize;
        instruction.alphaOnly = m_AlphaOnly;
    }
}

void CanvasRenderer::SyncToInstructions()
{
    if (!m_MainSlot.IsAttached() || m_DirtyBits == 0)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    // An inactive renderer keeps its bits and is synced after it becomes active, unless the
    // even-inactive bit is set, which lets all pending bits through.
    if ((gameObject == nullptr || !gameObject->IsActiveInHierarchy()) && !(m_DirtyBits & kRendererDirtyEvenInactive))
        return;
    const uint16_t bits = m_DirtyBits;
    // Only cull and mesh changes can alter the totals, so a colour or matrix change skips the
    // recount.
    if (bits & (kRendererDirtyCull | kRendererDirtyMesh))
        UpdateVertexContribution();
    CanvasInstructionList& list = *m_MainSlot.list;
    SyncInstruction(list.GetInstruction(m_MainSlot.instructionIndex), false, bits);
    if (m_PopSlot.IsAttached())
        SyncInstruction(m_PopSlot.list->GetInstruction(m_PopSlot.instructionIndex), true, bits);
    list.SetFlags(kCanvasGeometryDirty);
    m_DirtyBits = 0;
}

// Lifecycle ------------------------------------------------------------------------

void CanvasRenderer::RegisterTransformInterest(bool interested)
{
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    // The hierarchy must exist before the access is read, since interest is stored per hierarchy
    // and index. The parent system is not set here: InitializeClass registers it for the whole
    // class.
    transform->EnsureHierarchy();
    const TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy == nullptr)
        return;
    GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, s_TRSSystem, interested);
    GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, s_SiblingSystem, interested);
    m_TransformInterest = interested ? 1 : 0;
}

void CanvasRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Component::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    // The flag keeps a repeated awake from registering again. The matrix is raised along with it
    // because moves made without interest registered were not reported.
    if (!m_TransformInterest)
    {
        RegisterTransformInterest(true);
        RaiseDirty(kRendererDirtyEvenInactive | kRendererDirtyGeometry | kRendererDirtyMatrix);
    }
    if ((mode & 1) == 0 && !m_MainSlot.IsAttached())
        UpdateCanvas();
}

void CanvasRenderer::CheckConsistency()
{
    Component::CheckConsistency();
    if (m_MainSlot.list != nullptr)
        m_MainSlot.list->SetFlags(kCanvasResortDirty);
}

void CanvasRenderer::Deactivate(int mode)
{
    if (!m_TransformInterest)
        return;
    // Cleared here because RegisterTransformInterest returns early, leaving the flag alone, when
    // there is no transform.
    m_TransformInterest = 0;
    if (mode == 0)
    {
        if (Transform* transform = GetTransformPtr())
        {
            const TransformAccess access = transform->GetTransformAccess();
            if (access.hierarchy != nullptr)
            {
                const uint64_t pending = access.hierarchy->changedSystems[access.index];
                // One bit per system: with sibling system 3 and parent system 4 the mask is 8 | 16
                // = 24. Changes not yet dispatched are applied here, before interest ends below.
                const uint64_t treeMask = (s_SiblingSystem >= 0 ? uint64_t(1) << s_SiblingSystem : 0) |
                                          (s_ParentSystem >= 0 ? uint64_t(1) << s_ParentSystem : 0);
                // A sibling change takes the same path as a parent change, since OnParentChanged
                // looks up the canvas and flags the list for re-sort.
                if ((pending & treeMask) != 0)
                    OnParentChanged();
                if (s_TRSSystem >= 0 && (pending & (uint64_t(1) << s_TRSSystem)) != 0)
                    RaiseDirty(kMovedBits);
            }
        }
    }
    RegisterTransformInterest(false);
}

void CanvasRenderer::WillDestroyComponent()
{
    // Drops the renderer from the dirty set but leaves its slots attached; CleanupBeforeDestroy
    // removes the instructions.
    SetCanvas(nullptr);
}

void CanvasRenderer::CleanupBeforeDestroy()
{
    // The canvas's item jobs may still read the instructions this renderer removes.
    for (Canvas* canvas : {m_Canvas, FindCanvasInParents(GetTransformPtr())})
    {
        // m_Canvas may already be null, for instance after WillDestroyComponent, so the canvas
        // found through the parents is tried as well. With no main list there is no wait.
        if (canvas != nullptr && m_MainSlot.list != nullptr)
            WaitForJob(canvas->GetBatches().batchJob);
    }
    for (UIInstructionSlot* slot : {&m_MainSlot, &m_PopSlot})
    {
        if (slot->list != nullptr)
        {
            CanvasInstructionList* list = slot->list;
            list->RemoveInstruction(*slot);
        }
    }
    Canvas* canvas = m_Canvas;
    Clear();
    // Must follow Clear, which raises bits and so puts the renderer back in the set. In the other
    // order the manager would keep a pointer to a destroyed renderer.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(canvas, *this);
    m_Canvas = nullptr;
    Component::CleanupBeforeDestroy();
}

// The renderer transfers no fields of its own, so mesh, materials and colour have to be set again
// by code after a load.
template<typename TransferFunction>
void CanvasRenderer::TransferFields(TransferFunction&)
{
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(CanvasRenderer, Component)

void CanvasRenderer::InitializeClass()
{
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.SetMessageHandler(s_ClassTypeRecord, kCanvasGroupChangedMessage, &OnCanvasGroupChanged, nullptr);
    messages.SetMessageHandler(s_ClassTypeRecord, kCanvasHierarchyChangedMessage, &OnHierarchyChangedMessage,
                               nullptr);
    // Has to run before a renderer awakes, because RegisterTransformInterest passes these numbers
    // on unchecked.
    s_TRSSystem = GetTransformChangeDispatch().RegisterSystem("gCanvasRendererTransformGlobalTRSChangeSystem",
                                                              kTransformInterestPositionRotationScale);
    s_SiblingSystem = GetTransformChangeDispatch().RegisterSystem("gCanvasRendererSiblingHierarchyChangeSystem",
                                                                  kTransformInterestSiblingOrder);
    s_ParentSystem = GetTransformChangeDispatch().RegisterSystemForClass(
        "gCanvasRendererParentHierarchyChangeSystem", s_ClassTypeRecord, kTransformInterestParent);
}

void CanvasRenderer::CleanupClass()
{
    GetTransformChangeDispatch().UnregisterSystem(s_TRSSystem);
    GetTransformChangeDispatch().UnregisterSystem(s_SiblingSystem);
    GetTransformChangeDispatch().UnregisterSystem(s_ParentSystem);
}
}

void RegisterClass_CanvasRenderer(ClassTypeRegistry& registry)
{
    registry.RegisterClass({.record = &UI::CanvasRenderer::s_ClassTypeRecord,
                            .initialize = &UI::CanvasRenderer::InitializeClass,
                            .cleanup = &UI::CanvasRenderer::CleanupClass});
}
