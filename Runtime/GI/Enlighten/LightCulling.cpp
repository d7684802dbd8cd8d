/*
 * Turns the scene's lights into one camera's list of ActiveLight records. CullLights empties the
 * output, gathers lights from the hook and the light manager, and writes the directional records
 * first. Spot and point lights then go through range jobs that classify them by bounding sphere, a
 * combine step that lists the results in index order, and BuildLocalActiveLights, which appends
 * them by group. Each record holds its own reference to its SharedLightData, which
 * ActiveLights::Clear gives back. The service at the end feeds in the camera's culling parameters;
 * shadow setup has to run before the light culling for local lights to cast.
 */
#include "Runtime/GI/Enlighten/LightCulling.h"

#include "Runtime/GI/Enlighten/ShadowCasterCulling.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"

#include <algorithm>
#include <limits>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/LightShaderConstants.h"
#include "Runtime/Geometry/Frustum.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Graphics/Mesh/CullingServices.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
constexpr int kMinLightsPerJob = 16;
// Also the size of LocalLightCulling::ranges, so CullLights clamps the job count to it before the
// ranges are computed.
constexpr int kMaxLightJobs = 16;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

float Luminance(const ColorRGBAf& color)
{
    // The weights add up to 1, so white at (1, 1, 1) gives 1 and pure green gives 0.59.
    return 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
}

bool IsMixedSubtractive(const SharedLightData& light)
{
    // Both conditions count: a light with mixedLightingMode 2 but another bake type is not
    // subtractive.
    const LightmapBakeMode& mode = light.m_BakingOutput.lightmapBakeMode;
    return mode.lightmapBakeType == kLightmapMixed && mode.mixedLightingMode == 2;
}

// The fields every record copies from the light.
void FillFromLight(const SharedLightData& light, ActiveLight& record)
{
    record.bakeState = GetLightBakeState(light);
    record.bakingOutput = light.m_BakingOutput;
    // -1 stands for no slot; nothing in the light culling assigns one.
    record.shadowSlot = -1;
    record.cullingMask = light.m_CullingMask.m_Bits;
    record.hasCookie = light.hasCookie;
    record.cookieData = light.cookieData;
    record.renderMode = light.m_RenderMode;
    record.type = light.m_Type;
    // The same product as LightScore but without the shadow factor, so the two differ for lights
    // with shadows.
    record.luminance = light.m_Intensity * Luminance(light.m_Color);
}

void InitDirectionalActiveLight(Light& light, ActiveLight& record)
{
    // The transform has to be current before the shared data is read, since the record is filled
    // from that data.
    light.EnsureTransformUpToDate();
    SharedLightData& data = const_cast<SharedLightData&>(light.GetLightData());
    // The record's own reference, released by ActiveLights::Clear; the const_cast above is there
    // because counting changes the shared data.
    data.AddRef();
    record.lightData = &data;
    FillFromLight(data, record);
    // Set whatever the light's shadow type is; SetupDirectionalActiveLights reads m_Shadows itself
    // to decide directionalShadows.
    record.castsShadows = true;
    record.visible = true;
    // A directional light has no position or reach, so its bounds are unlimited and its rectangles
    // cover the full viewport for both eyes.
    record.bounds = AABB(Vector3f::zero, Vector3f(kInfinity, kInfinity, kInfinity));
    record.screenRects[0] = record.screenRects[1] = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    record.offScreen = false;
    record.fade = 1.0f;
}

