/*
 * Places canvases for screen-space rendering and keeps each one filed in the list that draws it. A
 * canvas that is a root or overrides sorting belongs to the CanvasManager list, and another one
 * belongs to its parent's nested list, so a change of parent or of the override flag has to move
 * it. Canvases are told of such changes by a message sent down the transform hierarchy or by a
 * parent-change callback, and they then look up their parent again and mark themselves dirty.
 * Render mode, camera, scale factor and overlay projection are taken from the root, found by
 * following the parent links. Batch data is shared with jobs, so code that drops instructions or
 * batches first waits for the batch job. InitializeClass has to run before canvases are added,
 * because it creates the manager and the change-system handles.
 */
#include "Runtime/UI/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/UI/CanvasBatchRenderer.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"

namespace UI
{
// Constant-initialized, so the address of this record and its link to the base record are valid
// before any dynamic initialization runs, whatever the order of translation units.
constinit ClassTypeRecord Canvas::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                    .factory = &ObjectFactory<Canvas>,
                                                    .className = "Canvas",
                                                    .classNamespace = "UI",
                                                    .module = "UI",
                                                    .persistentTypeID = 223,
                                                    .size = sizeof(Canvas),
                                                    .flagA = true};

// Sent down from a canvas when it is added, removed, about to be destroyed or changes its sorting
// override. Canvases that receive it run OnCanvasHierarchyChanged, through the handler set in
// InitializeClass.
RegisteredEngineMessage kCanvasHierarchyChangedMessage("OnCanvasHierarchyChanged", kMessageOptionNone, nullptr);

namespace
{
constexpr int16_t kCanvasVersion = 3;
// Second texture-coordinate set, normal and tangent: what canvases stored before version 3 got.
constexpr int32_t kLegacyShaderChannels = kCanvasChannelTexCoord1 | kCanvasChannelNormal | kCanvasChannelTangent;
// Hide and don't save, not editable: the default materials are the engine's own.
constexpr uint32_t kDefaultMaterialHideFlags = 61;
// Lower limit in the setters. It keeps the scale factor above zero, which matters because
// UpdateCanvasRectTransform divides by it.
constexpr float kMinimumSetScale = 0.0001f;
// CheckConsistency uses this limit, which is ten times the setters' limit. A scale of 0.0005 set
// through SetScaleFactor is kept at first but is raised to 0.001 at the next consistency check.
constexpr float kMinimumLoadedScale = 0.001f;
// This platform has the main display only.
constexpr int kDisplayCount = 1;

// The three handles are -1 until InitializeClass registers the systems, and SetTransformInterest
// passes them on as they are.
int s_TRSChangeSystem = -1;
int s_SiblingChangeSystem = -1;
int s_ParentChangeSystem = -1;
// The default materials are remembered by instance ID rather than by pointer, so a material that
// has been destroyed fails to resolve and is created again instead of leaving a dangling pointer.
int32_t s_DefaultMaterialID = 0;
int32_t s_ETC1MaterialID = 0;

// A null transform is accepted and nothing is sent, so callers can pass the result of
// GetTransformPtr unchecked.
void SendDown(Transform* transform, const EngineMessage& message)
{
    if (transform == nullptr)
        return;
    MessageData data;
    transform->SendEngineMessageToHierarchy(message, data);
}

void OnCanvasHierarchyChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Canvas*>(receiver)->OnCanvasHierarchyChanged();
}

// Callback of the parent-change system. It finds the game object behind each access and has the
// canvases on it look up their parent again. Entries without a transform or game object are
// skipped, and a canvas whose parent turns out the same returns early from UpdateParentCanvas.
void OnParentsChanged(const TransformAccess* accesses, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        Transform* transform = accesses[i].hierarchy->transforms[accesses[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        for (size_t c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Component* component = gameObject->GetComponentAtIndex(c);
            if (component != nullptr && component->IsDerivedFrom(Canvas::s_ClassTypeRecord))
                static_cast<Canvas*>(component)->UpdateParentCanvas();
        }
    }
}

// GetCanvasBounds merges the bounds of nested canvases into a cached value, so a change in one
// canvas makes the cache of each ancestor stale too. Marking just the canvas itself would leave
// the root returning old bounds.
void SetBoundsDirtyChain(Canvas* canvas)
{
    for (; canvas != nullptr; canvas = canvas->GetParentCanvas())
        canvas->SetBoundsDirty();
}

// Creates the material on first use and again if the cached one no longer resolves. If the named
// shader or the mapper is not there, the material gets the error shader, and that material is
// cached like a normal one. When creation fails the ID stays as it was, so the next call tries
// again.
Material* GetOrCreateDefaultMaterial(int32_t& cachedID, const char* shaderName, const char* materialName)
{
    if (Object* cached = ResolvePPtr(cachedID))
        return static_cast<Material*>(cached);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(core::string(shaderName)) : nullptr;
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    Material* material = Material::CreateMaterial(shader, kDefaultMaterialHideFlags);
    if (material == nullptr)
        return nullptr;
    material->SetName(materialName);
    cachedID = material->GetInstanceID();
    return material;
}
}

