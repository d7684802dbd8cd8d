// Camera culling: the culling parameters of a camera, and CustomCull, which
// culls the renderer scene into culling results, groups the visible
// renderers for their will-render message and their type's
// culling-finished callbacks, and runs those callbacks.

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraConversions.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScriptableRenderContext.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Geometry/Frustum.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Graphics/Mesh/CullingServices.h"
#include "Runtime/Graphics/Mesh/IntermediateRenderers.h"
#include "Runtime/Graphics/Mesh/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
// The renderers' transform changes since the last update, so that renderers
// moved by callbacks before culling or during it are drawn where they are.
void UpdateRenderersForCulling(RendererScene& scene)
{
    // With no updater registered the scene keeps its present bounds and transforms, and culling
    // goes on with those.
    if (RendererUpdater* updater = GetRendererUpdaterPtr())
        updater->UpdateAll(scene);
}

// The near and far planes of a camera at position p whose camera-to-world
// third axis is d (pointing backwards, as camera space mirrors z).
Plane NearPlane(const Vector3f& p, const Vector3f& d, float nearClip)
{
    // The negated axis makes the normal point along the view, into the frustum. A camera at (0, 0,
    // 10) looking along +z has d = (0, 0, -1); with a near clip of 0.3 the distance is -10 - 0.3 =
    // -10.3, so the plane passes through z = 10.3.
    return Plane(-d, Dot(p, d) - nearClip);
}

Plane FarPlane(const Vector3f& p, const Vector3f& d, float farClip)
{
    // Here the normal points back towards the camera, so the signs swap. For the same camera and a
    // far clip of 100 the distance is 10 + 100 = 110, which with normal (0, 0, -1) puts the plane
    // at z = 110.
    return Plane(d, -Dot(p, d) + farClip);
}

// Whether the frustum of worldToClip is a pyramid from the camera position:
// each far corner is its near corner scaled away from the camera by far / near.
bool IsPerspectivePyramidFrom(const Vector3f& position, const Matrix4x4f& worldToClip, float projectionNear,
                              float projectionFar)
{
    Matrix4x4f clipToWorld;
    InvertMatrix4x4(worldToClip, clipToWorld);
    Vector3f corners[kFrustumCornerCount];
    GetFrustumCorners(clipToWorld, corners);
    // With near 1 and far 100, a corner 5 units off the axis on the near plane must be 500 units
    // off it on the far plane. In an orthographic frustum it is still only 5 units off, so the
    // error of 495 fails the test.
    const float ratio = projectionFar / projectionNear;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& nearCorner = corners[i];
        const Vector3f& farCorner = corners[i + 4];
        const Vector3f error = position + (nearCorner - position) * ratio - farCorner;
        // Both sides are squared, so 0.01 allows an error of a tenth of the length of the edge
        // between the two corners. The tolerance grows with the frustum instead of being a fixed
        // world distance.
        if (SqrMagnitude(error) > 0.01f * SqrMagnitude(farCorner - nearCorner))
            return false;
    }
    return true;
}

// The distance, limited to the quality level's shadow distance.
float LimitToShadowDistance(float distance)
{
    // Without quality settings there is no shadow distance to apply, and the caller's distance
    // comes back unchanged.
    return GetQualitySettingsPtr() != nullptr ? std::min(distance, QualitySettings::GetShadowDistance()) : distance;
}

// Grouping ------------------------------------------------------------------------

constexpr int kMinEntriesPerGroupingJob = 500;
// The 16 is the size of the local range array in ScheduleGrouping, which cuts each list
// separately. Change both together, or the ranges of all lists may no longer fit the job's array.
constexpr int kMaxGroupingRanges = kVisibleListCount * 16;

// One pick can carry both reasons at once: a renderer that wants the will-render message and has a
// type with callbacks is stored once and appended to two lists by CombineGroups.
struct GroupedEntry
{
    BaseRenderer* renderer;
    bool willRender;
    // -1: no culling-finished callbacks for its type.
    int8_t callbackType;
};

// The grouping of one culling. Ranges are cut from each list's room (the
// counts are known only when the scene culling has ended); a range job picks
// the visible entries of its part into its slice of the entries, the combine
// job appends them in order to the results' lists and frees the data.
struct GroupingJob
{
    // Not owned. The results must stay alive and in place until the grouping fence has completed,
    // as the jobs read and fill them through this pointer.
    CullResults* results;
    bool typeHasCallbacks[kNamedRendererTypeCount];
    bool anyTypeHasCallbacks;
    GroupedEntry* entries;
    struct Range
    {
        int list;
        int start;
        int count;
        // Where the range's picks start in entries, and how many it made.
        int firstEntry;
        // Written only by the range's own job and read by CombineGroups after the range jobs, so
        // it needs no lock.
        int picked;
    } ranges[kMaxGroupingRanges];
    int rangeCount;
};