// The gathered spot and point lights of one pass and what the range jobs write.
struct LocalLightCulling
{
    // Points at the caller's camera, which outlives the jobs because CullLights waits for them
    // before it returns.
    const LightCullingCamera* camera = nullptr;
    // One entry per gathered light, each with a reference that CullLights releases at its end. The
    // spheres, flags, outcomes and fades share this index.
    dynamic_array<SharedLightData*> lights{kMemTempJobAlloc};
    dynamic_array<Vector4f> spheres{kMemTempJobAlloc};
    dynamic_array<uint8_t> shadows{kMemTempJobAlloc};
    dynamic_array<uint32_t> screenFlags{kMemTempJobAlloc};
    // Two per light, one for each eye: light i owns entries 2i and 2i + 1.
    dynamic_array<Rectf> screenRects{kMemTempJobAlloc};
    // Per light, in its range's slice: whether it is visible, off-screen (with its fade), or dropped.
    dynamic_array<uint8_t> outcome{kMemTempJobAlloc};
    dynamic_array<float> fades{kMemTempJobAlloc};
    JobRange ranges[kMaxLightJobs];
    // Filled by the combine step, in range order.
    dynamic_array<int> visible{kMemTempJobAlloc};
    // Indices into lights. The fades beside it run parallel to this list, not to lights, so both
    // must be appended to together.
    dynamic_array<int> offScreen{kMemTempJobAlloc};
    dynamic_array<float> offScreenFades{kMemTempJobAlloc};
};

enum LightOutcome : uint8_t
{
    // Matches neither pass of CombineLightRanges, so such a light gets no record.
    kLightDropped = 0,
    kLightVisible = 1,
    kLightOffScreen = 2,
};

// Runs as one of several parallel jobs. It needs no lock because it writes only to the slots of
// the lights in its own range, in arrays sized beforehand; appending to a shared list here would
// be a race.
void CullLightRange(void* userData, unsigned index)
{
    auto& culling = *static_cast<LocalLightCulling*>(userData);
    const JobRange& range = culling.ranges[index];
    const LightCullingCamera& camera = *culling.camera;
    for (int i = range.start; i < range.start + range.count; ++i)
    {
        culling.screenFlags[size_t(i)] = 0;
        const Vector4f& sphere = culling.spheres[size_t(i)];
        const float radius = sphere.w;
        // Compared with the radius: less means that the sphere still reaches into the volume
        // between the planes.
        const float outside = DistanceBehindPlanes(Vector3f(sphere.x, sphere.y, sphere.z), camera.planes, camera.planeCount);
        if (outside < radius)
        {
            culling.outcome[size_t(i)] = kLightVisible;
            ComputeLightScreenRects(camera, *culling.lights[size_t(i)], &culling.screenRects[size_t(i) * 2],
                                    culling.screenFlags[size_t(i)]);
        }
        else if (outside < 2.0f * radius)
        {
            // The fade falls linearly from 1 at one radius outside to 0 at two. With radius 10, a
            // light 15 outside gets 1 - 5 / 10 = 0.5, and one 20 outside is dropped. A zero radius
            // cannot get here, so the division holds.
            culling.outcome[size_t(i)] = kLightOffScreen;
            culling.fades[size_t(i)] = 1.0f - (outside - radius) / radius;
        }
        else
        {
            culling.outcome[size_t(i)] = kLightDropped;
        }
    }
}

// Goes through the lights by index rather than by finished job, so the order of the records does
// not depend on job timing.
void CombineLightRanges(void* userData)
{
    auto& culling = *static_cast<LocalLightCulling*>(userData);
    const int count = int(culling.lights.size());
    for (int i = 0; i < count; ++i)
    {
        if (culling.outcome[size_t(i)] == kLightVisible)
            culling.visible.push_back(i);
    }
    for (int i = 0; i < count; ++i)
    {
        if (culling.outcome[size_t(i)] == kLightOffScreen)
        {
            culling.offScreen.push_back(i);
            culling.offScreenFades.push_back(culling.fades[size_t(i)]);
        }
    }
}