Transform* TransformOfComponent(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

// The search starts at the given transform itself, so a caller looking for a parent passes
// GetParent(). It returns the nearest canvas even if that one is disabled; UpdateParentCanvas does
// its own filtering.
Canvas* FindCanvasInParents(const Transform* transform)
{
    for (; transform != nullptr; transform = transform->GetParent())
    {
        GameObject* gameObject = transform->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        if (Component* canvas = gameObject->QueryComponentByType(Canvas::s_ClassTypeRecord))
            return static_cast<Canvas*>(canvas);
    }
    return nullptr;
}

// Without a screen manager both sizes are 0, and an overlay canvas is then given a zero size.
void GetCanvasDisplaySize(int displayIndex, int& width, int& height)
{
    // Displays 1 and up are only reached where they exist; this platform has none.
    (void)displayIndex;
    ScreenManager* screen = GetScreenManager();
    width = screen != nullptr ? screen->GetWidth() : 0;
    height = screen != nullptr ? screen->GetHeight() : 0;
}

Canvas::Canvas(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_NestedCanvases(kMemDefault) {}

Canvas::~Canvas()
{
    m_NestedCanvases.clear_dealloc();
}

// Queries --------------------------------------------------------------------------

Canvas* Canvas::GetRootCanvas()
{
    // Relies on the parent links having no cycle. UpdateParentCanvas keeps that true by picking
    // parents from transforms above the canvas.
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

const Canvas* Canvas::GetRootCanvas() const
{
    return const_cast<Canvas*>(this)->GetRootCanvas();
}

// The root's mode counts for all canvases below it. Camera mode without a camera that resolves is
// reported as overlay, so code that sees kRenderModeScreenSpaceCamera here can count on the root
// having a camera. UpdateCanvasRectTransform depends on this when it dereferences the camera.
RenderMode Canvas::GetRenderMode() const
{
    const Canvas* root = GetRootCanvas();
    if (root->m_RenderMode == kRenderModeScreenSpaceCamera && root->m_Camera.Resolve() == nullptr)
        return kRenderModeScreenSpaceOverlay;
    return RenderMode(root->m_RenderMode);
}

// Walks up to the first canvas that overrides sorting, or to the root. With root A, child B that
// overrides and grandchild C that does not, C and B both give B. The override flag of a root makes
// no difference.
Canvas* Canvas::GetSortingCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverrideSorting)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

const Canvas* Canvas::GetSortingCanvas() const
{
    return const_cast<Canvas*>(this)->GetSortingCanvas();
}

// The nearest canvas that overrides the setting decides, starting with this one. If none below the
// root does, the root's value is used, whatever its own override flag says.
bool Canvas::GetPixelPerfect() const
{
    const Canvas* canvas = this;
    for (; canvas->m_ParentCanvas != nullptr; canvas = canvas->m_ParentCanvas)
    {
        if (canvas->m_OverridePixelPerfect)
            return canvas->m_PixelPerfect;
    }
    return canvas->m_PixelPerfect;
}

Camera* Canvas::GetCamera() const
{
    return GetRootCanvas()->m_Camera.Resolve();
}

void Canvas::SetCamera(Camera* camera)
{
    m_Camera = PPtr<Camera>(camera);
}

// Alpha is built up one canvas at a time. The parent's result is the starting value, and the walk
// over canvas groups is given the parent's transform as its stop, so groups higher up enter
// through the inherited value and are not multiplied in twice. A root starts at 1.
float Canvas::GetGroupAlpha() const
{
    const float inherited = m_ParentCanvas != nullptr ? m_ParentCanvas->GetGroupAlpha() : 1.0f;
    const Transform* stop = m_ParentCanvas != nullptr ? m_ParentCanvas->GetTransformPtr() : nullptr;
    return ComputeCanvasGroupAlpha(GetTransformPtr(), stop, inherited);
}

Transform* Canvas::GetTransformPtr() const
{
    return TransformOfComponent(*this);
}

// Returns null when the object has a plain Transform, so callers have to check the result.
// CheckConsistency adds a RectTransform in that case.
RectTransform* Canvas::GetRectTransform() const
{
    Transform* transform = GetTransformPtr();
    return transform != nullptr && transform->IsDerivedFrom(RectTransform::s_ClassTypeRecord)
               ? static_cast<RectTransform*>(transform)
               : nullptr;
}

// Setters --------------------------------------------------------------------------

void Canvas::SendDimensionsChange()
{
    SendDown(GetRootCanvas()->GetTransformPtr(), kRectTransformDimensionsChangeMessage);
}

// The value is stored on the root, even when this is called on a nested canvas. The rect is
// resized before the message goes out, so receivers see the new dimensions.
void Canvas::SetScaleFactor(float value)
{
    Canvas* root = GetRootCanvas();
    if (value < kMinimumSetScale)
        value = kMinimumSetScale;
    // A NaN fails the comparison with the minimum and so gets past the clamp, which is why it is
    // tested for here. Setting 0 stores 0.0001.
    if (std::isnan(value) || value == root->m_ScaleFactor)
        return;
    root->m_ScaleFactor = value;
    UpdateCanvasRectTransform(*root, true);
    root->SendDimensionsChange();
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas* root = GetRootCanvas();
    if (value < kMinimumSetScale)
        value = kMinimumSetScale;
    if (value == root->m_ReferencePixelsPerUnit)
        return;
    // The rect transform is not updated here because its size and scale do not depend on this
    // value. Only the message is needed.
    root->m_ReferencePixelsPerUnit = value;
    root->SendDimensionsChange();
}

// Does nothing on a root, which is in the manager's list whether or not the flag is set.
void Canvas::SetOverrideSorting(bool value)
{
    if (m_ParentCanvas == nullptr || value == m_OverrideSorting)
        return;
    m_OverrideSorting = value;
    OnOverrideSortingChanged();
}

void Canvas::SetSortingOrder(int value)
{
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    // The order is stored in 16 bits, so values outside -32768 to 32767 wrap: 40000 becomes
    // -25536.
    m_SortingOrder = int16_t(value);
    if (GetRenderMode() == kRenderModeScreenSpaceOverlay && GetCanvasManagerPtr() != nullptr)
        GetCanvasManager().SortCanvases();
}

// Ignored in overlay mode, and on nested canvases that take their sorting from a parent. An ID the
// tag manager does not know becomes 0, and so does any nonzero ID when there is no tag manager.
void Canvas::SetSortingLayerID(int id)
{
    if (GetRenderMode() == kRenderModeScreenSpaceOverlay || (m_ParentCanvas != nullptr && !m_OverrideSorting))
        return;
    TagManager* tags = GetTagManagerPtr();
    if (id != 0 && (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(uint32_t(id))))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    RefreshSortingLayerValue();
}

// The layer value is a cached copy of what the tag manager gives for the ID. It has to be fetched
// again after m_SortingLayerID changes, both in the setter and after loading.
void Canvas::RefreshSortingLayerValue()
{
    TagManager* tags = GetTagManagerPtr();
    m_SortingLayerValue =
        tags != nullptr ? int16_t(tags->GetSortingLayerValueFromUniqueID(uint32_t(m_SortingLayerID))) : int16_t(0);
}

// Hierarchy ------------------------------------------------------------------------

void Canvas::JoinList()
{
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        m_ParentCanvas->AddNestedCanvas(*this);
    else if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddCanvas(*this);
}

void Canvas::LeaveList()
{
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveCanvas(*this);
    }
    else
        m_ParentCanvas->RemoveNestedCanvas(*this);
}

// Finds the nearest usable canvas above this one and moves this canvas to the matching list. With
// A above B above this canvas and B disabled, B is passed over, the search goes on from B's
// transform, and A becomes the parent.
void Canvas::UpdateParentCanvas()
{
    Canvas* found = nullptr;
    const Transform* from = GetTransformPtr();
    while (from != nullptr)
    {
        Canvas* candidate = FindCanvasInParents(from->GetParent());
        if (candidate == nullptr)
            break;
        GameObject* gameObject = candidate->GetGameObjectPtr();
        // A disabled canvas on an active object does not qualify: its nested
        // canvases would stay in a list that nothing draws.
        const bool live = candidate->IsAddedToManager() ||
                          (gameObject != nullptr && gameObject->IsActiveInHierarchy() && candidate->GetEnabled());
        if (live && !candidate->m_BeingDestroyed)
        {
            found = candidate;
            break;
        }
        from = candidate->GetTransformPtr();
    }
    if (found == m_ParentCanvas)
        return;
    // The new chain, this canvas and the old chain are all marked while the old link is still in
    // place. Once m_ParentCanvas is overwritten, the old ancestors can no longer be reached from
    // here.
    SetBoundsDirtyChain(found);
    if (m_ParentCanvas != nullptr)
    {
        SetBoundsDirty();
        SetBoundsDirtyChain(m_ParentCanvas);
    }
    // LeaveList needs the old parent and JoinList the new one, so the assignment has to stay
    // between them.
    LeaveList();
    m_ParentCanvas = found;
    JoinList();
}

// The same child may be added more than once, for example when both CheckConsistency and
// OnOverrideSortingChanged react to one change. The search keeps it from being listed twice.
void Canvas::AddNestedCanvas(Canvas& child)
{
    if (std::find(m_NestedCanvases.begin(), m_NestedCanvases.end(), &child) == m_NestedCanvases.end())
        m_NestedCanvases.push_back(&child);
    SetDirty(kCanvasResortDirty);
}

void Canvas::RemoveNestedCanvas(Canvas& child)
{
    auto found = std::find(m_NestedCanvases.begin(), m_NestedCanvases.end(), &child);
    if (found != m_NestedCanvases.end())
        m_NestedCanvases.erase(found);
    SetDirty(kCanvasResortDirty);
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderers(child);
}

// Stores the root's world-to-local matrix, because the instructions work in the root's space and
// not in that of this canvas. It has to be refreshed when the root changes.
void Canvas::UpdateCanvasSpaceMatrix()
{
    Transform* root = GetRootCanvas()->GetTransformPtr();
    if (root != nullptr)
        m_Instructions.SetRootSpaceMatrix(root->GetWorldToLocalMatrix());
}

// All canvases are marked dirty even if this one is not in the manager. The rest is for added
// canvases, and the parent is settled first because UpdateCanvasSpaceMatrix follows the parent
// links to the root.
void Canvas::OnCanvasHierarchyChanged()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->DirtyAllCanvases();
    if (!IsAddedToManager())
        return;
    UpdateParentCanvas();
    UpdateCanvasSpaceMatrix();
    SetDirty(kCanvasAllDirty);
}

