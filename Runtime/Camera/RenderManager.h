#pragma once

// The render manager: the registry of the cameras that render every frame,
// and where the player loop's render phase enters the camera code. Enabled
// cameras with a target texture are off-screen, the others on-screen; each
// list is in render order (depth, then order of addition). Once per frame
// the off-screen cameras render, then, per active display, the on-screen
// ones: each is culled and rendered in turn.
//
// Culling and rendering call into scripts, which may enable, disable or
// destroy cameras meanwhile: during a walk list changes wait in pending
// lists, applied at the end of the walk (removals first), and the lists hold
// instance ids, so a destroyed camera is skipped. Each list renders as
// camera stacks (CameraStack.h): neighbours sharing a target render one after
// another through one stack state, current while they render. Main thread only.

#include <cstdint>

#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Core/Containers/DynamicArray.h"

class Camera;

class RenderManager
{
public:
    RenderManager();

    // A camera becomes active and enabled (or its depth or target changed).
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);

    // The camera being rendered or last made current; null for none or a destroyed one.
    Camera* GetCurrentCamera() const;
    void SetCurrentCamera(Camera* camera, CameraStackRenderingState* stack = nullptr);
    CameraStackRenderingState* GetCurrentStack() const { return m_CurrentStack; }

    // The render phase: once per frame, then once per active display.
    void RenderOffscreenCameras();
    // Answers whether a scriptable render pipeline handled the display.
    bool RenderCameras(int displayIndex);

    // The screen size changed: on-screen cameras with an implicit aspect recompute it.
    void ResetCameraAspects();
    bool AnyCameraNeedsMotionVectors() const;
    void StorePreviousMatrices();

    bool IsRendering() const { return m_Rendering; }
    const dynamic_array<int32_t>& GetOnscreenCameras() const { return m_OnscreenCameras; }
    const dynamic_array<int32_t>& GetOffscreenCameras() const { return m_OffscreenCameras; }

    // What scripts see as all cameras: the on-screen ones in list order, then
    // the off-screen ones; a camera that no longer resolves gives null.
    int GetCameraCount() const;
    // Fills count slots; slots past the lists are null.
    void GetCamerasForScripts(Camera** cameras, int count) const;

private:
    // Culls and renders one camera of a walk, as long as it stays enabled.
    void RenderCamera(Camera& camera);
    // The list's stacks in order; displayIndex -1 for the off-screen cameras.
    void RenderStacks(const dynamic_array<int32_t>& cameraIDs, int displayIndex);
    void RemoveCameraID(int32_t instanceID);
    void ApplyPendingChanges();

    int32_t m_CurrentCamera = 0;
    CameraStackRenderingState* m_CurrentStack = nullptr;
    dynamic_array<int32_t> m_OnscreenCameras;
    dynamic_array<int32_t> m_OffscreenCameras;
    dynamic_array<int32_t> m_PendingAdditions;
    dynamic_array<int32_t> m_PendingRemovals;
    // Reused from walk to walk.
    dynamic_array<CameraStack> m_Stacks;
    CameraStackRenderingState m_StackState;
    bool m_Rendering = false;
};

// The rendering module (RegisterModule_Rendering): its initialize function
// makes the render manager and fills the player loop's camera hooks, its
// clean-up empties them and destroys the manager.
void RenderingModuleInitialize();
void RenderingModuleCleanup();

// Null outside the rendering module's life.
RenderManager* GetRenderManagerPtr();
inline RenderManager& GetRenderManager()
{
    return *GetRenderManagerPtr();
}