void InitLocalActiveLight(const LightCullingCamera& camera, SharedLightData& light, const Vector4f& sphere,
                          const Rectf* rects, bool stereo, bool visible, float fade, ActiveLight& record)
{
    // The reference taken for the record, separate from the one the gathered list holds.
    light.AddRef();
    record.lightData = &light;
    FillFromLight(light, record);
    record.visible = visible;
    record.stereo = stereo;
    record.screenRects[0] = rects[0];
    // Without stereo the second rectangle is emptied rather than copied from the caller's.
    record.screenRects[1] = stereo ? rects[1] : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    record.fade = fade;
    record.boundingSphere = sphere;
    record.position = light.GetPosition();
    record.range = light.GetRange();
    record.offScreen = !visible;
    const Vector3f centre(sphere.x, sphere.y, sphere.z);
    const float radius = sphere.w;
    // Distance of the sphere's centre from the camera along the view direction; negative when it
    // lies behind the camera.
    const float depth = Dot(camera.forward, centre) - Dot(camera.forward, camera.position);
    // The near distance is moved out a little and the far one in, so a light that just touches a
    // clip plane counts as crossing it.
    const float nearDistance = camera.nearDistance * 1.001f;
    const float farDistance = camera.farDistance * 0.999f;
    float nearDepth = depth - radius;
    if (light.m_Type == kLightPoint)
    {
        record.bounds = AABB(centre, Vector3f(radius, radius, radius));
        // Tested with a margin beyond the radius: at depth 12 with radius 10 the near side is 12 -
        // 12.7 = -0.7, so a near distance of 0.3 counts as crossed.
        record.crossesNearPlane = nearDistance >= depth - 1.27f * radius;
        record.crossesFarPlane = farDistance <= depth + 1.27f * radius;
    }
    else
    {
        Vector3f corners[5];
        // A spot is measured by its pyramid's five corners, which fit it more closely than the
        // sphere does.
        GetSpotPyramidCorners(light.lightToWorld, light.m_Range, light.spotCotangent, corners);
        MinMaxAABB box;
        float minDepth = kInfinity;
        float maxDepth = -kInfinity;
        for (const Vector3f& corner : corners)
        {
            const float cornerDepth = Dot(camera.forward, corner) - Dot(camera.forward, camera.position);
            minDepth = std::min(minDepth, cornerDepth);
            maxDepth = std::max(maxDepth, cornerDepth);
            box.Encapsulate(corner);
        }
        record.crossesNearPlane = nearDistance >= minDepth;
        record.crossesFarPlane = farDistance <= maxDepth;
        // Of the two estimates of the nearest point the larger is the tighter one; it decides the
        // far test here and the shadow distance test below.
        nearDepth = std::max(minDepth, depth - radius);
        if (nearDepth > camera.farDistance)
        {
            // Has to come before castsShadows is worked out, which reads visible. The record keeps
            // its place in the group it was appended to, so an in-view spot record can have
            // visible false.
            record.visible = false;
            record.screenRects[0] = record.screenRects[1] = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        }
        record.bounds = box.ToAABB();
    }
    // With the default shadowDistance of 0 this is false for a positive near distance, so a camera
    // without shadow culling gets no local casters.
    const bool shadowsPossible = camera.shadowDistance > camera.nearDistance;
    record.castsShadows = shadowsPossible && nearDepth < camera.shadowDistance && record.visible;
    const ShadowCullData* cull = camera.shadowCull;
    if (record.castsShadows && cull != nullptr && cull->fadeEnabled)
    {
        // Sphere against sphere, in squared distances to save a square root: radius 10 and fade
        // radius 50 give a reach of 60, so a centre 61 away (3721 against 3600) casts nothing. The
        // range test needs record.bounds, set above.
        const float reach = radius + cull->fadeRadius;
        record.castsShadows = SqrMagnitude(centre - cull->fadeCenter) <= reach * reach && IsInShadowRange(*cull, record.bounds);
    }
}