// Runs in parallel with the other ranges. It reads shared culling output but writes only to its
// own slice of the entries and its own picked count.
void GroupRange(void* userData, unsigned index)
{
    GroupingJob& job = *static_cast<GroupingJob*>(userData);
    GroupingJob::Range& range = job.ranges[index];
    const CullingOutput& output = job.results->GetOutput();
    const SceneNode* nodes = output.lists[range.list].nodes;
    const int32_t* indices = output.visibleIndices[range.list];
    // Ranges were cut from the full list, so one may reach past the visible entries. A range of
    // 400 starting at 800 with 900 visible handles 100 entries; with 500 visible the end lies
    // before the start, the loop does not run and picked is 0.
    const int end = std::min(range.start + range.count, output.visibleCounts[range.list]);
    GroupedEntry* entries = job.entries + range.firstEntry;
    int picked = 0;
    for (int i = range.start; i < end; ++i)
    {
        const SceneNode& node = nodes[indices[i]];
        int8_t callbackType = -1;
        if (job.anyTypeHasCallbacks)
        {
            const int type = node.renderer->GetRendererType();
            // Types from kNamedRendererTypeCount upwards have no callback slot and keep -1. The
            // type is stored in an int8_t, so the count of named types must not exceed 128.
            if (type < kNamedRendererTypeCount && job.typeHasCallbacks[type])
                callbackType = int8_t(type);
        }
        const bool willRender = node.HasWillRenderCallback();
        if (willRender || callbackType >= 0)
            entries[picked++] = {node.renderer, willRender, callbackType};
    }
    range.picked = picked;
}

// Walks the ranges in the order they were created, by list and then by start, so the resulting
// lists keep the visible order however the range jobs were timed.
void CombineGroups(void* userData)
{
    GroupingJob* job = static_cast<GroupingJob*>(userData);
    CullResults& results = *job->results;
    for (int r = 0; r < job->rangeCount; ++r)
    {
        const GroupingJob::Range& range = job->ranges[r];
        for (int i = 0; i < range.picked; ++i)
        {
            const GroupedEntry& entry = job->entries[range.firstEntry + i];
            if (entry.willRender)
                results.GetWillRenderList().push_back(entry.renderer);
            if (entry.callbackType >= 0)
                results.GetRenderersOfType(entry.callbackType).push_back(entry.renderer);
        }
    }
    // The entries go first because their pointer is stored in the job block freed after them.
    // Nothing may use the job's data from here on.
    FENRA_FREE(kMemTempJobAlloc, job->entries);
    FENRA_FREE(kMemTempJobAlloc, job);
}

void ScheduleGrouping(CullResults& results)
{
    const CullingOutput& output = results.GetOutput();
    int room = 0;
    for (const CullingNodeList& list : output.lists)
        room += list.count;
    // With no renderer in any list no job is scheduled and no memory is taken, so there is nothing
    // for CombineGroups to free.
    if (room == 0)
        return;

    // The block is raw memory and no constructor runs, so each field the jobs read has to be
    // assigned here before scheduling. A new field needs its own assignment too.
    auto* job = static_cast<GroupingJob*>(FENRA_MALLOC(kMemTempJobAlloc, sizeof(GroupingJob)));
    job->results = &results;
    job->anyTypeHasCallbacks = false;
    for (int type = 0; type < kNamedRendererTypeCount; ++type)
    {
        // Looked up once before scheduling, so the range jobs test a plain array and do not touch
        // the callback registries.
        job->typeHasCallbacks[type] = GetRendererCullingCallbacks(type)->GetCount() > 0;
        job->anyTypeHasCallbacks |= job->typeHasCallbacks[type];
    }
    job->entries = static_cast<GroupedEntry*>(FENRA_MALLOC(kMemTempJobAlloc, sizeof(GroupedEntry) * room));
    job->rangeCount = 0;
    int firstEntry = 0;
    for (int k = 0; k < kVisibleListCount; ++k)
    {
        const int count = output.lists[k].count;
        JobRange ranges[16];
        const int rangeCount = ComputeJobRanges(ranges, count, ComputeJobCount(count, kMinEntriesPerGroupingJob));
        // Slices mirror the lists laid end to end. If the first list has room for 1200, its range
        // starting at 400 writes from entry 400, and the second list's range starting at 0 writes
        // from entry 1200. A range picks at most its count, so slices cannot overlap.
        for (int i = 0; i < rangeCount; ++i)
            job->ranges[job->rangeCount++] = {k, ranges[i].start, ranges[i].count, firstEntry + ranges[i].start, 0};
        firstEntry += count;
    }
    // The range jobs depend on the scene culling because they read the visible counts and indices
    // it writes. CustomCull reads the grouped lists after waiting for this fence, so the fence has
    // to cover the combine step as well.
    ScheduleParallelJobAfter(results.groupingFence, &GroupRange, job, job->rangeCount, results.sceneCullingFence,
                             &CombineGroups);
}

