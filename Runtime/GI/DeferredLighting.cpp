/*
 * Draws a camera's lights one at a time into a lighting target, using the stencil buffer to limit
 * which pixels each light touches. A light list is built first, which looks up cached shadow maps
 * and starts shadow jobs; rendering then finishes each job, sets the light's values, and draws a
 * volume mesh or a full-screen quad. The list points into the active lights, so it must be
 * released, with its jobs, before they go away. All lights share one pass sheet, one material and
 * the device's built-in values, so each light has to overwrite or clear what the one before it
 * left there.
 */
#include "Runtime/GI/DeferredLighting.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderLoopHolder.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/GI/Enlighten/ObjectLightingState.h"
#include "Runtime/GI/Enlighten/ShadowShaderState.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GI/ShadowMapJob.h"
#include "Runtime/GI/Enlighten/ShadowMapSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Runtime/Shader.h"

namespace
{
constexpr int kQuadPrimitive = 2;
constexpr int kEventBeforeLighting = 6;
// Scratch bit that lives only within one light: the marking pass toggles it and the light's own
// draw zeroes it again.
constexpr int kStencilMarkBit = 0x10;
// Every light's draw requires this bit, so pixels without it receive no light here.
constexpr int kGBufferBit = 0x80;
// Required in addition to the bit above for mixed lights only.
constexpr int kNoLightmapBit = 0x40;
// Device compare and stencil operation values.
constexpr uint8_t kCompareEqual = 3;
constexpr uint8_t kCompareNotEqual = 6;
constexpr uint8_t kCompareAlways = 8;
constexpr uint8_t kStencilOpZero = 1;
constexpr uint8_t kStencilOpInvert = 5;

struct DeferredLightNames
{
    int lightPos = FastPropertyName::GetID("_LightPos");
    int lightDir = FastPropertyName::GetID("_LightDir");
    int lightColor = FastPropertyName::GetID("_LightColor");
    int lightTexture = FastPropertyName::GetID("_LightTexture0");
    int falloffTexture = FastPropertyName::GetID("_LightTextureB0");
    int lightAsQuad = FastPropertyName::GetID("_LightAsQuad");
    int shadowMap = FastPropertyName::GetID("_ShadowMapTexture");
    int srcBlend = FastPropertyName::GetID("_SrcBlend");
    int dstBlend = FastPropertyName::GetID("_DstBlend");
    int normals = FastPropertyName::GetID("_CameraNormalsTexture");
    int lastNormals = FastPropertyName::GetID("_LastCameraNormalsTexture");
    int spot = ShaderKeywordRegistry::Register("SPOT");
    int directional = ShaderKeywordRegistry::Register("DIRECTIONAL");
    int directionalCookie = ShaderKeywordRegistry::Register("DIRECTIONAL_COOKIE");
    int point = ShaderKeywordRegistry::Register("POINT");
    int pointCookie = ShaderKeywordRegistry::Register("POINT_COOKIE");
};

// The names and keywords are registered on the first call instead of at static initialisation, so
// the registries need not be ready before then.
const DeferredLightNames& LightNames()
{
    static const DeferredLightNames s_Properties;
    return s_Properties;
}

// Indexes both tables below, so a new mesh needs its name at the same position.
enum LightMesh
{
    kMeshIcosahedron,
    kMeshIcosphere,
    kMeshPyramid,
    kLightMeshCount,
};
constexpr const char* kLightMeshNames[kLightMeshCount] = {"icosahedron.fbx", "icosphere.fbx", "pyramid.fbx"};
// Instance IDs, not pointers: a mesh that has been destroyed is noticed on the next lookup instead
// of leaving a dangling pointer.
int32_t s_LightMeshes[kLightMeshCount] = {};

// Looks the ID up on every use and checks the class before the cast. A null result makes
// LoadLightMeshes fetch the mesh again.
Mesh* ResolveLightMesh(int32_t instanceID)
{
    Object* object = Object::FindLiveObject(instanceID);
    return object != nullptr && object->IsDerivedFrom(Mesh::s_ClassTypeRecord) ? static_cast<Mesh*>(object) : nullptr;
}

void SetLightKeyword(PassApplyContext& sheet, const SharedLightData& light)
{
    const DeferredLightNames& p = LightNames();
    // The sheet is shared by all lights, so the previous light's keyword must go before this one's
    // is enabled; otherwise two light types could be active at once.
    for (int keyword : {p.spot, p.directional, p.directionalCookie, p.point, p.pointCookie})
        sheet.keywords.Disable(keyword);
    const bool cookie = light.hasCookie;
    switch (light.m_Type)
    {
    // A spot light has no separate cookie keyword, because SetLightCookie binds a default cookie
    // when the light has none of its own.
    case kLightSpot: sheet.keywords.Enable(p.spot); break;
    case kLightDirectional: sheet.keywords.Enable(cookie ? p.directionalCookie : p.directional); break;
    case kLightPoint: sheet.keywords.Enable(cookie ? p.pointCookie : p.point); break;
    default: break;
    }
}

// The light-space matrix of the light's cookie or falloff lookup.
bool WorldToLight(const SharedLightData& light, Matrix4x4f& out)
{
    switch (light.m_Type)
    {
    case kLightPoint:
        out = light.worldToLight;
        return true;
    case kLightDirectional:
    {
        // Maps light-space x and y to 0..1 across one cookie and flattens z. With a cookie size of
        // 10, x = 5 becomes 5 * 0.1 + 0.5 = 1 and x = -5 becomes 0. A size of 0 counts as 1, which
        // avoids the division by zero.
        Matrix4x4f scale = Matrix4x4f::identity;
        const float inverse = light.m_CookieSize != 0.0f ? 1.0f / light.m_CookieSize : 1.0f;
        scale.Get(0, 0) = inverse;
        scale.Get(1, 1) = inverse;
        scale.Get(2, 2) = 0.0f;
        scale.Get(0, 3) = 0.5f;
        scale.Get(1, 3) = 0.5f;
        out = scale * light.worldToLight;
        return true;
    }
    case kLightSpot:
    {
        // Together with the perspective below, this gives 0.5 - 0.5 * x * c / z after the division
        // by w, so both axes are mirrored. With a cotangent c of 1 and z = 4, x = 4 lands on 0, x
        // = 0 on 0.5 and x = -4 on 1. The offset of 0.5 is multiplied by w, which is z, and so
        // survives the division.
        Matrix4x4f toCookie = Matrix4x4f::identity;
        toCookie.Get(0, 0) = -0.5f;
        toCookie.Get(1, 1) = -0.5f;
        toCookie.Get(0, 3) = 0.5f;
        toCookie.Get(1, 3) = 0.5f;
        // A perspective of the spot's angle from near 0 to the range, as (x c, y c, z, z).
        Matrix4x4f perspective = Matrix4x4f::identity;
        perspective.Get(0, 0) = light.spotCotangent;
        perspective.Get(1, 1) = light.spotCotangent;
        perspective.Get(2, 2) = 1.0f;
        perspective.Get(3, 2) = 1.0f;
        perspective.Get(3, 3) = 0.0f;
        out = toCookie * perspective * light.worldToLight;
        return true;
    }
    default:
        return false;
    }
}

void SetLightCookie(const SharedLightData& light, Material& material)
{
    const DeferredLightNames& p = LightNames();
    if (light.hasCookie)
    {
        material.SetTexture(p.lightTexture, static_cast<Texture*>(Object::FindLiveObject(light.m_Cookie)));
        return;
    }
    // A texture is set even without a cookie, so that the material does not keep the cookie of an
    // earlier light.
    const RenderSettings* settings = GetRenderSettings();
    material.SetTexture(p.lightTexture, settings != nullptr ? settings->GetDefaultSpotCookie() : nullptr);
}

// The index passed to SetPass is never negative: a material without a shader, or a shader
// reporting a negative index, gives 0.
int ActiveSubShader(const Material& material)
{
    const Shader* shader = material.GetShader();
    return shader != nullptr ? std::max(0, shader->GetActiveSubShaderIndex()) : 0;
}

// True for the two types that DrawLightGeometry has a volume for; stencil marking and the
// camera-inside case make sense only with such a volume.
bool IsLocal(const SharedLightData& light)
{
    return light.m_Type == kLightSpot || light.m_Type == kLightPoint;
}

// A shadowed light's map for its draw.
struct LightShadowMap
{
    // Null means the light is drawn unshadowed, and the caller then clears the shadow keywords.
    RenderTexture* map = nullptr;
    // Rendered for this draw and kept by no cache: back to the temporary pool after the light.
    bool release = false;
};

// The light's shadow type as this frame draws it: none for local lights in a
// build without their shadows, hard only when the quality level says so.
int DeferredShadowType(const SharedLightData& light, int qualityShadows)
{
    const BuildSettings* build = GetBuildSettingsIfExists();
    int type = light.m_Shadows.m_Type;
    if (light.m_Type != kLightDirectional && build != nullptr && !build->GetValues().hasLocalLightShadows)
        type = 0;
    // At quality 1 the type is capped: 2 becomes 1, while 0 stays 0, so a light without shadows
    // gains none.
    return qualityShadows == 1 ? std::min(type, 1) : type;
}

// The cached map, or the job's rendered now (a directional light's turned
// into the screen-space mask), with the light's shadow values and keywords;
// a map from the job is stored in the camera's shadow cache when the frame's
// receivers may use it again. The view and projection are put back after.
LightShadowMap RenderLightShadows(const DeferredLightingSetup& setup, const DeferredLightEntry& entry,
                                  const QualitySetting& level)
{
    SharedLightData& light = *entry.light->lightData;
    PassApplyContext& sheet = *setup.sheet;
    Camera& camera = *setup.camera;
    GfxDevice& device = GetGfxDevice();
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    const BuildSettings* build = GetBuildSettingsIfExists();
    const int type = DeferredShadowType(light, level.shadows);
    const bool soft = UseSoftShadows(true, build == nullptr || build->GetValues().hasSoftShadows, level.shadows,
                                     level.shadowDistance);
    const int projection = level.shadowProjection;
    const bool stereo = camera.GetStereoEnabled();
    // Whether the result is a screen-space mask is not known yet, so the keywords are set for a
    // plain map here and once more at the end.
    SetShadowKeywords(sheet, light.m_Type, type, projection, false, soft);
    if (setup.context != nullptr)
        device.SetViewMatrix(setup.context->worldToCamera);
    // The previous light's stencil test is still set on the device and would otherwise filter the
    // shadow rendering.
    SetDeferredStencilDisabled(device);

    LightShadowMap result;
    bool screenSpace = false;
    bool fromJob = false;
    FinishedShadowMap map;
    // Opened after the camera's view matrix has been set, so that view is the one put back when
    // the function returns.
    DeviceViewProjectionScope saved(device);
    if (entry.cachedShadow != nullptr)
    {
        // Unpacks the fields in the layout used for storing further down: four split distances in
        // shadowParameters and the fifth in splitFar. Both copies must change together.
        const CachedShadowMap& cached = *entry.cachedShadow;
        map.shadowMap = cached.shadowMap;
        std::copy(cached.worldToShadow, cached.worldToShadow + 4, map.worldToShadow);
        map.cascadeCount = cached.cascadeCount;
        std::copy(cached.splitSpheres, cached.splitSpheres + 4, map.splitSpheres);
        std::copy(cached.shadowParameters, cached.shadowParameters + 4, map.splitDistances);
        map.splitDistances[4] = cached.splitFar;
        screenSpace = cached.screenSpace;
    }
    else
    {
        device.ClearActiveSurfaceMarks();
        // From here on fromJob means that this call is responsible for the map: it has to end up
        // either in the cache or back in the pool.
        fromJob = FinishShadowMapJob(*entry.shadowJob, sheet, projection, soft, map);
    }
    if (map.shadowMap != nullptr)
    {
        // The part of the light that remains in full shadow: a strength of 0.8 gives 0.2.
        // RenderDeferredLight writes this vector again with the fade values, so this version
        // serves only the work done in here.
        SetBuiltinVectorByName(builtins, "_LightShadowData", Vector4f(1.0f - light.m_Shadows.m_Strength, 0, 0, 0));
        SetBuiltinMatrixByName(builtins, "fenra_WorldToShadow0", map.worldToShadow[0]);
        if (light.m_Type == kLightPoint)
        {
            // The reciprocal of the range is stored, so a distance times w is 1 at the edge of the
            // light.
            SetBuiltinVectorByName(builtins, "_LightPositionRange", Vector4f(light.GetPosition().x, light.GetPosition().y,
                                                                             light.GetPosition().z, 1.0f / light.GetRange()));
            SetBuiltinVectorByName(builtins, "_LightProjectionParams",
                                   ComputePointShadowProjection(light.GetRange(), light.m_Shadows.m_NearPlane,
                                                                light.m_Shadows.m_Bias).params);
        }
        if (light.m_Type == kLightDirectional)
        {
            // The cascade values go onto the sheet before the mask is drawn, because the mask pass
            // is given that same sheet.
            SetCascadeShaderParams(map.worldToShadow, map.cascadeCount, map.splitDistances, map.splitSpheres, sheet);
            // Only a map fresh from its job is turned into a mask. A cached entry already records
            // in screenSpace which of the two it holds and is used as it is.
            if (fromJob && !screenSpace)
            {
                camera.SetupRenderForCurrentTarget();
                RenderTexture* mask = RenderScreenSpaceShadowMask(camera, light, map.shadowMap, type, projection, sheet,
                                                                  *entry.shadowJob->header->nodes, 0);
                // The mask takes the map's place; without it the map went back to the pool.
                map.shadowMap = mask != nullptr || stereo ? mask : nullptr;
                screenSpace = mask != nullptr;
            }
        }
    }
    result.map = map.shadowMap;
    // Leaves with release still false, as there is nothing to give back.
    if (result.map == nullptr)
        return result;
    if (fromJob)
    {
        const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
        const bool cascaded = graphics != nullptr && graphics->GetActiveTierSettings().useCascadedShadowMaps;
        // A map is worth keeping for a stereo camera, or when receivers were found, except for a
        // directional light on a tier without cascaded shadow maps.
        const bool keep = stereo || (setup.receiversFound && !(light.m_Type == kLightDirectional && !cascaded));
        CachedShadowMap stored;
        stored.shadowMap = result.map;
        std::copy(map.worldToShadow, map.worldToShadow + 4, stored.worldToShadow);
        std::copy(map.splitDistances, map.splitDistances + 4, stored.shadowParameters);
        stored.splitFar = map.splitDistances[4];
        stored.cascadeCount = map.cascadeCount;
        std::copy(map.splitSpheres, map.splitSpheres + 4, stored.splitSpheres);
        stored.shadowProjection = projection;
        stored.screenSpace = screenSpace;
        // Add runs only when the map is to be kept, and release becomes true when it reports that
        // nothing was inserted. Thus the map has exactly one owner: the cache, or this draw, which
        // hands it back after use. Cached maps never get here and keep release false.
        result.release = !keep || !camera.GetRenderLoop().shadowMaps.Add(stored, light.ownerID).second;
    }
    // Half a texel in each direction, for four samples around a point: a map 2048 wide gives h =
    // 0.5 / 2048, about 0.000244. The lower bound of 1 guards against dividing by a zero size.
    const float h = 0.5f / float(std::max(1, result.map->GetDataWidth()));
    const float v = 0.5f / float(std::max(1, result.map->GetDataHeight()));
    SetBuiltinVectorByName(builtins, "_ShadowOffsets0", Vector4f(-h, -v, 0.0f, 0.0f));
    SetBuiltinVectorByName(builtins, "_ShadowOffsets1", Vector4f(h, -v, 0.0f, 0.0f));
    SetBuiltinVectorByName(builtins, "_ShadowOffsets2", Vector4f(-h, v, 0.0f, 0.0f));
    SetBuiltinVectorByName(builtins, "_ShadowOffsets3", Vector4f(h, v, 0.0f, 0.0f));
    // Repeated because screenSpace is final only now; the shader must sample a mask differently
    // from a shadow map.
    SetShadowKeywords(sheet, light.m_Type, type, projection, screenSpace, soft);
    return result;
}
}  // namespace

