/*
 * Draws halos as small camera-facing fans. InstallHaloCalls creates the one manager and fills the
 * render loop hooks; RenderHalos then has BuildBatches copy the visible halos into batches,
 * schedules one job per batch to write vertices, and draws the result as a single triangle strip.
 * The jobs read only the copies in the batches, which have to live until the device has flushed
 * the chunk. Without stereo the vertices are in view space, with stereo in world space, and the
 * matrices set for the draw depend on that.
 */
#include "Runtime/Camera/HaloManager.h"

#include <cmath>
#include <memory>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"

namespace
{
// Written straight into the vertex buffer: 12 bytes of position, 4 of colour and 8 of texture
// coordinates make the 24 that are passed on as the stride. Members and kHaloVertexChannels must
// change together.
struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float uv[2];
};
static_assert(sizeof(HaloVertex) == 24);

constexpr uint32_t kHaloVertexChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// The function-local static is built on first use, so the registration below can rely on it during
// static initialisation.
StaticVertexFormat& HaloVertexFormat()
{
    static StaticVertexFormat format;
    return format;
}

// Registers the format during static initialisation. RenderHalos still tests the format pointer
// and draws nothing while it is null.
const struct HaloVertexFormatRegistration
{
    HaloVertexFormatRegistration() { StaticVertexFormat::Register(HaloVertexFormat(), kHaloVertexChannels); }
} s_HaloVertexFormatRegistration;

std::unique_ptr<HaloManager> s_HaloManager;

// The jobs' block: this header, then one instruction per batch (what the device indexes).
struct alignas(16) HaloJobHeader
{
    HaloBatch* batches;
};

// The instructions start right behind the header, whose 16-byte alignment also makes its size a
// multiple of 16. RunHaloJob relies on this layout to find its way back.
DynamicVBOJobInstruction* InstructionsOf(HaloJobHeader* header)
{
    return reinterpret_cast<DynamicVBOJobInstruction*>(header + 1);
}

void RunHaloJob(void* instructions, unsigned index)
{
    auto* instruction = static_cast<DynamicVBOJobInstruction*>(instructions) + index;
    // The job is handed the first instruction, so the header is the one element before it. The
    // index picks the instruction and the batch alike.
    const HaloBatch& batch = reinterpret_cast<HaloJobHeader*>(instructions)[-1].batches[index];
    if (instruction->vertexData == nullptr)
        return;
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    auto* cursor = static_cast<uint8_t*>(instruction->vertexData);
    // The step per halo is fixed, so kVerticesPerHalo has to equal the number of vertices
    // WriteHaloVertices puts out: 2 centres, 9 pairs and a last centre, 21 in all.
    for (int i = 0; i < batch.count; ++i, cursor += HaloBatch::kVerticesPerHalo * sizeof(HaloVertex))
        WriteHaloVertices(batch.halos[i], batch.cameraPosition, batch.stereo, linear, cursor);
}

// Fades the colour near the camera and then converts it for linear rendering. View-space z is
// negative in front of the camera, so the fade applies nearer than two sizes.
ColorRGBA32 HaloColor(const HaloEntry& halo, bool linear)
{
    ColorRGBA32 color = halo.color;
    const float z = halo.viewPosition.z;
    if (z > -2.0f * halo.size)
    {
        // Fades in between one and two sizes from the camera.
        const int e = int(std::floor(-255.0f * z / halo.size - 255.0f + 0.5f)) + 1;
        const auto scale = [e](uint8_t c) { return uint8_t((int(c) * e) >> 8); };
        color = ColorRGBA32(scale(color.r), scale(color.g), scale(color.b), scale(color.a));
    }
    if (linear)
    {
        const auto toLinear = [](uint8_t c) {
            return uint8_t(std::lround(GammaToLinearSpace(float(c) / 255.0f) * 255.0f));
        };
        // Alpha is passed through, as only the colour channels are gamma encoded.
        color = ColorRGBA32(toLinear(color.r), toLinear(color.g), toLinear(color.b), color.a);
    }
    return color;
}

bool IsUnit(const Vector3f& v)
{
    return std::fabs(SqrMagnitude(v) - 1.0f) <= 0.000001f;
}

// right and up facing the camera from the direction d towards it, with the hint; false when degenerate.
bool FacingBasis(const Vector3f& d, const Vector3f& hint, Vector3f& right, Vector3f& up)
{
    // The cross product shrinks to nothing when hint and direction are parallel, and normalising
    // it would then give no usable axis.
    const Vector3f cross = Cross(hint, d);
    if (Magnitude(cross) < 0.00001f)
        return false;
    right = Normalize(cross);
    up = Cross(d, right);
    // Both outputs are already written at this point, even if the answer is false, so a caller
    // that gives up must set its own axes again.
    return IsUnit(up);
}
}

HaloManager::~HaloManager()
{
    DestroySlotMaterial(m_MaterialSlot);
}

