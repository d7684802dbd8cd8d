#pragma once

// The engine's one owner of reflection probes: the registered probes, the
// published table of their boxes and shading records with the scene's
// default reflection, the choice of two probes and their blend for each
// render node, and the realtime refreshes (render faces, convolve, finish)
// spread over frames. No component registers probes yet, so only the
// default reflection carries data in the player; the capture is reached
// through ReflectionProbeCaptureService and the cube filters through
// CubemapFilterService, each installed by its module (while one is absent its
// steps are skipped). Main thread.

#include <cstdint>
#include <deque>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Services/ServiceRegistry.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Camera;
class RenderTexture;
class Transform;
struct AABB;
struct RenderNode;

enum ReflectionProbeType : int32_t
{
    kReflectionProbeCube = 0,
    kReflectionProbeCard = 1,
};
enum ReflectionProbeMode : int32_t
{
    kReflectionProbeBaked = 0,
    kReflectionProbeRealtime = 1,
    kReflectionProbeCustom = 2,
};
enum ReflectionProbeRefreshMode : int32_t
{
    kReflectionProbeRefreshOnAwake = 0,
    kReflectionProbeRefreshEveryFrame = 1,
    kReflectionProbeRefreshByScript = 2,
};
enum ReflectionProbeTimeSlicing : int32_t
{
    kReflectionProbeAllFacesAtOnce = 0,
    kReflectionProbeIndividualFaces = 1,
    kReflectionProbeNoTimeSlicing = 2,
};
enum RefreshStep : uint32_t
{
    kRefreshRenderFaces = 0,
    kRefreshConvolveFirstMip = 1,
    kRefreshConvolveAndFinish = 2,
    kRefreshFull = 3,
};
inline constexpr uint32_t kAllCubeFaces = 63;

struct ProbeRenderData;

// What the manager reads and writes of a reflection probe.
struct ReflectionProbeRecord
{
    int32_t instanceID = 0;
    Transform* transform = nullptr;
    const char* name = "";
    int32_t type = kReflectionProbeCube;
    int32_t mode = kReflectionProbeBaked;
    int32_t refreshMode = kReflectionProbeRefreshOnAwake;
    int32_t timeSlicing = kReflectionProbeAllFacesAtOnce;
    int32_t resolution = 128;
    int16_t importance = 1;
    Vector3f boxSize{10, 10, 10};
    Vector3f boxOffset{0, 0, 0};
    float intensity = 1.0f;
    float blendDistance = 1.0f;
    uint8_t hdr = 1;
    uint8_t boxProjection = 0;
    // Handed to the capture: its camera culls by occlusion.
    uint8_t occlusionCulling = 1;
    int32_t bakedTexture = 0;
    int32_t customTexture = 0;
    // The capture camera's view.
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float shadowDistance = 100.0f;
    uint32_t cullingMask = ~0u;
    uint32_t clearFlags = 1;
    ColorRGBAf backgroundColor{0.192157f, 0.301961f, 0.47451f, 0.0f};

    // Written by the manager.
    bool refreshPending = false;
    int32_t scheduledFrame = 0;
    int32_t finishedFrame = 0;
    int64_t dataIndex = -1;
    bool refreshing = false;
    RenderTexture* realtimeTexture = nullptr;
    ProbeRenderData* renderData = nullptr;
    int32_t targetTexture = 0;
    bool hasRealtimeResult = false;
};

struct ProbeBox
{
    Vector3f center;
    Vector3f extents;
};

struct ProbeEntry
{
    uint32_t textureID;
    Vector4f decodeValues;
    Vector3f boxOffset;
    float blendDistance;
    Matrix4x4f localToWorld;
    int32_t importance;
    int32_t textureInstanceID;
    uint8_t boxProjection;
    int32_t probeInstanceID;
    uint8_t valid;
    Transform* transform;
};

// One probe as a renderer sees it.
struct ProbeSlot
{
    Vector3f center;
    Vector3f extents;
    int32_t textureID;
    Vector4f decodeValues;
    Vector3f position;
    float boxProjection;
};

// The two probes of a render node and the blend of the first against the second.
struct RendererProbeBlend
{
    ProbeSlot slots[2];
    float blend;
};

struct ReflectionProbeData
{
    dynamic_array<ProbeBox> boxes{kMemRenderer};
    dynamic_array<ProbeEntry> entries{kMemRenderer};
    RendererProbeBlend defaultPair{};
};

struct RefreshRequest
{
    ReflectionProbeRecord* probe;
    uint32_t faceMask;
    uint32_t step;
};

// Pooled capture state, keyed by what makes two captures share textures.
struct ProbeRenderData
{
    uint64_t key[2] = {};
    bool free = false;
    RenderTexture* captureTexture = nullptr;
    RenderTexture* convolutionTexture = nullptr;
    bool ownsTextures = true;
};

// A probe's capture: implemented by CameraProbeCapture
// (Runtime/GI/ReflectionProbeCapture.cpp) and installed with the GI module
// (InstallReflectionProbeCapture, from GIModuleInitialize).
class ReflectionProbeCaptureService
{
public:
    static constexpr const char* kServiceName = "ReflectionProbeCaptureService";
    // The probes' tests run the manager without the lighting module.
    static constexpr bool kMayBeAbsent = true;

    virtual ~ReflectionProbeCaptureService() = default;

