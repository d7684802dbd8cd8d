/*
 * Keeps one list of registered volumes and, on each update, turns every entry into a record that
 * the renderers read by index. A component joins the list through AddToManager; UpdateVolumes then
 * runs bounds, resolution, textures and render data in that order, since each step reads what the
 * one before stored in the volume. Sampling happens only when the volume is dirty, refreshes every
 * frame, or has gained or lost the need for realtime textures. The grid is split into jobs that
 * write straight into the texture's CPU data, and the main thread waits for them before it
 * uploads. Renderers find their volume by walking up their parents.
 */
#include "Runtime/GI/LightProbeProxyVolume.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/PerObjectLightProbes.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GI/ForwardLighting.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RenderNodeLighting.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord LightProbeProxyVolume::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                                   .factory = &ObjectFactory<LightProbeProxyVolume>,
                                                                   .className = "LightProbeProxyVolume",
                                                                   .persistentTypeID = 259,
                                                                   .size = sizeof(LightProbeProxyVolume)};

namespace
{
// Null before Create and after Destroy; the static entry points and the component's own hooks test
// it, so volumes may come and go without a manager.
ProxyVolumeManager* s_Manager = nullptr;

// Caps a volume at 32 x 32 x 32 = 32768 probes, which makes a texture 4 * 32 = 128 texels wide
// and, at 64 probes per job, 512 jobs.
constexpr int kMaxResolution = 32;
constexpr int kProbesPerJob = 64;
// Compared with the squared half-size of a renderer's box; boxes at or below it are left out, so a
// renderer without geometry does not pull the volume towards its position.
constexpr float kMinimumExtentSquared = 1.1920929e-7f;
// The device kinds whose proxy volumes sample into textures.
constexpr int kVolumeDeviceKinds[] = {2, 18, 17, 14, 13, 21, 16, 23};
constexpr uint32_t kVolumeTextureHideFlags = 61;

const float kInfinity = std::numeric_limits<float>::infinity();

// A box grown point by point; empty until the first point.
struct GrowingBox
{
    // The limits start inverted, so the first point replaces both of them without a special case.
    Vector3f lo{kInfinity, kInfinity, kInfinity};
    Vector3f hi{-kInfinity, -kInfinity, -kInfinity};
    bool empty = true;

    void Add(const Vector3f& p)
    {
        lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        empty = false;
    }
    // Valid only after at least one Add: on an empty box the sum of the opposite infinities is
    // NaN. Callers that may have no points test empty first.
    AABB ToAABB() const { return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f); }
};