// Callers keep the handle and not a pointer, because entries can move when halos are added or
// removed. The counter only goes up, so the handle of a removed halo is not given out again soon.
int32_t HaloManager::AddHalo(int32_t systemIndex)
{
    HaloEntry& entry = m_Halos.emplace_back();
    entry.handle = ++m_LastHandle;
    entry.systemIndex = systemIndex;
    return entry.handle;
}

// The later entries keep their order. An unknown handle changes nothing.
void HaloManager::RemoveHalo(int32_t handle)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
    {
        if (m_Halos[i].handle != handle)
            continue;
        m_Halos[i].transform = nullptr;
        m_Halos.erase(m_Halos.begin() + i);
        return;
    }
}

HaloEntry* HaloManager::GetHalo(int32_t handle)
{
    for (HaloEntry& entry : m_Halos)
        if (entry.handle == handle)
            return &entry;
    return nullptr;
}

// With a null transform, BuildBatches goes on using the last position stored in the entry.
void HaloManager::SetHaloTransform(HaloEntry& entry, Transform* transform)
{
    entry.transform = transform;
}

// The caller provides room for all halos, as if none were culled. Returns the number of batches
// filled, 0 if no halo passes.
int HaloManager::BuildBatches(uint32_t cullingMask, const Vector3f& cameraPosition, bool stereo,
                              const Matrix4x4f& worldToView, HaloBatch* batches)
{
    int batchCount = 0;
    for (HaloEntry& entry : m_Halos)
    {
        if (entry.transform != nullptr)
            entry.position = entry.transform->GetPosition();
        entry.viewPosition = worldToView.MultiplyPoint3(entry.position);
        // Drops halos nearer than one size or behind the camera: with size 2, a z of -1.5 is
        // dropped and -3 is kept. HaloColor depends on this limit.
        if (entry.viewPosition.z > -entry.size || (uint32_t(entry.layerMask) & cullingMask) == 0)
            continue;
        // A batch is opened only for a halo that needs it, so none is empty and only the last can
        // be partly filled.
        if (batchCount == 0 || batches[batchCount - 1].count == HaloBatch::kMaxHalos)
        {
            HaloBatch& batch = batches[batchCount++];
            batch.count = 0;
            batch.cameraPosition = cameraPosition;
            batch.stereo = stereo;
        }
        HaloBatch& batch = batches[batchCount - 1];
        batch.halos[batch.count++] = entry;
    }
    return batchCount;
}

void HaloManager::RenderHalos(Camera& camera, const Matrix4x4f& worldToView)
{
    if (!HasHalos() || !IsGfxDeviceCreated() || gGlobalPassApplyContext == nullptr)
        return;
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    Material* material = settings != nullptr ? GetBuiltinShaderMaterial(
                                                   settings->GetBuiltinShaderSetting(kBuiltinShaderLightHalo),
                                                   m_MaterialSlot, 1)
                                             : nullptr;
    const MeshVertexFormat* format = HaloVertexFormat().format;
    if (material == nullptr || format == nullptr)
        return;
    // Rounds up: if a batch held 100, 250 halos would need (250 + 99) / 100 = 3. The count before
    // culling is used, so BuildBatches cannot run past the end.
    const int maxBatches = int((m_Halos.size() + HaloBatch::kMaxHalos - 1) / HaloBatch::kMaxHalos);
    auto* header = static_cast<HaloJobHeader*>(FENRA_MALLOC_ALIGNED(
        kMemTempJobAlloc, sizeof(HaloJobHeader) + sizeof(DynamicVBOJobInstruction) * size_t(maxBatches), 16));
    header->batches = static_cast<HaloBatch*>(
        FENRA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(HaloBatch) * size_t(maxBatches), alignof(HaloBatch)));
    const bool stereo = camera.GetStereoEnabled();
    const int batchCount =
        BuildBatches(camera.GetCullingMask(), camera.GetPosition(), stereo, worldToView, header->batches);
    int visible = 0;
    DynamicVBOJobInstruction* instructions = InstructionsOf(header);
    for (int i = 0; i < batchCount; ++i)
    {
        const uint32_t vertices = uint32_t(header->batches[i].count * HaloBatch::kVerticesPerHalo);
        // The data pointers start out null, and RunHaloJob writes nothing for an instruction whose
        // vertexData is still null.
        instructions[i] = {nullptr, nullptr, vertices, 0, uint32_t(sizeof(HaloVertex)), 0};
        visible += header->batches[i].count;
    }
    if (batchCount > 0)
    {
        GfxDevice& device = GetGfxDevice();
        DynamicVBOChunkHandle chunk;
        device.ScheduleDynamicVBOGeometryJobs(&RunHaloJob, nullptr, instructions, batchCount,
                                              kPrimitiveTriangleStrip, &chunk, JobFence());
        const Matrix4x4f world = device.GetWorldMatrix();
        const Matrix4x4f view = device.GetViewMatrix();
        device.SetWorldMatrix(Matrix4x4f::identity);
        // Without stereo the vertices already include the view transform, and applying it again
        // would misplace them. In stereo they are in world space and still need it.
        if (!stereo)
            device.SetViewMatrix(Matrix4x4f::identity);
        // A negative result means there is no pass to draw with. The draw is then skipped, but the
        // flush and the matrix restore below still run.
        const int channels = material->SetPass(0, *gGlobalPassApplyContext, 0, false);
        if (channels >= 0 && DynamicVBO::IsHandleValid(chunk))
        {
            // One range spans the vertices of all batches; the repeated centre vertices join one
            // halo to the next without visible triangles.
            const DynamicVBOChunkRange range{uint32_t(sizeof(HaloVertex)), 0,
                                             uint32_t(visible * HaloBatch::kVerticesPerHalo), 0, 0, 0};
            VertexDeclaration* declaration = const_cast<MeshVertexFormat*>(format)->GetVertexDeclaration(
                uint32_t(channels), nullptr, kVertexDefaultData16);
            device.GetDynamicVBO().DrawChunk(chunk, uint32_t(channels), kHaloVertexChannels, declaration, &range, 1);
        }
        // The jobs read the batches: they end before the block is freed.
        device.FlushPendingDynamicChunk();
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
    }
    // The batches go first, because their pointer is stored in the header.
    FENRA_FREE(kMemTempJobAlloc, header->batches);
    FENRA_FREE(kMemTempJobAlloc, header);
}

