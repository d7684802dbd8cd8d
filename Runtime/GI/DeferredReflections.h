#pragma once

// The reflections pass of the deferred shading path: after the G-buffer,
// the default reflection and then every reflection probe, less important
// and larger ones first, are drawn over the screen into a reflections buffer
// (a full-screen quad, or the probe's blended box with stencil marking as
// the lights have), which is then composited into the lighting target
// before the lights. Drawn with the deferred reflections material (pass 0
// a probe, pass 1 the composite). Reached by the deferred loop through the
// lighting calls. Main thread.

class RenderTexture;
struct DeferredLightingSetup;
struct ProbeBox;
struct ProbeEntry;

// One probe as the pass orders it.
struct DeferredReflectionProbe
{
    const ProbeBox* box;
    const ProbeEntry* entry;
};

// Importance ascending (a missing probe counts as 1); for equal importance the larger box first.
bool CompareReflectionProbes(const DeferredReflectionProbe& a, const DeferredReflectionProbe& b);

// Fills the camera's reflections buffer (built-in temporary 14); null when it cannot be made.
RenderTexture* RenderDeferredReflections(const DeferredLightingSetup& setup, RenderTexture* cameraTarget);
// Adds the buffer into the lighting target; nothing without a buffer.
void CompositeDeferredReflections(const DeferredLightingSetup& setup, RenderTexture* reflections);

class DeferredReflectionsService;

// The pass as the cameras' DeferredReflectionsService (installed by InstallLightingServices).
DeferredReflectionsService& DeferredReflectionsImplementation();