// The corners of a box (one static buffer: bounds are grown on the main thread only).
const Vector3f* BoxCorners(const AABB& box)
{
    // The next call overwrites these corners, so a caller has to use them up before it asks for
    // another box.
    static Vector3f corners[8];
    const Vector3f lo = box.GetMin();
    const Vector3f hi = box.GetMax();
    // Bits 0, 1 and 2 of k pick the high side of x, y and z: k = 5 gives (hi.x, lo.y, hi.z).
    for (int k = 0; k < 8; ++k)
        corners[k] = Vector3f((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
    return corners;
}

// Depth first over the hierarchy, the Transform's own game object first.
template<typename Visit>
void ForEachProbeVolumeRenderer(Transform& transform, const Visit& visit)
{
    // A rejected renderer, or an inactive game object, hides only itself: the walk still goes on
    // to the children. One Renderer is looked up per game object.
    if (GameObject* gameObject = transform.GetGameObjectPtr())
    {
        Component* component = gameObject->QueryComponentByType(Renderer::s_ClassTypeRecord);
        auto* renderer = static_cast<Renderer*>(component);
        if (renderer != nullptr && gameObject->IsActive() && renderer->GetEnabled() &&
            renderer->GetLightProbeUsage() == 2)
            visit(*renderer);
    }
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        ForEachProbeVolumeRenderer(*transform.GetChild(i), visit);
}

// Null when the volume has no game object; callers then keep the old bounds or fall back to an
// identity matrix.
Transform* VolumeTransform(const LightProbeProxyVolume& volume)
{
    GameObject* gameObject = volume.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

AABB LocalRendererBounds(const LightProbeProxyVolume& volume, Transform& transform)
{
    GrowingBox box;
    // Each renderer's corners go from its own space through world space into the volume's, in one
    // combined matrix. All eight are needed because a rotation between the two spaces can make any
    // corner the outermost.
    const Matrix4x4f worldToVolume = transform.GetWorldToLocalMatrix();
    ForEachProbeVolumeRenderer(transform, [&](Renderer& renderer) {
        const AABB& local = renderer.GetTransformInfo().localBounds;
        if (SqrMagnitude(local.m_Extent) <= kMinimumExtentSquared)
            return;
        Matrix4x4f toVolume;
        MultiplyMatrices4x4(&worldToVolume, &renderer.GetTransformInfo().worldMatrix, &toVolume);
        const Vector3f* corners = BoxCorners(local);
        for (int k = 0; k < 8; ++k)
            box.Add(toVolume.MultiplyPoint3(corners[k]));
    });
    (void)volume;
    // With no usable renderer the volume gets a box of size 1 around its own origin, so later
    // steps never see an empty one.
    return box.empty ? AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)) : box.ToAABB();
}

// The result is the axis-aligned box around the eight moved corners, so under a rotation it can be
// larger than the box that went in.
AABB TransformBox(const AABB& box, const Matrix4x4f& matrix)
{
    GrowingBox grown;
    const Vector3f* corners = BoxCorners(box);
    for (int k = 0; k < 8; ++k)
        grown.Add(matrix.MultiplyPoint3(corners[k]));
    return grown.ToAABB();
}

// An exact comparison without tolerance: the smallest change in centre or extent counts as a move.
bool SameBox(const AABB& a, const AABB& b)
{
    return a.m_Center == b.m_Center && a.m_Extent == b.m_Extent;
}

// Volumes hold instance ids instead of pointers, so a texture destroyed elsewhere shows up here as
// null rather than as a dangling pointer. Id 0 means no texture, and an id that names another kind
// of object also gives null.
Texture3D* ResolveTexture(int32_t id)
{
    Object* object = id != 0 ? Object::FindLiveObject(id) : nullptr;
    return object != nullptr && object->IsDerivedFrom(Texture3D::s_ClassTypeRecord) ? static_cast<Texture3D*>(object)
                                                                                    : nullptr;
}

// The id is cleared even if the texture was already gone, so calling this twice is harmless.
void DestroyTexture(int32_t& id)
{
    if (Texture3D* texture = ResolveTexture(id))
        DestroyAndFreeObject(texture);
    id = 0;
}

// A missing texture counts as wrongly sized, which lets one test in UpdateTextures cover both
// first creation and a changed resolution.
bool TextureSized(int32_t id, int width, int height, int depth)
{
    const Texture3D* texture = ResolveTexture(id);
    return texture != nullptr && texture->GetDataWidth() == width && texture->GetDataHeight() == height &&
           texture->GetDepth() == depth;
}

// Returns 0 when the object cannot be produced, the same value that stands for no texture in the
// volume's id arrays.
int32_t CreateVolumeTexture(const char* name, int width, int height, int depth)
{
    auto* texture = static_cast<Texture3D*>(Object::ProduceObject(
        Texture3D::s_ClassTypeRecord, &Texture3D::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return 0;
    texture->InitTexture(width, height, depth, kTexFormatARGBFloat, false);
    texture->SetHideFlags(kVolumeTextureHideFlags);
    texture->SetName(name);
    GLTextureSettings& settings = texture->GetSettings();
    settings.m_FilterMode = 1;
    settings.m_Aniso = 0;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    texture->ApplySettings();
    texture->AwakeAfterLoad(kAwakeAfterScriptCreation);
    return texture->GetInstanceID();
}

// One job's probes: a run of the grid in order.
struct ProbeSamplingJob
{
    // Each job carries its own copy of the captured environment, while the positions are shared
    // and only read.
    LightingEnvironment environment;
    const Vector3f* positions;
    int first;
    int count;
    int32_t hint;
    int resolutionX;
    // Both pointers address the start of the whole texture, not of the job's run; the probe index
    // selects the texels. Jobs cover separate runs of probes, so they write separate texels and
    // need no lock.
    float* combined;
    // Null when no realtime texture exists, and the second interpolation is then skipped.
    float* realtime;
    bool rotateChannels;
};

// Rotating moves w to the front, giving w, x, y, z in memory; UpdateTextures asks for it when the
// device does not support the ARGB float format.
void WriteTexel(float* texels, size_t texel, const Vector4f& value, bool rotate)
{
    float* out = texels + texel * 4;
    if (rotate)
    {
        out[0] = value.w;
        out[1] = value.x;
        out[2] = value.y;
        out[3] = value.z;
        return;
    }
    out[0] = value.x;
    out[1] = value.y;
    out[2] = value.z;
    out[3] = value.w;
}

// Row (y, z) holds X texels of each of red, green, blue and occlusion.
void WriteProbe(float* texels, int probe, int resolutionX, const float sh[27], const Vector4f& occlusion, bool rotate)
{
    SphericalHarmonicsL2 harmonics;
    // The 27 floats have to match the size and order of the coefficients array, since they are
    // copied as raw bytes.
    std::memcpy(harmonics.coefficients, sh, sizeof(harmonics.coefficients));
    Vector4f vectors[SphericalHarmonicsL2::kShaderConstantCount];
    harmonics.GetShaderConstants(vectors);
    const int x = probe % resolutionX;
    // The probe index counts x fastest, then y, then z, and each row is 4 * X texels wide. With X
    // = 4, probe 6 has x = 2 and row start 16, so red, green and blue go to texels 18, 22 and 26
    // and occlusion to 30.
    const size_t row = size_t(probe / resolutionX) * size_t(4 * resolutionX);
    for (int group = 0; group < 3; ++group)
        WriteTexel(texels, row + size_t(group * resolutionX + x), vectors[group], rotate);
    WriteTexel(texels, row + size_t(3 * resolutionX + x), occlusion, rotate);
}

void RunProbeSamplingJob(void* data)
{
    auto& job = *static_cast<ProbeSamplingJob*>(data);
    // Neighbouring grid points tend to lie in the same or a nearby tetrahedron, so each search
    // starts from the last result. The hint is local to the job, which keeps jobs independent of
    // the order they run in.
    int32_t hint = job.hint;
    for (int i = job.first; i < job.first + job.count; ++i)
    {
        RenderNodeLightProbeSample sample;
        FindProbeTetrahedron(job.environment, job.positions[i], hint, sample);
        hint = sample.tetrahedron;
        const Vector4f occlusion(1, 1, 1, 1);
        float sh[27];
        InterpolateProbeSH(job.environment, sample, kNodeLightingAllProbes, sh);
        WriteProbe(job.combined, i, job.resolutionX, sh, occlusion, job.rotateChannels);
        if (job.realtime != nullptr)
        {
            // Reuses the tetrahedron found above; only the set of probes being blended differs, so
            // the search is not repeated.
            InterpolateProbeSH(job.environment, sample, kNodeLightingRealtimeProbes, sh);
            WriteProbe(job.realtime, i, job.resolutionX, sh, occlusion, job.rotateChannels);
        }
    }
}

void FlagAutomaticVolumesDirty(LightProbeProxyVolume& volume)
{
    // Volumes that refresh every frame resample anyway, and those refreshed by script wait for
    // SetDirty.
    if (volume.m_RefreshMode == LightProbeProxyVolume::kRefreshAutomatic)
        volume.dirty = true;
}

// What render-node flattening asks of the volumes; installed while the manager exists.
class ProbeVolumes final : public ProbeVolumeService
{
public:
    int ProbeVolumeIndex(const BaseRenderer& renderer) override
    {
        // The index is the volume's place in the manager's list, and GetRenderData turns -1 into
        // the default record.
        const LightProbeProxyVolume* volume = LightProbeProxyVolume::FindForRenderer(renderer);
        return volume != nullptr ? volume->managerIndex : -1;
    }
};

ProbeVolumes s_ProbeVolumes;
} // namespace

// The component ------------------------------------------------------------------------------------

LightProbeProxyVolume::LightProbeProxyVolume(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_BoundingBoxSize(kInfinity, kInfinity, kInfinity)
{
    // The same size 1 box that an empty hierarchy yields, in place until the first UpdateBounds.
    bounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    lastWorldBounds = bounds;
}

// Releases no textures: that is the work of RemoveFromManager.
LightProbeProxyVolume::~LightProbeProxyVolume() = default;

void RegisterClass_LightProbeProxyVolume(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&LightProbeProxyVolume::s_ClassTypeRecord});
}

void LightProbeProxyVolume::AddToManager()
{
    if (s_Manager != nullptr)
        s_Manager->Add(*this);
}

void LightProbeProxyVolume::RemoveFromManager()
{
    // The textures are destroyed even when the manager has already gone, because Destroy only
    // unlinks the volumes.
    if (s_Manager != nullptr)
        s_Manager->Remove(*this);
    // The textures go with the volume's registration (on the main thread); a
    // volume enabled again samples anew.
    for (int k = 0; k < 2; ++k)
    {
        DestroyTexture(combinedTextures[k]);
        DestroyTexture(realtimeTextures[k]);
    }
    dirty = true;
}

LightProbeProxyVolume* LightProbeProxyVolume::FindForRenderer(const BaseRenderer& renderer)
{
    // Spares renderers the walk up the hierarchy when no volume is registered.
    if (s_Manager == nullptr || s_Manager->GetVolumeCount() == 0)
        return nullptr;
    // A BaseRenderer that is not a Renderer component has no game object to start from and gets no
    // volume.
    const auto* component = dynamic_cast<const Renderer*>(&renderer);
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    Transform* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    for (; transform != nullptr; transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObjectPtr();
        auto* volume = owner != nullptr ? static_cast<LightProbeProxyVolume*>(
                                              owner->QueryComponentByType(LightProbeProxyVolume::s_ClassTypeRecord))
                                        : nullptr;
        // Registration decides, not mere presence: an unregistered volume is passed over and the
        // search goes on, so the nearest registered ancestor wins.
        if (volume != nullptr && volume->managerIndex >= 0)
            return volume;
    }
    return nullptr;
}

// Only the settings are transferred. Bounds, resolution, texture ids and the dirty flag start from
// their defaults, so a loaded volume samples on its first enabled update.
template<typename TransferFunction>
void LightProbeProxyVolume::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_BoundingBoxMode, "m_BoundingBoxMode");
    transfer.Transfer(m_ResolutionMode, "m_ResolutionMode");
    transfer.Transfer(m_RefreshMode, "m_RefreshMode");
    transfer.Transfer(m_ResolutionX, "m_ResolutionX");
    transfer.Transfer(m_ResolutionY, "m_ResolutionY");
    transfer.Transfer(m_ResolutionZ, "m_ResolutionZ");
    transfer.Transfer(m_ProbeDensity, "m_ProbeDensity");
    transfer.Transfer(m_BoundingBoxSize, "m_BoundingBoxSize");
    transfer.Transfer(m_BoundingBoxOrigin, "m_BoundingBoxOrigin");
    transfer.Transfer(m_ProbePositionMode, "m_ProbePositionMode");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(LightProbeProxyVolume, Behaviour)

