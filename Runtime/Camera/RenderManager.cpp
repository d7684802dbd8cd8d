/*
 * Keeps the cameras that render every frame as two depth-sorted lists of instance ids and drives
 * their culling and rendering. Module start-up makes one global manager and points the player
 * loop's two camera hooks at it; each hook walks one list as camera stacks, and the enabled
 * cameras that suit the display are culled, then rendered. While a walk runs, m_Rendering turns
 * additions and removals into pending entries, applied once the flag is down again. With a
 * scriptable render pipeline active the off-screen pass draws nothing, and the on-screen pass
 * hands both lists to the managed side in one call.
 */
#include "Runtime/Camera/RenderManager.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/Mesh/IntermediateRenderers.h"
#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Camera/ScriptableRenderContext.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Graphics/Mesh/LOD/LODGroupManager.h"
#include "Runtime/Misc/PlayerLoop.h"

namespace
{
RenderManager* s_RenderManager = nullptr;

// The lists hold ids, so each use looks the object up again: a destroyed camera, or an id that
// names an object of another class, gives null instead of a bad cast.
Camera* ResolveCamera(int32_t instanceID)
{
    Object* object = Object::FindLiveObject(instanceID);
    return object != nullptr && object->IsDerivedFrom(Camera::s_ClassTypeRecord) ? static_cast<Camera*>(object)
                                                                                   : nullptr;
}

// std::remove moves the kept ids forward and returns the new end; erasing from there drops every
// copy and keeps the order of the rest, which is the render order. An absent id changes nothing.
void EraseAll(dynamic_array<int32_t>& list, int32_t instanceID)
{
    list.erase(std::remove(list.begin(), list.end(), instanceID), list.end());
}

// The render flags of the per-frame walk.
constexpr int kDefaultRenderFlags = 4;

// The player loop's render phase hooks.
void RenderOffscreenCamerasOfManager()
{
    if (s_RenderManager != nullptr)
        s_RenderManager->RenderOffscreenCameras();
}

void RenderCamerasOfManager(int displayIndex)
{
    if (s_RenderManager != nullptr)
        s_RenderManager->RenderCameras(displayIndex);
}

void RenderingModuleBindings() {}
}

void RegisterModule_Rendering()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&RenderingModuleInitialize);
    callbacks.bindings.Register(&RenderingModuleBindings);
    callbacks.cleanup.Register(&RenderingModuleCleanup);
}

void RenderingModuleInitialize()
{
    if (s_RenderManager == nullptr)
        s_RenderManager = FENRA_NEW(RenderManager, kMemRenderer)();
    CreateFlareManager();
    CreateRendererScene();
    CreateLODGroupManager();
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    calls.renderOffscreenCameras = &RenderOffscreenCamerasOfManager;
    calls.renderCameras = &RenderCamerasOfManager;
}

void RenderingModuleCleanup()
{
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    // A hook is emptied only while it still points here, so one that something else has installed
    // since stays.
    if (calls.renderOffscreenCameras == &RenderOffscreenCamerasOfManager)
        calls.renderOffscreenCameras = nullptr;
    if (calls.renderCameras == &RenderCamerasOfManager)
        calls.renderCameras = nullptr;
    // The intermediate renderers go before the scene, and the managers go in the reverse order of
    // their creation.
    RemoveAllCameraIntermediateRenderers();
    DestroyLODGroupManager();
    DestroyRendererScene();
    DestroyFlareManager();
    FENRA_DELETE(s_RenderManager, kMemRenderer);
    s_RenderManager = nullptr;
}

RenderManager* GetRenderManagerPtr()
{
    return s_RenderManager;
}

RenderManager::RenderManager()
    : m_OnscreenCameras(kMemRenderer), m_OffscreenCameras(kMemRenderer), m_PendingAdditions(kMemRenderer),
      m_PendingRemovals(kMemRenderer), m_Stacks(kMemRenderer)
{
}

namespace
{
// The render preparation of the frame: the lighting side brings moved lights up to date.
void PrepareFrameForRendering()
{
    ServiceRegistry::Get<ForwardLightingService>().PrepareFrame();
}
}  // namespace

// Registration ---------------------------------------------------------------