// The flag has already changed when this runs, so LeaveList would pick the wrong list. The moves
// are therefore written out: an overriding canvas goes from the parent to the manager, and one
// that stopped overriding goes back.
void Canvas::OnOverrideSortingChanged()
{
    m_CachedOverrideSorting = m_OverrideSorting;
    CanvasManager* manager = GetCanvasManagerPtr();
    if (m_ParentCanvas != nullptr && IsAddedToManager() && manager != nullptr)
    {
        if (m_OverrideSorting)
        {
            m_ParentCanvas->RemoveNestedCanvas(*this);
            manager->AddCanvas(*this);
        }
        else
        {
            m_ParentCanvas->AddNestedCanvas(*this);
            manager->RemoveCanvas(*this);
        }
    }
    SendDown(GetTransformPtr(), kCanvasHierarchyChangedMessage);
    UpdateCanvasSpaceMatrix();
    SetDirty(kCanvasAllDirty);
}

void Canvas::OnPlaneDistanceChanged()
{
    // Updated before the early return, so that a nested canvas does not look changed again in
    // AwakeAfterLoad. Nested canvases stop there because the plane distance places and sizes the
    // root alone.
    m_CachedPlaneDistance = m_PlaneDistance;
    if (m_ParentCanvas != nullptr)
        return;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->SortCanvases();
    SetDirty(kCanvasAllDirty);
}