// The manager --------------------------------------------------------------------------------------

ProxyVolumeManager* GetProxyVolumeManager()
{
    return s_Manager;
}

void ProxyVolumeManager::Create()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = FENRA_NEW(ProxyVolumeManager, kMemRenderer)();
    ServiceRegistry::Install<ProbeVolumeService>(s_ProbeVolumes);
}

void ProxyVolumeManager::Destroy()
{
    if (s_Manager == nullptr)
        return;
    // The service goes first, so that render nodes stop asking for indices before the list is
    // taken apart. The volumes are not owned: they are only marked as unregistered.
    ServiceRegistry::Uninstall<ProbeVolumeService>(s_ProbeVolumes);
    for (LightProbeProxyVolume* volume : s_Manager->m_Volumes)
        volume->managerIndex = -1;
    FENRA_DELETE(s_Manager, kMemRenderer);
    s_Manager = nullptr;
}

void ProxyVolumeManager::OnRealtimeGIChanged()
{
    if (s_Manager == nullptr)
        return;
    for (LightProbeProxyVolume* volume : s_Manager->m_Volumes)
        FlagAutomaticVolumesDirty(*volume);
}

void ProxyVolumeManager::Add(LightProbeProxyVolume& volume)
{
    // Adding a volume twice leaves its entry and index as they were.
    if (std::find(m_Volumes.begin(), m_Volumes.end(), &volume) == m_Volumes.end())
    {
        volume.managerIndex = int16_t(m_Volumes.size());
        m_Volumes.push_back(&volume);
    }
}

