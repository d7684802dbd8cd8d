/*
 * Keeps the list of canvases and drives them through the frame by callbacks installed in the
 * player loop and the global callback lists. Batches are brought up to date in WillRenderCanvases,
 * after the managed event has run. World-space and camera canvases then turn their batches into
 * renderers queued on cameras, while overlay canvases are drawn straight to the device for one
 * display. Both paths descend into nested canvases at the place their place-holder batch holds,
 * which keeps the draw order. Renderers with pending changes are collected in one set per canvas
 * until SyncDirtyRenderers empties it.
 */
#include "Runtime/UI/CanvasManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatchRenderer.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasUpdate.h"

namespace UI
{
namespace
{
// Null before CreateCanvasManager and after DestroyCanvasManager; the frame steps test it before
// use.
CanvasManager* s_Manager = nullptr;
// Optional: while it is null, WarnOverlayInVR treats stereo rendering as off.
StereoRenderingQuery s_StereoRendering = nullptr;
// Depth compare functions of "fenra_GUIZTestMode".
constexpr float kZTestLessEqual = 4.0f;
constexpr float kZTestAlways = 8.0f;
constexpr const char* kClipRectKeyword = "FENRA_UI_CLIP_RECT";

int GUIZTestModeID()
{
    // The name is looked up on the first call and the id is kept for the later ones.
    static const int id = FastPropertyName::GetID("fenra_GUIZTestMode");
    return id;
}

int UseClipRectID()
{
    static const int id = FastPropertyName::GetID("_UseClipRect");
    return id;
}

// The mode is a property of the global pass context, shared by camera and overlay canvases, so
// each path sets its own value before it adds or draws anything. Without a context the call does
// nothing.
void SetGUIZTestMode(float mode)
{
    if (gGlobalPassApplyContext != nullptr)
        gGlobalPassApplyContext->properties.SetFloat(GUIZTestModeID(), 0, mode);
}

// One draw with a nonzero value decides for the whole batch, because the clip keyword is switched
// per batch and not per draw. A draw without a property sheet, or with a sheet that lacks the
// property, counts as unclipped.
bool BatchUsesClipRect(const CanvasBatches& batches, const UIBatch& batch)
{
    for (int d = batch.firstDraw; d < batch.firstDraw + batch.drawCount; ++d)
    {
        const ShaderPropertySheet* sheet = batches.draws[d].properties;
        if (sheet == nullptr)
            continue;
        const int index = sheet->FindFloatIndex(UseClipRectID());
        if (index >= 0 && sheet->GetFloat(index) != 0.0f)
            return true;
    }
    return false;
}

// Adding 0x8000 maps signed values to unsigned ones in the same order: -1 becomes 0x7FFF, 0
// becomes 0x8000 and 1 becomes 0x8001. The layer sits above the order, in bits 16 to 31, so it
// outweighs the order when the keys are compared as numbers. Bits 44 to 63 are all set.
uint64_t MakeSortingData(const Canvas& sortingCanvas)
{
    const uint64_t order = uint16_t(sortingCanvas.GetSortingOrder() + 0x8000);
    const uint64_t layer = uint16_t(sortingCanvas.GetSortingLayerValue() + 0x8000);
    return order | layer << 16 | uint64_t(0xFFFFF) << 44;
}

void AddBatchRenderer(Canvas& canvas, const UIBatch& batch, const Matrix4x4f& matrix, int layer, Camera* camera,
                      uint16_t counter)
{
    // Bounds that were never grown have +infinity as their minimum or -infinity as their maximum.
    // Such a canvas has no extent to give the renderer, so the batch is dropped.
    const MinMaxAABB bounds = canvas.GetSortingCanvas()->GetCanvasBounds();
    const bool emptyMin = std::isinf(bounds.m_Min.x) && std::isinf(bounds.m_Min.y) && std::isinf(bounds.m_Min.z) &&
                          bounds.m_Min.x > 0;
    const bool emptyMax = std::isinf(bounds.m_Max.x) && std::isinf(bounds.m_Max.y) && std::isinf(bounds.m_Max.z) &&
                          bounds.m_Max.x < 0;
    if (emptyMin || emptyMax)
        return;
    CanvasBatches& batches = canvas.GetBatches();
    auto* renderer = new CanvasBatchRenderer(canvas, batches.geometry, batches.vertexDeclaration, batches.channelMask,
                                             batches.stride, matrix, counter, bounds.ToAABB(), batch.materialID,
                                             layer, BatchUsesClipRect(batches, batch));
    // Sorting data and draws are filled in before Queue receives the renderer; nothing here
    // touches it afterwards.
    renderer->SetSortingData(MakeSortingData(*canvas.GetSortingCanvas()));
    for (int d = batch.firstDraw; d < batch.firstDraw + batch.drawCount; ++d)
        renderer->AddDraw(batches.draws[d].range, batches.draws[d].properties);
    CanvasBatchRenderer::Queue(renderer, camera);
}

// The counter is passed by reference through the recursion, so nested canvases continue their
// parent's numbering. A canvas with one batch, a nested canvas of two batches and a further batch
// gets 1, then 2 and 3, then 4.
void AddBatchRenderers(Canvas& canvas, Camera* camera, uint16_t& counter, bool onDemand)
{
    // The batches are written by worker jobs, so the wait must come before the first read of them.
    canvas.WaitForBatches();
    // A camera that is not added to its manager is skipped in the regular frame, but accepted when
    // it is being rendered on demand.
    if (camera != nullptr && !onDemand && !camera->IsAddedToManager())
        return;
    GameObject* gameObject = canvas.GetGameObjectPtr();
    const int layer = gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
    // Instructions are kept in root-canvas space, so a nested canvas also uses the root's matrix
    // and not its own.
    Transform* rootTransform = TransformOfComponent(*canvas.GetRootCanvas());
    const Matrix4x4f matrix = rootTransform != nullptr ? rootTransform->GetObjectToWorldMatrix() : Matrix4x4f::identity;
    const dynamic_array<Canvas*>& nested = canvas.GetNestedCanvases();
    const CanvasBatches& batches = canvas.GetBatches();
    // Without batches there are no place-holders to lead to the nested canvases, so they are
    // visited directly; otherwise they would not be drawn.
    if (batches.batches.empty())
    {
        for (Canvas* child : nested)
            AddBatchRenderers(*child, camera, counter, onDemand);
        return;
    }
    // The nth place-holder batch stands for the nth nested canvas, so the batch order must agree
    // with the order of GetNestedCanvases. The size test guards against more place-holders than
    // canvases.
    size_t cursor = 0;
    for (const UIBatch& batch : batches.batches)
    {
        if (batch.nestedCanvas)
        {
            if (cursor < nested.size())
                AddBatchRenderers(*nested[cursor++], camera, counter, onDemand);
            continue;
        }
        // The number advances even when AddBatchRenderer drops the batch for empty bounds, so gaps
        // can occur.
        ++counter;
        AddBatchRenderer(canvas, batch, matrix, layer, camera, counter);
    }
}

void DrawBatch(Canvas& canvas, const UIBatch& batch)
{
    Material* material = dynamic_cast<Material*>(ResolvePPtr(batch.materialID));
    if (material == nullptr || gGlobalPassApplyContext == nullptr)
        return;
    CanvasBatches& batches = canvas.GetBatches();
    const bool clip = BatchUsesClipRect(batches, batch);
    // The material may be used elsewhere too, so its keyword state is remembered here and put back
    // after the passes.
    const bool keywordWasOn = material->IsKeywordEnabled(kClipRectKeyword);
    if (clip && !keywordWasOn)
        material->EnableKeyword(kClipRectKeyword);
    else if (!clip && keywordWasOn)
        material->DisableKeyword(kClipRectKeyword);
    GfxDevice& device = GetGfxDevice();
    const VertexStreamSource stream{batches.geometry->vertexBuffer, batches.stride};
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        // A negative result means the pass could not be set, so its draws are left out and the
        // next pass is tried.
        if (material->SetPass(pass, *gGlobalPassApplyContext, 0, false) < 0)
            continue;
        for (int d = batch.firstDraw; d < batch.firstDraw + batch.drawCount; ++d)
        {
            // Programs are applied again for each draw because each has its own property sheet.
            device.ApplyShaderPrograms(batches.draws[d].properties);
            device.DrawBuffers(batches.geometry->indexBuffer, 2, &stream, 1, &batches.draws[d].range, 1,
                               batches.vertexDeclaration, batches.channelMask);
        }
    }
    if (keywordWasOn != material->IsKeywordEnabled(kClipRectKeyword))
    {
        if (keywordWasOn)
            material->EnableKeyword(kClipRectKeyword);
        else
            material->DisableKeyword(kClipRectKeyword);
    }
}

// Takes the same path as AddBatchRenderers, with place-holders matched to nested canvases by a
// cursor, but draws at once instead of queueing renderers.
void DrawOverlay(Canvas& canvas)
{
    canvas.WaitForBatches();
    const dynamic_array<Canvas*>& nested = canvas.GetNestedCanvases();
    CanvasBatches& batches = canvas.GetBatches();
    if (batches.batches.empty())
    {
        for (Canvas* child : nested)
            DrawOverlay(*child);
        return;
    }
    size_t cursor = 0;
    for (const UIBatch& batch : batches.batches)
    {
        if (batch.nestedCanvas)
        {
            if (cursor < nested.size())
                DrawOverlay(*nested[cursor++]);
            continue;
        }
        GfxDevice& device = GetGfxDevice();
        // The matrices are set for each batch, since a nested canvas drawn in between sets its own
        // projection. View and world are identity, which leaves the placement to the projection.
        device.SetProjectionMatrix(canvas.ComputeOverlayProjection());
        device.SetViewMatrix(Matrix4x4f::identity);
        device.SetWorldMatrix(Matrix4x4f::identity);
        if (batches.geometry != nullptr && batches.geometry->vertexBuffer != nullptr)
            DrawBatch(canvas, batch);
    }
}

// Whether the canvas or a canvas nested in it has batches to draw.
bool HasOverlayBatches(Canvas& canvas)
{
    // This wait matters as much as the one in DrawOverlay, because the emptiness test reads what
    // the jobs write.
    canvas.WaitForBatches();
    if (!canvas.GetBatches().batches.empty())
        return true;
    for (Canvas* child : canvas.GetNestedCanvases())
        if (HasOverlayBatches(*child))
            return true;
    return false;
}

// Frame hooks ----------------------------------------------------------------------

void UpdateCanvasRectTransformsStep()
{
    if (s_Manager != nullptr)
        s_Manager->UpdateCanvasRectTransforms();
}

void WillRenderStep()
{
    if (s_Manager == nullptr)
        return;
    // Canvases are aligned with their cameras before scripts are notified and batches updated, the
    // same order as in RenderCanvasesForCamera.
    s_Manager->AlignCameraCanvases();
    s_Manager->WillRenderCanvases();
}

void AddOffscreenCanvasesStep()
{
    if (s_Manager != nullptr)
        s_Manager->AddCanvasesToCameras(GetRenderManager().GetOffscreenCameras());
}

void AddOnscreenCanvasesStep()
{
    if (s_Manager != nullptr)
        s_Manager->AddCanvasesToCameras(GetRenderManager().GetOnscreenCameras());
}

void RenderOverlaysStep(int displayIndex)
{
    if (s_Manager != nullptr)
        s_Manager->RenderOverlays(displayIndex);
}

void RenderForCameraStep(Camera& camera)
{
    if (s_Manager != nullptr)
        s_Manager->RenderCanvasesForCamera(camera);
}

void ResetVRWarningStep()
{
    if (s_Manager != nullptr)
        s_Manager->ResetOverlayVRWarning();
}

// Installing and removing must mirror each other. The player loop slots hold one function each and
// are simply cleared, while the two global callbacks are list entries that need an Unregister for
// their Register.
void InstallFrameHooks(bool install)
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    callbacks.slots[kPlayerLoopCanvasUpdate] = install ? &UpdateCanvasRectTransformsStep : nullptr;
    callbacks.slots[kPlayerLoopCanvasLateUpdate] = install ? &UpdateCanvasRectTransformsStep : nullptr;
    callbacks.canvasWillRender = install ? &WillRenderStep : nullptr;
    callbacks.overlayCanvasesPass2 = install ? &AddOffscreenCanvasesStep : nullptr;
    callbacks.overlayCanvasesPass1 = install ? &AddOnscreenCanvasesStep : nullptr;
    callbacks.displayOverlayCanvases = install ? &RenderOverlaysStep : nullptr;
    GlobalCallbacks& global = GlobalCallbacks::Get();
    if (install)
    {
        if (!global.beforeScriptCameraRender.Register(&RenderForCameraStep))
            ErrorString("Callback registration failed. Increase kMaxCallback.");
        global.sceneChangeCleanup.Register(&ResetVRWarningStep);
    }
    else
    {
        global.beforeScriptCameraRender.Unregister(&RenderForCameraStep);
        global.sceneChangeCleanup.Unregister(&ResetVRWarningStep);
    }
}
}