// Uses one operation for every test outcome and for both faces. A caller that needs them to
// differ, such as BeginLightStencilMark, changes the returned copy before creating the device
// state.
GfxStencilState DeferredStencilState(uint8_t readMask, uint8_t writeMask, uint8_t compare, uint8_t operation)
{
    GfxStencilState state = {};
    state.enabled = 1;
    state.readMask = readMask;
    state.writeMask = writeMask;
    state.front = {compare, operation, operation, operation};
    state.back = state.front;
    return state;
}

void SetDeferredStencilDisabled(GfxDevice& device)
{
    GfxStencilState state = DeferredStencilState(0xFF, 0xFF, kCompareAlways, 0);
    state.enabled = 0;
    device.SetStencilState(device.CreateStencilState(state), 0);
}

void BuildDeferredLightList(DeferredLightList& list, const ActiveLights* lights, const ShadowMapCache* shadowCache,
                            RenderLoopContext* context, const MinMaxAABB& receivers)
{
    // Old entries are dropped without releasing their jobs, so a list that was built before must
    // go through ReleaseDeferredLightList first.
    list.entries.clear();
    list.mainLight = DeferredLightEntry();
    if (lights == nullptr)
        return;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const bool qualityShadows = quality != nullptr && quality->GetCurrent().shadows != 0;
    const int count = int(lights->lights.size());
    list.entries.reserve(size_t(count));
    // Stores a pointer into the active lights rather than a copy, so those must stay in place
    // until the list has been drawn and released.
    auto fill = [&](DeferredLightEntry& entry, const ActiveLight& light) {
        entry.light = &light;
        const int32_t owner = light.lightData != nullptr ? light.lightData->ownerID : 0;
        entry.cachedShadow = shadowCache != nullptr ? shadowCache->Find(owner) : nullptr;
        // A cached map wins over a new job. A job is started only for a light with a shadow slot,
        // with shadows enabled in the quality level and with a context to run in; otherwise the
        // entry has neither and is drawn unshadowed.
        if (entry.cachedShadow == nullptr && light.shadowSlot >= 0 && qualityShadows && context != nullptr)
            entry.shadowJob = StartShadowMapJob(*context, light, receivers);
    };
    for (int i = 0; i < count; ++i)
    {
        const ActiveLight& light = lights->lights[size_t(i)];
        // The main light sits at index 0 and is held apart so that it can be drawn last. With four
        // lights, a main light and light 2 invisible, the entries are lights 1 and 3.
        if ((i == 0 && lights->hasMainLight) || !light.visible)
            continue;
        fill(list.entries.emplace_back(), light);
    }
    // The visible flag is not consulted for the main light.
    if (lights->hasMainLight && count > 0)
        fill(list.mainLight, lights->lights[0]);
}

