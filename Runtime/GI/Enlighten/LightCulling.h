#pragma once

// Which lights matter to a camera and in what form: the camera's active
// lights, each holding a counted reference to the light's record. Directional
// lights are always active (the brightest first, as the main light); spot
// and point lights are tested against the camera's culling planes by range
// jobs, and those just outside the view, within twice their radius, become
// fading off-screen lights. Main thread, but for the range jobs.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Rect.h"

class Light;

struct ActiveLight
{
    SharedLightData* lightData = nullptr;
    LightBakingOutput bakingOutput;
    int32_t shadowSlot = -1;
    bool castsShadows = false;
    bool visible = false;
    // GetLightBakeState: 2 fully baked, 1 mixed with subtractive lighting, else 0.
    int32_t bakeState = 0;
    uint32_t cullingMask = 0;
    bool crossesNearPlane = false;
    bool crossesFarPlane = false;
    AABB bounds{Vector3f::zero, Vector3f::zero};
    // Viewport units; the second for a stereo camera's second eye.
    Rectf screenRects[2] = {Rectf(0.0f, 0.0f, 0.0f, 0.0f), Rectf(0.0f, 0.0f, 0.0f, 0.0f)};
    bool stereo = false;
    bool hasCookie = false;
    TextureReference cookieData;
    int32_t renderMode = 0;
    int32_t type = 0;
    Vector4f boundingSphere{0.0f, 0.0f, 0.0f, 0.0f};
    Vector3f position = Vector3f::zero;
    float range = 0.0f;
    float luminance = 0.0f;
    bool offScreen = false;
    float fade = 1.0f;

    // Mixed with subtractive lighting: the lightmaps already hold its direct light.
    bool IsExcludedFromLightmappedObjects() const { return bakeState == 1; }
};

// One camera's active lights: directional (main light first), spot in view,
// point in view, spot off-screen, point off-screen. Releases its references.
struct ActiveLights
{
    ActiveLights() = default;
    ActiveLights(const ActiveLights&) = delete;
    ActiveLights& operator=(const ActiveLights&) = delete;
    ~ActiveLights();
    // Drops the lights (the shadow culling stays).
    void Clear();

    dynamic_array<ActiveLight> lights{kMemTempJobAlloc};
    // The camera's shadow caster culling, while the camera culls shadows (null otherwise).
    struct ShadowCulling* shadows = nullptr;
    bool hasMainLight = false;
    int directionalCount = 0;
    int spotCount = 0;
    int pointCount = 0;
    int offScreenSpotCount = 0;
    int offScreenPointCount = 0;
    bool directionalShadows = false;
    bool directionalMixed = false;
    bool localMixed = false;
};

// What the light culling reads of the camera.
struct LightCullingCamera
{
    const Plane* planes = nullptr;
    int planeCount = 0;
    uint32_t cullingMask = ~0u;
    uint64_t sceneCullingMask = ~uint64_t(0);
    Vector3f position = Vector3f::zero;
    Vector3f forward{0.0f, 0.0f, 1.0f};
    float nearDistance = 0.3f;
    float farDistance = 1000.0f;
    float shadowDistance = 0.0f;
    // The camera's shadow culling data while it culls shadows; a local light with a fade sphere there casts
    // shadows only when it reaches the sphere and the shadow range.
    const struct ShadowCullData* shadowCull = nullptr;
    // The view-projection, or one per eye for a stereo camera.
    Matrix4x4f worldToClip = Matrix4x4f::identity;
    bool stereo = false;
    Matrix4x4f eyeWorldToClip[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
};

// False for fully baked lights, lights outside the mask, lights too dim, and
// point or spot lights whose range or angle lights nothing.
bool IsRealtimeLightActive(const SharedLightData& light, uint32_t cullingMask);

// m_Intensity x luminance of the colour, times 16 for shadow casters.
float LightScore(const SharedLightData& light);
// The highest score among lights that may be the main one (render mode not
// "not important"); the first on a tie; -1 for none.
int FindMainLightIndex(const SharedLightData* const* lights, int count);
// The main light of the light manager's directional lights; null for none.
Light* FindMainDirectionalLight();

// The one or two screen rectangles of a spot or point light; the flags hold a
// bit per eye whose rectangle is not empty.
void ComputeLightScreenRects(const LightCullingCamera& camera, const SharedLightData& light, Rectf rects[2],
                             uint32_t& flags);

// Fills the active lights of the camera from the light manager's list and the extra local lights.
void CullLights(const LightCullingCamera& camera, ActiveLights& output);

// Spot and point lights that no Light component owns (the particle systems' lights) join every camera's
// culling: the hook appends records for the camera's culling mask, each with a reference the culling releases.
using ExtraLocalLightsHook = void (*)(uint32_t cullingMask, dynamic_array<SharedLightData*>& lights);
void SetExtraLocalLightsHook(ExtraLocalLightsHook hook);

// Installs the cameras' LightCullingService (LightCulling.cpp), which leaves
// each camera's active lights in its cull results (the light class's start),
// and removes it again.
void InstallLightCullingService();
void RemoveLightCullingService();