    // Renders the masked faces of the probe (or only the sky without one) into the texture.
    virtual void RenderFaces(RenderTexture& /*target*/, ReflectionProbeRecord* /*probe*/, uint32_t /*faceMask*/) {}
    // Whether every realtime global-illumination system is up to date; true here: no such runtime to wait for.
    virtual bool RealtimeGIUpToDate() { return true; }
};

// The cube filters of a refresh: implemented by ProbeCubemapFilters
// (Runtime/Camera/CubemapFilters.cpp) and installed when the camera class
// starts (InstallCubemapFilterService).
class CubemapFilterService
{
public:
    static constexpr const char* kServiceName = "CubemapFilterService";
    // The probes' tests run the manager without the filters' materials.
    static constexpr bool kMayBeAbsent = true;

    virtual ~CubemapFilterService() = default;

    // Convolves mips [startMip, endMip] (-1: to the last) of the masked faces from source with partner.
    virtual void Convolve(RenderTexture& /*source*/, RenderTexture& /*partner*/, uint32_t /*faceMask*/,
                          int /*startMip*/, int /*endMip*/, bool /*finish*/)
    {
    }
    // Blends source into destination with the factor.
    virtual void BlendCubemap(RenderTexture& /*source*/, RenderTexture& /*destination*/, float /*factor*/) {}
};

class ReflectionProbeManager
{
public:
    static void Create();
    static void Destroy();

    // Registration by the probe component (none exists yet; tests register records).
    void AddProbe(ReflectionProbeRecord& probe);
    void RemoveProbe(ReflectionProbeRecord& probe);
    const dynamic_array<ReflectionProbeRecord*>& GetProbes() const { return m_Probes; }

    void SetDefaultReflection(int32_t textureInstanceID, float intensity);
    static int GetMinCubemapResolution() { return 16; }
    static int GetMaxCubemapResolution() { return 2048; }

    // Schedules a refresh; returns the frame it was scheduled in.
    int32_t UpdateProbe(ReflectionProbeRecord& probe, int32_t timeSlicing, int32_t targetTextureInstanceID, bool force);
    void ScheduleEveryFrameProbes();
    void RebuildProbeData();
    // True when an executed request finished a probe.
    bool ProcessPendingRefreshes();
    void RefreshAllProbes();
    // Drops the free pooled capture textures.
    void OnActiveSceneChanged();

    int32_t GetProbeTexture(const ReflectionProbeRecord& probe) const;
    const ReflectionProbeData& GetProbeData() const { return m_Data; }
    int32_t GetDefaultReflectionTexture() const { return m_DefaultReflection; }
    Camera* GetProbesCamera();

    // The capture texture's size for the probe, clamped to [16, 2048] with a warning.
    int GetCaptureResolution(const ReflectionProbeRecord& probe) const;

    size_t GetImmediateRequestCount() const { return m_Immediate.size(); }
    size_t GetTimeSlicedRequestCount() const { return m_TimeSliced.size(); }

    ReflectionProbeManager();
    ~ReflectionProbeManager();
    ReflectionProbeManager(const ReflectionProbeManager&) = delete;
    ReflectionProbeManager& operator=(const ReflectionProbeManager&) = delete;

private:

    bool IsRegistered(const ReflectionProbeRecord& probe) const;
    void ScheduleRefresh(uint32_t step, ReflectionProbeRecord& probe, uint32_t faceMask);
    void Execute(const RefreshRequest& request);
    void RenderFaces(ReflectionProbeRecord& probe, uint32_t faceMask);
    void Finish(ReflectionProbeRecord& probe);
    ProbeRenderData& AcquireRenderData(ReflectionProbeRecord& probe);
    RenderTexture* CreateCaptureTexture(const ReflectionProbeRecord& probe) const;
    ProbeSlot MakeDefaultSlot() const;
    void FillEntry(ReflectionProbeRecord& probe, ProbeBox& box, ProbeEntry& entry) const;
    void ReleaseFreeRenderData(bool destroyTextures);

    int32_t m_DefaultReflection = 0;
    float m_DefaultIntensity = 1.0f;
    int32_t m_ProbesCamera = 0;
    dynamic_array<ReflectionProbeRecord*> m_Probes{kMemRenderer};
    int32_t m_CachedRealtimeFlag = -1;
    bool m_SchedulingAllowed = true;
    dynamic_array<ProbeRenderData*> m_RenderDataPool{kMemRenderer};
    dynamic_array<RefreshRequest> m_Immediate{kMemRenderer};
    std::deque<RefreshRequest> m_TimeSliced;
    ReflectionProbeData m_Data;
};

// Null outside Create and Destroy.
ReflectionProbeManager* GetReflectionProbeManagerPtr();
ReflectionProbeManager& GetReflectionProbeManager();

void InitProbeBlend(RendererProbeBlend& out);
// The node's probes by its reflection-probe usage, lookup bounds and anchor;
// offPair for usage off, the data's default pair where no probe reaches.
void GetRendererProbeBlend(const ReflectionProbeData& data, const RenderNode& node, const RendererProbeBlend& offPair,
                           RendererProbeBlend& out);
// A renderer's reflection lookup bounds and anchor probe: its own bounds
// without an anchor, else centred on the anchor with its extents (an anchor
// is never a probe while no probe component exists); index and importance -1.
void ResolveProbeAnchor(const Vector3f* anchorPosition, const AABB& rendererBounds, AABB& lookupBounds,
                        int16_t& anchorIndex, int16_t& anchorImportance);
// 0, 1, 4 or 6: how a node's baked lighting is drawn.
int SelectNodeLightingMode(uint32_t lightingFeatures, const RenderNode& node, bool flag);
