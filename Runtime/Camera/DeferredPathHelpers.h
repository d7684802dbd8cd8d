#pragma once

// What the deferred shading loop and the light pre-pass share: what their
// light pass is handed, the table that gives up to four layers a stencil bit so
// that lights can skip the layers they exclude, the copy of the scene depth
// into a texture where the device cannot sample the bound depth, and the
// depth-normals texture made from the G-buffer. Main thread.

#include <cstdint>

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Math/Vector4.h"

class Camera;
class GfxDevice;
class Material;
class NodeDrawBatcher;
class ReflectionProbeManager;
class RenderTexture;
class ShaderKeywordSet;
struct PassApplyContext;
struct PerObjectDrawState;
struct RenderSurfaceBase;
struct RendererProbeBlend;

// The order in which both deferred paths draw their opaque entries: three-way,
// negative when a draws first; ends at the sort distance (descending).
int CompareDeferredPathEntries(const RenderNodeQueue& nodes, const RenderObjectEntry& a, const RenderObjectEntry& b,
                               bool coarseFrontToBack);

// Whether the entry's nearest depth (its distance along the view minus its
// bounds' reach along the absolute camera forward axis) lies within the shadow distance.
bool IsWithinShadowDistance(const RenderObjectEntry& entry, const Vector3f& boundsExtent, const Vector3f& absForward,
                            float shadowDistance);
// The current quality level's shadow distance; 0 without quality settings.
float CurrentShadowDistance();
// The absolute camera forward axis of a world-to-camera matrix.
Vector3f AbsoluteViewForward(const Matrix4x4f& worldToCamera);

// The shadow fade at strength 1 ("fenra_LightmapFade", "fenra_ShadowFadeCenterAndType")
// and "fenra_Ambient" (linear in linear projects); answers the fade.
Vector4f SetDeferredFadeAndAmbient(const RenderLoopContext& context, Camera& camera);
// How the light passes turn the scene depth back into distance ("_DeferredDepthParams").
void SetDeferredDepthDecodeParameters(GfxDevice& device, PassApplyContext& global);
// "_CameraDepthTexture" and "_LastCameraDepthTexture": the resolved copy, or the bound depth surface's texture.
void AssignDeferredSceneDepth(PassApplyContext& global, RenderTexture* resolved, RenderSurfaceBase* depthSurface);

// Word 0 the layer mask, words 1..32 each layer's stencil bit or -1, word 33 the set layers' count.
struct LayerStencilTable
{
    int32_t words[34] = {};
    int32_t BitOfLayer(int layer) const { return words[1 + layer]; }
};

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
    kDeferredSlotNormalsSpec = 7,
    kDeferredSlotLightBuffer = 8,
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

// The depth both deferred paths draw with: the camera's target depth buffer
// when it uses one (or has no target texture), else its target's own.
RenderSurfaceBase* DeferredDepthSurface(Camera& camera, RenderTexture* cameraTarget);
// A deferred path's node's proxy volume and reflection-probe blend, each set
// only when it differs from the previous node's.
void SetDeferredNodeProbeVolume(NodeDrawBatcher& batcher, PerObjectDrawState& drawState, const RenderNode& node,
                                int lightingMode);
void SetDeferredNodeReflectionProbes(NodeDrawBatcher& batcher, PerObjectDrawState& drawState, const RenderNode& node,
                                     const ReflectionProbeManager* probes, const RendererProbeBlend& defaultPair);
// What both deferred paths leave behind: the camera's view and target set up
// again, no front-face flip, the global keywords as they were.
void EndDeferredPath(RenderLoopContext& context, PassApplyContext& global, const ShaderKeywordSet& savedKeywords);

// The entry's light pre-pass sub-shader: its own choice, or its shader's; -1 for none.
int PrePassSubShader(const RenderObjectEntry& entry);

// The light pre-pass's depth on devices without sampleable depth: every
// entry's "PREPASSBASE" passes, in the order given, into "Deferred BasePassDepth".
RenderTexture* RenderBasePassDepth(RenderLoopContext& context, const RenderObjectList& objects, const int32_t* order,
                                   int count, PassApplyContext& global);

// The depth of the objects a deferred path hands back, drawn into its depth
// surface (with colourTarget's colour bound) so that screen-space shadows
// reach them: every one when the camera asked for a depth texture, else the
// shadow receivers whose shader has a shadow-caster pass.
void RenderForwardReceiversDepth(RenderLoopContext& context, RenderTexture* colourTarget, const RenderObjectList& forwardList,
                                 RenderSurfaceBase* depthSurface, bool depthRequested);
// Whether a deferred path draws its forward objects' depth: the device samples
// depth and the main light casts screen-space shadows or the camera asked for depth.
bool DeferredPathNeedsForwardDepth(const RenderLoopContext& context);

// "Camera DepthNormals" from the G-buffer with the combine shader; null when the shader is missing.
RenderTexture* RenderDepthNormalsFromGBuffer(Camera& camera);

// What the lighting module's light pass of a deferred path is handed.
struct DeferredLightingSetup
{
    RenderLoopContext* context = nullptr;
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
    // The light pre-pass: the lights' values go on the material, which draws
    // pass 1 in high range (else 0) into the light buffer it makes.
    bool prePass = false;
};