void ReleaseDeferredLightList(DeferredLightList& list)
{
    // Cached shadow maps are the shadow cache's; only the jobs are the list's.
    for (DeferredLightEntry& entry : list.entries)
        ReleaseShadowMapJob(entry.shadowJob);
    ReleaseShadowMapJob(list.mainLight.shadowJob);
    // Emptying the list drops the pointers to the jobs just released, so a second call does not
    // release them twice.
    list.entries.clear();
    list.mainLight = DeferredLightEntry();
}

// Returns the layers that at least one light leaves out, by inverting the intersection of the
// culling masks. Masks 0xFFFFFFFF and 0xFFFFFFFE intersect to 0xFFFFFFFE, which gives 0x1.
uint32_t CombinedExcludedLayers(const ActiveLights* lights)
{
    if (lights == nullptr || lights->lights.empty())
        return 0;
    uint32_t common = ~0u;
    for (const ActiveLight& light : lights->lights)
    {
        // An empty mask is ignored, since it would wipe the intersection and report every layer as
        // excluded. If all masks are empty the result is 0.
        if (light.cullingMask != 0)
            common &= light.cullingMask;
    }
    return ~common;
}

// Must run before light volumes are drawn, so both render functions call it every time. Meshes
// that still resolve are skipped, which keeps repeated calls cheap.
void LoadLightMeshes()
{
    BuiltinResourceManager* resources = GetBuiltinResourceManager();
    for (int i = 0; i < kLightMeshCount; ++i)
    {
        if (ResolveLightMesh(s_LightMeshes[i]) != nullptr || resources == nullptr)
            continue;
        Object* mesh = resources->GetResource(Mesh::s_ClassTypeRecord, kLightMeshNames[i]);
        // A failed load stores 0, and the next call tries again.
        s_LightMeshes[i] = mesh != nullptr ? mesh->GetInstanceID() : 0;
    }
}

