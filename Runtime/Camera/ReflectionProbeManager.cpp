/*
 * Keeps the registered probes, refreshes the realtime ones and picks the two probes a render node
 * blends. UpdateProbe turns a refresh into queued steps, ProcessPendingRefreshes runs them through
 * Execute, and Finish publishes the result and returns the capture buffers to a pool.
 * RebuildProbeData flattens the probe records into parallel box and entry arrays, which
 * GetRendererProbeBlend reads. Those arrays are copies, so a change to a record shows up there
 * after a rebuild or a FillEntry call. Create has to run before GetReflectionProbeManager is used.
 */
#include "Runtime/Camera/ReflectionProbeManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RenderNodeLighting.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Image/TextureDecodeValues.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/Mesh/RendererFlags.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Null before Create and after Destroy. GetReflectionProbeManagerPtr passes that null on, while
// GetReflectionProbeManager dereferences it and so needs a created manager.
ReflectionProbeManager* s_Manager = nullptr;

constexpr int32_t kProbeCameraType = 16;
constexpr uint32_t kEngineHideFlags = 61;
// Used twice: as the floor of Volume, so that dividing by a volume never divides by zero, and as
// the limit up to which the squared difference of two weights counts as a tie.
constexpr float kMinVolume = 0.00001f;
// "m_ReflectionBounces": the render settings keep one bounce until they store more.
constexpr int kReflectionBounces = 1;

int32_t CurrentFrame()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Null for ID 0, for an ID that resolves to nothing and for an object that is not a texture, so
// callers need one null check for all three.
Texture* ResolveTexture(int32_t instanceID)
{
    Object* object = instanceID != 0 ? ResolvePPtr(instanceID) : nullptr;
    return object != nullptr && object->IsDerivedFrom(Texture::s_ClassTypeRecord) ? static_cast<Texture*>(object)
                                                                                  : nullptr;
}

// A missing texture is decoded as usage mode 0, and the intensity is folded into the decode vector
// rather than kept apart.
Vector4f DecodeValuesOf(const Texture* texture, float intensity)
{
    const int format = texture != nullptr ? texture->GetUsageMode() : 0;
    return GetTextureDecodeValuesWithIntensity(format, false, GetActiveColorSpace(), intensity);
}

// The decode vector of a texture that needs no decoding.
Vector4f NeutralDecodeValues()
{
    return GetTextureDecodeValues(0, false);
}

// Extents are half sizes, hence the factor 8: extents (1, 1, 1) give 8. A flat box with one zero
// extent would give 0 and is raised to kMinVolume.
float Volume(const Vector3f& extents)
{
    return std::max(8.0f * extents.x * extents.y * extents.z, kMinVolume);
}

// The overlap of two boxes given as centre and extents; false when they do not meet.
bool Intersection(const Vector3f& c1, const Vector3f& e1, const Vector3f& c2, const Vector3f& e2, Vector3f& extents)
{
    // Works axis by axis. Centres 0 and 3 with extents 2 and 2 span -2..2 and 1..5, so they share
    // 1..2 and the extent is 0.5. Boxes that just touch still meet, with an extent of 0. After a
    // false answer the extents may be partly written and must not be used.
    for (int axis = 0; axis < 3; ++axis)
    {
        const float low = std::max(c1[axis] - e1[axis], c2[axis] - e2[axis]);
        const float high = std::min(c1[axis] + e1[axis], c2[axis] + e2[axis]);
        if (low > high)
            return false;
        extents[axis] = 0.5f * (high - low);
    }
    return true;
}

// Shared faces count as inside, so two identical boxes are each inside the other and the caller's
// order of tests decides between them.
bool Inside(const ProbeBox& inner, const ProbeBox& outer)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (inner.center[axis] - inner.extents[axis] < outer.center[axis] - outer.extents[axis] ||
            inner.center[axis] + inner.extents[axis] > outer.center[axis] + outer.extents[axis])
            return false;
    }
    return true;
}

ProbeSlot SlotOf(const ProbeBox& box, const ProbeEntry& entry)
{
    ProbeSlot slot{};
    slot.center = box.center;
    slot.extents = box.extents;
    slot.textureID = int32_t(entry.textureID);
    slot.decodeValues = entry.decodeValues;
    // The probe's own position, taken from its matrix. It differs from the box centre whenever the
    // probe has a box offset.
    slot.position = entry.localToWorld.GetPosition();
    slot.boxProjection = entry.boxProjection != 0 ? 1.0f : 0.0f;
    return slot;
}

// Grows the slot's box to hold the lookup box.
void EncloseBounds(ProbeSlot& slot, const Vector3f& center, const Vector3f& extents)
{
    // A slot spanning -5..5 and a lookup box spanning 4..8 give -5..8, so the centre becomes 1.5
    // and the extent 6.5. The slot's box has to be finite: with infinite extents low + high is
    // NaN.
    for (int axis = 0; axis < 3; ++axis)
    {
        const float low = std::min(slot.center[axis] - slot.extents[axis], center[axis] - extents[axis]);
        const float high = std::max(slot.center[axis] + slot.extents[axis], center[axis] + extents[axis]);
        slot.center[axis] = 0.5f * (low + high);
        slot.extents[axis] = 0.5f * (high - low);
    }
}