// Culling-finished callbacks ---------------------------------------------------------

void InvokeTypeCallbacks(RendererCullingCallbacks& callbacks, BaseRenderer* const* renderers, int count,
                         const CullingParameters& parameters)
{
    callbacks.Invoke(renderers, count, parameters, parameters.worldToCamera);
}

// BaseRenderer::RunPreRenderCallbacks: the current camera's parameters.
void RunCurrentCameraCullingCallbacks(RendererCullingCallbacks& callbacks, BaseRenderer* const* renderers, int count)
{
    // These defaults are what the callbacks receive when there is no current camera. They also
    // survive a camera that is not valid to render, since GetCullingParameters then returns before
    // writing anything.
    CullingParameters parameters{};
    parameters.worldToCamera = Matrix4x4f::identity;
    RenderManager* manager = GetRenderManagerPtr();
    if (Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
        camera->GetCullingParameters(parameters);
    InvokeTypeCallbacks(callbacks, renderers, count, parameters);
}

void SendWillRenderObject(BaseRenderer& renderer)
{
    // Renderer components are components too; other renderers have no game object.
    if (renderer.GetRendererType() > kLastRendererComponentType)
        return;
    // A renderer is not a component by its static type, so the cast has to be checked at run time.
    // A failed cast or a missing game object means no message is sent.
    auto* component = dynamic_cast<Component*>(&renderer);
    if (GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr)
        gameObject->SendEngineMessage(kOnWillRenderObjectMessage);
}

void FireScriptingPreCull(Camera& camera)
{
    // Only once the script domain is up.
    if (!IsScriptingRuntimeActive() || GetScriptingManagerPtr() == nullptr)
        return;
    const CoreScriptingClasses* classes = GetCoreScriptingClasses();
    // The managed method may not be available even with the domain up; the event is then skipped
    // and culling continues.
    if (classes == nullptr || classes->cameraFireOnPreCull == nullptr)
        return;
    ScriptingInvocation invocation(classes->cameraFireOnPreCull);
    invocation.AddObject(GetOrCreateScriptingObject(&camera));
    invocation.Invoke();
}

// Clears the camera's culling flag on every way out of CustomCull.
struct CullingFlagScope
{
    // The scope does not count nesting: leaving it clears the flag whatever it was before. It may
    // only be opened after checking that the flag is false, as CustomCull does.
    bool& flag;
    explicit CullingFlagScope(bool& culling) : flag(culling) { flag = true; }
    ~CullingFlagScope() { flag = false; }
};
}

void InstallCameraCullingCallbacksRunner()
{
    SetCurrentCameraCullingCallbacksRunner(&RunCurrentCameraCullingCallbacks);
}

// Parameters ---------------------------------------------------------------------------