void ProxyVolumeManager::Remove(LightProbeProxyVolume& volume)
{
    auto found = std::find(m_Volumes.begin(), m_Volumes.end(), &volume);
    if (found == m_Volumes.end())
        return;
    m_Volumes.erase(found);
    volume.managerIndex = -1;
    // Entries behind the removed one move down by one, so the indices are renumbered: after
    // removing index 1 of three, the former 2 becomes 1.
    for (size_t i = 0; i < m_Volumes.size(); ++i)
        m_Volumes[i]->managerIndex = int16_t(i);
}

bool ProxyVolumeManager::ComputeEnabled()
{
    const LightmapSettings* lightmaps = GetLightmapSettings();
    if (lightmaps == nullptr || !lightmaps->HasLightProbes() || !IsGfxDeviceCreated())
        return false;
    const int kind = int(GetGfxDevice().GetRenderer());
    if (std::find(std::begin(kVolumeDeviceKinds), std::end(kVolumeDeviceKinds), kind) == std::end(kVolumeDeviceKinds))
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A device may lack the ARGB float format if it can render to 3D textures; UpdateTextures then
    // writes the channels rotated.
    if (!caps.has3DTextures || !(caps.supportsTextureFormat[kTexFormatARGBFloat] || caps.hasRenderTo3DTexture))
        return false;
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr && settings->GetActiveTierSettings().enableLPPV;
}