// A probe that may light the node. The index points into both the box and the entry array; the
// weight is the overlap volume with the lookup box, or 1 for an anchor probe.
struct ProbeCandidate
{
    int64_t index;
    float weight;
    int32_t importance;
};
} // namespace

ReflectionProbeManager* GetReflectionProbeManagerPtr()
{
    return s_Manager;
}

ReflectionProbeManager& GetReflectionProbeManager()
{
    return *s_Manager;
}

namespace
{
void OnActiveSceneChanged(SceneHandle, SceneHandle)
{
    if (s_Manager != nullptr)
        s_Manager->OnActiveSceneChanged();
}

// A new level's probes refresh at once.
void RefreshAllProbesAfterLevelLoad()
{
    if (s_Manager != nullptr)
        s_Manager->RefreshAllProbes();
}

// Flattening's anchor step: no component makes an anchor a probe, so an anchor only moves the lookup bounds.
class ReflectionAnchors final : public ReflectionAnchorService
{
public:
    void SetupReflectionAnchor(RenderNode& node, const Vector3f* anchorPosition) override
    {
        int16_t index = -1, importance = -1;
        ResolveProbeAnchor(anchorPosition, node.worldBounds, node.reflectionLookupBounds, index, importance);
        node.reflectionAnchorProbe = index;
        node.reflectionAnchorImportance = importance;
    }
};

ReflectionAnchors s_ReflectionAnchors;
} // namespace

// The anchor replaces the centre of the lookup box but keeps the renderer's extents, so overlap
// weights still scale with the renderer's size. Both anchor outputs are -1, which
// GetRendererProbeBlend takes as no anchor probe.
void ResolveProbeAnchor(const Vector3f* anchorPosition, const AABB& rendererBounds, AABB& lookupBounds,
                        int16_t& anchorIndex, int16_t& anchorImportance)
{
    lookupBounds = rendererBounds;
    anchorIndex = -1;
    anchorImportance = -1;
    if (anchorPosition != nullptr)
        lookupBounds = AABB(*anchorPosition, rendererBounds.m_Extent);
}

// A second call does nothing, so the service and the callbacks are registered once.
void ReflectionProbeManager::Create()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = FENRA_NEW(ReflectionProbeManager, kMemRenderer)();
    ServiceRegistry::Install<ReflectionAnchorService>(s_ReflectionAnchors);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // The leading :: picks the free function; inside this class the bare name would find the
    // member function instead.
    callbacks.activeSceneChanged.Register(&::OnActiveSceneChanged);
    callbacks.levelLoaded.Register(&RefreshAllProbesAfterLevelLoad);
}

void ReflectionProbeManager::Destroy()
{
    // The service and callbacks are withdrawn before the manager is deleted, in the reverse spirit
    // of Create, so nothing is called on it halfway through.
    ServiceRegistry::Uninstall<ReflectionAnchorService>(s_ReflectionAnchors);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.activeSceneChanged.Unregister(&::OnActiveSceneChanged);
    callbacks.levelLoaded.Unregister(&RefreshAllProbesAfterLevelLoad);
    FENRA_DELETE(s_Manager, kMemRenderer);
    s_Manager = nullptr;
}

ReflectionProbeManager::ReflectionProbeManager()
{
    // With no probes yet this still builds the default pair, so GetRendererProbeBlend has
    // something to answer from the start.
    RebuildProbeData();
}

ReflectionProbeManager::~ReflectionProbeManager()
{
    ReleaseFreeRenderData(false);
    // The release above took the free buffers out of the pool, so this loop deletes those still
    // marked in use.
    for (ProbeRenderData* data : m_RenderDataPool)
        FENRA_DELETE(data, kMemRenderer);
    // Looked up by ID instead of through a stored pointer, because the camera may already have
    // been destroyed by someone else. Destroying its game object takes the camera with it.
    if (Object* camera = m_ProbesCamera != 0 ? Object::FindLiveObject(m_ProbesCamera) : nullptr)
        DestroyObjectImmediate(static_cast<Camera*>(camera)->GetGameObjectPtr(), true);
}

// Stores the record's address, not a copy, so the record must not move and must be removed before
// it dies. Adding it twice has no effect.
void ReflectionProbeManager::AddProbe(ReflectionProbeRecord& probe)
{
    if (!IsRegistered(probe))
        m_Probes.push_back(&probe);
}

void ReflectionProbeManager::RemoveProbe(ReflectionProbeRecord& probe)
{
    // Queued requests hold raw pointers to the record, so both queues are purged with the list;
    // otherwise a later Execute would follow a dead pointer. The flattened arrays still hold the
    // probe's entry until the caller runs RebuildProbeData.
    m_Probes.erase(std::remove(m_Probes.begin(), m_Probes.end(), &probe), m_Probes.end());
    auto forProbe = [&probe](const RefreshRequest& request) { return request.probe == &probe; };
    m_Immediate.erase(std::remove_if(m_Immediate.begin(), m_Immediate.end(), forProbe), m_Immediate.end());
    m_TimeSliced.erase(std::remove_if(m_TimeSliced.begin(), m_TimeSliced.end(), forProbe), m_TimeSliced.end());
    probe.dataIndex = -1;
}