CanvasManager::CanvasManager() : m_Canvases(kMemDefault) {}

CanvasManager::~CanvasManager() = default;

// Groups by render mode first. Camera canvases then go from far to near, so plane distance 100
// comes before 50, and overlays go from low to high sorting order, so the higher one is drawn
// later and on top. The instance ID settles ties, which gives distinct canvases a fixed order.
bool CanvasManager::CompareCanvases(const Canvas* a, const Canvas* b)
{
    const RenderMode modeA = a->GetRenderMode();
    const RenderMode modeB = b->GetRenderMode();
    if (modeA != modeB)
        return modeA < modeB;
    if (modeA == kRenderModeScreenSpaceCamera && a->GetPlaneDistance() != b->GetPlaneDistance())
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    if (modeA == kRenderModeScreenSpaceOverlay && a->GetSortingOrder() != b->GetSortingOrder())
        return a->GetSortingOrder() < b->GetSortingOrder();
    return a->GetInstanceID() < b->GetInstanceID();
}

// An overlay goes in front of the first canvas with a higher sorting order: with orders 0, 5 and
// 10 in the list, a new 5 lands at index 2, behind its equal. Other modes are appended.
// SortCanvases establishes the full order.
void CanvasManager::AddCanvas(Canvas& canvas)
{
    size_t insertAt = m_Canvases.size();
    const bool overlay = canvas.GetRenderMode() == kRenderModeScreenSpaceOverlay;
    const int order = canvas.GetSortingOrder();
    for (size_t i = 0; i < m_Canvases.size(); ++i)
    {
        // The loop runs on after the place is found, since the same canvas may still turn up later
        // in the list, and a second entry would draw it twice.
        if (m_Canvases[i] == &canvas)
            return;
        if (overlay && insertAt == m_Canvases.size() && m_Canvases[i]->GetSortingOrder() > order)
            insertAt = i;
    }
    m_Canvases.insert(m_Canvases.begin() + insertAt, &canvas);
}

