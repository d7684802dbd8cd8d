/*
 * Fades lens flares in and out per camera and draws them as textured quads in view space. Flares
 * live in reusable slots, and a registered camera has a visibility array indexed by the same
 * slots, so the arrays must keep equal length. Render first runs Update, which casts rays on jobs
 * and moves the current camera's visibilities, then copies the visible flares into a job block,
 * lets device jobs write the vertices and draws them in runs that share a texture. A camera must
 * have gone through AddCamera first, or nothing is drawn for it.
 */
#include "Runtime/Camera/FlareManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/Modules/IPhysics2D.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Modules/IPhysics.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Runtime/Shader.h"

namespace
{
// Null before CreateFlareManager and after DestroyFlareManager, so users of GetFlareManagerPtr
// have to check it.
FlareManager* s_FlareManager = nullptr;
FlareManager::AssetResolver s_AssetResolver = nullptr;

constexpr int kFlaresPerOcclusionJob = 10;
constexpr uint32_t kFlareVertexChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

StaticVertexFormat& FlareVertexFormat()
{
    // A function-local static is built on first use, so the registration object below can reach it
    // during static initialisation.
    static StaticVertexFormat format;
    return format;
}

const struct FlareVertexFormatRegistration
{
    FlareVertexFormatRegistration() { StaticVertexFormat::Register(FlareVertexFormat(), kFlareVertexChannels); }
} s_FlareVertexFormatRegistration;
constexpr float kDirectionalRayLength = 10000.0f;

// The vertex jobs' block: this header, then one instruction per drawn flare (what the device indexes).
struct alignas(16) FlareJobHeader
{
    // Parallel to the instructions: entry n here describes the flare whose vertices instruction n
    // receives.
    FlareDrawRecord* records;
    JobFence fence;
};

DynamicVBOJobInstruction* FlareInstructionsOf(FlareJobHeader* header)
{
    // The instructions start right behind the header in one allocation. That lets the callbacks,
    // which receive just the instruction pointer, step back one header with [-1]; moving either
    // part breaks them.
    return reinterpret_cast<DynamicVBOJobInstruction*>(header + 1);
}

// The device hands back the jobs' fence, which the block waits for before it goes.
void KeepFlareJobFence(DynamicVBOJobInstruction* instructions, int, JobFence& fence)
{
    reinterpret_cast<FlareJobHeader*>(instructions)[-1].fence = fence;
}

void FreeFlareJobBlock(FlareJobHeader* header)
{
    // The jobs read both the records and the instructions, so neither may be freed before the
    // fence has completed.
    WaitForJob(header->fence);
    FENRA_FREE(kMemTempJobAlloc, header->records);
    FENRA_FREE(kMemTempJobAlloc, header);
}

void RunFlareVertexJob(void* instructions, unsigned index)
{
    const DynamicVBOJobInstruction& instruction = static_cast<DynamicVBOJobInstruction*>(instructions)[index];
    const FlareDrawRecord& record = reinterpret_cast<FlareJobHeader*>(instructions)[-1].records[index];
    if (instruction.vertexData != nullptr)
        WriteFlareQuads(record, static_cast<FlareVertex*>(instruction.vertexData));
}

// One flare's input and the place its result goes. Both pointers reach into arrays of the manager,
// so neither array may grow or shrink while the jobs run.
struct FlareOcclusion
{
    const FlareRecord* flare;
    float* visibility;
    Vector3f viewportPoint;
};

// The work of one job index. Different entries point at different visibility floats, so batches
// can run in parallel without locking.
struct FlareOcclusionBatch
{
    FlareOcclusion flares[kFlaresPerOcclusionJob];
    int count = 0;
    float farPlane;
    Vector3f cameraPosition;
    float deltaTime;
};

// Casts from the camera towards the flare, first in 3D and then, if nothing was hit, in 2D. A
// missing physics module counts as no hit.
bool IsOccluded(const FlareRecord& flare, const Vector3f& cameraPosition)
{
    Vector3f direction;
    float length;
    if (flare.directional)
    {
        // For a directional flare the position field holds the light's forward direction, so the
        // ray runs against it, for a fixed length because there is no end point.
        direction = -flare.position;
        length = kDirectionalRayLength;
    }
    else
    {
        const Vector3f toFlare = flare.position - cameraPosition;
        length = Magnitude(toFlare);
        // A flare exactly at the camera has no direction; a fixed one avoids dividing by zero.
        direction = length > 0.0f ? toFlare / length : Vector3f(0.0f, 0.0f, 1.0f);
    }
    const Ray ray(cameraPosition, direction);
    // Bits set in ignoreLayers are layers the ray passes through: a value of 4 removes layer 2
    // from the mask and keeps the rest.
    const uint32_t mask = ~flare.ignoreLayers;
    if (IPhysics* physics = GetIPhysics(); physics != nullptr && physics->Raycast(ray, length, mask))
        return true;
    RaycastHit2D hit;
    IPhysics2D* physics2D = GetIPhysics2D();
    return physics2D != nullptr && physics2D->GetRayIntersection(ray, length, int32_t(mask), hit);
}

void RunOcclusionBatch(void* userData, unsigned index)
{
    FlareOcclusionBatch& batch = static_cast<FlareOcclusionBatch*>(userData)[index];
    for (int i = 0; i < batch.count; ++i)
    {
        const FlareOcclusion& entry = batch.flares[i];
        const Vector3f& point = entry.viewportPoint;
        float target = 0.0f;
        // Directional flares have no distance, so the far plane does not apply to them. The
        // negated comparison also treats a NaN depth as beyond the plane.
        const bool beyondFar = !entry.flare->directional && !(point.z < batch.farPlane);
        if (!beyondFar && point.x > 0.0f && point.x < 1.0f && point.y > 0.0f && point.y < 1.0f)
            target = IsOccluded(*entry.flare, batch.cameraPosition) ? 0.0f : 1.0f;
        float& visibility = *entry.visibility;
        // Fading out runs at half the speed of fading in. With fadeSpeed 3 and a delta of 0.1 the
        // step is 0.3: a visibility of 0.8 rises to 1.0, clamped, or falls by 0.15 to 0.65.
        const float step = entry.flare->fadeSpeed * batch.deltaTime;
        if (target > visibility)
            visibility = std::min(visibility + step, 1.0f);
        else if (target < visibility)
            visibility = std::max(visibility - step * 0.5f, 0.0f);
    }
}

float FrameDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    // While the world is not playing a whole second is assumed, so a flare with a fadeSpeed of 1
    // or more appears fully in a single update.
    return time != nullptr && IsWorldPlayingThisFrame() ? time->GetDeltaTime() : 1.0f;
}