void WriteHaloVertices(const HaloEntry& halo, const Vector3f& cameraPosition, bool stereo, bool linear,
                       void* destination)
{
    const float s = halo.size;
    Vector3f centre, right, up;
    if (!stereo)
    {
        // View z grows towards the camera, so the centre is lifted off the rim plane to the
        // viewer: at z = -10 with size 3 it lies at -9.001.
        centre = halo.viewPosition + Vector3f(0.0f, 0.0f, 0.333f * s);
        right = Vector3f(s, 0.0f, 0.0f);
        up = Vector3f(0.0f, s, 0.0f);
    }
    else
    {
        const Vector3f toCamera = cameraPosition - halo.position;
        Vector3f d(0.0f, 0.0f, 1.0f), r(1.0f, 0.0f, 0.0f), u(0.0f, 1.0f, 0.0f);
        if (Magnitude(toCamera) >= 0.00001f)
        {
            const Vector3f direction = Normalize(toCamera);
            // The second hint serves a camera straight above or below the halo, where the first is
            // parallel to the direction. From above, it gives right (0, 0, 1) and up (1, 0, 0). If
            // both fail, or the camera sits on the halo, the default axes are used.
            if (FacingBasis(direction, Vector3f(0.0f, 1.0f, 0.0f), r, u) ||
                FacingBasis(direction, Vector3f(1.0f, 0.0f, 0.0f), r, u))
                d = direction;
            else
                r = Vector3f(1.0f, 0.0f, 0.0f), u = Vector3f(0.0f, 1.0f, 0.0f);
        }
        centre = halo.position - d * (0.333f * s);
        right = r * s;
        up = u * s;
    }
    const Vector3f base = stereo ? halo.position : halo.viewPosition;
    const ColorRGBA32 color = HaloColor(halo, linear);
    // Rim points from the left, counter-clockwise, back to the left.
    const Vector3f rim[9] = {base - right,      base - right - up, base - up,         base + right - up, base + right,
                             base + right + up, base + up,         base - right + up, base - right};
    // Matches the rim points one for one. The ninth repeats the first to close the fan.
    constexpr float kRimUVs[9][2] = {{0, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}, {0, 0.5f}};
    auto* vertex = static_cast<HaloVertex*>(destination);
    const HaloVertex centreVertex{centre, color, {0.5f, 0.5f}};
    *vertex++ = centreVertex;
    *vertex++ = centreVertex;
    // Alternating rim and centre makes the strip a fan: rim 0, centre, rim 1 is a real triangle,
    // while centre, rim 1, centre has no area. Nine rim points give eight triangles.
    for (int i = 0; i < 9; ++i)
    {
        *vertex++ = HaloVertex{rim[i], color, {kRimUVs[i][0], kRimUVs[i][1]}};
        *vertex++ = centreVertex;
    }
    *vertex = centreVertex;
}

// Null before InstallHaloCalls and after UninstallHaloCalls.
HaloManager* GetHaloManager()
{
    return s_HaloManager.get();
}

void InstallHaloCalls()
{
    // The manager exists before the hooks are filled. A second call would replace it, and the
    // halos of the first would go with it.
    s_HaloManager = std::make_unique<HaloManager>();
    RenderLoopCalls& calls = GetRenderLoopCalls();
    calls.hasHalos = [] { return s_HaloManager != nullptr && s_HaloManager->HasHalos(); };
    calls.drawHalos = [](Camera& camera, const Matrix4x4f& view) {
        if (s_HaloManager != nullptr)
            s_HaloManager->RenderHalos(camera, view);
    };
}

// The hooks are cleared before the manager is destroyed, which also releases its material.
void UninstallHaloCalls()
{
    RenderLoopCalls& calls = GetRenderLoopCalls();
    calls.hasHalos = nullptr;
    calls.drawHalos = nullptr;
    s_HaloManager.reset();
}