void CanvasManager::RemoveCanvas(Canvas& canvas)
{
    auto found = std::find(m_Canvases.begin(), m_Canvases.end(), &canvas);
    if (found == m_Canvases.end())
        return;
    m_Canvases.erase(found);
    // The map is keyed by the raw canvas pointer, so the entry must not outlive the canvas's
    // registration.
    m_DirtyRenderers.erase(&canvas);
}

void CanvasManager::SortCanvases()
{
    std::sort(m_Canvases.begin(), m_Canvases.end(), &CanvasManager::CompareCanvases);
}

// Returns the number of canvases when the canvas is not in the list, so the result is an index
// only if it is below that count.
int CanvasManager::GetCanvasIndex(const Canvas& canvas) const
{
    auto found = std::find(m_Canvases.begin(), m_Canvases.end(), &canvas);
    return int(found - m_Canvases.begin());
}

namespace
{
// Raises the re-sort flag alone, on the canvas and, by recursion, on all canvases nested in it.
void DirtyTree(Canvas& canvas)
{
    canvas.SetDirty(kCanvasResortDirty);
    for (Canvas* nested : canvas.GetNestedCanvases())
        DirtyTree(*nested);
}
}

void CanvasManager::DirtyAllCanvases()
{
    for (Canvas* canvas : m_Canvases)
        DirtyTree(*canvas);
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer)
{
    // Renderers of a missing or inactive canvas are not recorded. For the others the set absorbs
    // repeated calls, so a renderer is synced once however often it was marked.
    if (canvas == nullptr || canvas->GetGameObjectPtr() == nullptr ||
        !canvas->GetGameObjectPtr()->IsActiveInHierarchy())
        return;
    m_DirtyRenderers[canvas].insert(&renderer);
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer)
{
    if (canvas == nullptr)
        return;
    m_DirtyRenderers[canvas].erase(&renderer);
}

