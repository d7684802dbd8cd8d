#pragma once

// A light probe proxy volume gives the renderers of its hierarchy a 3D grid
// of light-probe samples in place of one interpolated probe. The manager
// (one per process, from the lighting module's start) recomputes each
// registered volume's bounds and grid resolution every frame and, when
// something changed, samples the scene's light probes at every grid point on
// jobs into double-buffered 3D textures ("LPPV_CombinedSHCoefficients" and
// "LPPV_RealtimeSHCoefficients"): per probe the red, green and blue
// first-order SH vectors and the probe occlusion. Main thread.

#include <cstdint>

#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Objects/Behaviour.h"

class BaseRenderer;
class ClassTypeRegistry;
class Texture3D;

class LightProbeProxyVolume : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    enum BoundingBoxMode : int32_t
    {
        kBoundsAutomaticLocal = 0,
        kBoundsAutomaticWorld = 1,
        kBoundsCustom = 2,
    };
    enum RefreshMode : int32_t
    {
        kRefreshAutomatic = 0,
        kRefreshEveryFrame = 1,
        kRefreshViaScripting = 2,
    };

    LightProbeProxyVolume(MemLabelId label, ObjectCreationMode mode);
    ~LightProbeProxyVolume() override;

    void AddToManager() override;
    // Also destroys the volume's textures.
    void RemoveFromManager() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    // Settings.
    int32_t m_BoundingBoxMode = kBoundsAutomaticLocal;
    int32_t m_ResolutionMode = 0;
    int32_t m_RefreshMode = kRefreshAutomatic;
    int32_t m_ResolutionX = 1;
    int32_t m_ResolutionY = 1;
    int32_t m_ResolutionZ = 1;
    float m_ProbeDensity = 1.0f;
    // +infinity on every axis until the custom box is first initialised from the renderers.
    Vector3f m_BoundingBoxSize;
    Vector3f m_BoundingBoxOrigin{0, 0, 0};
    // 0 probes on cell corners, 1 on cell centres.
    int32_t m_ProbePositionMode = 0;

    // What the manager computes.
    AABB bounds;
    AABB lastWorldBounds;
    int32_t resolution[3] = {1, 1, 1};
    int16_t managerIndex = -1;
    bool dirty = true;
    int32_t combinedTextures[2] = {0, 0};
    int32_t realtimeTextures[2] = {0, 0};
    int32_t pairIndex = 0;

    // A request to resample (the scripting refresh).
    void SetDirty() { dirty = true; }
    // The volume whose hierarchy holds the renderer (its own game object first, then its parents'), or null.
    static LightProbeProxyVolume* FindForRenderer(const BaseRenderer& renderer);
};

class ProxyVolumeManager
{
public:
    static void Create();
    static void Destroy();

    // Once per rendered frame, after the light manager's transform refresh.
    void Update();
    // The per-volume steps, with the device's support decided by the caller.
    void UpdateVolumes(bool enabled);
    // The realtime GI data changed: automatic volumes resample.
    static void OnRealtimeGIChanged();

    void Add(LightProbeProxyVolume& volume);
    void Remove(LightProbeProxyVolume& volume);
    bool IsEnabled() const { return m_Enabled; }
    // The device, the lightmap settings' probes and the graphics tier allow the volumes' textures.
    static bool ComputeEnabled();
    // The published render data of the volume at that list index; the default without one.
    const ProbeVolumeRecord& GetRenderData(int index) const;
    int GetVolumeCount() const { return int(m_Volumes.size()); }
    LightProbeProxyVolume& GetVolume(int index) const { return *m_Volumes[size_t(index)]; }

private:
    void UpdateBounds(LightProbeProxyVolume& volume);
    void UpdateResolution(LightProbeProxyVolume& volume);
    void UpdateTextures(LightProbeProxyVolume& volume, bool realtimeWanted);
    ProbeVolumeRecord MakeRenderData(const LightProbeProxyVolume& volume) const;

    dynamic_array<LightProbeProxyVolume*> m_Volumes{kMemDynamicArray};
    dynamic_array<ProbeVolumeRecord> m_RenderData{kMemRenderer};
    bool m_Enabled = false;
};

ProxyVolumeManager* GetProxyVolumeManager();

// The volume-to-world matrix of the volume's mode.
Matrix4x4f ProxyVolumeToWorld(const LightProbeProxyVolume& volume);
// The power of two nearest to n (the lower one on a tie is the upper: p/2 only when strictly nearer).
int NearestPowerOfTwo(unsigned n);

void RegisterClass_LightProbeProxyVolume(ClassTypeRegistry& registry);