void RenderManager::AddCamera(Camera& camera)
{
    const int32_t id = camera.GetInstanceID();
    // A walk is iterating the lists, so the change is only queued. Cancelling a pending removal
    // makes the latest request win: removed then added again in one walk leaves the camera
    // registered.
    if (m_Rendering)
    {
        EraseAll(m_PendingRemovals, id);
        m_PendingAdditions.push_back(id);
        return;
    }
    // The camera may already be listed under its old depth or target, so it leaves both lists
    // first; adding it again re-sorts it without a duplicate.
    EraseAll(m_OnscreenCameras, id);
    EraseAll(m_OffscreenCameras, id);
    EraseAll(m_PendingAdditions, id);
    EraseAll(m_PendingRemovals, id);

    dynamic_array<int32_t>& list = camera.GetTargetTexture() != nullptr ? m_OffscreenCameras : m_OnscreenCameras;
    // Before the first camera of greater depth: equal depths keep the order of addition.
    int32_t* position = list.end();
    // With depths 0, 1, 1, 2 a new camera of depth 1 stops at the 2 and lands behind both equal
    // ones. Ids that no longer resolve are passed over, and with no deeper camera the position
    // stays at the end.
    for (int32_t* entry = list.begin(); entry != list.end(); ++entry)
    {
        const Camera* other = ResolveCamera(*entry);
        if (other != nullptr && other->GetDepth() > camera.GetDepth())
        {
            position = entry;
            break;
        }
    }
    list.insert(position, id);
}

void RenderManager::RemoveCamera(Camera& camera)
{
    RemoveCameraID(camera.GetInstanceID());
}

void RenderManager::RemoveCameraID(int32_t id)
{
    // A waiting addition is cancelled, so an id waits in at most one of the two pending lists.
    EraseAll(m_PendingAdditions, id);
    EraseAll(m_PendingRemovals, id);
    if (m_Rendering)
    {
        m_PendingRemovals.push_back(id);
        return;
    }
    EraseAll(m_OnscreenCameras, id);
    EraseAll(m_OffscreenCameras, id);
    // When the current camera goes, the first on-screen one takes its place, or 0 when none is
    // left; off-screen cameras are not considered.
    if (m_CurrentCamera == id)
        m_CurrentCamera = m_OnscreenCameras.empty() ? 0 : m_OnscreenCameras.front();
}

// Expects m_Rendering to be false already: RemoveCameraID and AddCamera would otherwise queue the
// changes again. Both also edit the pending lists, so the ids are moved into locals before the
// loops run.
void RenderManager::ApplyPendingChanges()
{
    dynamic_array<int32_t> removals(std::move(m_PendingRemovals));
    // A camera destroyed during the walk leaves its id here too.
    for (int32_t id : removals)
        RemoveCameraID(id);
    m_PendingRemovals.clear();
    dynamic_array<int32_t> additions(std::move(m_PendingAdditions));
    for (int32_t id : additions)
    {
        if (Camera* camera = ResolveCamera(id))
            AddCamera(*camera);
    }
    m_PendingAdditions.clear();
}

Camera* RenderManager::GetCurrentCamera() const
{
    return ResolveCamera(m_CurrentCamera);
}

void RenderManager::SetCurrentCamera(Camera* camera, CameraStackRenderingState* stack)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
    m_CurrentStack = stack;
}

// The walk ---------------------------------------------------------------------

void RenderManager::RenderCamera(Camera& camera)
{
    const int32_t cameraID = camera.GetInstanceID();
    RendererScene* scene = GetRendererScenePtr();
    if (scene != nullptr)
        scene->UpdateOcclusionData();
    // Passing the current stack back keeps it; the default argument would clear it in the middle
    // of the walk.
    SetCurrentCamera(&camera, m_CurrentStack);
    {
        // The inner block ends the culling results' life before the camera's intermediate
        // renderers are cleared and the scene applies its pending changes.
        CullResults results;
        // Script callbacks during culling and rendering may disable the camera.
        if (camera.GetEnabled())
            camera.Cull(results);
        if (camera.GetEnabled())
        {
            camera.UpdateVelocity();
            camera.Render(results, kDefaultRenderFlags);
        }
    }
    ClearCameraIntermediateRenderers(cameraID);
    if (scene != nullptr)
        scene->ApplyPendingChanges();
}

void RenderManager::RenderStacks(const dynamic_array<int32_t>& cameraIDs, int displayIndex)
{
    BuildCameraStacks(cameraIDs, m_Stacks);
    for (size_t index = 0; index < m_Stacks.size(); ++index)
    {
        const CameraStack& stack = m_Stacks[index];
        m_StackState.Clear();
        m_CurrentStack = &m_StackState;
        m_StackState.Begin(stack, index == 0);
        for (int32_t id : stack.cameraIDs)
        {
            Camera* camera = ResolveCamera(id);
            // Set before the checks, so the stack state also moves on to cameras that are then
            // skipped; a destroyed one sets null.
            m_StackState.SetCurrentCamera(camera);
            if (camera == nullptr || !camera->GetEnabled())
                continue;
            // On-screen cameras all target display 0 on this platform, the only active one.
            if (displayIndex > 0)
                continue;
            // A stereo camera needs an active VR device, which this system does not have.
            if (displayIndex == 0 && camera->GetStereoEnabled())
                continue;
            RenderCamera(*camera);
        }
        m_StackState.End();
        m_StackState.ReleaseTextures();
        m_CurrentStack = nullptr;
    }
}