// Appends in the order that ActiveLights promises: spots in view, points in view, spots
// off-screen, points off-screen. The counts delimit these groups, so a change of order here breaks
// whoever indexes by them.
void BuildLocalActiveLights(const LightCullingCamera& camera, LocalLightCulling& culling, ActiveLights& output)
{
    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        int& count = type == kLightSpot ? output.spotCount : output.pointCount;
        for (int index : culling.visible)
        {
            SharedLightData& light = *culling.lights[size_t(index)];
            if (light.m_Type != type)
                continue;
            const uint32_t flags = culling.screenFlags[size_t(index)];
            // The sphere reached into the view but the light's own faces cover no screen area for
            // any eye. It becomes an off-screen light at full fade, which works only because the
            // off-screen loop runs after this one.
            if (flags == 0)
            {
                culling.offScreen.push_back(index);
                culling.offScreenFades.push_back(1.0f);
                continue;
            }
            // The reference is good only until the next emplace_back, which may move the records.
            ActiveLight& record = output.lights.emplace_back();
            InitLocalActiveLight(camera, light, culling.spheres[size_t(index)], &culling.screenRects[size_t(index) * 2],
                                 camera.stereo, true, 1.0f, record);
            ++count;
            output.localMixed = output.localMixed || IsMixedSubtractive(light);
        }
    }
    const Rectf noRects[2] = {Rectf(0.0f, 0.0f, 0.0f, 0.0f), Rectf(0.0f, 0.0f, 0.0f, 0.0f)};
    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        int& count = type == kLightSpot ? output.offScreenSpotCount : output.offScreenPointCount;
        for (size_t k = 0; k < culling.offScreen.size(); ++k)
        {
            SharedLightData& light = *culling.lights[size_t(culling.offScreen[k])];
            if (light.m_Type != type)
                continue;
            ActiveLight& record = output.lights.emplace_back();
            // Off-screen records get empty rectangles and visible false, and therefore never cast
            // shadows.
            InitLocalActiveLight(camera, light, culling.spheres[size_t(culling.offScreen[k])], noRects, false, false,
                                 culling.offScreenFades[k], record);
            ++count;
        }
    }
}

// Expects output.lights to be empty, as directionalCount is taken from the size of the whole list
// at the end.
void SetupDirectionalActiveLights(Light* const* lights, int count, ActiveLights& output)
{
    output.directionalShadows = false;
    output.directionalMixed = false;
    output.localMixed = false;
    dynamic_array<const SharedLightData*> data(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
        data.push_back(&lights[i]->GetLightData());
    // The data list runs parallel to lights, so the index found fits both.
    const int main = FindMainLightIndex(data.data(), count);
    auto append = [&output](Light& light) {
        ActiveLight& record = output.lights.emplace_back();
        InitDirectionalActiveLight(light, record);
        output.directionalMixed = output.directionalMixed || IsMixedSubtractive(*record.lightData);
        output.directionalShadows = output.directionalShadows || record.lightData->m_Shadows.m_Type != 0;
    };
    // The main light goes to the front and the rest follow in their given order: with lights A, B,
    // C and B as main, the records are B, A, C. With no main light, all keep their order.
    if (main >= 0)
    {
        append(*lights[main]);
        output.hasMainLight = true;
    }
    for (int i = 0; i < count; ++i)
    {
        if (i != main)
            append(*lights[i]);
    }
    output.directionalCount = int(output.lights.size());
}

// The box faces of a point light and the pyramid faces of a spot light.
int LightFacePoints(const SharedLightData& light, Vector3f points[24], int counts[6])
{
    // Corner 0 is the apex, shared by the four side triangles, and corners 1 to 4 are the base.
    // This fills 16 of the 24 points.
    if (light.m_Type == kLightSpot)
    {
        Vector3f corners[5];
        GetSpotPyramidCorners(light.lightToWorld, light.m_Range, light.spotCotangent, corners);
        int n = 0;
        for (int i = 1; i <= 4; ++i)
            points[n++] = corners[i];
        counts[0] = 4;
        for (int i = 0; i < 4; ++i)
        {
            points[n++] = corners[0];
            points[n++] = corners[1 + i];
            // The modulo closes the ring: for i = 3 the triangle is corners 0, 4 and 1.
            points[n++] = corners[1 + (i + 1) % 4];
            counts[1 + i] = 3;
        }
        return 5;
    }
    const Vector3f centre = light.GetPosition();
    const float r = light.m_Range;
    Vector3f box[8];
    for (int i = 0; i < 8; ++i)
        box[i] = centre + Vector3f(i & 1 ? r : -r, i & 2 ? r : -r, i & 4 ? r : -r);
    // Corners are listed around each face, neighbours differing in one bit; listing them in plain
    // numeric order would cross the outline.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    int n = 0;
    for (int f = 0; f < 6; ++f)
    {
        for (int v = 0; v < 4; ++v)
            points[n++] = box[faces[f][v]];
        counts[f] = 4;
    }
    return 6;
}
}