void CanvasManager::RemoveDirtyRenderers(Canvas& canvas)
{
    m_DirtyRenderers.erase(&canvas);
}

bool CanvasManager::IsDirtyRenderer(Canvas& canvas, const CanvasRenderer& renderer) const
{
    auto found = m_DirtyRenderers.find(&canvas);
    // The cast is needed because the set's key type is a non-const pointer; the renderer is just
    // looked up, not changed.
    return found != m_DirtyRenderers.end() && found->second.count(const_cast<CanvasRenderer*>(&renderer)) != 0;
}

void CanvasManager::SyncDirtyRenderers(Canvas& canvas)
{
    auto found = m_DirtyRenderers.find(&canvas);
    if (found == m_DirtyRenderers.end())
        return;
    // Syncing may add renderers to other canvases' sets: work on a copy.
    const std::set<CanvasRenderer*> renderers = std::move(found->second);
    // A moved-from set has no guaranteed content, so it is emptied explicitly. A renderer marked
    // again during the loop lands in this set and waits for the next call.
    found->second.clear();
    for (CanvasRenderer* renderer : renderers)
        renderer->SyncToInstructions();
}

void CanvasManager::UpdateCanvasRectTransforms()
{
    for (size_t i = 0; i < m_Canvases.size(); ++i)
        Canvas::UpdateCanvasRectTransform(*m_Canvases[i], false);
}