bool ReflectionProbeManager::IsRegistered(const ReflectionProbeRecord& probe) const
{
    return std::find(m_Probes.begin(), m_Probes.end(), &probe) != m_Probes.end();
}

void ReflectionProbeManager::SetDefaultReflection(int32_t textureInstanceID, float intensity)
{
    m_DefaultReflection = textureInstanceID;
    m_DefaultIntensity = intensity;
    // The default pair caches the texture ID and decode values, so the new default takes effect
    // only through a rebuild.
    RebuildProbeData();
}

// Created on first use and again if the earlier camera has been destroyed, since the ID then finds
// no live object. Null when the game object or its camera cannot be made.
Camera* ReflectionProbeManager::GetProbesCamera()
{
    if (Object* existing = m_ProbesCamera != 0 ? Object::FindLiveObject(m_ProbesCamera) : nullptr)
        return static_cast<Camera*>(existing);
    GameObject* gameObject =
        CreateGameObjectWithHideFlags("Reflection Probes Camera", true, kEngineHideFlags, {"Transform", "Camera"});
    if (gameObject == nullptr)
        return nullptr;
    auto* camera = static_cast<Camera*>(gameObject->QueryComponentByType(Camera::s_ClassTypeRecord));
    if (camera == nullptr)
        return nullptr;
    m_ProbesCamera = camera->GetInstanceID();
    camera->SetEnabled(false);
    camera->SetCameraType(kProbeCameraType);
    return camera;
}

int32_t ReflectionProbeManager::GetProbeTexture(const ReflectionProbeRecord& probe) const
{
    switch (probe.mode)
    {
    case kReflectionProbeCustom:
        return probe.customTexture;
    case kReflectionProbeRealtime:
        // A realtime probe prefers the caller's target as long as it resolves, then its own
        // texture once a refresh has filled it. Before the first result it falls through to the
        // baked texture instead of showing an empty one.
        if (ResolveTexture(probe.targetTexture) != nullptr)
            return probe.targetTexture;
        if (probe.realtimeTexture != nullptr && probe.hasRealtimeResult)
            return probe.realtimeTexture->GetInstanceID();
        [[fallthrough]];
    case kReflectionProbeBaked:
        return probe.bakedTexture;
    default:
        ErrorStringWithInstanceID(FormatString("Unknown probe mode: %d", probe.mode), probe.instanceID);
        return 0;
    }
}

ProbeSlot ReflectionProbeManager::MakeDefaultSlot() const
{
    const float infinity = std::numeric_limits<float>::infinity();
    ProbeSlot slot{};
    // Infinite extents stand for a box that holds everything. A missing default texture becomes
    // the black cube, so the slot can still be sampled.
    slot.extents = Vector3f(infinity, infinity, infinity);
    const Texture* texture = ResolveTexture(m_DefaultReflection);
    slot.textureID = texture != nullptr ? texture->GetTextureID() : GetBlackCubeTextureID();
    slot.decodeValues = DecodeValuesOf(texture, m_DefaultIntensity);
    return slot;
}

void ReflectionProbeManager::FillEntry(ReflectionProbeRecord& probe, ProbeBox& box, ProbeEntry& entry) const
{
    const Vector3f position = probe.transform != nullptr ? probe.transform->GetPosition() : Vector3f::zero;
    box.center = position + probe.boxOffset;
    // Negative sizes are accepted: a box size of (10, -4, 10) gives extents (5, 2, 5). The box
    // stays aligned to the world axes, as the transform gives only its position to it.
    box.extents = Vector3f(std::fabs(probe.boxSize.x), std::fabs(probe.boxSize.y), std::fabs(probe.boxSize.z)) * 0.5f;
    const int32_t textureInstance = GetProbeTexture(probe);
    const Texture* texture = ResolveTexture(textureInstance);
    entry.textureID = uint32_t(texture != nullptr ? texture->GetTextureID() : GetBlackCubeTextureID());
    entry.decodeValues = DecodeValuesOf(texture, probe.intensity);
    entry.boxOffset = probe.boxOffset;
    entry.blendDistance = probe.blendDistance;
    entry.localToWorld = probe.transform != nullptr ? probe.transform->GetObjectToWorldMatrix() : Matrix4x4f::identity;
    entry.importance = probe.importance;
    // 0 here tells that the entry shows the black cube and not a texture of the probe.
    entry.textureInstanceID = texture != nullptr ? textureInstance : 0;
    entry.boxProjection = probe.boxProjection;
    entry.probeInstanceID = probe.instanceID;
    entry.valid = 1;
    entry.transform = probe.transform;
}