// Renderer registry ----------------------------------------------------------------

void Canvas::AddCanvasRenderer(UIInstructionSlot& slot)
{
    m_Instructions.AddInstruction(slot);
}

void Canvas::RemoveCanvasRenderer(UIInstructionSlot& slot)
{
    // The item jobs read the instructions until the batch job is done.
    WaitForJob(m_Batches.batchJob);
    // A slot that belongs to another canvas's list, or to none, is left alone, but this canvas is
    // still marked dirty.
    if (slot.list == &m_Instructions)
        m_Instructions.RemoveInstruction(slot);
    SetDirty(kCanvasAllDirty);
}

void Canvas::ResetInstructions()
{
    WaitForJob(m_Batches.batchJob);
    m_Instructions.Reset(false);
}

void Canvas::ReleaseInstructions()
{
    WaitForJob(m_Batches.batchJob);
    m_Instructions.Reset(true);
}

// Drops all batch data. The batch job is waited for first, and the geometry fence is ended before
// the geometry it covers is released. Released pointers are set to null and the fence to 0, so a
// second call finds nothing to release.
void Canvas::ClearBatches()
{
    WaitForJob(m_Batches.batchJob);
    for (UIDraw& draw : m_Batches.draws)
    {
        if (draw.properties != nullptr)
            draw.properties->Release();
        draw.properties = nullptr;
    }
    // Without a graphics device there is no geometry job to end, and the fence is just forgotten.
    if (m_Batches.geometryFence != 0 && IsGfxDeviceCreated())
        GetGfxDevice().EndGeometryJob(m_Batches.geometryFence);
    m_Batches.geometryFence = 0;
    if (m_Batches.geometry != nullptr)
        m_Batches.geometry->Release();
    m_Batches.geometry = nullptr;
    m_Batches.batches.clear_dealloc();
    m_Batches.draws.clear_dealloc();
    m_Batches.usedDrawCount = 0;
}