void CanvasManager::AlignCameraCanvases()
{
    for (size_t i = 0; i < m_Canvases.size(); ++i)
    {
        if (m_Canvases[i]->GetRenderMode() == kRenderModeScreenSpaceCamera)
            m_Canvases[i]->AlignWithCamera();
    }
}

void CanvasManager::WillRenderCanvases()
{
    // A script domain without the managed UI module has no event to raise.
    const bool managedUI = FindScriptingClass("FenraEngine.UIModule.dll", "FenraEngine", "Canvas") != nullptr;
    // The event comes before the batch update, so changes that scripts make in it can still enter
    // this frame's batches.
    if (UIScriptingClasses* classes = managedUI ? GetUIScriptingClasses() : nullptr;
        classes != nullptr && classes->sendWillRenderCanvases)
    {
        ScriptingInvocation invocation(classes->sendWillRenderCanvases);
        invocation.Invoke();
    }
    for (size_t i = 0; i < m_Canvases.size(); ++i)
        UpdateCanvasBatches(*m_Canvases[i], false);
}

void CanvasManager::AddCanvasesToCameras(const dynamic_array<int32_t>& cameraIDs)
{
    SetGUIZTestMode(kZTestLessEqual);
    // One counter runs over all canvases and cameras of the call, so later batches get higher
    // numbers until the 16 bits wrap.
    uint16_t counter = 0;
    for (size_t i = 0; i < m_Canvases.size(); ++i)
    {
        Canvas& canvas = *m_Canvases[i];
        const RenderMode mode = canvas.GetRenderMode();
        if (mode == kRenderModeScreenSpaceOverlay)
            continue;
        // A world-space canvas goes to every camera in the list that resolves, a camera canvas
        // just to the one it names. IDs that no longer resolve to a camera are skipped.
        for (int32_t cameraID : cameraIDs)
        {
            auto* camera = dynamic_cast<Camera*>(ResolvePPtr(cameraID));
            if (camera == nullptr)
                continue;
            if (mode == kRenderModeScreenSpaceCamera && canvas.GetCameraInstanceID() != cameraID)
                continue;
            AddBatchRenderers(canvas, camera, counter, false);
        }
    }
}

// Renders outside the regular camera lists, so it repeats the alignment, the managed event and the
// batch update itself before adding anything. Overlay canvases are left out here.
void CanvasManager::RenderCanvasesForCamera(Camera& camera)
{
    AlignCameraCanvases();
    WillRenderCanvases();
    SetGUIZTestMode(kZTestLessEqual);
    uint16_t counter = 0;
    for (size_t i = 0; i < m_Canvases.size(); ++i)
    {
        Canvas& canvas = *m_Canvases[i];
        const RenderMode mode = canvas.GetRenderMode();
        if (mode == kRenderModeWorldSpace ||
            (mode == kRenderModeScreenSpaceCamera && canvas.GetCameraInstanceID() == camera.GetInstanceID()))
            AddBatchRenderers(canvas, &camera, counter, true);
    }
}