ActiveLights::~ActiveLights()
{
    // Clear leaves the shadow culling alone, so it is deleted separately here.
    Clear();
    if (shadows != nullptr)
        FENRA_DELETE(shadows, kMemTempJobAlloc);
}

void ActiveLights::Clear()
{
    for (ActiveLight& record : lights)
    {
        // Gives back the reference taken when the record was initialised. Dropping records by
        // other means than this would leak it.
        if (record.lightData != nullptr)
            record.lightData->Release();
    }
    lights.clear();
    hasMainLight = false;
    directionalCount = spotCount = pointCount = offScreenSpotCount = offScreenPointCount = 0;
    directionalShadows = directionalMixed = localMixed = false;
}

bool IsRealtimeLightActive(const SharedLightData& light, uint32_t cullingMask)
{
    // The dimness test looks at m_Intensity alone, so a black light of intensity 1 passes this
    // line.
    if (GetLightBakeState(light) == 2 || (light.m_CullingMask.m_Bits & cullingMask) == 0 || light.m_Intensity < 0.001f)
        return false;
    return IsLightEffective(light);
}

float LightScore(const SharedLightData& light)
{
    const float score = light.m_Intensity * Luminance(light.m_Color);
    // A white shadow caster of intensity 1 scores 16 and so beats a white light of intensity 10
    // without shadows.
    return light.m_Shadows.m_Type != 0 ? score * 16.0f : score;
}