// Carries the camera-space ray through each corner in the vertex normal. The four ray ends lie on
// one plane at the given depth, so interpolating them linearly gives the right ray at each pixel,
// which a shader can scale to rebuild a position. The depth affects only the rays; the vertices
// themselves stay at z = 0.
void DrawFullScreenQuadWithRays(GfxDevice& device, Camera& camera, const Rectf& rect, float depth)
{
    const Vector3f corners[4] = {Vector3f(rect.x, rect.y, depth), Vector3f(rect.x, rect.y + rect.height, depth),
                                 Vector3f(rect.x + rect.width, rect.y + rect.height, depth),
                                 Vector3f(rect.x + rect.width, rect.y, depth)};
    device.ImmediateBegin(kQuadPrimitive, 0xFF);
    for (const Vector3f& corner : corners)
    {
        const Vector3f ray = camera.ViewportToCameraPoint(corner);
        device.ImmediateNormal(ray.x, ray.y, ray.z);
        device.ImmediateVertex(corner.x, corner.y, 0.0f);
    }
    device.ImmediateEnd();
}

void DrawLightGeometry(GfxDevice& device, Camera& camera, const ActiveLight& active, bool asQuad, int channels)
{
    const SharedLightData& light = *active.lightData;
    const float range = light.GetRange();
    Mesh* mesh = nullptr;
    Matrix4x4f matrix = Matrix4x4f::identity;
    if (!asQuad && light.m_Type == kLightPoint)
    {
        const Vector3f position = light.GetPosition();
        // Scales the sphere mesh uniformly by the range and moves it to the light; rotation is
        // irrelevant for a point light.
        matrix.Get(0, 0) = matrix.Get(1, 1) = matrix.Get(2, 2) = range;
        matrix.Get(0, 3) = position.x;
        matrix.Get(1, 3) = position.y;
        matrix.Get(2, 3) = position.z;
        // The icosphere follows a true sphere more closely than the icosahedron, so a light that
        // is tall on screen covers fewer pixels needlessly.
        mesh = ResolveLightMesh(s_LightMeshes[active.screenRects[0].height > 0.25f ? kMeshIcosphere : kMeshIcosahedron]);
    }
    else if (!asQuad && light.m_Type == kLightSpot)
    {
        matrix = light.lightToWorld;
        // The cotangent is distance over half width, so dividing the range by it gives the half
        // width at the far end: range 10 with cotangent 2 gives 5. A cotangent of 0 falls back to
        // the range instead of dividing by zero.
        const float side = light.spotCotangent != 0.0f ? range / light.spotCotangent : range;
        for (int row = 0; row < 3; ++row)
        {
            // Only the three axis columns are scaled; column 3 holds the light's position and must
            // stay as it is.
            matrix.Get(row, 0) *= side;
            matrix.Get(row, 1) *= side;
            matrix.Get(row, 2) *= range;
        }
        mesh = ResolveLightMesh(s_LightMeshes[kMeshPyramid]);
    }
    if (mesh == nullptr)
    {
        // No stereo camera renders here: one quad, eye value 2.
        DrawFullScreenQuadWithRays(device, camera, Rectf(0.0f, 0.0f, 1.0f, 1.0f), camera.GetProjectionNear() * 1.001f);
        return;
    }
    // Drawing the mesh changes the world matrix. The identity set once before the light loop has
    // to be back for the next light, whose quad relies on it.
    const Matrix4x4f saved = device.GetWorldMatrix();
    for (uint32_t subMesh = 0; subMesh < mesh->GetSubMeshCount(); ++subMesh)
        DrawMeshWithMatrix(*mesh, int(subMesh), matrix, 0, uint32_t(channels));
    device.SetWorldMatrix(saved);
}