uint8_t ToByte(float value)
{
    // Clamps first and rounds to nearest, so 0.5 gives 128 and values above 1 give 255 instead of
    // wrapping.
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Brightness, which already includes the visibility, dims an element unless it takes the light's
// colour with fade off; such an element keeps its full colour for as long as the flare is drawn.
ColorRGBA32 ElementColor(const FlareElement& element, const ColorRGBAf& flareColor, float gammaBrightness)
{
    ColorRGBAf color = element.color;
    if (element.useLightColor)
    {
        color = ColorRGBAf(color.r * flareColor.r, color.g * flareColor.g, color.b * flareColor.b,
                           color.a * flareColor.a);
        if (element.fade)
            color = color * gammaBrightness;
    }
    else
    {
        color = color * gammaBrightness;
    }
    ColorRGBA32 bytes(ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    // In linear colour space the three colour channels are converted after rounding to bytes;
    // alpha is left as it is.
    if (GetActiveColorSpace() == kLinearColorSpace)
        for (int channel = 0; channel < 3; ++channel)
            bytes[channel] = ToByte(GammaToLinearSpace(bytes[channel] / 255.0f));
    return bytes;
}
}

// Returns the low and then the high texture edges of image i, with v counted from the top of the
// texture; WriteFlareQuads flips it. The tx and ty insets are half a texel, which keeps filtering
// from picking up the neighbouring cell.
FlareCell GetFlareCell(int layout, int i, float tx, float ty)
{
    if (layout == 0)
    {
        if (i == 0)
            return {tx, ty, 1.0f - tx, 0.5f - ty};
        // Image 0 has the upper half; images 1 to 4 share the lower half as two rows of two. Image
        // 4 gives k = 1 and c = 0.5, so u runs from 0.5 to 1 and v from 0.75 to 1 before the
        // insets.
        const int k = (i - 1) / 2;
        const float c = i % 2 == 0 ? 0.5f : 0.0f;
        return {c + tx, 0.5f + 0.25f * k + ty, c + 0.5f - tx, 0.75f + 0.25f * k - ty};
    }
    if (layout == 1)
    {
        if (i == 0)
            return {0.0f, 0.0f, 1.0f - tx, 0.5f - ty};
        if (i == 1)
            return {0.0f, 0.5f, 0.5f - tx, 0.75f - ty};
        if (i == 2)
            return {0.0f, 0.75f, 0.5f - tx, 1.0f - ty};
        // From image 3 on, cells are a quarter wide and an eighth high, in the lower right
        // quadrant. Image 4 gives k = 0 and c = 0.75: u from 0.75 to 1, v from 0.5 to 0.625 before
        // the insets.
        const int k = (i - 3) / 2;
        const float c = i % 2 == 0 ? 0.75f : 0.5f;
        return {c + tx, 0.5f + 0.125f * k + ty, c + 0.25f - tx, 0.625f + 0.125f * k - ty};
    }
    // Layouts from 2 up are square grids of layout - 1 cells a side, filled row by row. Layout 3
    // is two by two, and its image 3 lands in column 1, row 1.
    const int m = layout - 1;
    const float column = float(i % m);
    const float row = float(i / m);
    return {column / m + tx, row / m + ty, (column + 1.0f) / m - tx, (row + 1.0f) / m - ty};
}

// Writes four view-space vertices per element and returns their number; the caller's buffer must
// have room for elementCount * 4. It reads nothing but the record and what that points to, which
// lets it run on a worker.
int WriteFlareQuads(const FlareDrawRecord& record, FlareVertex* vertices)
{
    // A directional flare is placed towards the light at nearDistance from the camera; a vector
    // transform is used because the camera's translation must not affect a direction.
    const Vector3f p = record.directional
                           ? record.worldToCamera.MultiplyVector3(-record.position * record.nearDistance)
                           : record.worldToCamera.MultiplyPoint3(record.position);
    const float screenLength = std::sqrt(p.x * p.x + p.y * p.y);
    // On the view axis there is no direction from the screen centre to the flare, so the x axis
    // stands in for it.
    const float hx = screenLength > 1e-5f ? p.x / screenLength : 1.0f;
    const float hy = screenLength > 1e-5f ? p.y / screenLength : 0.0f;
    float brightness = record.brightness;
    if (record.useFog)
    {
        // Exponential squared fog: a density of 0.01 at depth 100 gives 1, which leaves about 37
        // percent of the brightness. Squaring makes the sign of the depth irrelevant.
        const float fog = record.fogDensity * p.z;
        brightness *= std::exp(-fog * fog);
    }
    // Colours use the gamma value, while zoomed elements below scale with the linear brightness.
    const float gammaBrightness = LinearToGammaSpace(brightness);
    for (int e = 0; e < record.elementCount; ++e)
    {
        const FlareElement& element = record.elements[e];
        const FlareCell cell = GetFlareCell(record.textureLayout, element.imageIndex, record.halfTexelU, record.halfTexelV);
        // Scaling by depth cancels the perspective divide, so an element keeps its size on screen
        // however far away the flare is.
        const float s = p.z * element.size * (element.zoom ? brightness * 0.01f : 0.01f);
        // Unrotated, both offsets equal s and the corners form an axis-aligned square of side 2s.
        // Rotated, 1.4 approximates the square root of 2, half the diagonal of that same square,
        // and the diagonal is laid along the line from the screen centre to the flare.
        const float ox = element.rotate ? 1.4f * s * hx : s;
        const float oy = element.rotate ? 1.4f * s * hy : s;
        const ColorRGBA32 color = ElementColor(element, record.color, gammaBrightness);
        // Elements sit on the line through the flare and the screen centre: position 0 is on the
        // flare, 1 at the centre and 2 mirrored on the far side.
        const float cx = (1.0f - element.position) * p.x;
        const float cy = (1.0f - element.position) * p.y;
        FlareVertex* quad = vertices + e * 4;
        quad[0] = {{cx - ox, cy - oy, p.z}, color, cell.uhi, 1.0f - cell.vlo};
        quad[1] = {{cx + oy, cy - ox, p.z}, color, cell.ulo, 1.0f - cell.vlo};
        quad[2] = {{cx + ox, cy + oy, p.z}, color, cell.ulo, 1.0f - cell.vhi};
        quad[3] = {{cx - oy, cy + ox, p.z}, color, cell.uhi, 1.0f - cell.vhi};
    }
    return record.elementCount * 4;
}

// Takes the first released slot or appends one. The returned index is what callers pass to the
// other methods, so existing slots are not moved.
int FlareManager::AddFlare(int hierarchySystem)
{
    for (size_t index = 0; index < m_Flares.size(); ++index)
    {
        if (m_Flares[index].used)
            continue;
        m_Flares[index].used = true;
        // Clears what the slot's previous flare left behind for the registered cameras, so the new
        // one fades in from zero.
        for (auto& [camera, visibilities] : m_Visibilities)
            visibilities[index] = 0.0f;
        return int(index);
    }
    FlareRecord record;
    record.hierarchySystem = hierarchySystem;
    m_Flares.push_back(record);
    // Grows the visibility arrays together with m_Flares; Update and Render index them by slot
    // without a bounds check.
    for (auto& [camera, visibilities] : m_Visibilities)
        visibilities.push_back(0.0f);
    return int(m_Flares.size()) - 1;
}

// The index must come from AddFlare, as it is not checked. The position is not set here but taken
// from the transform in the next Update.
void FlareManager::UpdateFlare(int index, int32_t flareAsset, Transform* transform, bool directional,
                               const ColorRGBAf& color, uint32_t layerMask, uint32_t ignoreLayers, float brightness,
                               float fadeSpeed)
{
    FlareRecord& flare = m_Flares[index];
    flare.used = true;
    flare.flareAsset = flareAsset;
    SetFlareTransform(index, transform);
    flare.directional = directional;
    flare.color = color;
    flare.layerMask = layerMask;
    flare.ignoreLayers = ignoreLayers;
    flare.brightness = brightness;
    flare.fadeSpeed = fadeSpeed;
}

void FlareManager::SetFlareTransform(int index, Transform* transform)
{
    m_Flares[index].transform = transform;
}

void FlareManager::ReleaseFlare(int index)
{
    // Drops the pointer so the record does not refer to a transform that may go away; the record
    // itself stays so that other indices remain valid.
    SetFlareTransform(index, nullptr);
    m_Flares[index].used = false;
}

void FlareManager::AddCamera(Camera* camera)
{
    dynamic_array<float>& visibilities = m_Visibilities[camera];
    visibilities.clear();
    // Sized to all slots, released ones included, to match m_Flares.
    visibilities.resize_fill(m_Flares.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera* camera)
{
    m_Visibilities.erase(camera);
}

// The pointer refers to the stored array and is dangling once RemoveCamera erases the entry; null
// means the camera is not registered.
const dynamic_array<float>* FlareManager::GetVisibilities(Camera* camera) const
{
    auto found = m_Visibilities.find(camera);
    return found != m_Visibilities.end() ? &found->second : nullptr;
}

void FlareManager::SetAssetResolver(AssetResolver resolver)
{
    // Without a resolver Render finds no asset for its flares and draws none.
    s_AssetResolver = resolver;
}

// Moves the current camera's visibilities by one step. Since Render calls it, a camera's flares
// fade once per render of that camera.
void FlareManager::Update()
{
    RenderManager* renderManager = GetRenderManagerPtr();
    Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    auto found = m_Visibilities.find(camera);
    // The null test is needed besides the lookup, because a layer without a camera registers under
    // the null key.
    if (camera == nullptr || found == m_Visibilities.end())
        return;
    dynamic_array<float>& visibilities = found->second;

    for (FlareRecord& flare : m_Flares)
    {
        // A used flare without a transform keeps its last position and still takes part in the
        // occlusion test below.
        if (!flare.used || flare.transform == nullptr)
            continue;
        flare.position = flare.directional ? flare.transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))
                                           : flare.transform->GetPosition();
    }

    const Vector3f cameraPosition = camera->GetPosition();
    dynamic_array<FlareOcclusionBatch> batches(kMemTempJobAlloc);
    for (size_t index = 0; index < m_Flares.size(); ++index)
    {
        const FlareRecord& flare = m_Flares[index];
        if (!flare.used)
            continue;
        // Starts a new batch when the last is full: 25 used flares make batches of 10, 10 and 5.
        if (batches.empty() || batches.back().count == kFlaresPerOcclusionJob)
        {
            FlareOcclusionBatch& batch = batches.emplace_back();
            batch.farPlane = camera->GetFar();
            batch.cameraPosition = cameraPosition;
            batch.deltaTime = FrameDeltaTime();
        }
        FlareOcclusionBatch& batch = batches.back();
        const Vector3f worldPoint = flare.directional ? cameraPosition + flare.position : flare.position;
        batch.flares[batch.count++] = {&flare, &visibilities[index], camera->WorldToViewportPoint(worldPoint)};
    }
    if (batches.empty())
        return;

    // Transforms are synchronised once up front; the casts must not do it from the workers.
    IPhysics* physics = GetIPhysics();
    IPhysics2D* physics2D = GetIPhysics2D();
    // The settings are saved here, and the syncs run while they are still on; both settings are
    // put back after the jobs.
    const bool autoSync = physics != nullptr && physics->GetAutoSyncTransforms();
    const bool autoSync2D = physics2D != nullptr && physics2D->GetAutoSyncTransforms();
    if (autoSync)
        physics->SyncTransformsIfAuto();
    if (autoSync2D)
        physics2D->AutoSyncTransforms();
    if (physics != nullptr)
        physics->SetAutoSyncTransforms(false);
    if (physics2D != nullptr)
        physics2D->SetAutoSyncTransforms(false);

    JobWaitHandle handle;
    ScheduleParallelJob(handle, &RunOcclusionBatch, batches.data(), int(batches.size()), nullptr);
    // Waiting here keeps the batches alive while the workers use them, and gives Render finished
    // visibilities to read.
    WaitForJob(handle);

    if (physics != nullptr)
        physics->SetAutoSyncTransforms(autoSync);
    if (physics2D != nullptr)
        physics2D->SetAutoSyncTransforms(autoSync2D);
}