void CanvasManager::SetupOverlayRendering(int displayIndex)
{
    GfxDevice& device = GetGfxDevice();
    const float clearColor[4] = {0, 0, 0, 0};
    // Stencil values left by earlier rendering would otherwise affect UI that tests the stencil;
    // colour and depth are kept.
    device.Clear(kGfxClearStencil, clearColor, 1.0f, 0);
    int width = 0, height = 0;
    GetCanvasDisplaySize(displayIndex, width, height);
    device.SetViewport(RectfToRectInt(Rectf(0.0f, 0.0f, float(width), float(height))));
    // The test avoids a division by zero for a display without a size. For 1920 x 1080 the vector
    // is about (1920, 1080, 1.00052, 1.00093).
    if (width > 0 && height > 0)
        SetBuiltinVectorByName(device.GetBuiltinParamValues(), "_ScreenParams",
                               Vector4f(float(width), float(height), 1.0f + 1.0f / float(width),
                                        1.0f + 1.0f / float(height)));
    // Overlays ignore scene depth, so their order comes from the order of drawing alone.
    SetGUIZTestMode(kZTestAlways);
}

// Shown once for all overlays together; ResetOverlayVRWarning, called at the scene change cleanup,
// allows it again.
void CanvasManager::WarnOverlayInVR(const Canvas& canvas)
{
    if (s_StereoRendering == nullptr || !s_StereoRendering() || m_OverlayVRWarningShown)
        return;
    GameObject* gameObject = canvas.GetGameObjectPtr();
    const char* name = gameObject != nullptr ? gameObject->GetName() : nullptr;
    if (name != nullptr && name[0] != '\0')
        WarningStringWithInstanceID(FormatString("A Canvas named \"%s\" with a render mode of ScreenSpaceOverlay is being used "
                                         "while VR is also enabled. This Canvas will continue to incur a rendering "
                                         "cost, but will not be visible while in VR. Is this intentional?",
                                         name),
                            gameObject->GetInstanceID());
    else
        WarningStringWithInstanceID("A Canvas with a render mode of ScreenSpaceOverlay is being used while VR is also "
                            "enabled. This Canvas will continue to incur a rendering cost, but will not be visible "
                            "while in VR. Is this intentional?",
                            gameObject != nullptr ? gameObject->GetInstanceID() : 0);
    m_OverlayVRWarningShown = true;
}

void CanvasManager::RenderOverlays(int displayIndex)
{
    if (!IsGfxDeviceCreated())
        return;
    // Setup is delayed until the first overlay that has batches, then shared by the others on this
    // display. The warning comes earlier in the loop, so it also covers overlays with nothing to
    // draw.
    bool setUp = false;
    for (size_t i = 0; i < m_Canvases.size(); ++i)
    {
        Canvas& canvas = *m_Canvases[i];
        if (canvas.GetTargetDisplay() != displayIndex || canvas.GetRenderMode() != kRenderModeScreenSpaceOverlay)
            continue;
        WarnOverlayInVR(canvas);
        // An overlay with nothing to draw sets nothing up: its stencil clear would only cost a pass over the buffer.
        if (!HasOverlayBatches(canvas))
            continue;
        if (!setUp)
        {
            SetupOverlayRendering(displayIndex);
            setUp = true;
        }
        // DrawOverlay replaces the projection, view and world matrices, so the scope is opened
        // around each canvas.
        DeviceMatricesScope matrices(GetGfxDevice());
        DrawOverlay(canvas);
    }
}

CanvasManager* GetCanvasManagerPtr()
{
    return s_Manager;
}

// Must be called between CreateCanvasManager and DestroyCanvasManager, since the pointer is not
// tested. Callers that may run outside that span use GetCanvasManagerPtr.
CanvasManager& GetCanvasManager()
{
    return *s_Manager;
}

void CreateCanvasManager()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = FENRA_NEW(CanvasManager, kMemManager)();
    SetIUISystem(s_Manager);
    // Hooks go in last, when the manager exists and is set as the UI system. A repeated call
    // returns above, so the callbacks are not registered twice.
    InstallFrameHooks(true);
}

void DestroyCanvasManager()
{
    if (s_Manager == nullptr)
        return;
    // Teardown first removes the hooks and the UI system pointer, so neither refers to the manager
    // while it is being deleted.
    InstallFrameHooks(false);
    SetIUISystem(nullptr);
    FENRA_DELETE(s_Manager, kMemManager);
    s_Manager = nullptr;
}

void SetStereoRenderingQuery(StereoRenderingQuery query)
{
    // The query is kept outside the manager, so it can be set before the manager exists and
    // survives its destruction.
    s_StereoRendering = query;
}
}