void ProxyVolumeManager::Update()
{
    if (m_Volumes.empty())
        return;
    UpdateVolumes(ComputeEnabled());
}

void ProxyVolumeManager::UpdateVolumes(bool enabled)
{
    // The records are rebuilt in list order, one per volume, so that a volume's managerIndex also
    // indexes m_RenderData.
    m_RenderData.clear();
    m_Enabled = enabled;
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const bool realtimeWanted = lightmaps != nullptr && lightmaps->GetGISettings().m_EnableRealtimeLightmaps;
    for (size_t i = 0; i < m_Volumes.size(); ++i)
    {
        LightProbeProxyVolume& volume = *m_Volumes[i];
        volume.managerIndex = int16_t(i);
        UpdateBounds(volume);
        UpdateResolution(volume);
        // While disabled, bounds and resolution are still kept current, and a dirty flag stays set
        // until sampling is possible again.
        if (m_Enabled)
        {
            // A mismatch forces an update in every refresh mode, so switching realtime lightmaps
            // on or off creates or frees the textures even for volumes refreshed by script.
            const bool hasRealtime = ResolveTexture(volume.realtimeTextures[volume.pairIndex]) != nullptr;
            if (hasRealtime != realtimeWanted || volume.m_RefreshMode == LightProbeProxyVolume::kRefreshEveryFrame ||
                volume.dirty)
            {
                UpdateTextures(volume, realtimeWanted);
                volume.dirty = false;
            }
        }
        // Done for disabled or unsampled volumes too; skipping one would shift the records of all
        // that follow.
        m_RenderData.push_back(MakeRenderData(volume));
    }
}

