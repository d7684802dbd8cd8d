#pragma once

// The two small loops that draw render nodes with another shader than their
// material's usual pass: the depth pass draws every opaque node (queue up
// to 2500) with the shadow caster pass of its sub-shader, into a depth
// texture; the replacement pass draws each node with the sub-shader of a
// replacement shader whose tag value matches the node's own. Each builds its
// entries on the calling thread, sorts them on a job and draws them through
// device jobs, one NodeDrawBatcher per job range. Main thread.

#include <cstdint>

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/Math/Matrix4x4.h"

class Camera;
struct CameraSharedRenderData;
class Shader;
struct PassApplyContext;

// The shader a pass draws with: null draws each node's own; a tag id of 0
// or less takes the replacement's first sub-shader.
struct ShaderReplacement
{
    Shader* shader = nullptr;
    int32_t tagID = 0;
};

struct DepthPassEntry
{
    uint64_t sortKey;
    int32_t nodeIndex;
    int32_t subShaderIndex;
    Shader* shader;
    int32_t materialIndex;
};

struct ReplacementPassEntry
{
    uint64_t sortKey;
    int32_t nodeIndex;
    int32_t subShaderIndex;
    Shader* shader;
    int32_t materialIndex;
    float lodFade;
    uint32_t sortingValue;
    uint32_t sortingGroupWord;
    uint16_t typeSortWord;
};

// What both passes share: the node storage they hold a reference to, the view and the entries.
template<typename Entry>
struct NodePassArg : AsyncCommandArg
{
    using EntryType = Entry;

    explicit NodePassArg(CameraSharedRenderData& storage);
    ~NodePassArg() override;

    CameraSharedRenderData& storage;
    dynamic_array<Entry> entries{kMemTempJobAlloc};
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    uint8_t dynamicBatching = 0;
    uint8_t instancing = 1;
};

struct DepthPass : NodePassArg<DepthPassEntry>
{
    using NodePassArg::NodePassArg;
    int32_t shadowProjection = 1;
};
using ReplacementPass = NodePassArg<ReplacementPassEntry>;

// The sort key of an entry: sub-shader, batched mesh, distance bucket,
// material, batch sub-mesh and mesh, from the high bits down.
uint64_t DepthPassSortKey(int subShaderIndex, const RenderNode& node, float distance, uint16_t materialSortIndex);

// Entries of the nodes of the storage, or of a list's objects (with their
// material indices and sort distances) when one is given.
void BuildDepthPassEntries(DepthPass& pass, const RenderNodeQueue& nodes, const RenderObjectList* objects,
                           const ShaderReplacement& replacement);
void BuildReplacementPassEntries(ReplacementPass& pass, const RenderNodeQueue& nodes, const RenderObjectList* objects,
                                 const ShaderReplacement& replacement);
// The depth order: key, then material index; the replacement order: sorting value, key, type word (descending).
bool DepthPassEntryLess(const DepthPassEntry& a, const DepthPassEntry& b);
bool ReplacementPassEntryLess(const ReplacementPassEntry& a, const ReplacementPassEntry& b);

// The job count: the device's parallel job count, at most one per 256 entries.
int NodePassJobCount(int entryCount, int deviceJobs);

void RenderSceneDepthPass(const Matrix4x4f& worldToCamera, CameraSharedRenderData& storage,
                          const ShaderReplacement& replacement, bool noDynamicBatching, const PassApplyContext& globalSheet);
void RenderDepthPass(const RenderObjectList& objects, const Matrix4x4f& worldToCamera, CameraSharedRenderData& storage,
                     const ShaderReplacement& replacement, bool noDynamicBatching, const PassApplyContext& globalSheet);
void RenderSceneReplacementPass(const Matrix4x4f& worldToCamera, CameraSharedRenderData& storage, Shader& shader,
                                int tagID, const PassApplyContext& globalSheet);
void RenderReplacementPass(const RenderObjectList& objects, const Matrix4x4f& worldToCamera,
                           CameraSharedRenderData& storage, const ShaderReplacement& replacement,
                           const PassApplyContext& globalSheet);

// Adds a list's objects to the camera's depth texture (unless skipDepth) and
// depth-normals texture, as the camera's depth-texture mode asks.
void RenderDepthTexturesForQueue(RenderLoopContext& context, RenderObjectList& objects, RenderTexture* depthTarget,
                                 RenderTexture* depthNormalsTexture, bool depthTargetIsSeparate, bool skipDepth);

// Installs the passes into the dispatch's calls (false removes them).
void InstallDepthPasses(bool installed);