void FlareManager::Render(const Matrix4x4f& worldToCamera)
{
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    Material* material = settings != nullptr
                             ? GetBuiltinShaderMaterial(settings->GetBuiltinShaderSetting(kBuiltinShaderLensFlare),
                                                        m_MaterialID, 1)
                             : nullptr;
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    RenderManager* renderManager = GetRenderManagerPtr();
    Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    if (shader == nullptr || camera == nullptr || !IsGfxDeviceCreated())
        return;
    const int subShader = shader->GetActiveSubShaderIndex();
    const float fogDensity = ServiceRegistry::Get<ForwardLightingService>().ActiveFogDensity();
    // Twice the near distance keeps a directional flare that lies straight ahead in front of the
    // near plane.
    const float nearDistance = 2.0f * camera->GetNear();

    // Must run before the visibilities are read, or this frame would draw with the values of the
    // camera's previous render.
    Update();
    const dynamic_array<float>* visibilities = GetVisibilities(camera);
    if (m_Flares.empty() || visibilities == nullptr)
        return;

    // The flares taking part, in slot order: their textures here, their records in the job block.
    dynamic_array<Texture*> textures(kMemTempAlloc);
    dynamic_array<int> firstVertices(kMemTempAlloc);
    // Sized for all slots, although just the visible flares fill it. The memory is raw, so the
    // fence is assigned explicitly before anything can wait on it.
    auto* header = static_cast<FlareJobHeader*>(FENRA_MALLOC_ALIGNED(
        kMemTempJobAlloc, sizeof(FlareJobHeader) + sizeof(DynamicVBOJobInstruction) * m_Flares.size(), 16));
    header->fence = JobFence();
    header->records = static_cast<FlareDrawRecord*>(FENRA_MALLOC_ALIGNED(
        kMemTempJobAlloc, sizeof(FlareDrawRecord) * m_Flares.size(), alignof(FlareDrawRecord)));
    DynamicVBOJobInstruction* instructions = FlareInstructionsOf(header);
    int vertexCount = 0;
    for (size_t index = 0; index < m_Flares.size(); ++index)
    {
        const FlareRecord& flare = m_Flares[index];
        const float visibility = (*visibilities)[index];
        const FlareAssetData* asset = s_AssetResolver != nullptr ? s_AssetResolver(flare.flareAsset) : nullptr;
        // Skipped flares leave no gap: slots are packed, so flare 5 may use record 0. The negated
        // comparison also rejects a NaN visibility.
        if (!flare.used || !(visibility > 0.0f) || asset == nullptr || asset->texture == nullptr)
            continue;
        const Vector2f texel = asset->texture->GetTexelSize();
        const int flareVertices = int(asset->elements.size()) * 4;
        const size_t slot = textures.size();
        // The record points into the asset's element array, which must therefore stay unchanged
        // until the vertex jobs are done.
        header->records[slot] = {flare.brightness * visibility, flare.color, asset->textureLayout, asset->useFog,
                                 fogDensity, nearDistance, flare.directional, flare.position, texel.x * 0.5f,
                                 texel.y * 0.5f, asset->elements.data(), int(asset->elements.size()), worldToCamera};
        // Quads take 16-bit indices, which the buffer makes when the chunk is released.
        instructions[slot] = {nullptr, nullptr, uint32_t(flareVertices), 0, uint32_t(sizeof(FlareVertex)), 2};
        textures.push_back(asset->texture);
        // Running offset of the flare's first vertex within the chunk, used below to cut the draw
        // ranges.
        firstVertices.push_back(vertexCount);
        vertexCount += flareVertices;
    }
    if (vertexCount == 0)
    {
        FreeFlareJobBlock(header);
        return;
    }

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobs(&RunFlareVertexJob, &KeepFlareJobFence, instructions, int(textures.size()),
                                          kPrimitiveQuads, &chunk, JobFence());
    const int written = vertexCount;
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // The jobs write vertices already in view space, so view and world must be identity for the
    // draws; the saved matrices go back at the end.
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);

    MeshVertexFormat* format = FlareVertexFormat().format;
    const uint32_t channels = kFlareVertexChannels;
    VertexDeclaration* declaration =
        format != nullptr ? format->GetVertexDeclaration(channels, nullptr, kVertexDefaultData16) : nullptr;
    // Four vertices become six indices of two bytes. Vertices 8 to 20 start at index byte 8 / 4 *
    // 6 * 2 = 24 and use 12 / 4 * 6 = 18 indices.
    auto drawRange = [&](int first, int end) {
        if (end <= first)
            return;
        const DynamicVBOChunkRange range{sizeof(FlareVertex), uint32_t(first), uint32_t(end - first), 2,
                                         uint32_t(first / 4 * 6 * 2), uint32_t((end - first) / 4 * 6)};
        vbo.DrawChunk(chunk, channels, channels, declaration, &range, 1);
    };
    Texture* currentTexture = nullptr;
    int rangeStart = 0;
    for (size_t i = 0; i < textures.size(); ++i)
    {
        if (textures[i] == currentTexture)
            continue;
        // The pending run is drawn before the texture changes, as it belongs to the previous one.
        // For textures A, A, B with 20 vertices each, the first pass draws nothing, B triggers
        // vertices 0 to 40, and the call after the loop draws 40 to 60.
        drawRange(rangeStart, firstVertices[i]);
        rangeStart = firstVertices[i];
        currentTexture = textures[i];
        material->SetTexture(CameraShaderProperties::flareTexture.index, currentTexture);
        // Applied after SetTexture so that the pass picks up the new texture.
        if (gGlobalPassApplyContext != nullptr)
            material->SetPass(0, *gGlobalPassApplyContext, subShader, false);
    }
    // The last run has no texture change after it to trigger its draw.
    drawRange(rangeStart, written);
    FreeFlareJobBlock(header);

    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

FlareManager* GetFlareManagerPtr()
{
    return s_FlareManager;
}

void FlareManager::ReleaseMaterial()
{
    DestroySlotMaterial(m_MaterialID);
}

void CreateFlareManager()
{
    if (s_FlareManager == nullptr)
        s_FlareManager = FENRA_NEW(FlareManager, kMemRenderer)();
}

void DestroyFlareManager()
{
    // The material goes first, because its ID is stored in the manager.
    if (s_FlareManager != nullptr)
        s_FlareManager->ReleaseMaterial();
    FENRA_DELETE(s_FlareManager, kMemRenderer);
    s_FlareManager = nullptr;
}