bool Camera::GetCullingParameters(CullingParameters& p)
{
    // Returns before the reset below, so on failure the caller's structure is untouched.
    if (!IsValidToRender())
        return false;
    p = CullingParameters{};

    const Vector3f position = GetPosition();
    const Matrix4x4f& worldToCamera = GetWorldToCameraMatrix();
    Matrix4x4f cameraToWorld;
    InvertMatrix4x4(worldToCamera, cameraToWorld);
    // The clip distances are measured along this axis, so it needs unit length. Scale in the
    // world-to-camera matrix would otherwise move the near and far planes.
    const Vector3f axis = Normalize(cameraToWorld.GetAxisZ());
    const RectInt pixels = GetPixelRect();

    p.lodParameters = {m_Orthographic ? 1 : 0, position, m_FieldOfView, m_OrthographicSize, pixels.height};

    Plane planes[kProjectionPlaneCount];
    // The side planes come from the culling matrix in both cases; only near and far are replaced
    // below.
    ExtractProjectionPlanes(GetCullingMatrix(), planes);
    float farBase;
    if (m_ImplicitWorldToCameraMatrix)
    {
        planes[kPlaneNear] = NearPlane(position, axis, m_NearClip);
        planes[kPlaneFar] = FarPlane(position, axis, m_FarClip);
        // The base is the far plane's distance for a far clip of zero, so adding a layer distance
        // gives that layer's plane. For a camera at (0, 0, 10) looking along +z it is 10, and a
        // layer distance of 50 gives 60, a plane at z = 60.
        farBase = -Dot(position, axis);
    }
    else
    {
        // With an explicitly set view matrix the extracted far plane stays, and taking the far
        // clip off its distance gives the same kind of base.
        farBase = planes[kPlaneFar].m_Distance - m_FarClip;
    }
    std::copy(planes, planes + kProjectionPlaneCount, p.cullingPlanes);
    p.cullingPlaneCount = kProjectionPlaneCount;
    p.cullingMask = GetCullingMask();
    p.sceneCullingMask = m_Scene != nullptr ? m_Scene->GetCullingMask() : kDefaultSceneCullingMask;
    p.layerCullPlaneNormal = planes[kPlaneFar].m_Normal;
    p.sphericalLayerCulling = m_SphericalLayerCulling;
    p.layerCullMode = m_SphericalLayerCulling ? kLayerCullSpherical : kLayerCullPlanar;
    for (int layer = 0; layer < kCullingLayerCount; ++layer)
    {
        const float distance = m_LayerCullDistances[layer];
        // Spherical culling keeps the raw distances, zero included. Planar culling stores plane
        // distances to be used with layerCullPlaneNormal, and a layer distance of 0 falls back to
        // the far clip.
        p.layerCullDistances[layer] = m_SphericalLayerCulling ? distance
                                                              : farBase + (distance == 0.0f ? m_FarClip : distance);
        p.layerCullDistancesForShadows[layer] = distance;
    }

    p.position = position;
    p.viewDirection = -axis;
    p.nearClip = m_NearClip;
    p.farClip = m_FarClip;
    p.projectionNear = GetProjectionNear();
    p.projectionFar = GetProjectionFar();
    p.fieldOfView = m_FieldOfView;
    p.aspect = m_Aspect;
    p.worldToCamera = worldToCamera;
    p.cameraToWorld = cameraToWorld;
    p.worldToClip = GetCullingMatrix();
    InvertMatrix4x4(p.worldToClip, p.clipToWorld);

    // Shadow culling gets a perspective pyramid with its apex at the camera. When the culling
    // matrix is not one, a substitute is built from the field of view, aspect and clip distances.
    if (IsPerspectivePyramidFrom(position, p.worldToClip, p.projectionNear, p.projectionFar))
    {
        p.shadowCullingMatrix = p.worldToClip;
    }
    else
    {
        Matrix4x4f projection;
        CalculateProjectionMatrix(projection, m_NearClip, m_FarClip, m_FieldOfView, m_Aspect);
        p.shadowCullingMatrix = projection * worldToCamera;
    }
    InvertMatrix4x4(p.shadowCullingMatrix, p.inverseShadowCullingMatrix);

    GameObject* gameObject = GetGameObjectPtr();
    Component* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    if (transform != nullptr)
    {
        p.cameraUp = Normalize(static_cast<Transform*>(transform)->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
        p.cameraRight = Normalize(static_cast<Transform*>(transform)->TransformDirection(Vector3f(1.0f, 0.0f, 0.0f)));
    }
    else
    {
        p.cameraUp = Vector3f(0.0f, 1.0f, 0.0f);
        p.cameraRight = Vector3f(1.0f, 0.0f, 0.0f);
    }
    // An empty pixel rectangle has no width to project, so the result is set to zero without
    // calling the helper.
    p.farPlaneWorldWidth = pixels.width > 0 && pixels.height > 0 ? GetFarPlaneWorldWidth() : 0.0f;
    p.cameraVelocity = m_Velocity;

    float shadowDistance = m_FarClip;
    // Under a scriptable render pipeline the quality level's limit is not applied, and the
    // distance stays at the far clip.
    if (!IsScriptableRenderPipelineActive())
        shadowDistance = LimitToShadowDistance(shadowDistance);
    p.shadowCullingDistance = shadowDistance;
    std::copy(planes, planes + kProjectionPlaneCount, p.shadowCullingPlanes);
    // Near and far are rebuilt from the position here even when the view matrix was set
    // explicitly. With a far clip of 1000 and a shadow distance of 150, the far shadow plane lies
    // 150 units from the camera.
    p.shadowCullingPlanes[kPlaneNear] = NearPlane(position, axis, m_NearClip);
    p.shadowCullingPlanes[kPlaneFar] = FarPlane(position, axis, shadowDistance);
    std::copy(p.shadowCullingPlanes, p.shadowCullingPlanes + kFrustumPlaneCount, p.cameraShadowCullingPlanes);

    for (int eye = 0; eye < 2; ++eye)
        p.stereoEyeViewProjection[eye] = GetStereoEnabled() ? GetStereoWorldToClipMatrix(eye) : Matrix4x4f::identity;
    p.cameraType = m_CameraType;
    // The base bit is set here unconditionally. CustomCull tests it again after adjustParameters,
    // so clearing the flags there turns light culling off.
    p.flags = kCullingParametersBase | (m_OcclusionCulling ? uint32_t(kCullingParametersOcclusion) : 0u);
    p.lodCullingMask = p.cullingMask;
    p.cameraInstanceID = GetInstanceID();
    return true;
}

// Culling --------------------------------------------------------------------------------

uint32_t Camera::CullFlags(uint32_t extraFlags) const
{
    return extraFlags | kCullFlagCullLightsAndShadows | (m_OcclusionCulling ? uint32_t(kCullFlagOcclusionCulling) : 0u);
}

void Camera::Cull(CullResults& results, uint32_t extraFlags)
{
    CullRequest request;
    request.flags = CullFlags(extraFlags);
    CustomCull(request, results, true);
}

void Camera::CullWithReplacement(CullResults& results, Shader* replacementShader, const core::string& replacementTag)
{
    CullRequest request;
    request.replacementShader = replacementShader;
    // Without a shader the tag is 0, and CustomCull falls back to the camera's own replacement
    // shader if it has one.
    request.replacementTagID = replacementShader != nullptr ? TagNameRegistry::Register(replacementTag) : 0;
    // Ignoring the disabled state lets a disabled camera or an inactive game object still be
    // culled after the pre-cull callbacks.
    request.flags = CullFlags(kCullFlagIgnoreDisabled);
    CustomCull(request, results, true);
}

// Runs on the calling thread and waits for the scene culling and grouping jobs, since the
// callbacks need their output. Each early return skips SetValid(true) at the end.
void Camera::CustomCull(const CullRequest& request, CullResults& results, bool runPreCullCallbacks)
{
    if (m_IsCulling)
    {
        ErrorStringWithInstanceID("Recursive culling with the same camera is not possible.", GetInstanceID());
        return;
    }
    if (!IsValidToRender())
        return;
    // Set before the pre-cull callbacks, so that one culling this camera again is refused.
    CullingFlagScope culling(m_IsCulling);

    if (runPreCullCallbacks)
    {
        RenderManager* manager = GetRenderManagerPtr();
        // Pre-cull callbacks may make another camera current, for example by rendering it, so the
        // current one is remembered and put back afterwards.
        Camera* current = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        if (GameObject* gameObject = GetGameObjectPtr())
            gameObject->SendEngineMessage(kOnPreCullMessage);
        FireScriptingPreCull(*this);
        if (manager != nullptr && manager->GetCurrentCamera() != current)
            manager->SetCurrentCamera(current, manager->GetCurrentStack());
        // Fetched again because the callbacks may have deactivated the object or disabled the
        // camera. This check belongs to the callback path; a caller that passes false for
        // runPreCullCallbacks skips it.
        GameObject* gameObject = GetGameObjectPtr();
        if ((request.flags & kCullFlagIgnoreDisabled) == 0 &&
            (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || !GetEnabled()))
            return;
    }

    RendererScene* scene = GetRendererScenePtr();
    SceneCullingService& sceneCulling = ServiceRegistry::Get<SceneCullingService>();
    LightCullingService& lightCulling = ServiceRegistry::Get<LightCullingService>();
    CullingParameters& parameters = results.GetParameters();
    if (scene == nullptr || !GetCullingParameters(parameters))
        return;
    // The adjustment has to come before the culling groups, LOD data and shadow setup, which all
    // take their input from these parameters.
    if (request.adjustParameters != nullptr)
        request.adjustParameters(parameters);
    scene->UpdateOcclusionData();

    // Occlusion culling (flag bit 1) needs baked occlusion data in the scene,
    // which no renderer scene of this system has: the planes decide alone.
    CullingOutput& output = results.GetOutput();
    // Points into the results themselves, so the results must not be moved while jobs use the
    // output.
    output.parameters = &parameters;
    output.cullingFlags = request.flags;
    // The parameters' flags word may have been cleared: then no lights either.
    const bool cullLights = (request.flags & kCullFlagCullLightsAndShadows) != 0 &&
                            (parameters.flags & kCullingParametersBase) != 0;
    output.renderingPath = GetRenderingPath();
    output.shadowMaskActive = sceneCulling.IsShadowMaskActive();
    output.sceneCullingMask = parameters.sceneCullingMask;
    output.sceneCullingOption = request.sceneCullingOption;
    output.resultsOption = request.resultsOption;

    sceneCulling.ProcessCullingGroups(parameters, JobFence(), results.cullingGroupsFence);
    UpdateRenderersForCulling(*scene);

    // The lists hold raw pointers into the scene's arrays. They are taken after the renderer
    // update, and the arrays must not be reallocated until the jobs have finished.
    output.lists[kVisibleStaticScene] = {scene->GetNodes(), scene->GetBounds(), scene->GetStaticCount()};
    output.lists[kVisibleDynamicScene] = {scene->GetFirstDynamicNode(), scene->GetFirstDynamicBounds(),
                                          scene->GetDynamicCount()};
    const RendererList& global = scene->GetGlobalIntermediateRenderers();
    output.lists[kVisibleGlobalIntermediate] = {global.nodes.data(), global.bounds.data(), global.size()};
    if (const RendererList* own = FindCameraIntermediateRenderers(GetInstanceID()))
        output.lists[kVisibleCameraIntermediate] = {own->nodes.data(), own->bounds.data(), own->size()};
    results.AllocateVisibleLists();
    ServiceRegistry::Get<RendererGroupSortingService>().CopySortingGroups(results);

    ComputeLODDataForCulling(parameters, results.GetLODData());
    // Another raw pointer: the LOD vector must not be resized once the scene culling is scheduled.
    output.lodData = {results.GetLODData().data(), static_cast<int>(results.GetLODData().size())};

    // A shader given in the request wins over the one set on the camera.
    if (request.replacementShader != nullptr)
        results.SetReplacement(request.replacementShader, request.replacementTagID);
    else if (Shader* shader = GetReplacementShader())
        results.SetReplacement(shader, TagNameRegistry::Register(m_ReplacementTag));

    if (cullLights)
        lightCulling.SetupShadowCulling(results, LimitToShadowDistance(m_FarClip));

    // Jobs read the scene's arrays until the grouping is done.
    scene->SetLocked(true);
    sceneCulling.ScheduleSceneCulling(output, results.sceneCullingFence);
    ScheduleGrouping(results);
    // Light culling is chained behind the grouping, and this function does not itself wait for it
    // to finish.
    if (cullLights)
        lightCulling.ScheduleLightCulling(results, results.groupingFence);

    WaitForJob(results.sceneCullingFence);
    // The grouping jobs read the renderers' flag words, which the culling-finished
    // callbacks write (visibility changes): they finish first.
    WaitForJob(results.groupingFence);
    VisibleNodeList visible[kVisibleListCount];
    for (int k = 0; k < kVisibleListCount; ++k)
        visible[k] = results.GetVisibleList(k);
    // These listeners get the raw visible lists before any will-render message is sent, while the
    // scene is still locked.
    GlobalCallbacks::Get().cullingFinished.Invoke(visible, output);

    for (BaseRenderer* renderer : results.GetWillRenderList())
        SendWillRenderObject(*renderer);
    scene->SetLocked(false);

    // Scripts may have moved renderers.
    UpdateRenderersForCulling(*scene);
    // By now the scene is unlocked and updated, so the type callbacks see renderers where the
    // will-render scripts left them. Types with no visible renderer are skipped.
    for (int type = 0; type < kNamedRendererTypeCount; ++type)
    {
        dynamic_array<BaseRenderer*>& renderers = results.GetRenderersOfType(type);
        if (!renderers.empty())
            InvokeTypeCallbacks(*GetRendererCullingCallbacks(type), renderers.data(), int(renderers.size()), parameters);
    }
    // Set last, so the results do not count as valid while callbacks are still running.
    results.SetValid(true);
}