void Canvas::ResetBatches()
{
    ClearBatches();
    SetDirty(kCanvasAllDirty);
}

void Canvas::WaitForBatches()
{
    WaitForJob(m_Batches.batchJob);
    if (m_Batches.geometryFence != 0 && IsGfxDeviceCreated())
        GetGfxDevice().EndGeometryJob(m_Batches.geometryFence);
    m_Batches.geometryFence = 0;
}

// The result is cached until the dirty flag is set. When stale, it merges this canvas's batch
// bounds with those of the nested list, recursively. Canvases that override sorting are not in
// that list and so do not count.
MinMaxAABB Canvas::GetCanvasBounds()
{
    if (m_BoundsDirty)
    {
        // The bounds may not be read while the batch job is still running.
        WaitForJob(m_Batches.batchJob);
        MinMaxAABB bounds = m_Batches.bounds;
        for (Canvas* nested : m_NestedCanvases)
        {
            const MinMaxAABB inner = nested->GetCanvasBounds();
            bounds.m_Min = Min(bounds.m_Min, inner.m_Min);
            bounds.m_Max = Max(bounds.m_Max, inner.m_Max);
        }
        m_Bounds = bounds;
        m_BoundsDirty = false;
    }
    return m_Bounds;
}

void Canvas::SetBoundsDirtyUpwards()
{
    SetBoundsDirtyChain(this);
}

// Puts the renderer at the front of a doubly linked list that runs through the renderers
// themselves. The renderer must not be in a list already, since its old links are overwritten.
void Canvas::LinkBatchRenderer(CanvasBatchRenderer& renderer)
{
    renderer.m_NextUser = m_FirstBatchRenderer;
    renderer.m_PreviousUser = nullptr;
    if (m_FirstBatchRenderer != nullptr)
        m_FirstBatchRenderer->m_PreviousUser = &renderer;
    m_FirstBatchRenderer = &renderer;
}

// Works for a renderer at the head, in the middle or at the end. Its links and canvas pointer are
// cleared, so it no longer refers to this canvas once the canvas is gone.
void Canvas::UnlinkBatchRenderer(CanvasBatchRenderer& renderer)
{
    if (renderer.m_PreviousUser != nullptr)
        renderer.m_PreviousUser->m_NextUser = renderer.m_NextUser;
    else if (m_FirstBatchRenderer == &renderer)
        m_FirstBatchRenderer = renderer.m_NextUser;
    if (renderer.m_NextUser != nullptr)
        renderer.m_NextUser->m_PreviousUser = renderer.m_PreviousUser;
    renderer.m_NextUser = renderer.m_PreviousUser = nullptr;
    renderer.m_Canvas = nullptr;
}

// Default materials ----------------------------------------------------------------

Material* Canvas::GetDefaultCanvasMaterial()
{
    return GetOrCreateDefaultMaterial(s_DefaultMaterialID, "UI/Default", "Default UI Material");
}

Material* Canvas::GetETC1SupportedCanvasMaterial()
{
    return GetOrCreateDefaultMaterial(s_ETC1MaterialID, "UI/DefaultETC1", "ETC1 Supported UI Material");
}

// Forgets the IDs but does not destroy the materials. The next request creates new ones.
void Canvas::ReleaseDefaultMaterials()
{
    s_DefaultMaterialID = 0;
    s_ETC1MaterialID = 0;
}

// Placement ------------------------------------------------------------------------

