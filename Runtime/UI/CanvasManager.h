#pragma once

// The UI module's one process-wide object: the ordered list of canvases that
// sort on their own (roots and nested canvases that override sorting), the
// sets of renderers changed since their canvas's last update, and the
// module's frame steps: placing root canvases, the will-render event and
// the batch update, handing camera and world canvases to the cameras, and
// drawing overlay canvases after each display's cameras. Main thread.

#include <cstdint>
#include <map>
#include <set>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/Modules/IUISystem.h"

class Camera;

namespace UI
{
class Canvas;
class CanvasRenderer;

class CanvasManager : public IUISystem
{
public:
    CanvasManager();
    ~CanvasManager() override;

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void SortCanvases();
    // The position in the list; the list length for a canvas not in it.
    int GetCanvasIndex(const Canvas& canvas) const;
    void DirtyAllCanvases();
    const dynamic_array<Canvas*>& GetCanvases() const { return m_Canvases; }
    // True when a goes first.
    static bool CompareCanvases(const Canvas* a, const Canvas* b);

    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer);
    // Drops a canvas's whole set (the canvas left a list).
    void RemoveDirtyRenderers(Canvas& canvas);
    // Syncs the canvas's dirty renderers into its instructions and empties its set.
    void SyncDirtyRenderers(Canvas& canvas);
    bool IsDirtyRenderer(Canvas& canvas, const CanvasRenderer& renderer) const;

    // Frame steps.
    void UpdateCanvasRectTransforms();
    void AlignCameraCanvases();
    void WillRenderCanvases();
    void AddCanvasesToCameras(const dynamic_array<int32_t>& cameraIDs);
    void RenderOverlays(int displayIndex);
    void RenderCanvasesForCamera(Camera& camera);
    void WarnOverlayInVR(const Canvas& canvas);
    void ResetOverlayVRWarning() { m_OverlayVRWarningShown = false; }

private:
    void SetupOverlayRendering(int displayIndex);

    dynamic_array<Canvas*> m_Canvases;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
    bool m_OverlayVRWarningShown = false;
};

// Null outside the Canvas class's life.
CanvasManager* GetCanvasManagerPtr();
CanvasManager& GetCanvasManager();
void CreateCanvasManager();
void DestroyCanvasManager();

// Whether stereo rendering is active; installed by a VR module, none in this build.
using StereoRenderingQuery = bool (*)();
void SetStereoRenderingQuery(StereoRenderingQuery query);
}
