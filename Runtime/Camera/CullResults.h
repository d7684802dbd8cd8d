#pragma once

// What culling one camera hands to its render (CameraCulling.cpp): the five
// visible-index lists, the level-of-detail state, the renderers grouped for
// their will-render message and their type's culling-finished callbacks, and
// the shared render data (the render-node queue) built on first use. Made
// empty by the caller for each camera render; its lists live in temporary
// job memory and its destruction waits for every job that still writes them.

#include <cstdint>

#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Graphics/Mesh/LODData.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/Math/Vector3.h"

class BaseRenderer;
class RenderNodeQueue;
class Shader;
struct ActiveLights;

// One list the scene culling culls: its nodes and their bounds.
struct CullingNodeList
{
    const SceneNode* nodes = nullptr;
    const AABB* bounds = nullptr;
    int count = 0;
};

// What a caller asks of Camera::CustomCull.
struct CullRequest
{
    // Null: the camera's replacement shader with its replacement tag.
    Shader* replacementShader = nullptr;
    // The replacement tag's id (TagNameRegistry).
    int32_t replacementTagID = 0;
    uint32_t flags = 0;
    // Copied into the output; 0 from the standard entry points.
    uint32_t sceneCullingOption = 0;
    uint32_t resultsOption = 0;
    // Optional: changes the camera's culling parameters before the scene is culled with them.
    void (*adjustParameters)(CullingParameters& parameters) = nullptr;
};

// What the scene culling is handed and what it writes.
struct CullingOutput
{
    const CullingParameters* parameters = nullptr;
    CullingNodeList lists[kVisibleListCount];
    // Written by the culling jobs: per list the indices of the visible nodes
    // (room for the list's count) and how many there are.
    int32_t* visibleIndices[kVisibleListCount] = {};
    int visibleCounts[kVisibleListCount] = {};
    LODDataArray lodData;
    int32_t renderingPath = 1;
    // The request's culling flags (CullingFlags).
    uint32_t cullingFlags = 0;
    // The lightmap settings' shadow-mask option, while the quality level allows it.
    bool shadowMaskActive = false;
    uint64_t sceneCullingMask = kDefaultSceneCullingMask;
    // The request's two further words.
    uint32_t sceneCullingOption = 0;
    uint32_t resultsOption = 0;
};

// A sorting group's centre and sorting value; its members sort by these.
struct SortingGroupRecord
{
    Vector3f center;
    uint32_t sortingValue;
};

// What the render loops of one camera render share: the render-node queue
// of every visible renderer. Reference-counted, as render-loop jobs hold it;
// the last reference destroys it with its queue.
struct CameraSharedRenderData : GfxSharedRecord
{
    CameraSharedRenderData();
    ~CameraSharedRenderData() override;

    RenderNodeQueue* queue;
};

class CullResults
{
public:
    CullResults();
    // Waits for every job, then releases the shared render data and the lists.
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    bool IsValid() const { return m_Valid; }
    void SetValid(bool valid) { m_Valid = valid; }

    CullingParameters& GetParameters() { return m_Parameters; }
    const CullingParameters& GetParameters() const { return m_Parameters; }
    CullingOutput& GetOutput() { return m_Output; }
    const CullingOutput& GetOutput() const { return m_Output; }

    // A visible list as the render-node flattening reads it (after the scene culling ended).
    VisibleNodeList GetVisibleList(int kind) const
    {
        return {m_Output.lists[kind].nodes, m_Output.visibleIndices[kind], m_Output.visibleCounts[kind]};
    }
    int GetTotalVisibleCount() const;
    // Room for each list's count, in temporary job memory.
    void AllocateVisibleLists();

    // Per LOD group manager; the output's LOD data views it.
    dynamic_array<LODManagerCameraData>& GetLODData() { return m_LODData; }
    // The renderers whose game object receives "OnWillRenderObject", and per
    // renderer type those of the types with culling-finished callbacks.
    dynamic_array<BaseRenderer*>& GetWillRenderList() { return m_WillRender; }
    dynamic_array<BaseRenderer*>& GetRenderersOfType(int type) { return m_RenderersByType[type].renderers; }

    Shader* GetReplacementShader() const { return m_ReplacementShader; }
    int32_t GetReplacementTagID() const { return m_ReplacementTagID; }
    void SetReplacement(Shader* shader, int32_t tagID)
    {
        m_ReplacementShader = shader;
        m_ReplacementTagID = tagID;
    }

    // Built on the first call (the render-node queue of every visible
    // renderer), then the same block; the results hold one reference.
    CameraSharedRenderData& GetSharedRenderData();
    bool HasSharedRenderData() const { return m_SharedRenderData != nullptr; }

    // The sorting groups the culling saw, indexed by a node's group index
    // (none while no sorting groups exist).
    dynamic_array<SortingGroupRecord>& GetSortingGroups() { return m_SortingGroups; }
    const dynamic_array<SortingGroupRecord>& GetSortingGroups() const { return m_SortingGroups; }

    // Waits for the scene culling and the grouping.
    void WaitForCulling();

    JobFence sceneCullingFence;
    JobFence groupingFence;
    // Filled by the light, shadow and culling-group modules when they are present.
    JobFence lightCullingFence;
    JobFence shadowCullingFence;
    JobFence cullingGroupsFence;
    // The camera's active lights, made by the light culling and freed
    // through the culling calls' release (null while no lights were culled).
    ActiveLights* activeLights = nullptr;

private:
    CullingParameters m_Parameters{};
    CullingOutput m_Output;
    dynamic_array<LODManagerCameraData> m_LODData;
    dynamic_array<BaseRenderer*> m_WillRender;
    struct TypeList
    {
        dynamic_array<BaseRenderer*> renderers{kMemTempJobAlloc};
    };
    TypeList m_RenderersByType[kNamedRendererTypeCount];
    dynamic_array<SortingGroupRecord> m_SortingGroups{kMemTempJobAlloc};
    Shader* m_ReplacementShader = nullptr;
    int32_t m_ReplacementTagID = 0;
    CameraSharedRenderData* m_SharedRenderData = nullptr;
    bool m_Valid = false;
};