// Starts from empty arrays and gives each cube probe a new dataIndex, so indices kept from before
// a rebuild may name another probe. Boxes and entries are filled together and must stay the same
// length, as one index serves both.
void ReflectionProbeManager::RebuildProbeData()
{
    m_Data.boxes.clear();
    m_Data.entries.clear();
    m_Data.boxes.reserve(m_Probes.size());
    m_Data.entries.reserve(m_Probes.size());
    const ProbeSlot slot = MakeDefaultSlot();
    // Both slots hold the default reflection, so the blend factor makes no difference to this
    // pair.
    m_Data.defaultPair.slots[0] = slot;
    m_Data.defaultPair.slots[1] = slot;
    m_Data.defaultPair.blend = 0.0f;
    for (ReflectionProbeRecord* probe : m_Probes)
    {
        if (probe->type == kReflectionProbeCard)
        {
            // A card probe has no box or entry, and this index would name another probe's entry.
            // Code that uses dataIndex therefore has to check the type first, as Finish does.
            probe->dataIndex = 0;
            continue;
        }
        probe->dataIndex = int64_t(m_Data.entries.size());
        FillEntry(*probe, m_Data.boxes.emplace_back(), m_Data.entries.emplace_back());
    }
}

// Scheduling ---------------------------------------------------------------------------

int32_t ReflectionProbeManager::UpdateProbe(ReflectionProbeRecord& probe, int32_t timeSlicing, int32_t target,
                                            bool force)
{
    if (!IsRegistered(probe))
    {
        WarningStringWithInstanceID("Attempting to update a disabled Reflection Probe. Action will be ignored.",
                                    probe.instanceID);
        return probe.scheduledFrame;
    }
    // An unforced call joins the refresh already under way and answers its frame. This keeps an
    // every-frame probe from queueing a new set of steps while its sliced refresh is still
    // running.
    if (probe.refreshPending && !force)
        return probe.scheduledFrame;
    probe.refreshPending = false;
    probe.renderData = nullptr;
    probe.targetTexture = target;
    probe.refreshing = true;
    if (timeSlicing == kReflectionProbeNoTimeSlicing)
    {
        ScheduleRefresh(kRefreshFull, probe, kAllCubeFaces);
    }
    else
    {
        // The steps are queued in the order they have to run. Individual faces make six one-face
        // requests plus two convolution steps, eight in all; all faces at once make three.
        if (timeSlicing == kReflectionProbeIndividualFaces)
        {
            for (uint32_t face = 0; face < 6; ++face)
                ScheduleRefresh(kRefreshRenderFaces, probe, 1u << face);
        }
        else
        {
            ScheduleRefresh(kRefreshRenderFaces, probe, kAllCubeFaces);
        }
        ScheduleRefresh(kRefreshConvolveFirstMip, probe, kAllCubeFaces);
        ScheduleRefresh(kRefreshConvolveAndFinish, probe, kAllCubeFaces);
        // ScheduleRefresh marks the probe pending only for a full refresh, so a sliced one is
        // marked here. Finish clears the mark in both cases.
        probe.refreshPending = true;
    }
    probe.scheduledFrame = CurrentFrame();
    return probe.scheduledFrame;
}

void ReflectionProbeManager::ScheduleRefresh(uint32_t step, ReflectionProbeRecord& probe, uint32_t faceMask)
{
    if (!IsRegistered(probe))
        return;
    // Off while ProcessPendingRefreshes runs, so a render started by a refresh cannot queue
    // further refreshes.
    if (!m_SchedulingAllowed)
    {
        WarningStringWithInstanceID(FormatString("Reflection Probe '%s' cannot schedule a refresh at this point. "
                                                 "Recursive rendering has been detected.",
                                                 probe.name),
                                    probe.instanceID);
        return;
    }
    if (step != kRefreshFull)
    {
        m_TimeSliced.push_back({&probe, faceMask, step});
        return;
    }
    // One full refresh per probe is enough, because it reads the record when it runs and so picks
    // up the latest target anyway.
    const bool queued = std::any_of(m_Immediate.begin(), m_Immediate.end(), [&probe](const RefreshRequest& request) {
        return request.probe == &probe && request.step == kRefreshFull;
    });
    if (!queued)
        m_Immediate.push_back({&probe, faceMask, step});
    probe.refreshPending = true;
}

void ReflectionProbeManager::ScheduleEveryFrameProbes()
{
    for (ReflectionProbeRecord* probe : m_Probes)
    {
        if (probe->refreshMode == kReflectionProbeRefreshEveryFrame && probe->mode == kReflectionProbeRealtime)
            UpdateProbe(*probe, probe->timeSlicing, 0, false);
    }
}

void ReflectionProbeManager::RefreshAllProbes()
{
    // Forced, so probes with a refresh already pending are scheduled too; ScheduleRefresh still
    // keeps a single full request for each.
    for (ReflectionProbeRecord* probe : m_Probes)
        UpdateProbe(*probe, kReflectionProbeNoTimeSlicing, 0, true);
}