// Prepares a draw that changes nothing but the mark bit. Returns the vertex channels for that
// draw, or -1 without a usable marker pass, in which case the caller skips the geometry.
// EndLightStencilMark must follow either way, because the blend state is changed in both cases.
int BeginLightStencilMark(GfxDevice& device, PassApplyContext& sheet, uint32_t excludedBits, int reference)
{
    Material* marker = Material::GetStencilWriteMaterial();
    const int channels = marker != nullptr ? marker->SetPass(0, sheet, ActiveSubShader(*marker), true) : -1;
    GfxBlendState blend = {};
    for (GfxBlendTargetState& target : blend.targets)
        target = {0xF, 1, 0, 1, 0, 0, 0, 0};
    // No colour may be written while marking. Clearing target 0 is enough, as the lighting binds a
    // single colour target.
    blend.targets[0].writeMask = 0;
    device.SetBlendState(device.CreateBlendState(blend));
    device.SetRasterState(device.CreateRasterState(GfxRasterState{0, 0, 0.0f, 1, {}}));
    device.SetDepthState(device.CreateDepthState(GfxDepthState{0, 4}));
    // The comparison covers the whole byte, so with excluded layers it rejects only pixels equal
    // to the full reference. With excluded bits 0x01 and the caller's 0xC0, a pixel of 0xC1 is not
    // marked. Other pixels with an excluded bit may be marked, but the light's own test turns them
    // down.
    GfxStencilState stencil = DeferredStencilState(0xFF, kStencilMarkBit, excludedBits != 0 ? kCompareNotEqual : kCompareAlways, 0);
    for (GfxStencilFaceState* face : {&stencil.front, &stencil.back})
        face->depthFail = kStencilOpInvert;
    device.SetStencilState(device.CreateStencilState(stencil), reference | int(excludedBits));
    return channels;
}

// Turns colour writes on again. Raster, depth and stencil state are left alone, because the
// light's own draw sets all three.
void EndLightStencilMark(GfxDevice& device)
{
    GfxBlendState blend = {};
    for (GfxBlendTargetState& target : blend.targets)
        target = {0xF, 1, 0, 1, 0, 0, 0, 0};
    device.SetBlendState(device.CreateBlendState(blend));
}

