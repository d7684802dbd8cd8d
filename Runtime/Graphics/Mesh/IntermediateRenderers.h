#pragma once

// Each camera's own list of immediate draw requests (intermediate
// renderers), keyed by the camera's instance id and made on first use; the
// renderer scene holds the list that every camera draws. A camera culls its
// list with the scene; the list is emptied after the camera rendered, which
// destroys its renderers. Nothing in this system makes camera-bound
// requests yet, so the lists stay empty. Main thread.

#include <cstdint>

struct RendererList;

// Destroys the renderers of the list from index from on (their deleting
// destructor) and shrinks it to from entries.
void TruncateRendererList(RendererList& list, int from);

RendererList& GetCameraIntermediateRenderers(int32_t cameraID);
// Null while the camera has none.
const RendererList* FindCameraIntermediateRenderers(int32_t cameraID);
// Destroys the camera's renderers (after it rendered).
void ClearCameraIntermediateRenderers(int32_t cameraID);
// Destroys the camera's renderers and its list (with the camera).
void RemoveCameraIntermediateRenderers(int32_t cameraID);
// Every camera's, at once (the rendering module's clean-up).
void RemoveAllCameraIntermediateRenderers();