bool ReflectionProbeManager::ProcessPendingRefreshes()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int32_t realtime = quality != nullptr && quality->GetCurrent().realtimeReflectionProbes ? 1 : 0;
    if (m_CachedRealtimeFlag != realtime)
        m_CachedRealtimeFlag = realtime;
    // With realtime probes turned off, or no quality settings, both queues stay as they are and
    // their requests run once a later call finds the setting on.
    if (realtime == 0)
        return false;

    m_SchedulingAllowed = false;
    bool finished = false;
    // Without a realtime GI runtime there is nothing to wait for.
    const bool giReady = ServiceRegistry::Get<ReflectionProbeCaptureService>().RealtimeGIUpToDate();
    dynamic_array<RefreshRequest> waiting(kMemTempAlloc);
    dynamic_array<RefreshRequest> requests(kMemTempAlloc);
    // Takes the whole list, leaving m_Immediate empty, so the loop walks a list nobody else
    // changes.
    requests.swap(m_Immediate);
    for (const RefreshRequest& request : requests)
    {
        // Only on-awake probes wait for the global illumination; the others are rendered with what
        // is there now.
        if (request.probe->refreshMode == kReflectionProbeRefreshOnAwake && !giReady)
        {
            waiting.push_back(request);
            continue;
        }
        Execute(request);
        finished |= request.step == kRefreshConvolveAndFinish;
    }
    // Requests queued meanwhile cannot exist (scheduling is off), so the waiting ones are the list.
    m_Immediate.swap(waiting);
    // One sliced request per call, which is what spreads the cost. Alone in the queue, a refresh
    // by individual faces needs eight calls; requests of other probes share the same queue and
    // lengthen the wait.
    if (!m_TimeSliced.empty())
    {
        const RefreshRequest request = m_TimeSliced.front();
        m_TimeSliced.pop_front();
        Execute(request);
        finished |= request.step == kRefreshConvolveAndFinish;
    }
    // Has to be restored on the way out, or every later refresh would be refused as recursive.
    m_SchedulingAllowed = true;
    return finished;
}

// Executing -------------------------------------------------------------------------------

void ReflectionProbeManager::Execute(const RefreshRequest& request)
{
    // Runs one step. The steps of a sliced refresh run in separate calls and find the same buffers
    // again through the record's renderData.
    ReflectionProbeRecord& probe = *request.probe;
    CubemapFilterService& filters = ServiceRegistry::Get<CubemapFilterService>();
    switch (request.step)
    {
    case kRefreshRenderFaces:
        RenderFaces(probe, request.faceMask);
        break;
    case kRefreshConvolveFirstMip:
    {
        ProbeRenderData& data = AcquireRenderData(probe);
        // A capture with a single mip level has no smaller level to filter, so the step does
        // nothing.
        if (data.captureTexture != nullptr && data.captureTexture->GetMipmapCount() > 1)
            filters.Convolve(*data.captureTexture, *data.convolutionTexture, request.faceMask, 1, 1, false);
        break;
    }
    case kRefreshConvolveAndFinish:
    {
        ProbeRenderData& data = AcquireRenderData(probe);
        if (data.captureTexture != nullptr)
            filters.Convolve(*data.captureTexture, *data.convolutionTexture, kAllCubeFaces, 2, -1, true);
        Finish(probe);
        break;
    }
    case kRefreshFull:
        // Runs the three steps back to back by calling Execute directly. Going through
        // ScheduleRefresh would be refused, as scheduling is off at this point.
        for (int bounce = 0; bounce < kReflectionBounces; ++bounce)
        {
            Execute({&probe, kAllCubeFaces, kRefreshRenderFaces});
            Execute({&probe, kAllCubeFaces, kRefreshConvolveFirstMip});
            Execute({&probe, kAllCubeFaces, kRefreshConvolveAndFinish});
        }
        break;
    default:
        break;
    }
}

void ReflectionProbeManager::RenderFaces(ReflectionProbeRecord& probe, uint32_t faceMask)
{
    // The entries are turned black just for the capture, so this probe's image does not depend on
    // which of the others were refreshed before it. The default pair is left alone.
    if (kReflectionBounces == 1)
    {
        // Probes do not see each other's reflections.
        for (ProbeEntry& entry : m_Data.entries)
        {
            entry.textureID = uint32_t(GetBlackCubeTextureID());
            entry.decodeValues = NeutralDecodeValues();
        }
    }
    ProbeRenderData& data = AcquireRenderData(probe);
    if (data.captureTexture != nullptr)
        ServiceRegistry::Get<ReflectionProbeCaptureService>().RenderFaces(*data.captureTexture, &probe, faceMask);
    // Puts the real textures and decode values back. It has to run even when there was no capture
    // texture, since the entries were blackened regardless.
    if (kReflectionBounces == 1)
        RebuildProbeData();
}

