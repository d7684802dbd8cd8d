#pragma once

// The render-loop dispatch of one camera render: DoRenderLoop turns the
// culled render nodes into an opaque and a transparent list of render
// objects with their sort distances, then runs a camera frame in a fixed
// order: the loop of the rendering path over the opaque list, skybox, motion
// vectors, halos, the opaque image effects, the transparent forward pass and
// the depth passes of the transparent list. The loops themselves live in
// their own modules and reach the dispatch through RenderLoopCalls; a loop
// not installed draws nothing. Main thread.

#include <atomic>
#include <cstdint>

#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Camera/RenderObjectEntry.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class Camera;
struct CameraSharedRenderData;
class CullResults;
class Material;
struct RenderNode;
class RenderNodeQueue;
struct SortingGroupRecord;
class RenderTexture;
class Shader;
struct RenderLoopHolder;

enum TransparencySortMode : int32_t
{
    kTransparencySortDefault = 0,
    kTransparencySortPerspective = 1,
    kTransparencySortOrthographic = 2,
    kTransparencySortCustomAxis = 3,
};

using RenderObjectList = dynamic_array<RenderObjectEntry>;

// Set-up flag of a forward pass over the objects a deferred path hands back.
inline constexpr uint32_t kForwardSetupDeferredFallback = 128;

// One camera render's loop state, in temporary job memory with a reference
// count; loop jobs that read it hold a reference.
struct RenderLoopContext
{
    RenderLoopContext();

    Camera* camera = nullptr;
    CullResults* cullResults = nullptr;
    const RenderNodeQueue* nodes = nullptr;
    // The camera's culling data, copied at the start of DoRenderLoop.
    CullingParameters cullingParameters{};
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    Vector3f cameraPosition = Vector3f::zero;
    // Projection near, far, field of view, aspect.
    float projectionParams[4] = {};
    int32_t cameraType = 0;
    int32_t sortMode = kTransparencySortPerspective;
    Vector3f sortAxis{0.0f, 0.0f, 1.0f};
    uint8_t skipCallbackNodes = 0;
    uint8_t hasReplacementShader = 0;
    RenderObjectList opaqueObjects;
    RenderObjectList transparentObjects;
    // The culling's sorting groups; a member whose group is out of range keeps its own.
    const SortingGroupRecord* sortingGroups = nullptr;
    int sortingGroupCount = 0;
    // The camera's shared scene data (read by the shadow code).
    void* sharedSceneData = nullptr;
    RenderLoopContext** holderSlot = nullptr;
    std::atomic<int> references{1};
};

// Allocates the context (one reference) and stores it in the holder slot.
RenderLoopContext* CreateRenderLoopContext(Camera& camera, CullResults& results, RenderLoopContext*& holderSlot);
void RetainRenderLoopContext(RenderLoopContext& context);
// Drops one reference; the last frees the lists and the context.
void ReleaseRenderLoopContextReference(RenderLoopContext* context);
// Drops the holder's reference and clears the slot.
void ReleaseRenderLoopContext(RenderLoopContext*& holderSlot);

// Fills the camera block: view matrix, position, type and the transparency
// sort (from the graphics settings when the camera asks; mode 0 becomes 2
// for orthographic cameras, 1 otherwise).
void ApplyCameraSortSettings(RenderLoopContext& context, bool skipCallbackNodes, bool hasReplacementShader);

struct SortDistance
{
    float distance;
    float viewDepth;
};
SortDistance ComputeSortDistance(const RenderLoopContext& context, const Vector3f& center, float bias);

// Appends one entry per node (but shadows-only ones) and material slot to
// the opaque list (queue below 2501) or the transparent list. With a
// replacement shader only slots it has a sub-shader for get an entry.
void BuildRenderObjectLists(RenderLoopContext& context, const RenderNode* nodes, int nodeCount,
                            Shader* replacementShader, int replacementTagID);

// What a deferred path hands back: the objects it could not draw and its textures.
struct DeferredPathOutput
{
    explicit DeferredPathOutput(MemLabelId label) : forwardObjects(label) {}

    RenderObjectList forwardObjects;
    RenderTexture* depthTexture = nullptr;
    RenderTexture* normalsTexture = nullptr;
    bool separateDepth = false;
};

// The render loops and the passes around them. Every entry is this library's
// own code: the loops and the depth passes are switched on by the lighting
// module's render settings class (InstallForwardRenderLoop(true), ...) and off
// at its clean-up, the halos, flare and GUI layers by their own installers,
// and tests put loops of their own in; an empty entry draws nothing. No layer
// is crossed, so this stays a table of switches rather than a service; what
// the rendering asks of the modules above is in RenderLoopServices.h.
struct RenderLoopCalls
{
    // Draws the list as opaque or transparent geometry; setupFlags 128 for a
    // deferred fallback (dynamic batching off). The dispatch clears before the opaque pass.
    void (*forward)(RenderLoopContext& context, RenderObjectList& objects, bool opaque, uint32_t setupFlags) = nullptr;
    void (*deferredShading)(RenderLoopContext& context, RenderObjectList& objects, DeferredPathOutput& output) = nullptr;
    void (*prePass)(RenderLoopContext& context, RenderObjectList& objects, DeferredPathOutput& output) = nullptr;
    void (*motionVectors)(RenderLoopContext& context) = nullptr;
    void (*depthTexturesForQueue)(RenderLoopContext& context, RenderObjectList& objects, RenderTexture* depth,
                                  RenderTexture* normals, bool separateDepth, bool skipDepth) = nullptr;
    // Whether any halo exists, and their draw with the view matrix.
    bool (*hasHalos)() = nullptr;
    void (*drawHalos)(Camera& camera, const Matrix4x4f& view) = nullptr;
    // The camera's flare layer and GUI layer, when its game object has them enabled.
    void (*drawFlares)(Camera& camera, const Matrix4x4f& view) = nullptr;
    void (*drawGUILayer)(Camera& camera) = nullptr;
    // The depth pass and the replacement pass over every node of a camera render.
    void (*sceneDepthPass)(Camera& camera, CameraSharedRenderData& storage) = nullptr;
    void (*sceneReplacementPass)(Camera& camera, CameraSharedRenderData& storage, Shader& shader, int tagID) = nullptr;
};
RenderLoopCalls& GetRenderLoopCalls();

// Renders one culled camera through the loop of its rendering path.
void DoRenderLoop(RenderLoopHolder& holder, int renderingPath, CullResults& results, void* sharedSceneData,
                  bool skipCallbackNodes);

// Draws the objects a deferred path could not, as forward opaque geometry.
void RenderForwardObjectsOfDeferredPath(int path, RenderLoopContext& context, DeferredPathOutput& output);

// Runs the camera's opaque (afterOpaque) or final image effects between their camera events.
void RunCameraImageEffects(RenderLoopHolder& holder, Camera& camera, bool afterOpaque);

// Sets the device's view and projection from the camera (the render
// projection unless useCameraProjection).
void SetCameraViewProjection(Camera& camera, bool useCameraProjection);