void Canvas::UpdateCanvasRectTransform(Canvas& canvas, bool alignWithCamera)
{
    RectTransform* rect = canvas.GetRectTransform();
    const RenderMode mode = canvas.GetRenderMode();
    if (canvas.m_ParentCanvas == nullptr && canvas.m_RenderMode != kRenderModeWorldSpace && rect != nullptr)
    {
        // With both anchors at the same point the size delta is the full size of the rect, so the
        // parent's size plays no part.
        rect->SetAnchorMin(Vector2f(0, 0));
        rect->SetAnchorMax(Vector2f(0, 0));
        rect->SetPivot(Vector2f(0.5f, 0.5f));
        float width = 0, height = 0, unitScale = canvas.m_ScaleFactor;
        if (mode == kRenderModeScreenSpaceOverlay)
        {
            int w = 0, h = 0;
            GetCanvasDisplaySize(canvas.m_TargetDisplay, w, h);
            width = float(w);
            height = float(h);
        }
        else
        {
            // The camera resolves here: the stored mode is not world space, and GetRenderMode
            // would have reported overlay if there were no camera.
            Camera& camera = *canvas.m_Camera.Resolve();
            const Rectf pixels = camera.GetCameraRect(false);
            width = pixels.width;
            height = pixels.height;
            // The world size of one pixel at the canvas plane, which is the visible height divided
            // by the pixel height. An orthographic size of 5 over 1000 pixels gives 0.01. A 90
            // degree field of view at distance 100 shows 200 units, so 1000 pixels give 0.2. With
            // a height of zero or NaN it stays 1, which avoids a division by zero.
            float unit = 1.0f;
            if (height != 0.0f && !std::isnan(height))
            {
                if (camera.GetOrthographic())
                    unit = 2.0f * camera.GetOrthographicSize() / height;
                else
                    unit = float(2.0 * double(canvas.m_PlaneDistance) *
                                 std::tan(double(camera.GetFieldOfView()) * 0.5 * 3.14159265358979323846 / 180.0)) /
                           height;
            }
            unitScale = unit * canvas.m_ScaleFactor;
        }
        const Vector2f size(width / canvas.m_ScaleFactor, height / canvas.m_ScaleFactor);
        if (size.x != rect->GetSizeDelta().x || size.y != rect->GetSizeDelta().y)
            rect->SetSizeDelta(size);
        if (mode == kRenderModeScreenSpaceCamera)
        {
            const Vector3f scale(unitScale, unitScale, unitScale);
            if (rect->GetLocalScale() != scale)
                rect->SetLocalScale(scale);
            if (alignWithCamera)
                canvas.AlignWithCamera();
        }
        else
        {
            const Vector3f position(width * 0.5f, height * 0.5f, 0.0f);
            const Vector3f scale(unitScale, unitScale, unitScale);
            // Without a parent, local and world values are the same. Below a parent, position and
            // rotation are set in world space and the scale is divided by the parent's world
            // scale: a wanted scale of 2 under a parent scaled by 4 becomes 0.5. An axis where the
            // parent's scale is 0 takes the wanted scale undivided.
            if (rect->GetParent() == nullptr)
                rect->SetLocalTRS(position, Quaternionf::identity, scale);
            else
            {
                rect->SetPositionAndRotation(position, Quaternionf::identity);
                const Vector3f parentScale = rect->GetParent()->GetWorldScaleLossy();
                rect->SetLocalScale(Vector3f(parentScale.x != 0 ? unitScale / parentScale.x : unitScale,
                                             parentScale.y != 0 ? unitScale / parentScale.y : unitScale,
                                             parentScale.z != 0 ? unitScale / parentScale.z : unitScale));
            }
        }
    }
    for (Canvas* nested : canvas.m_NestedCanvases)
        UpdateCanvasRectTransform(*nested, true);
}

// Puts a root canvas in camera mode straight in front of its camera, at the plane distance, and
// turns it the same way. A camera at (0, 0, -10) with no rotation and a distance of 100 puts the
// canvas at (0, 0, 90).
void Canvas::AlignWithCamera()
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kRenderModeScreenSpaceCamera)
        return;
    Camera* camera = m_Camera.Resolve();
    Transform* transform = GetTransformPtr();
    Transform* cameraTransform = camera != nullptr ? TransformOfComponent(*camera) : nullptr;
    // If the camera sits below the canvas, moving the canvas would move the camera too, and each
    // alignment would push both further away.
    if (transform == nullptr || cameraTransform == nullptr || cameraTransform->IsChildOf(*transform))
        return;
    Vector3f cameraPosition;
    Quaternionf cameraRotation;
    cameraTransform->GetPositionAndRotation(cameraPosition, cameraRotation);
    const Vector3f target = cameraPosition + RotateVectorByQuat(cameraRotation, Vector3f(0, 0, m_PlaneDistance));
    bool moved = false;
    // The squared limit of 1e-10 means moves of up to 0.00001 units are ignored, so rounding noise
    // does not count as movement.
    if (SqrMagnitude(target - transform->GetPosition()) > 1e-10f)
    {
        transform->SetPosition(target);
        moved = true;
    }
    const Quaternionf rotation = transform->GetRotation();
    if (rotation.x != cameraRotation.x || rotation.y != cameraRotation.y || rotation.z != cameraRotation.z ||
        rotation.w != cameraRotation.w)
    {
        transform->SetRotation(cameraRotation);
        moved = true;
    }
    if (moved)
    {
        if (RectTransform* rect = GetRectTransform())
            RectTransform::SyncWithTransformChanges(*rect, true);
    }
}