void ReflectionProbeManager::Finish(ReflectionProbeRecord& probe)
{
    ProbeRenderData& data = AcquireRenderData(probe);
    RenderTexture* destination = nullptr;
    if (Texture* target = ResolveTexture(probe.targetTexture);
        target != nullptr && target->IsDerivedFrom(RenderTexture::s_ClassTypeRecord))
    {
        // The result goes straight into the caller's render texture, so the probe's own texture is
        // no longer needed and is released.
        destination = static_cast<RenderTexture*>(target);
        if (probe.realtimeTexture != nullptr)
        {
            DestroyObjectImmediate(probe.realtimeTexture, true);
            probe.realtimeTexture = nullptr;
        }
    }
    else
    {
        // Made on the first refresh and reused after that. It stays null when there is no graphics
        // device, which the check below allows for.
        if (probe.realtimeTexture == nullptr)
            probe.realtimeTexture = CreateCaptureTexture(probe);
        destination = probe.realtimeTexture;
    }
    if (data.captureTexture != nullptr && destination != nullptr)
        ServiceRegistry::Get<CubemapFilterService>().BlendCubemap(*data.captureTexture, *destination, 1.0f);
    // Set before FillEntry, because GetProbeTexture offers the realtime texture only once this is
    // true.
    probe.hasRealtimeResult = true;
    probe.refreshPending = false;
    probe.finishedFrame = CurrentFrame();
    // Updates the one entry in place instead of rebuilding them all. The type check matters: a
    // card probe's dataIndex is 0, and without the check it would overwrite the first cube probe's
    // entry. A removed probe has -1.
    if (probe.dataIndex >= 0 && size_t(probe.dataIndex) < m_Data.entries.size() && probe.type == kReflectionProbeCube)
        FillEntry(probe, m_Data.boxes[size_t(probe.dataIndex)], m_Data.entries[size_t(probe.dataIndex)]);
    probe.refreshing = false;
    // The buffers go back to the pool with their textures, ready for the next probe with the same
    // key.
    data.free = true;
    probe.renderData = nullptr;
}

// A target texture's width overrides the probe's own resolution. A size outside the supported
// range is clamped with a warning rather than refused.
int ReflectionProbeManager::GetCaptureResolution(const ReflectionProbeRecord& probe) const
{
    const Texture* target = ResolveTexture(probe.targetTexture);
    const int size = target != nullptr ? target->GetDataWidth() : probe.resolution;
    if (size < GetMinCubemapResolution())
    {
        WarningStringWithInstanceID(
            FormatString("The minimum cubemap resolution is %d. The reflection probe '%s' will use this resolution "
                         "instead when baking the cubemap.",
                         GetMinCubemapResolution(), probe.name),
            probe.instanceID);
        return GetMinCubemapResolution();
    }
    if (size > GetMaxCubemapResolution())
    {
        WarningStringWithInstanceID(
            FormatString("The maximum cubemap resolution is %d. The reflection probe '%s' will use this resolution "
                         "instead when baking the cubemap.",
                         GetMaxCubemapResolution(), probe.name),
            probe.instanceID);
        return GetMaxCubemapResolution();
    }
    return size;
}

namespace
{
// HDR takes both the probe's setting and a default HDR format the device supports. The range check
// guards the table lookup against an invalid format number.
bool UsesHDR(const ReflectionProbeRecord& probe)
{
    if (probe.hdr == 0 || !IsGfxDeviceCreated())
        return false;
    const int format = GetGfxDevice().GetDefaultHDRRenderTextureFormat();
    return format >= 0 && format < kRenderTextureFormatCount && GetGraphicsCaps().supportsRenderTextureFormat[format];
}
} // namespace

