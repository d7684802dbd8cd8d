#pragma once

// The lighting pass of the deferred paths: every light of the list drawn
// once over the G-buffer, as a full-screen quad (directional lights and
// volumes that cross both clip planes) or as its volume mesh (a sphere for
// point lights, a pyramid for spot lights), with the light's values on the
// global sheet and the deferred shading material. Volumes inside the view
// depth mark their pixels in the stencil first. A shadowed light takes the
// map its frame cached, or renders it from the shadow-map job the list
// started for it. Main thread.

#include <cstdint>

#include "Runtime/Camera/DeferredPathHelpers.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/Math/Rect.h"

class Camera;
class GfxDevice;
struct ActiveLight;
struct ActiveLights;
struct CachedShadowMap;
struct MinMaxAABB;
struct PassApplyContext;
struct RenderLoopContext;
struct ShadowMapJob;
class RenderTexture;
class ShadowMapCache;

struct DeferredLightEntry
{
    const ActiveLight* light = nullptr;
    // A shadow map rendered earlier in the camera's frame, or null.
    const CachedShadowMap* cachedShadow = nullptr;
    // Without a cached map: the light's shadow map being prepared, or null; the list owns it.
    ShadowMapJob* shadowJob = nullptr;
};

struct DeferredLightList
{
    dynamic_array<DeferredLightEntry> entries{kMemTempJobAlloc};
    // The main light's entry; its light is null without a main light.
    DeferredLightEntry mainLight;
};

// The visible lights but the main one in list order, then the main light;
// each looked up in the camera's shadow cache (null: none). With a context,
// a light with shadow casters and no cached map gets a shadow-map job for
// the receivers, unless the quality level has shadows off.
void BuildDeferredLightList(DeferredLightList& list, const ActiveLights* lights, const ShadowMapCache* shadowCache,
                            RenderLoopContext* context, const MinMaxAABB& receivers);
void ReleaseDeferredLightList(DeferredLightList& list);
// The complement of the AND of every non-zero light culling mask; 0 without lights.
uint32_t CombinedExcludedLayers(const ActiveLights* lights);

void RenderDeferredLights(const DeferredLightingSetup& setup, const DeferredLightList& list);
void RenderDeferredLight(const DeferredLightingSetup& setup, const DeferredLightEntry& entry);
// The light pre-pass's lights into the light buffer made before the first of
// them; without any, a 16 x 16 "Fake Light Buffer" cleared to no light.
RenderTexture* RenderPrePassLights(const DeferredLightingSetup& setup, const DeferredLightList& list);

// Draws the light's quad or volume with an applied pass.
void DrawLightGeometry(GfxDevice& device, Camera& camera, const ActiveLight& light, bool asQuad, int channels);
// A quad over the rectangle (viewport units) at the depth whose normals carry the corners' camera-space points.
void DrawFullScreenQuadWithRays(GfxDevice& device, Camera& camera, const Rectf& rect, float depth);

// An enabled stencil state with one compare and one operation for every case, both faces.
GfxStencilState DeferredStencilState(uint8_t readMask, uint8_t writeMask, uint8_t compare, uint8_t operation);
void SetDeferredStencilDisabled(GfxDevice& device);

// Marks the volume's pixels (stencil bit 0x10) where no excluded layer is; answers the applied pass's channels.
int BeginLightStencilMark(GfxDevice& device, PassApplyContext& sheet, uint32_t excludedBits, int reference);
void EndLightStencilMark(GfxDevice& device);

// The built-in light meshes, looked up by name; a mesh that is missing is looked up again next time.
void LoadLightMeshes();

class DeferredLightingService;

// The deferred paths' lighting as the cameras' DeferredLightingService (installed by InstallLightingServices).
DeferredLightingService& DeferredLightingImplementation();