// Maps the root's local space to clip space: first the root's world matrix into pixels, then an
// orthographic projection with (0, 0) at one corner and the display size at the other. The result
// is kept in a member and returned by reference, so the next call on the same canvas overwrites
// it.
const Matrix4x4f& Canvas::ComputeOverlayProjection()
{
    const Canvas* root = GetRootCanvas();
    int width = 0, height = 0;
    GetCanvasDisplaySize(root->m_TargetDisplay, width, height);
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, float(width), 0.0f, float(height), -1000.0f, 1000.0f);
    const Transform* rootTransform = root->GetTransformPtr();
    m_OverlayProjection =
        rootTransform != nullptr ? projection * rootTransform->GetObjectToWorldMatrix() : projection;
    return m_OverlayProjection;
}

// Lifecycle ------------------------------------------------------------------------

void Canvas::SetTransformInterest(bool interested)
{
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    // The interest is recorded per hierarchy and index, so the hierarchy has to exist before the
    // access is fetched.
    transform->EnsureHierarchy();
    const TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy == nullptr)
        return;
    GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, s_TRSChangeSystem, interested);
    GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, s_SiblingChangeSystem,
                                                     interested);
    TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index, s_ParentChangeSystem,
                                                          interested);
}

// The bits of mode choose the steps. Fields written by serialization bypass the setters, so the
// block for bit 16 compares them with cached copies and runs the same follow-up work as the
// setters would.
void Canvas::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    SetDirty(kCanvasAllDirty);
    if ((mode & (1 | 4)) != 0 && IsAddedToManager())
    {
        UpdateCanvasRectTransform(*this, true);
        SendDimensionsChange();
    }
    if ((mode & (1 | 4 | 8)) != 0)
        RefreshSortingLayerValue();
    // Takes the loaded values as the starting point for later comparisons. If one of these bits
    // comes together with 16, the comparisons below find the plane distance, pixel-perfect and
    // sorting flags unchanged.
    if ((mode & (1 | 2)) != 0)
    {
        m_CachedPlaneDistance = m_PlaneDistance;
        m_CachedPixelPerfect = m_PixelPerfect;
        m_CachedOverrideSorting = m_OverrideSorting;
        m_CachedSortingBucketSize = m_SortingBucketNormalizedSize;
    }
    if ((mode & 16) != 0)
    {
        if (m_PlaneDistance != m_CachedPlaneDistance)
            OnPlaneDistanceChanged();
        if (m_PixelPerfect != m_CachedPixelPerfect)
        {
            m_CachedPixelPerfect = m_PixelPerfect;
            SendDimensionsChange();
        }
        if (m_OverrideSorting != m_CachedOverrideSorting)
            OnOverrideSortingChanged();
        // Clamped before the comparison, so changing 1.0 to 1.5 counts as no change.
        m_SortingBucketNormalizedSize = std::clamp(m_SortingBucketNormalizedSize, 0.0f, 1.0f);
        if (m_SortingBucketNormalizedSize != m_CachedSortingBucketSize)
        {
            m_CachedSortingBucketSize = m_SortingBucketNormalizedSize;
            SetDirty(kCanvasAllDirty);
        }
    }
}

void Canvas::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (m_ScaleFactor < kMinimumLoadedScale)
        m_ScaleFactor = kMinimumLoadedScale;
    // Loading may have changed the override flag while the canvas stayed in its old list. An index
    // below the list's size means the manager has it, and the canvas is moved when that disagrees
    // with the flag.
    if (m_ParentCanvas != nullptr && IsAddedToManager() && GetCanvasManagerPtr() != nullptr)
    {
        CanvasManager& manager = GetCanvasManager();
        const bool listed = manager.GetCanvasIndex(*this) < int(manager.GetCanvases().size());
        if (m_OverrideSorting && !listed)
        {
            m_ParentCanvas->RemoveNestedCanvas(*this);
            manager.AddCanvas(*this);
        }
        else if (!m_OverrideSorting && listed)
        {
            manager.RemoveCanvas(*this);
            m_ParentCanvas->AddNestedCanvas(*this);
        }
    }
    if (GetRenderMode() == kRenderModeScreenSpaceOverlay && GetCanvasManagerPtr() != nullptr)
        GetCanvasManager().SortCanvases();
    if (GameObject* gameObject = GetGameObjectPtr(); gameObject != nullptr && GetRectTransform() == nullptr)
        AddComponentByName(*gameObject, "RectTransform", nullptr);
    SetDirty(kCanvasAllDirty);
}