// Used for the capture and convolution buffers as well as the probe's own result, so all three
// share size and format. Null without a graphics device.
RenderTexture* ReflectionProbeManager::CreateCaptureTexture(const ReflectionProbeRecord& probe) const
{
    if (!IsGfxDeviceCreated())
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    const bool hdr = UsesHDR(probe);
    const int size = GetCaptureResolution(probe);
    const Texture* target = ResolveTexture(probe.targetTexture);
    // Mip levels are left out when the caller's target has only one, as there would be nowhere to
    // copy them.
    const bool mipMaps = GetGraphicsCaps().hasMipmappedRenderTargets && (target == nullptr || target->GetMipmapCount() > 1);
    auto* texture = static_cast<RenderTexture*>(Object::ProduceObject(
        RenderTexture::s_ClassTypeRecord, &RenderTexture::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
    texture->ResetToDefaults();
    texture->SetHideFlags(kEngineHideFlags);
    texture->SetName(probe.name);
    texture->SetWidth(size);
    texture->SetHeight(size);
    texture->SetColorFormat(hdr ? device.GetDefaultHDRRenderTextureFormat() : device.GetDefaultRenderTextureFormat());
    texture->SetDepthFormat(0);
    texture->SetDimension(probe.type == kReflectionProbeCard ? kTexDim2D : kTexDimCube);
    // Only a non-HDR texture in linear color space is marked sRGB; HDR formats store linear values
    // already.
    texture->SetSRGB(!hdr && GetActiveColorSpace() == kLinearColorSpace);
    texture->SetMipMap(mipMaps);
    texture->SetAutoGenerateMips(false);
    if (mipMaps)
        texture->SetFilterMode(2);
    texture->SetAnisoLevel(0);
    texture->Create();
    texture->AwakeAfterLoad(kAwakeAfterScriptCreation);
    return texture;
}

// Answers the buffers the record already holds, then a free pair from the pool with the same key,
// then a new pair. Whatever it answers stays out of reach of other probes until Finish frees it.
ProbeRenderData& ReflectionProbeManager::AcquireRenderData(ReflectionProbeRecord& probe)
{
    if (probe.renderData != nullptr)
        return *probe.renderData;
    const Texture* target = ResolveTexture(probe.targetTexture);
    const uint64_t deviceValue = 0;
    const int32_t type = probe.type;
    const int32_t resolution = target != nullptr ? target->GetDataWidth() : probe.resolution;
    const uint8_t hdr = UsesHDR(probe) ? 1 : 0;
    const int32_t colorSpace = int32_t(GetActiveColorSpace());
    // 1 only for a non-HDR probe in linear color space, the same case in which
    // CreateCaptureTexture makes an sRGB texture.
    const uint8_t linearInverse = colorSpace == kLinearColorSpace ? uint8_t(hdr ^ 1) : 0;
    uint64_t key[2] = {0, 0};
    // Each call takes the key so far as its seed and writes the new one back, so the key depends
    // on all the values and on their order.
    SpookyHash::Hash128(&deviceValue, sizeof(deviceValue), &key[0], &key[1]);
    SpookyHash::Hash128(&type, sizeof(type), &key[0], &key[1]);
    SpookyHash::Hash128(&resolution, sizeof(resolution), &key[0], &key[1]);
    SpookyHash::Hash128(&hdr, sizeof(hdr), &key[0], &key[1]);
    SpookyHash::Hash128(&colorSpace, sizeof(colorSpace), &key[0], &key[1]);
    SpookyHash::Hash128(&linearInverse, sizeof(linearInverse), &key[0], &key[1]);
    for (ProbeRenderData* data : m_RenderDataPool)
    {
        if (data->free && data->key[0] == key[0] && data->key[1] == key[1])
        {
            data->free = false;
            probe.renderData = data;
            return *data;
        }
    }
    ProbeRenderData* data = FENRA_NEW(ProbeRenderData, kMemRenderer)();
    data->key[0] = key[0];
    data->key[1] = key[1];
    data->captureTexture = CreateCaptureTexture(probe);
    data->convolutionTexture = CreateCaptureTexture(probe);
    m_RenderDataPool.push_back(data);
    probe.renderData = data;
    return *data;
}

void ReflectionProbeManager::ReleaseFreeRenderData(bool destroyTextures)
{
    // Packs the buffers in use to the front of the same array. The write position never passes the
    // read position, so no pointer is overwritten before it has been looked at.
    auto kept = m_RenderDataPool.begin();
    for (ProbeRenderData* data : m_RenderDataPool)
    {
        if (!data->free)
        {
            *kept++ = data;
            continue;
        }
        // Textures are destroyed only on request and only when the buffer owns them.
        if (destroyTextures && data->ownsTextures)
        {
            for (RenderTexture* texture : {data->captureTexture, data->convolutionTexture})
                if (texture != nullptr)
                    DestroyObjectImmediate(texture, true);
        }
        FENRA_DELETE(data, kMemRenderer);
    }
    m_RenderDataPool.resize_uninitialized(size_t(kept - m_RenderDataPool.begin()));
}

void ReflectionProbeManager::OnActiveSceneChanged()
{
    ReleaseFreeRenderData(true);
}

// Per-node choice ------------------------------------------------------------------------------

void InitProbeBlend(RendererProbeBlend& out)
{
    out = RendererProbeBlend{};
}

// Picks up to two probes for the node and says how much the first one counts: a blend of 1 shows
// slot 0 alone, 0 shows slot 1 alone. Usage 0 takes offPair, and a node no probe reaches takes the
// default pair.
void GetRendererProbeBlend(const ReflectionProbeData& data, const RenderNode& node, const RendererProbeBlend& offPair,
                           RendererProbeBlend& out)
{
    int usage = int((node.flagWord & kRendererFlagReflectionProbeUsageMask) >> kRendererFlagReflectionProbeUsageShift);
    if (usage == 0)
    {
        out = offPair;
        return;
    }
    if (data.entries.empty())
    {
        out = data.defaultPair;
        return;
    }
    const Vector3f lookupCenter = node.reflectionLookupBounds.m_Center;
    const Vector3f lookupExtents = node.reflectionLookupBounds.m_Extent;
    dynamic_array<ProbeCandidate> candidates(kMemTempAlloc);
    // A valid anchor probe skips the overlap search and is used alone, which usage 3 brings about
    // below. The size check covers an index left from before a rebuild that shortened the arrays.
    if (node.reflectionAnchorProbe != -1 && size_t(node.reflectionAnchorProbe) < data.entries.size())
    {
        candidates.push_back({node.reflectionAnchorProbe, 1.0f, node.reflectionAnchorImportance});
        usage = 3;
    }
    else
    {
        for (size_t i = 0; i < data.boxes.size(); ++i)
        {
            Vector3f overlap;
            if (!Intersection(data.boxes[i].center, data.boxes[i].extents, lookupCenter, lookupExtents, overlap))
                continue;
            candidates.push_back({int64_t(i), Volume(overlap), data.entries[i].importance});
        }
        // Higher importance wins outright, then the larger overlap, then the nearer box centre.
        // Overlaps count as equal when they differ by about 0.003 or less, since the squared
        // difference is what is compared.
        std::sort(candidates.begin(), candidates.end(), [&](const ProbeCandidate& a, const ProbeCandidate& b) {
            if (a.importance != b.importance)
                return a.importance > b.importance;
            const float difference = a.weight - b.weight;
            if (difference * difference > kMinVolume)
                return a.weight > b.weight;
            return SqrMagnitude(data.boxes[size_t(a.index)].center - lookupCenter) <
                   SqrMagnitude(data.boxes[size_t(b.index)].center - lookupCenter);
        });
    }
    if (candidates.empty())
    {
        out = data.defaultPair;
        return;
    }
    const ProbeCandidate& first = candidates[0];
    out.slots[0] = SlotOf(data.boxes[size_t(first.index)], data.entries[size_t(first.index)]);
    // With a single candidate the second slot is the default reflection, so a partly covered node
    // can fade to it.
    out.slots[1] = data.defaultPair.slots[0];
    const bool hasSecond = candidates.size() > 1;
    if (hasSecond)
        out.slots[1] = SlotOf(data.boxes[size_t(candidates[1].index)], data.entries[size_t(candidates[1].index)]);

    // The share of the lookup box a probe covers is its weight over this volume. A flat renderer
    // gives 0, which Volume raises to kMinVolume; its overlap gets the same floor, so full cover
    // still comes out as 1.
    const float volume = Volume(lookupExtents);
    const float w1 = first.weight;
    const float w2 = hasSecond ? candidates[1].weight : 0.0f;
    if (usage == 3)
    {
        out.blend = 1.0f;
    }
    else if (w2 > 0.0f)
    {
        const int i1 = first.importance;
        const int i2 = candidates[1].importance;
        const ProbeBox& box1 = data.boxes[size_t(first.index)];
        const ProbeBox& box2 = data.boxes[size_t(candidates[1].index)];
        // A more important or enclosed probe counts by the share it covers: weight 6 in a volume
        // of 8 gives the first probe 0.75. When the second one is the enclosed box, its share is
        // taken off instead: weight 2 leaves 1 - 2/8 = 0.75. Boxes that merely overlap split by
        // weight, so 6 and 2 give 6/8.
        if (i1 > i2)
            out.blend = w1 / volume;
        else if (i1 < i2)
            out.blend = 1.0f - w2 / volume;
        else if (Inside(box1, box2))
            out.blend = w1 / volume;
        else if (!Inside(box2, box1))
            out.blend = w1 / (w1 + w2);
        else
            out.blend = 1.0f - w2 / volume;
    }
    else
    {
        // With one probe, only usage 2 blends towards the default reflection; the other modes show
        // the probe in full however little it overlaps.
        out.blend = usage == 2 ? std::clamp(w1 / volume, 0.0f, 1.0f) : 1.0f;
    }
    // A projected box has to contain the whole node, so it is grown around the lookup box. This
    // changes the copies in out, not the shared probe data. The default slot, with its infinite
    // box, must not carry projection.
    for (ProbeSlot& slot : out.slots)
    {
        if (slot.boxProjection != 0.0f)
            EncloseBounds(slot, lookupCenter, lookupExtents);
    }
}

int SelectNodeLightingMode(uint32_t lightingFeatures, const RenderNode& node, bool flag)
{
    // The node keeps its renderer flags in two fields; this joins them, with the byte above the
    // low 16 bits, so the masks can be applied to one value.
    const uint32_t flags = uint32_t(node.flagWord) | uint32_t(node.flagByte) << 16;
    const bool probeUsage = (flags & kRendererFlagLightProbeUsageMask) != 0;
    const bool explicitSample = (flags & kRendererFlagExplicitLightProbe) != 0;
    // True when light probes apply to the node: each of its two flags counts only if the matching
    // bit of lightingFeatures is set, bit 2 for probe usage and bit 1 for an explicit sample.
    const bool f = (probeUsage && (lightingFeatures & 2) != 0) || (explicitSample && (lightingFeatures & 1) != 0);
    // Index values of 0xFFFE and 0xFFFF mean no lightmap, so only smaller ones count.
    const bool lightmapped = node.lightmapIndex < 0xFFFE;
    // Tested first, so a realtime lightmap answers 0 whatever the other settings are.
    if (node.realtimeLightmapIndex < 0xFFFE)
        return 0;
    // Has to come before the plain lightmap test. A node with lightmapIndex 3, lodMask 2 and f set
    // answers 4 when flag is true; when flag is false it goes on and answers 0.
    if (node.lodMask >= 2 && f && flag)
        return lightmapped ? 4 : 6;
    if (lightmapped)
        return 0;
    return f ? 6 : 1;
}