int FindMainLightIndex(const SharedLightData* const* lights, int count)
{
    int best = -1;
    // Below zero, so that even a light scoring 0 can be chosen. The strict comparison keeps the
    // earlier light on a tie: scores 2, 5, 5 give index 1.
    float bestScore = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        if (lights[i]->m_RenderMode == kLightRenderModeNotImportant)
            continue;
        const float score = LightScore(*lights[i]);
        if (score > bestScore)
        {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

// Considers all directional lights of the manager, without the mask, bake state and intensity
// tests of CullLights, so its answer can differ from a camera's main light.
Light* FindMainDirectionalLight()
{
    const LightManager* manager = GetLightManager();
    if (manager == nullptr)
        return nullptr;
    dynamic_array<Light*> lights(kMemTempAlloc);
    dynamic_array<const SharedLightData*> data(kMemTempAlloc);
    for (Light* light = manager->First(); light != nullptr; light = manager->Next(*light))
    {
        if (light->GetType() != kLightDirectional)
            continue;
        lights.push_back(light);
        data.push_back(&light->GetLightData());
    }
    const int main = FindMainLightIndex(data.data(), int(data.size()));
    return main >= 0 ? lights[size_t(main)] : nullptr;
}

// Projects the light's faces for each eye and takes the rectangle around what GetClipSpaceBounds
// returns. A camera without stereo leaves rects[1] unwritten, so the caller has to initialise it.
void ComputeLightScreenRects(const LightCullingCamera& camera, const SharedLightData& light, Rectf rects[2],
                             uint32_t& flags)
{
    Vector3f points[24];
    int counts[6];
    const int faceCount = LightFacePoints(light, points, counts);
    flags = 0;
    const int eyes = camera.stereo ? 2 : 1;
    for (int eye = 0; eye < eyes; ++eye)
    {
        const Matrix4x4f& worldToClip = camera.stereo ? camera.eyeWorldToClip[eye] : camera.worldToClip;
        MinMaxAABB box;
        GetClipSpaceBounds(points, counts, faceCount, worldToClip, box);
        if (box.m_Min.x < box.m_Max.x && box.m_Min.y < box.m_Max.y)
        {
            // Maps clip space -1..1 to viewport 0..1: x from -0.5 to 0.5 becomes a left edge of
            // 0.25 and a width of 0.5.
            rects[eye] = Rectf((box.m_Min.x + 1.0f) * 0.5f, (box.m_Min.y + 1.0f) * 0.5f, (box.m_Max.x - box.m_Min.x) * 0.5f,
                               (box.m_Max.y - box.m_Min.y) * 0.5f);
            flags |= 1u << eye;
        }
        else
        {
            rects[eye] = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
}

namespace
{
ExtraLocalLightsHook s_ExtraLocalLightsHook = nullptr;
}

void SetExtraLocalLightsHook(ExtraLocalLightsHook hook)
{
    // Replaces the previous hook; null turns the extra lights off.
    s_ExtraLocalLightsHook = hook;
}

void CullLights(const LightCullingCamera& camera, ActiveLights& output)
{
    output.Clear();
    const LightManager* manager = GetLightManager();
    dynamic_array<SharedLightData*> extra(kMemTempAlloc);
    // Asked before the early return, since extra lights need culling even when the manager has
    // none.
    if (s_ExtraLocalLightsHook != nullptr)
        s_ExtraLocalLightsHook(camera.cullingMask, extra);
    if ((manager == nullptr || manager->First() == nullptr) && extra.empty())
        return;
    dynamic_array<Light*> directional(kMemTempAlloc);
    LocalLightCulling culling;
    culling.camera = &camera;
    for (SharedLightData* data : extra)
    {
        // A spot's flat far face has points farther away than m_Range, so the range is scaled up:
        // range 10 with a factor of 1.25 gives radius 12.5.
        const float radius = data->m_Type == kLightSpot ? data->m_Range * data->spotInverseCosine : data->m_Range;
        const Vector3f position = data->GetPosition();
        // No AddRef here: the hook already handed over a reference, and the loop at the end
        // releases it.
        culling.lights.push_back(data);
        culling.spheres.push_back(Vector4f(position.x, position.y, position.z, radius));
        culling.shadows.push_back(data->m_Shadows.m_Type != 0 && data->m_Shadows.m_Strength >= 1.0f ? 1 : 0);
    }
    for (Light* light = manager != nullptr ? manager->First() : nullptr; light != nullptr; light = manager->Next(*light))
    {
        const GameObject* gameObject = light->GetGameObjectPtr();
        if (gameObject == nullptr || (gameObject->GetSceneCullingMask() & camera.sceneCullingMask) == 0)
            continue;
        // Has to precede the reads below, as position and sphere come from the shared data.
        light->EnsureTransformUpToDate();
        const SharedLightData& data = light->GetLightData();
        if (!IsRealtimeLightActive(data, camera.cullingMask))
            continue;
        switch (data.m_Type)
        {
        case kLightDirectional:
            directional.push_back(light);
            break;
        case kLightSpot:
        case kLightPoint:
        {
            const float radius = data.m_Type == kLightSpot ? data.m_Range * data.spotInverseCosine : data.m_Range;
            const Vector3f position = data.GetPosition();
            auto& shared = const_cast<SharedLightData&>(data);
            // Matches the Release at the end, which treats these lights and the hook's alike.
            shared.AddRef();
            culling.lights.push_back(&shared);
            culling.spheres.push_back(Vector4f(position.x, position.y, position.z, radius));
            culling.shadows.push_back(data.m_Shadows.m_Type != 0 && data.m_Shadows.m_Strength >= 1.0f ? 1 : 0);
            break;
        }
        default:
            ErrorStringWithInstanceID("Unsupported light type", light->GetInstanceID());
            break;
        }
    }
    // Has to run before the local lights are built: it counts the whole list as directional and
    // resets localMixed, which BuildLocalActiveLights then sets.
    SetupDirectionalActiveLights(directional.data(), int(directional.size()), output);

    const int count = int(culling.lights.size());
    if (count > 0)
    {
        // Sized before the jobs start because they write by index; the arrays must not grow while
        // the jobs run.
        culling.screenFlags.resize_fill(size_t(count), 0u);
        culling.screenRects.resize_fill(size_t(count) * 2, Rectf(0.0f, 0.0f, 0.0f, 0.0f));
        culling.outcome.resize_fill(size_t(count), uint8_t(kLightDropped));
        culling.fades.resize_fill(size_t(count), 0.0f);
        const int jobCount = std::min(ComputeJobCount(count, kMinLightsPerJob), kMaxLightJobs);
        const int rangeCount = ComputeJobRanges(culling.ranges, count, jobCount);
        JobWaitHandle fence;
        ScheduleParallelJob(fence, &CullLightRange, &culling, rangeCount, &CombineLightRanges);
        // The jobs use culling, which lives on this stack frame, and the lists read next are
        // filled by the combine step.
        WaitForJob(fence);
        BuildLocalActiveLights(camera, culling, output);
    }
    // Drops the gathering references only; lights that got a record stay referenced by it.
    for (SharedLightData* light : culling.lights)
        light->Release();
}

namespace
{
// The culling step of a camera whose request culls lights: the camera's
// planes, masks and placement from its culling parameters; while it culls
// shadows, their range and fade sphere (without, no local light casts).
void CullCameraLights(CullResults& results, JobFence dependency)
{
    // The parameters are read only after the dependency has finished.
    WaitForJob(dependency);
    const CullingParameters& parameters = results.GetParameters();
    LightCullingCamera camera;
    camera.planes = parameters.cullingPlanes;
    camera.planeCount = parameters.cullingPlaneCount;
    camera.cullingMask = parameters.cullingMask;
    camera.sceneCullingMask = parameters.sceneCullingMask;
    camera.position = parameters.position;
    camera.forward = parameters.viewDirection;
    camera.nearDistance = parameters.nearClip;
    camera.farDistance = parameters.farClip;
    camera.worldToClip = parameters.worldToClip;
    // Already there when SetupCameraShadowCulling ran first; otherwise created here without shadow
    // culling.
    if (results.activeLights == nullptr)
        results.activeLights = FENRA_NEW(ActiveLights, kMemTempJobAlloc)();
    if (const ShadowCulling* shadows = results.activeLights->shadows)
    {
        camera.shadowDistance = shadows->data.shadowRange;
        camera.shadowCull = &shadows->data;
    }
    // Clears the previous lights but keeps shadows, so the pointer put in camera.shadowCull stays
    // valid.
    CullLights(camera, *results.activeLights);
    // The caster jobs read the renderer scene, which the culling unlocks when it ends: they end first.
    if (ShadowCulling* shadows = results.activeLights->shadows)
    {
        CullShadowCasters(results, *shadows);
        for (ShadowCasterSet* set : shadows->casters)
            WaitForJob(set->fence);
    }
}

// The camera's shadow culling data at the shadow distance, before its lights are culled.
void SetupCameraShadowCulling(CullResults& results, float shadowDistance)
{
    if (results.activeLights == nullptr)
        results.activeLights = FENRA_NEW(ActiveLights, kMemTempJobAlloc)();
    ActiveLights& lights = *results.activeLights;
    // A new cull starts with no caster sets.
    if (lights.shadows != nullptr)
        FENRA_DELETE(lights.shadows, kMemTempJobAlloc);
    lights.shadows = FENRA_NEW(ShadowCulling, kMemTempJobAlloc)();
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality settings the projection falls back to 1.
    const int projection = quality != nullptr ? quality->GetCurrent().shadowProjection : 1;
    const CullingParameters& parameters = results.GetParameters();
    SetupShadowCullData(parameters, parameters.lodParameters.isOrthographic != 0, projection, shadowDistance,
                        lights.shadows->data);
}

// What the camera culling, below, asks of the lights.
class LightCulling final : public LightCullingService
{
public:
    void SetupShadowCulling(CullResults& results, float shadowDistance) override
    {
        SetupCameraShadowCulling(results, shadowDistance);
    }

    void ScheduleLightCulling(CullResults& results, JobFence dependency) override
    {
        // Despite the name the work is complete on return: it waits for the dependency and its own
        // jobs in the calling thread.
        CullCameraLights(results, dependency);
    }

    void ReleaseActiveLights(ActiveLights* lights) override { FENRA_DELETE(lights, kMemTempJobAlloc); }
};

LightCulling s_LightCulling;
}

void InstallLightCullingService()
{
    // The registry is given the one static instance, and RemoveLightCullingService passes the same
    // one to take it out.
    ServiceRegistry::Install<LightCullingService>(s_LightCulling);
}

void RemoveLightCullingService()
{
    ServiceRegistry::Uninstall<LightCullingService>(s_LightCulling);
}