// The canvas first enters the manager's list as if it were a root. The message then lets it find
// its parent and move to the nested list if needed, and placement and space matrix come after that
// because they depend on the root.
void Canvas::AddToManager()
{
    SetTransformInterest(true);
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddCanvas(*this);
    // Cleared before the message goes out, since UpdateParentCanvas refuses a canvas that is being
    // destroyed as a parent.
    m_BeingDestroyed = false;
    SendDown(GetTransformPtr(), kCanvasHierarchyChangedMessage);
    UpdateCanvasRectTransform(*this, true);
    UpdateCanvasSpaceMatrix();
    SetDirty(kCanvasAllDirty);
    // The parent link may have just been set by the message, so it is read again here. The parent
    // has to rebuild because it has gained a nested canvas.
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetDirty(kCanvasAllDirty);
}

// LeaveList picks the list by the parent link, so the link is cleared after it. Clearing it also
// lets a later AddToManager start from the root state it expects.
void Canvas::RemoveFromManager()
{
    LeaveList();
    SendDown(GetTransformPtr(), kCanvasHierarchyChangedMessage);
    m_ParentCanvas = nullptr;
    ReleaseInstructions();
    SetTransformInterest(false);
}

void Canvas::WillDestroyComponent()
{
    // Set before the message, so that canvases below pass over this one when they look for a
    // parent, even while it is still in the manager.
    m_BeingDestroyed = true;
    if (GetGameObjectPtr() != nullptr)
        SendDown(GetTransformPtr(), kCanvasHierarchyChangedMessage);
}

void Canvas::CleanupBeforeDestroy()
{
    ResetInstructions();
    ClearBatches();
    // New renderers are linked at the head with no predecessor, so unlinking the head moves it on
    // to the next one and the loop ends with an empty list.
    while (m_FirstBatchRenderer != nullptr)
        UnlinkBatchRenderer(*m_FirstBatchRenderer);
    Behaviour::CleanupBeforeDestroy();
}

template<typename TransferFunction>
void Canvas::TransferFields(TransferFunction& transfer)
{
    transfer.SetVersion(kCanvasVersion);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera");
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Transfer(m_SortingBucketNormalizedSize, "m_SortingBucketNormalizedSize");
    transfer.Transfer(m_AdditionalShaderChannelsFlag, "m_AdditionalShaderChannelsFlag", kAlignBytesFlag);
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kObjectReferenceFieldFlag | kStringCharacterArrayFlag);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kStringCharacterArrayFlag);
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", kStringCharacterArrayFlag);
    // Compiled in just for transfer types that can report the version of the data. The assignment
    // comes after the fields are transferred, so version 1 or 2 data ends up with the legacy
    // channels whatever was read.
    if constexpr (requires { transfer.IsVersionAtMost(2); })
    {
        if (transfer.IsVersionAtMost(2))
            m_AdditionalShaderChannelsFlag = kLegacyShaderChannels;
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Canvas, Behaviour)

// The class ------------------------------------------------------------------------

int Canvas::GetTRSChangeSystem()
{
    return s_TRSChangeSystem;
}

int Canvas::GetSiblingChangeSystem()
{
    return s_SiblingChangeSystem;
}

// The message handler and the manager are set up before the change systems, so a parent-change
// callback finds both in place.
void Canvas::InitializeClass()
{
    GetEngineMessageHandler().SetMessageHandler(s_ClassTypeRecord, kCanvasHierarchyChangedMessage,
                                                &OnCanvasHierarchyChangedMessage, nullptr);
    CreateCanvasManager();
    s_TRSChangeSystem =
        GetTransformChangeDispatch().RegisterSystem("gTransformGlobalTRSChangeSystem", kTransformInterestPositionRotationScale);
    s_SiblingChangeSystem =
        GetTransformChangeDispatch().RegisterSystem("gSiblingHierarchyChangeSystem", kTransformInterestSiblingOrder);
    s_ParentChangeSystem = GetTransformHierarchyChangeDispatch().RegisterSystem(
        "gParentHierarchyChangeSystem", kHierarchyEventParentChanged, &OnParentsChanged);
}

// The change systems are unregistered before the manager is destroyed, so their callbacks no
// longer reach canvases at that point.
void Canvas::CleanupClass()
{
    GetTransformChangeDispatch().UnregisterSystem(s_TRSChangeSystem);
    GetTransformChangeDispatch().UnregisterSystem(s_SiblingChangeSystem);
    GetTransformHierarchyChangeDispatch().UnregisterSystem(s_ParentChangeSystem);
    DestroyCanvasManager();
    ReleaseDefaultMaterials();
}
}

// Hands the registry the type record with the class-wide setup and teardown functions.
void RegisterClass_Canvas(ClassTypeRegistry& registry)
{
    registry.RegisterClass(
        {.record = &UI::Canvas::s_ClassTypeRecord, .initialize = &UI::Canvas::InitializeClass, .cleanup = &UI::Canvas::CleanupClass});
}