void ProxyVolumeManager::UpdateBounds(LightProbeProxyVolume& volume)
{
    Transform* transform = VolumeTransform(volume);
    if (transform == nullptr)
        return;
    switch (volume.m_BoundingBoxMode)
    {
    case LightProbeProxyVolume::kBoundsCustom:
        // All three axes at infinity mean the custom box was never set. It is fitted to the
        // renderers once and stored in the settings, so later renderer changes no longer affect
        // it.
        if (volume.m_BoundingBoxSize.x == kInfinity && volume.m_BoundingBoxSize.y == kInfinity &&
            volume.m_BoundingBoxSize.z == kInfinity)
        {
            const AABB local = LocalRendererBounds(volume, *transform);
            volume.m_BoundingBoxSize = local.m_Extent * 2.0f;
            volume.m_BoundingBoxOrigin = local.m_Center;
        }
        // Custom bounds are centred on zero; ProxyVolumeToWorld adds the origin, so putting it
        // here as well would apply it twice.
        volume.bounds = AABB(Vector3f(0, 0, 0), volume.m_BoundingBoxSize * 0.5f);
        break;
    case LightProbeProxyVolume::kBoundsAutomaticWorld:
    {
        GrowingBox box;
        ForEachProbeVolumeRenderer(*transform, [&](Renderer& renderer) {
            const AABB& world = renderer.GetTransformInfo().worldBounds;
            if (SqrMagnitude(world.m_Extent) <= kMinimumExtentSquared)
                return;
            // Both boxes are axis-aligned in world space, so two opposite corners are enough.
            box.Add(world.GetMin());
            box.Add(world.GetMax());
        });
        volume.bounds = box.empty ? AABB(transform->GetPosition(), Vector3f(0.5f, 0.5f, 0.5f)) : box.ToAABB();
        break;
    }
    default:
        volume.bounds = LocalRendererBounds(volume, *transform);
        break;
    }
    // Comparing in world space catches a moved, turned or scaled volume as well as a changed local
    // box.
    const AABB world = TransformBox(volume.bounds, ProxyVolumeToWorld(volume));
    if (volume.m_RefreshMode == LightProbeProxyVolume::kRefreshAutomatic && !SameBox(world, volume.lastWorldBounds))
        volume.dirty = true;
    volume.lastWorldBounds = world;
}

// Examples: 5 lies 1 above 4 and 3 below 8, giving 4; 6 is 2 from both, and the tie gives 8; 0 and
// 1 give 1.
int NearestPowerOfTwo(unsigned n)
{
    unsigned p = 1;
    while (p < n)
        p <<= 1;
    if (p > 1 && n - p / 2 < p - n)
        return int(p / 2);
    return int(p);
}

void ProxyVolumeManager::UpdateResolution(LightProbeProxyVolume& volume)
{
    Vector3f size = volume.bounds.m_Extent * 2.0f;
    // Automatic world bounds are already in world units; the other modes hold local sizes, which
    // the scale converts. The absolute value keeps a mirrored axis from giving a negative size.
    if (volume.m_BoundingBoxMode != LightProbeProxyVolume::kBoundsAutomaticWorld)
    {
        if (const Transform* transform = VolumeTransform(volume))
        {
            const Vector3f scale = transform->GetLocalScale();
            size = Vector3f(size.x * std::fabs(scale.x), size.y * std::fabs(scale.y), size.z * std::fabs(scale.z));
        }
    }
    int next[3];
    if (volume.m_ResolutionMode != 0)
    {
        const int custom[3] = {volume.m_ResolutionX, volume.m_ResolutionY, volume.m_ResolutionZ};
        for (int k = 0; k < 3; ++k)
            next[k] = custom[k] < 2 ? 1 : custom[k];
    }
    else
    {
        // The density is probes per unit of length, so at most one per unit. A size of 10 at 0.5
        // gives 5.5, cut to 5, and then 4 probes.
        const float density = std::clamp(volume.m_ProbeDensity, 0.01f, 1.0f);
        const float axes[3] = {size.x, size.y, size.z};
        for (int k = 0; k < 3; ++k)
        {
            const int n = NearestPowerOfTwo(unsigned(axes[k] * density + 0.5f));
            next[k] = n < 2 ? 1 : n;
        }
    }
    for (int k = 0; k < 3; ++k)
    {
        if (volume.m_RefreshMode == LightProbeProxyVolume::kRefreshAutomatic && next[k] != volume.resolution[k])
            volume.dirty = true;
        // In both modes the stored resolution lies between 1 and 32 on each axis.
        volume.resolution[k] = std::min(next[k], kMaxResolution);
    }
}

Matrix4x4f ProxyVolumeToWorld(const LightProbeProxyVolume& volume)
{
    const Transform* transform = VolumeTransform(volume);
    // World bounds need no matrix, since they are not relative to the transform.
    if (volume.m_BoundingBoxMode == LightProbeProxyVolume::kBoundsAutomaticWorld || transform == nullptr)
        return Matrix4x4f::identity;
    Matrix4x4f matrix = transform->GetObjectToWorldMatrix();
    if (volume.m_BoundingBoxMode == LightProbeProxyVolume::kBoundsCustom)
        matrix.Translate(volume.m_BoundingBoxOrigin);
    return matrix;
}