// Sets the light's values, renders or fetches its shadow map, binds the lighting target,
// optionally marks the volume in the stencil, and then draws the light. The shadow step has to
// come before the target is bound, as it may render to surfaces of its own.
void RenderDeferredLight(const DeferredLightingSetup& setup, const DeferredLightEntry& entry)
{
    const ActiveLight& active = *entry.light;
    if (active.lightData == nullptr)
        return;
    const SharedLightData& light = *active.lightData;
    Camera& camera = *setup.camera;
    Material& material = *setup.material;
    PassApplyContext& sheet = *setup.sheet;
    GfxDevice& device = GetGfxDevice();
    const DeferredLightNames& p = LightNames();
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();

    SetLightKeyword(sheet, light);
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting level = quality != nullptr ? quality->GetCurrent() : QualitySetting();
    // The light's baked shadow-mask channel and keywords; the pre-pass has none.
    if (!setup.prePass)
        SetupLightShadowMaskState(level.shadowmaskMode == 0, light, sheet.keywords);
    Matrix4x4f worldToLight;
    if (WorldToLight(light, worldToLight))
        SetBuiltinMatrixByName(device.GetBuiltinParamValues(), "fenra_WorldToLight", worldToLight);
    SetLightCookie(light, material);

    // A volume cut by both the near and the far plane can lose faces at either end, so no choice
    // of faces is sure to cover its pixels; the full-screen quad is. A directional light has no
    // volume at all.
    const bool asQuad = (active.crossesNearPlane && active.crossesFarPlane) || light.m_Type == kLightDirectional;
    const float range = light.GetRange();
    const Vector3f position = light.GetPosition();
    const Vector3f direction = light.GetForward();
    material.SetFloat(p.lightAsQuad, asQuad ? 1.0f : 0.0f);
    sheet.properties.SetFloat(p.lightAsQuad, 0, asQuad ? 1.0f : 0.0f);
    // The light pre-pass keeps the light's values on its material, deferred shading on the global sheet.
    auto setLightVector = [&](int id, const Vector4f& value) {
        if (setup.prePass)
            material.SetColor(id, ColorRGBAf(value.x, value.y, value.z, value.w));
        else
            sheet.properties.SetVector(id, value, 0);
    };
    // w is the reciprocal of the squared range, so the squared distance times w reaches 1 at the
    // edge: range 5 gives 0.04. A range of 0 gives 0 instead of an infinite value.
    setLightVector(p.lightPos, Vector4f(position.x, position.y, position.z, range > 0.0f ? 1.0f / (range * range) : 0.0f));
    setLightVector(p.lightDir, Vector4f(direction.x, direction.y, direction.z, 0.0f));
    // The final colour as the shaders take it (in the project's colour space).
    const ColorRGBAf& color = light.shaderRecord.color;
    setLightVector(p.lightColor, Vector4f(color.r, color.g, color.b, color.a));
    material.SetTexture(p.falloffTexture, GetAttenuationTexture());

    const LightShadowMap shadow = level.shadows != 0 && (entry.cachedShadow != nullptr || entry.shadowJob != nullptr)
                                      ? RenderLightShadows(setup, entry, level)
                                      : LightShadowMap();
    device.SetFrontFaceFlip(false);
    if (shadow.map != nullptr)
        material.SetTexture(p.shadowMap, shadow.map);
    else
        ClearShadowKeywords(sheet);

    // Bind the lighting target with the shared depth.
    RenderSurfaceBase* colors[1] = {setup.lightingTarget != nullptr ? setup.lightingTarget->GetColorSurface() : nullptr};
    // Shadow rendering may have left other surfaces active. When it has not, the check saves
    // binding the same target again for each light.
    if (device.GetActiveRenderColorSurface(0) != colors[0] || device.GetActiveRenderDepthSurface() != setup.depthSurface)
        RenderTexture::SetActiveSurfaces(1, colors, setup.depthSurface, setup.lightingTarget, 0, -1, 0, 0);

    // Mixed with subtractive lighting: its baked share is in the lightmaps already.
    const bool mixed = active.bakeState == 1;
    // Marking counts on both the near and the far side of the volume being drawn. If a clip plane
    // cut one of them away, the flips would no longer pair up, so such lights go without the mark.
    const bool stencilMark = !active.crossesNearPlane && !active.crossesFarPlane && !mixed && IsLocal(light);
    const uint32_t excluded = setup.layers != nullptr ? ExcludedLayerStencilBits(active.cullingMask, *setup.layers) : 0;

    // The light pre-pass draws its quads as the pass says.
    const bool forceCullOff = asQuad && !setup.prePass && GetGraphicsCaps().forcesCullOffForQuadLights;
    if (forceCullOff)
        device.SetForceCullMode(0);
    {
        // Limits the orthographic matrix to this light; the next one may be a volume that needs
        // the camera's own view and projection.
        DeviceViewProjectionScope viewProjection(device);
        if (asQuad)
            LoadFullScreenOrthoMatrix(device, 0.0f, camera.GetProjectionFar());
        if (stencilMark)
        {
            // Comes before the light's own pass, which tests the marks and erases them.
            const int markChannels = BeginLightStencilMark(device, sheet, excluded, kGBufferBit | kNoLightmapBit);
            if (markChannels >= 0)
                DrawLightGeometry(device, camera, active, asQuad, markChannels);
            EndLightStencilMark(device);
        }

        const Vector4f& fade = setup.shadowFade;
        // The z and w fade values go to exactly one of the two vectors: here for a mixed light,
        // and into _LightShadowData below for any other. The unused pair is 0.
        SetBuiltinVectorByName(builtins, "fenra_LightmapFade",
                               Vector4f(fade.x, fade.y, mixed ? fade.z : 0.0f, mixed ? fade.w : 0.0f));
        const float strength = light.m_Shadows.m_Strength;
        SetBuiltinVectorByName(builtins, "_LightShadowData",
                               Vector4f(1.0f - strength, fade.y, mixed ? 0.0f : fade.z, mixed ? 0.0f : fade.w));

        int passIndex = 0;
        if (setup.prePass)
        {
            passIndex = setup.hdr ? 1 : 0;
        }
        else
        {
            // The blend factors are material properties read by the pass, so they must be set
            // before SetPass.
            material.SetFloat(p.srcBlend, setup.hdr ? 1.0f : 2.0f);
            material.SetFloat(p.dstBlend, setup.hdr ? 1.0f : 0.0f);
        }
        // The stencil, raster and depth states follow the pass on purpose, so that they replace
        // whatever the pass itself has set.
        const int channels = material.SetPass(passIndex, sheet, ActiveSubShader(material), true);
        if (channels >= 0)
        {
            // Excluded layer bits are read but left out of the reference, so a pixel carrying one
            // fails. An ordinary light without exclusions compares with 0x80 under mask 0x80, and
            // a pixel of 0xC0 passes. A mixed light uses 0xC0 for both, so a pixel of 0x80 fails
            // and its baked light is not added twice.
            uint8_t readMask = uint8_t(kGBufferBit | (mixed ? kNoLightmapBit : 0) | excluded);
            int reference = mixed ? (kGBufferBit | kNoLightmapBit) : kGBufferBit;
            GfxStencilState stencil = DeferredStencilState(readMask, 0xFF, kCompareEqual, 0);
            if (stencilMark)
            {
                // Also requires the mark: 0xD0 under mask 0x90 gives 0x90 and passes. Every test
                // outcome zeroes the bit, and the write mask protects the others, so the next
                // light finds the mark clear.
                stencil = DeferredStencilState(uint8_t(readMask | kStencilMarkBit), kStencilMarkBit, kCompareEqual, kStencilOpZero);
                reference |= kStencilMarkBit;
            }
            device.SetStencilState(device.CreateStencilState(stencil), reference);
            // When the near plane cuts the volume, the faces nearest the camera may be clipped
            // away, so this case has its own raster and depth values.
            const bool inside = active.crossesNearPlane && !active.crossesFarPlane && IsLocal(light);
            device.SetRasterState(device.CreateRasterState(GfxRasterState{inside ? 1 : 2, 0, 0.0f, 1, {}}));
            device.SetDepthState(device.CreateDepthState(GfxDepthState{0, uint8_t(inside ? 5 : 4)}));
            DrawLightGeometry(device, camera, active, asQuad, channels);
        }
    }
    if (forceCullOff)
        device.SetForceCullMode(-1);
    // Only now has the draw sampled the map, so it must not go back to the pool any earlier. Maps
    // owned by the cache never have release set.
    if (shadow.release && GetRenderBufferManager() != nullptr)
        GetRenderBufferManager()->ReleaseTempBuffer(shadow.map);
}

