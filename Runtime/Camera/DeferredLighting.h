#pragma once

// The lighting pass of the deferred paths: every light of the list drawn
// once over the G-buffer, as a full-screen quad (directional lights and
// volumes that cross both clip planes) or as its volume mesh (a sphere for
// point lights, a pyramid for spot lights), with the light's values on the
// global sheet and the deferred shading material. Volumes inside the view
// depth mark their pixels in the stencil first. Main thread.

#include <cstdint>

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

class Camera;
class GfxDevice;
class Material;
class RenderTexture;
struct ActiveLight;
struct DeferredLightEntry;
struct DeferredLightList;
struct LayerStencilTable;
struct PassApplyContext;
struct RenderSurfaceBase;

struct DeferredLightingSetup
{
    Camera* camera = nullptr;
    Material* material = nullptr;
    PassApplyContext* sheet = nullptr;
    // The lighting target (G-buffer target 3, or the camera's own in high range) and the depth it shares.
    RenderTexture* lightingTarget = nullptr;
    RenderSurfaceBase* depthSurface = nullptr;
    RenderTexture* normals = nullptr;
    const LayerStencilTable* layers = nullptr;
    Vector4f shadowFade{0.0f, 0.0f, 0.0f, 0.0f};
    bool hdr = false;
    bool receiversFound = false;
};

void RenderDeferredLights(const DeferredLightingSetup& setup, const DeferredLightList& list);
void RenderDeferredLight(const DeferredLightingSetup& setup, const DeferredLightEntry& entry);

// Draws the light's quad or volume with an applied pass.
void DrawLightGeometry(GfxDevice& device, Camera& camera, const ActiveLight& light, bool asQuad, int channels);
// A quad over the rectangle (viewport units) at the depth whose normals carry the corners' camera-space points.
void DrawFullScreenQuadWithRays(GfxDevice& device, Camera& camera, const Rectf& rect, float depth);

// Marks the volume's pixels (stencil bit 0x10) where no excluded layer is; answers the applied pass's channels.
int BeginLightStencilMark(GfxDevice& device, PassApplyContext& sheet, uint32_t excludedBits, int reference);
void EndLightStencilMark(GfxDevice& device);

// The built-in light meshes, looked up by name; a mesh that is missing is looked up again next time.
void LoadLightMeshes();
