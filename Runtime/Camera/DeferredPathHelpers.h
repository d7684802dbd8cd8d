#pragma once

// What the deferred shading loop and the light pre-pass share: the list of
// lights they draw, the table that gives up to four layers a stencil bit so
// that lights can skip the layers they exclude, the copy of the scene depth
// into a texture where the device cannot sample the bound depth, and the
// depth-normals texture made from the G-buffer. Main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

struct ActiveLight;
struct ActiveLights;
struct CachedShadowMap;
class Camera;
class GfxDevice;
class RenderTexture;
class ShadowMapCache;

struct DeferredLightEntry
{
    const ActiveLight* light = nullptr;
    // A shadow map rendered earlier in the camera's frame, or null.
    const CachedShadowMap* cachedShadow = nullptr;
};

struct DeferredLightList
{
    dynamic_array<DeferredLightEntry> entries{kMemTempJobAlloc};
    // The main light's entry; its light is null without a main light.
    DeferredLightEntry mainLight;
};

// The visible lights but the main one in list order, then the main light;
// each looked up in the camera's shadow cache (null: none).
void BuildDeferredLightList(DeferredLightList& list, const ActiveLights* lights, const ShadowMapCache* shadowCache);
void ReleaseDeferredLightList(DeferredLightList& list);

// Word 0 the layer mask, words 1..32 each layer's stencil bit or -1, word 33 the set layers' count.
struct LayerStencilTable
{
    int32_t words[34] = {};
    int32_t BitOfLayer(int layer) const { return words[1 + layer]; }
};

// The complement of the AND of every non-zero light culling mask; 0 without lights.
uint32_t CombinedExcludedLayers(const ActiveLights* lights);
// Bits 3, 2, 1, 0 to the first four layers set in the mask, in layer order.
void BuildLayerStencilTable(LayerStencilTable& table, uint32_t layerMask);
// The stencil bits of the layers a light's culling mask leaves out (none for -1).
uint32_t ExcludedLayerStencilBits(uint32_t cullingMask, const LayerStencilTable& table);

// Slots of the camera stack's built-in temporaries the deferred paths use.
enum DeferredTemporarySlot : int
{
    kDeferredSlotDepthNormals = 4,
    kDeferredSlotDepth = 5,
    kDeferredSlotBasePassDepth = 6,
    kDeferredSlotGBuffer0 = 10,
    kDeferredSlotReflections = 14,
    kDeferredSlotGBuffer4 = 16,
};

// The camera's built-in temporary of the slot at its pixel size, named, point filtered and created; null when none.
RenderTexture* GetDeferredTemporary(Camera& camera, int slot, int width, int height, int depthFormat,
                                    int colorFormat, uint32_t flags, int readWrite, const char* name);

// On devices whose depth cannot be sampled while bound (OpenGL ES 3, OpenGL
// core) the bound depth is copied into "Deferred Depth"; false elsewhere.
bool ResolveDeferredDepth(Camera& camera, GfxDevice& device, int depthFormat, RenderTexture*& texture);

// "Camera DepthNormals" from the G-buffer with the combine shader; null when the shader is missing.
RenderTexture* RenderDepthNormalsFromGBuffer(Camera& camera);