// Draws all lights into the target given in the setup, with the main light last. The event
// callbacks run before and after the lights even when the list is empty.
void RenderDeferredLights(const DeferredLightingSetup& setup, const DeferredLightList& list)
{
    if (setup.camera == nullptr || setup.material == nullptr || setup.sheet == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const DeferredLightNames& p = LightNames();
    LoadLightMeshes();
    // The Metal device's byte state is off while the lights draw.
    const DeviceBackendFlagScope backendFlag(&device, true);
    if (setup.normals != nullptr)
    {
        // The same texture is published under both names, so shaders using either one read these
        // normals.
        setup.sheet->properties.AssignTexture(TexturePropertyName(p.normals), setup.normals);
        setup.sheet->properties.AssignTexture(TexturePropertyName(p.lastNormals), setup.normals);
    }
    device.SetFrontFaceFlip(false);
    SetDeferredStencilDisabled(device);
    {
        DeviceMatricesScope matrices(device);
        // Full-screen quads are drawn with whatever world matrix is current, so it has to be the
        // identity.
        device.SetWorldMatrix(Matrix4x4f::identity);
        setup.camera->InvokeEventCallbacks(kEventBeforeLighting);
        for (const DeferredLightEntry& entry : list.entries)
            RenderDeferredLight(setup, entry);
        if (list.mainLight.light != nullptr)
            RenderDeferredLight(setup, list.mainLight);
    }
    // The last light's stencil test is still active and would affect the callbacks and later
    // draws.
    SetDeferredStencilDisabled(device);
    setup.camera->InvokeEventCallbacks(kEventBeforeLighting + 1);
}

// Draws the lights into a buffer of its own and returns it. The result is null only when the setup
// lacks a camera, material or sheet, or when no buffer could be obtained.
RenderTexture* RenderPrePassLights(const DeferredLightingSetup& setup, const DeferredLightList& list)
{
    if (setup.camera == nullptr || setup.material == nullptr || setup.sheet == nullptr)
        return nullptr;
    Camera& camera = *setup.camera;
    GfxDevice& device = GetGfxDevice();
    LoadLightMeshes();
    const DeviceBackendFlagScope backendFlag(&device, true);
    device.SetFrontFaceFlip(false);
    SetDeferredStencilDisabled(device);
    RenderTexture* lightBuffer = nullptr;
    // The clear value that means no light: 0 with HDR and 1 without. Clearing with the other
    // mode's value would be read as light.
    const float noLight[4] = {setup.hdr ? 0.0f : 1.0f, setup.hdr ? 0.0f : 1.0f, setup.hdr ? 0.0f : 1.0f,
                              setup.hdr ? 0.0f : 1.0f};
    {
        DeviceMatricesScope matrices(device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        camera.InvokeEventCallbacks(kEventBeforeLighting);
        // A copy, because the lighting target is filled in only once the buffer exists and the
        // caller's setup is const.
        DeferredLightingSetup lightSetup = setup;
        auto draw = [&](const DeferredLightEntry& entry) {
            if (lightBuffer == nullptr)
            {
                // Made before the first light, bound with the scene's depth for the volumes' depth tests.
                lightBuffer = GetDeferredTemporary(camera, kDeferredSlotLightBuffer, -1, -1, 0,
                                                   setup.hdr ? device.GetDefaultHDRRenderTextureFormat() : 0, 0, 0,
                                                   "Light Buffer");
                // Skips this light; the next one tries again to get a buffer.
                if (lightBuffer == nullptr)
                    return;
                RenderSurfaceBase* color = lightBuffer->GetColorSurface();
                // The old colour need not be loaded, since the clear right after overwrites it.
                // The scene's depth is bound here but not cleared, because the light volumes are
                // tested against it.
                RenderTexture::SetActiveSurfaces(1, &color, setup.depthSurface, lightBuffer, 0, -1, 0,
                                                 kRTSetActiveDontLoadColor);
                device.Clear(kGfxClearColor, noLight, 1.0f, 0);
                lightSetup.lightingTarget = lightBuffer;
            }
            RenderDeferredLight(lightSetup, entry);
        };
        for (const DeferredLightEntry& entry : list.entries)
            draw(entry);
        if (list.mainLight.light != nullptr)
            draw(list.mainLight);
    }
    // The sheet outlives this function, so the last light's shadow keywords must not reach later
    // passes.
    ClearShadowKeywords(*setup.sheet);
    // Each light that is not mixed sets z and w to 0, so they are put back to 1 for the passes
    // that follow.
    SetBuiltinVectorByName(device.GetBuiltinParamValues(), "fenra_LightmapFade",
                           Vector4f(setup.shadowFade.x, setup.shadowFade.y, 1.0f, 1.0f));
    SetDeferredStencilDisabled(device);
    if (lightBuffer == nullptr)
    {
        // No light was drawn, so a small cleared texture stands in and the caller still has
        // something to bind that reads as unlit.
        lightBuffer = GetDeferredTemporary(camera, kDeferredSlotLightBuffer, 16, 16, 0, 0, 0, 0, "Fake Light Buffer");
        if (lightBuffer != nullptr)
        {
            RenderTexture::SetActive(lightBuffer);
            device.Clear(kGfxClearColor, noLight, 1.0f, 0);
            device.ClearSurfaceMark(setup.depthSurface);
        }
    }
    camera.InvokeEventCallbacks(kEventBeforeLighting + 1);
    return lightBuffer;
}

namespace
{
// Missing cull results give an empty list and a missing camera only means no shadow cache. The
// caller owns the list and must return it through ReleaseCameraLightList.
DeferredLightList* BuildCameraLightList(RenderLoopContext& context, const MinMaxAABB& receivers)
{
    auto* list = FENRA_NEW(DeferredLightList, kMemTempJobAlloc)();
    const ActiveLights* lights = context.cullResults != nullptr ? context.cullResults->activeLights : nullptr;
    ShadowMapCache* cache = context.camera != nullptr ? &context.camera->GetRenderLoop().shadowMaps : nullptr;
    BuildDeferredLightList(*list, lights, cache, &context, receivers);
    return list;
}

void ReleaseCameraLightList(DeferredLightList* list)
{
    if (list == nullptr)
        return;
    ReleaseDeferredLightList(*list);
    // The memory label has to match the one used for the allocation in BuildCameraLightList.
    FENRA_DELETE(list, kMemTempJobAlloc);
}

// Looks at index 0 because that is where the main light is kept, as in BuildDeferredLightList.
bool SubtractiveMainLight(const ActiveLights* lights)
{
    return lights != nullptr && lights->hasMainLight && !lights->lights.empty() && lights->lights[0].bakeState == 1;
}

void AmbientColor(float color[4])
{
    const RenderSettings* settings = GetRenderSettings();
    // Opaque black when there are no render settings.
    const ColorRGBAf ambient = settings != nullptr ? settings->GetAmbientSkyColor() : ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
    color[0] = ambient.r;
    color[1] = ambient.g;
    color[2] = ambient.b;
    color[3] = ambient.a;
}
}  // namespace

namespace
{
// Stateless adapter that exposes the functions above through the service interface.
class DeferredLighting final : public DeferredLightingService
{
public:
    uint32_t DeferredExcludedLayers(const ActiveLights* lights) override { return ::CombinedExcludedLayers(lights); }
    bool DeferredSubtractiveMainLight(const ActiveLights* lights) override { return ::SubtractiveMainLight(lights); }
    void DeferredAmbientColor(float color[4]) override { ::AmbientColor(color); }
    DeferredLightList* BuildDeferredLightList(RenderLoopContext& context, const MinMaxAABB& receivers) override
    {
        return ::BuildCameraLightList(context, receivers);
    }
    void ReleaseDeferredLightList(DeferredLightList* list) override { ::ReleaseCameraLightList(list); }
    // The leading :: is essential here and in RenderPrePassLights: the method hides the free
    // function of the same name, so without it the method would call itself forever.
    void RenderDeferredLights(const DeferredLightingSetup& setup, const DeferredLightList& list) override
    {
        ::RenderDeferredLights(setup, list);
    }
    RenderTexture* RenderPrePassLights(const DeferredLightingSetup& setup, const DeferredLightList& list) override
    {
        return ::RenderPrePassLights(setup, list);
    }
};
} // namespace

// The single instance is created on the first call and shared by all callers.
DeferredLightingService& DeferredLightingImplementation()
{
    static DeferredLighting s_Implementation;
    return s_Implementation;
}