void ProxyVolumeManager::UpdateTextures(LightProbeProxyVolume& volume, bool realtimeWanted)
{
    const int X = volume.resolution[0], Y = volume.resolution[1], Z = volume.resolution[2];
    // If either texture of the pair is missing or has the wrong size, both are replaced, so the
    // two always share one layout.
    if (!TextureSized(volume.combinedTextures[0], 4 * X, Y, Z) || !TextureSized(volume.combinedTextures[1], 4 * X, Y, Z))
    {
        for (int k = 0; k < 2; ++k)
        {
            DestroyTexture(volume.combinedTextures[k]);
            volume.combinedTextures[k] = CreateVolumeTexture("LPPV_CombinedSHCoefficients", 4 * X, Y, Z);
        }
    }
    if (!realtimeWanted)
    {
        for (int k = 0; k < 2; ++k)
            DestroyTexture(volume.realtimeTextures[k]);
    }
    else if (!TextureSized(volume.realtimeTextures[0], 4 * X, Y, Z) ||
             !TextureSized(volume.realtimeTextures[1], 4 * X, Y, Z))
    {
        for (int k = 0; k < 2; ++k)
        {
            DestroyTexture(volume.realtimeTextures[k]);
            volume.realtimeTextures[k] = CreateVolumeTexture("LPPV_RealtimeSHCoefficients", 4 * X, Y, Z);
        }
    }
    // Flipping first sends the new samples to the texture that was not published last;
    // MakeRenderData later reads the same pairIndex and so publishes the one just filled.
    volume.pairIndex ^= 1;
    Texture3D* combined = ResolveTexture(volume.combinedTextures[volume.pairIndex]);
    Texture3D* realtime = ResolveTexture(volume.realtimeTextures[volume.pairIndex]);
    if (combined == nullptr || combined->GetData() == nullptr)
        return;

    // The sampling box, stretched in corner mode so that the probes land on its corners.
    AABB box = volume.bounds;
    if (volume.m_ProbePositionMode == 0)
    {
        const int n[3] = {X, Y, Z};
        float* extent[3] = {&box.m_Extent.x, &box.m_Extent.y, &box.m_Extent.z};
        // Probes are placed at cell centres, so the box grows by n / (n - 1) to bring the outer
        // ones onto its original faces. With extent 3 and n = 4 it becomes 4, the cells are 2 wide
        // and the probes sit at -3, -1, 1 and 3. A single probe stays in the middle.
        for (int k = 0; k < 3; ++k)
            *extent[k] *= n[k] > 1 ? float(n[k]) / float(n[k] - 1) : 1.0f;
    }
    const Matrix4x4f toWorld = ProxyVolumeToWorld(volume);
    const Vector3f lo = box.GetMin();
    const Vector3f size = box.m_Extent * 2.0f;
    const int probeCount = X * Y * Z;
    dynamic_array<Vector3f> positions(kMemTempJobAlloc);
    positions.resize_uninitialized(size_t(probeCount));
    int at = 0;
    for (int z = 0; z < Z; ++z)
        for (int y = 0; y < Y; ++y)
            for (int x = 0; x < X; ++x)
                positions[size_t(at++)] = toWorld.MultiplyPoint3(
                    Vector3f(lo.x + (float(x) + 0.5f) * size.x / float(X), lo.y + (float(y) + 0.5f) * size.y / float(Y),
                             lo.z + (float(z) + 0.5f) * size.z / float(Z)));

    // The search starts from the cell of the volume's first probe-volume renderer.
    int32_t hint = -1;
    if (Transform* transform = VolumeTransform(volume))
    {
        bool found = false;
        ForEachProbeVolumeRenderer(*transform, [&](Renderer& renderer) {
            if (!found)
                hint = renderer.GetLightProbeHint();
            found = true;
        });
    }
    const LightingEnvironment environment = CaptureLightingEnvironment();
    const bool rotate = !GetGraphicsCaps().supportsTextureFormat[kTexFormatARGBFloat];
    // Rounds up so that the rest gets a job of its own: 100 probes make two jobs, of 64 and 36.
    const int jobCount = (probeCount + kProbesPerJob - 1) / kProbesPerJob;
    dynamic_array<ProbeSamplingJob> jobs(kMemTempJobAlloc);
    // Sized in full before anything is scheduled, because each job keeps a pointer to its element
    // and growing the array could move it.
    jobs.resize_uninitialized(size_t(jobCount));
    dynamic_array<JobFence> fences(kMemTempJobAlloc);
    fences.resize_fill(size_t(jobCount), JobFence());
    for (int j = 0; j < jobCount; ++j)
    {
        const int first = j * kProbesPerJob;
        jobs[size_t(j)] = ProbeSamplingJob{environment,
                                           positions.data(),
                                           first,
                                           std::min(kProbesPerJob, probeCount - first),
                                           hint,
                                           X,
                                           reinterpret_cast<float*>(combined->GetData()),
                                           realtime != nullptr ? reinterpret_cast<float*>(realtime->GetData()) : nullptr,
                                           rotate};
        ScheduleJob(fences[size_t(j)], &RunProbeSamplingJob, &jobs[size_t(j)]);
    }
    // The jobs read positions and jobs, which are freed on return, and write the textures' data,
    // so all of them must finish before the upload and before this scope ends.
    for (JobFence& fence : fences)
        WaitForJob(fence);
    combined->UploadTexture();
    if (realtime != nullptr)
        realtime->UploadTexture();
}