void RenderManager::RenderOffscreenCameras()
{
    PrepareFrameForRendering();
    // RenderCameras passes both lists to the pipeline, so rendering the off-screen ones here would
    // draw them twice.
    if (IsScriptableRenderPipelineActive())
        return;
    m_Rendering = true;
    RenderStacks(m_OffscreenCameras, -1);
    m_Rendering = false;
    ApplyPendingChanges();
    // The probes' per-frame steps, unless a custom render pipeline draws the frame.
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    ReflectionProbeManager* probes = GetReflectionProbeManagerPtr();
    if (probes != nullptr && (graphics == nullptr || graphics->GetCustomRenderPipeline() == 0))
    {
        probes->ScheduleEveryFrameProbes();
        probes->RebuildProbeData();
        probes->ProcessPendingRefreshes();
    }
}

bool RenderManager::RenderCameras(int displayIndex)
{
    PrepareFrameForRendering();
    if (IsScriptableRenderPipelineActive())
    {
        // Every camera targets display 0 on this platform.
        dynamic_array<Camera*> cameras(kMemTempAlloc);
        for (const dynamic_array<int32_t>* list : {&m_OnscreenCameras, &m_OffscreenCameras})
        {
            for (int32_t id : *list)
            {
                Camera* camera = ResolveCamera(id);
                // For a display above 0 the array stays empty, yet the pipeline is still called
                // and true returned.
                if (camera != nullptr && (displayIndex == -1 || displayIndex == 0))
                    cameras.push_back(camera);
            }
        }
        RendererScene* scene = GetRendererScenePtr();
        if (scene != nullptr)
            scene->UpdateOcclusionData();
        RenderWithScriptableRenderPipeline(cameras, nullptr, nullptr);
        if (scene != nullptr)
            scene->ApplyPendingChanges();
        return true;
    }
    m_Rendering = true;
    RenderStacks(m_OnscreenCameras, displayIndex);
    m_Rendering = false;
    ApplyPendingChanges();
    return false;
}

// Per-frame camera state ---------------------------------------------------------

void RenderManager::ResetCameraAspects()
{
    for (int32_t id : m_OnscreenCameras)
    {
        Camera* camera = ResolveCamera(id);
        if (camera != nullptr && camera->IsAspectImplicit())
            camera->ResetAspect();
    }
}

bool RenderManager::AnyCameraNeedsMotionVectors() const
{
    // A disabled camera does not count; the first enabled one asking for motion vectors ends the
    // search.
    for (const dynamic_array<int32_t>* list : {&m_OnscreenCameras, &m_OffscreenCameras})
    {
        for (int32_t id : *list)
        {
            const Camera* camera = ResolveCamera(id);
            if (camera != nullptr && camera->GetEnabled() &&
                (camera->GetDepthTextureMode() & kDepthTextureModeMotionVectors) != 0)
                return true;
        }
    }
    return false;
}

void RenderManager::StorePreviousMatrices()
{
    for (const dynamic_array<int32_t>* list : {&m_OnscreenCameras, &m_OffscreenCameras})
    {
        for (int32_t id : *list)
        {
            if (Camera* camera = ResolveCamera(id))
                camera->StorePreviousMatrices();
        }
    }
}

int RenderManager::GetCameraCount() const
{
    return static_cast<int>(m_OnscreenCameras.size() + m_OffscreenCameras.size());
}

void RenderManager::GetCamerasForScripts(Camera** cameras, int count) const
{
    // With two on-screen and one off-screen camera, a count of 5 gives those three and then two
    // nulls; a count of 2 gives the on-screen ones alone. The slot test before each write keeps it
    // inside the caller's array.
    int slot = 0;
    for (const dynamic_array<int32_t>* list : {&m_OnscreenCameras, &m_OffscreenCameras})
    {
        for (int32_t id : *list)
        {
            if (slot < count)
                cameras[slot++] = ResolveCamera(id);
        }
    }
    while (slot < count)
        cameras[slot++] = nullptr;
}