ProbeVolumeRecord ProxyVolumeManager::MakeRenderData(const LightProbeProxyVolume& volume) const
{
    // Without a texture to show, the volume publishes the default record, so renderers always get
    // a usable entry.
    const Texture3D* combined = ResolveTexture(volume.combinedTextures[volume.pairIndex]);
    if (combined == nullptr)
        return GetDefaultProbeVolume();
    const Texture3D* realtime = ResolveTexture(volume.realtimeTextures[volume.pairIndex]);
    ProbeVolumeRecord record;
    record.combinedTexture = combined->GetTextureID();
    record.realtimeTexture = realtime != nullptr ? realtime->GetTextureID() : GetDefaultProbeVolume().realtimeTexture;
    // The width is 4 * X, so for X = 8 this is 1 / 32.
    record.texelSize = 1.0f / float(combined->GetDataWidth());
    AABB box = volume.bounds;
    // The same stretch as in UpdateTextures; the two have to agree, or lookups would miss the
    // points where the probes were sampled.
    if (volume.m_ProbePositionMode == 0)
    {
        const float n[3] = {float(volume.resolution[0]), float(volume.resolution[1]), float(volume.resolution[2])};
        box.m_Extent = Vector3f(box.m_Extent.x * (n[0] > 1 ? n[0] / (n[0] - 1) : 1.0f),
                                box.m_Extent.y * (n[1] > 1 ? n[1] / (n[1] - 1) : 1.0f),
                                box.m_Extent.z * (n[2] > 1 ? n[2] / (n[2] - 1) : 1.0f));
    }
    record.center = box.m_Center;
    record.extents = box.m_Extent;
    const Transform* transform = VolumeTransform(volume);
    record.worldToVolume = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    if (volume.m_BoundingBoxMode == LightProbeProxyVolume::kBoundsCustom)
    {
        Matrix4x4f back;
        // Undoes the origin that ProxyVolumeToWorld adds: a world point is first taken into the
        // transform's space, then shifted by minus the origin, which matches bounds centred on
        // zero.
        back.SetTranslate(volume.m_BoundingBoxOrigin * -1.0f);
        Matrix4x4f combinedMatrix;
        MultiplyMatrices4x4(&back, &record.worldToVolume, &combinedMatrix);
        record.worldToVolume = combinedMatrix;
    }
    // 0 tells that the box is in world space, 1 that it is in the volume's own space.
    record.flag = volume.m_BoundingBoxMode == LightProbeProxyVolume::kBoundsAutomaticWorld ? 0 : 1;
    return record;
}

const ProbeVolumeRecord& ProxyVolumeManager::GetRenderData(int index) const
{
    // Covers -1 from renderers without a volume, and indices for which no record has been built
    // yet.
    if (index < 0 || size_t(index) >= m_RenderData.size())
        return GetDefaultProbeVolume();
    return m_RenderData[size_t(index)];
}
