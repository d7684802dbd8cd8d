// The renderer's side of a geometry job: the temporary arrays, the mesh
// budget, the per-camera constants and the per-system step on the worker.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Runtime/Particles/ParticleMeshWriters.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSorting.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

size_t PaddedCount(size_t count)
{
    return (count + 3) & ~size_t(3);
}

Vector3f RotationPart(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

Vector3f NormalizedOrZero(const Vector3f& v)
{
    // Lengths up to 0.00001 give the zero vector rather than a huge or undefined quotient.
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f::zero;
}
} // namespace

// Temporary arrays -----------------------------------------------------------------------------

void ParticleRenderTempArrays::Allocate(size_t particleCount, bool withFrames, bool withSortOrder)
{
    // One block holds all the arrays, each starting on a 16-byte boundary because the sizes before
    // it are rounded up. With 5 particles, frames and sorting, n is 8: colours take bytes 0-31,
    // frames 32-63 and sort entries 64-127.
    const size_t n = PaddedCount(particleCount);
    const size_t colorBytes = (n * sizeof(ColorRGBA32) + 15) & ~size_t(15);
    const size_t frameBytes = withFrames ? (n * sizeof(float) + 15) & ~size_t(15) : 0;
    const size_t sortBytes = withSortOrder ? n * sizeof(ParticleSortEntry) : 0;
    // The minimum of 16 bytes gives a system without particles a real block too.
    auto* bytes = static_cast<uint8_t*>(FENRA_MALLOC_ALIGNED(kMemTempJobAlloc, std::max<size_t>(colorBytes + frameBytes + sortBytes, 16), 16));
    block = bytes;
    colors = reinterpret_cast<ColorRGBA32*>(bytes);
    // Arrays that were not asked for stay null, which is how PrepareParticleSystemGeometry can
    // tell that there is no sort order to fill.
    frames = withFrames ? reinterpret_cast<float*>(bytes + colorBytes) : nullptr;
    sortOrder = withSortOrder ? reinterpret_cast<ParticleSortEntry*>(bytes + colorBytes + frameBytes) : nullptr;
}

void ParticleRenderTempArrays::Free()
{
    if (block != nullptr)
        FENRA_FREE(kMemTempJobAlloc, block);
    *this = ParticleRenderTempArrays();
}

Vector3f GetParticleRenderVelocity(const ParticleArrays& particles, size_t p)
{
    const Vector3f velocity(particles.velocity.x[p] + particles.animatedVelocity.x[p],
                            particles.velocity.y[p] + particles.animatedVelocity.y[p],
                            particles.velocity.z[p] + particles.animatedVelocity.z[p]);
    // The modifier array is read only when the flag says it is in use.
    return particles.hasSpeedModifier ? velocity * particles.speedModifier[p] : velocity;
}

void SetupParticleJobMatrices(ParticleRenderMatrices& constants, const Matrix4x4f& view, const Matrix4x4f& systemToWorld,
                              const Matrix4x4f& alignment)
{
    constants.view = view;
    // A view that cannot be inverted leaves the identity, so the later steps still work with
    // defined values.
    if (!InvertAffineMatrix4x4(view, constants.cameraToWorld))
        constants.cameraToWorld = Matrix4x4f::identity;
    constants.systemToWorld = systemToWorld;
    constants.systemToCamera = view * systemToWorld;
    constants.alignment = alignment;
    // The dot product of this row with (x, y, z, 1) is the camera-space z of a system-space
    // position, without the full matrix product.
    for (int c = 0; c < 4; ++c)
        constants.depthRow[c] = constants.systemToCamera.Get(2, c);
}

// Scale and budget ------------------------------------------------------------------------------

Vector3f GetParticleSystemScale(const ParticleSystem& system)
{
    return system.GetRuntimeState().particleScale;
}

// Works in two passes: the first collects each mesh's indices and settles one index format for
// all, the second adds up vertices and indices particle by particle. It takes a reference on each
// mesh's shared data, even when it returns false, so the caller must release the entries in both
// cases.
bool ComputeMeshParticleBudget(const ParticleSystemRenderer& renderer, MeshParticleBudget& budget,
                               const ParticleArrays& particles, bool supports32BitIndices)
{
    budget = MeshParticleBudget();
    int count = 0;
    // Stops at the first missing or empty mesh, so the used meshes are always slots 0 to count - 1
    // and a later mesh behind a gap is ignored.
    while (count < kMaxParticleMeshes && renderer.GetCachedMesh(count) != nullptr &&
           renderer.GetCachedMesh(count)->GetVertexCount() != 0)
        ++count;
    budget.meshCount = count;
    const size_t live = particles.GetCount();
    bool needs32 = false;
    uint32_t vertexCounts[kMaxParticleMeshes] = {};
    for (int m = 0; m < count; ++m)
    {
        const Mesh& mesh = *renderer.GetCachedMesh(m);
        const SharedMeshData& data = mesh.GetSharedData();
        MeshParticleEntry& entry = budget.entries[m];
        const dynamic_array<uint32_t>& converted = renderer.GetConvertedIndices(m);
        // Indices the renderer has converted take the place of the mesh's own and count as 32-bit,
        // which makes the whole budget 32-bit.
        if (!converted.empty())
        {
            entry.indexFormat = kMeshIndexFormat32;
            entry.indexCount = uint32_t(converted.size());
            entry.indexData = converted.data();
        }
        else
        {
            entry.indexFormat = data.indexFormat;
            entry.indexCount = data.GetIndexCount();
            entry.indexData = data.indexBuffer.data();
        }
        entry.sharedData = const_cast<SharedMeshData*>(&data);
        // Held for the job, which reads the mesh after this call has returned; ReleaseJobData
        // drops it.
        entry.sharedData->AddRef();
        vertexCounts[m] = mesh.GetVertexCount();
        // Tests each mesh as if every particle used it, which is an upper bound for any mix. 24
        // vertices with 2000 particles give 48000 and stay at 16 bits; with 3000 they give 72000
        // and need 32. A device without 32-bit indices skips this test and relies on the limit
        // below.
        needs32 = needs32 || entry.indexFormat == kMeshIndexFormat32 ||
                  (supports32BitIndices && uint64_t(vertexCounts[m]) * live >= 65536);
    }
    budget.indexFormat = needs32 ? 1 : 0;
    const uint64_t limit = supports32BitIndices ? 4294967295ull : 65535ull;
    uint64_t vertices = 0, indices = 0;
    bool stopped = false;
    // Counts in particle order and stops at the first particle that does not fit, so the budget
    // covers an unbroken run from particle 0. With a 100-vertex mesh and the limit of 65535, 655
    // particles (65500 vertices) fit and the next one ends the loop.
    for (size_t i = 0; i < live && count > 0; ++i)
    {
        // The mesh follows from the particle's seed, so the totals hold only if the writer picks
        // by the same seed and mesh count.
        const int chosen = ChooseParticleMesh(particles.randomSeed[i], count);
        if (vertices + vertexCounts[chosen] >= limit)
        {
            stopped = true;
            break;
        }
        vertices += vertexCounts[chosen];
        indices += budget.entries[chosen].indexCount;
    }
    // The loop keeps the vertex total below the limit, so this cast loses nothing.
    budget.vertexTotal = uint32_t(vertices);
    budget.indexTotal = uint32_t(indices);
    if (stopped)
        WarningString(FormatString("Mesh particle system has too many vertices - some particles will be ignored (%zu exceeds limit of %d)",
                                   size_t(std::max<uint64_t>(uint64_t(vertexCounts[0]) * live, limit + 1)), int(limit)));
    return !(budget.indexFormat == 1 && !supports32BitIndices);
}

// Per-camera constants ---------------------------------------------------------------------------

void PrepareParticleJobConstants(const ParticleSystemRenderer& renderer, ParticleSystem& system,
                                 const CullingParameters& camera, const Matrix4x4f& view, ParticleRenderMatrices& constants,
                                 ParticleRendererSettings& settings, float viewWidth)
{
    // Changes the arrays themselves, so it happens here while scheduling and not in the job, which
    // takes them as const.
    if (renderer.GetRenderMode() == kParticleRenderModeMesh)
        const_cast<ParticleArrays&>(system.GetParticleArrays()).EnableAxisOfRotation();

    settings.renderMode = renderer.GetRenderMode();
    settings.sortMode = renderer.GetSortMode();
    settings.minParticleSize = renderer.GetMinParticleSize();
    settings.maxParticleSize = renderer.GetMaxParticleSize();
    settings.cameraVelocityScale = renderer.GetCameraVelocityScale();
    settings.velocityScale = renderer.GetVelocityScale();
    settings.lengthScale = renderer.GetLengthScale();
    settings.sortingFudge = renderer.GetSortingFudge();
    settings.normalDirection = renderer.GetNormalDirection();
    settings.renderAlignment = renderer.GetRenderAlignment();
    settings.pivot = renderer.GetPivot();
    settings.streams = renderer.GetStreams();
    settings.trailLightingWord = renderer.GetTrailLightingWord();
    settings.largestMeshExtent = renderer.GetLargestMeshExtent();
    // Unused slots are copied as null, so the job sees the same gaps as the renderer.
    for (int m = 0; m < kMaxParticleMeshes; ++m)
        settings.meshes[m] = renderer.GetCachedMesh(m);

    const ParticleSystemRuntimeState& state = system.GetRuntimeState();
    // Particles simulated in world space already have world positions, so their system matrix is
    // the identity; the others are carried by the simulation matrix.
    const bool world = system.GetMainSettings().moveWithTransform == kSimulationSpaceWorld;
    Matrix4x4f alignment = Matrix4x4f::identity;
    // Only local alignment needs a rotation here; for the other modes the matrix stays the
    // identity.
    if (settings.renderAlignment == kParticleAlignLocal)
        alignment.SetTranslationRotation(Vector3f::zero, state.emitterRotation);
    SetupParticleJobMatrices(constants, view, world ? Matrix4x4f::identity : state.simulationMatrix, alignment);
    constants.cameraVelocity = camera.cameraVelocity;
    constants.systemScale = GetParticleSystemScale(system);
    // A sheet of one tile by one, which stands when the UV module is off or in sprite mode.
    constants.flags = 1u | (1u << 12);
    constants.spriteFrames = nullptr;
    constants.spriteFrameCount = 0;
    const UVModule& uv = system.GetModules().uv;
    if (uv.GetEnabled())
    {
        // Six bits, so that after the shift by 24 the mask cannot reach the frame and flip flags
        // in bits 30 and 31.
        const uint32_t mask = uint32_t(uv.uvChannelMask) & 0x3Fu;
        if (uv.mode == kUVModuleSprites)
        {
            // Borrowed from the module: its frame array must not be resized or freed while a job
            // still reads it.
            constants.spriteFrames = uv.spriteFrames.data();
            constants.spriteFrameCount = uint32_t(uv.spriteFrames.size());
        }
        else
        {
            // Each count is held to 12 bits so that it cannot spill into the next field. A sheet
            // of 4 by 2 gives 4 | (2 << 12) = 8196.
            constants.flags = std::min(uint32_t(uv.tilesX), 0xFFFu) | (std::min(uint32_t(uv.tilesY), 0xFFFu) << 12);
        }
        constants.flags |= (mask << 24) | (mask != 0 ? kParticleFlagFrames : 0u);
        constants.flipShares[0] = uv.flipU;
        constants.flipShares[1] = uv.flipV;
        if (uv.flipU > 0.0f || uv.flipV > 0.0f)
            constants.flags |= kParticleFlagFlips;
    }

    const bool orthographic = camera.lodParameters.isOrthographic != 0;
    float limits[2] = {settings.minParticleSize, settings.maxParticleSize};
    for (int i = 0; i < 2; ++i)
    {
        // In perspective the limit becomes a factor per unit of depth, and the minus sign makes it
        // positive for a negative camera-space z. With a view width of 1 at near clip 0.5, a limit
        // of 0.5 gives -1; times a z of -10 that is 10, half the view width of 20 at that depth.
        float value = orthographic ? limits[i] * viewWidth : limits[i] * -viewWidth / camera.nearClip;
        // A near clip of 0 can make the quotient infinite or undefined; the minimum then falls
        // back to 0 and the maximum to -1.
        if (!std::isfinite(value))
            value = i == 0 ? 0.0f : -1.0f;
        (orthographic ? constants.orthographicSizeLimits : constants.perspectiveSizeLimits)[i] = value;
        (orthographic ? constants.perspectiveSizeLimits : constants.orthographicSizeLimits)[i] = 0.0f;
    }
}

// Per-system step on the worker --------------------------------------------------------------

void PrepareParticleSystemGeometry(const ParticleArrays& particles, ParticleRenderTempArrays& temp,
                                   ParticleRenderMatrices& constants, const ParticleRendererSettings& settings)
{
    // Turns the world-space velocity into camera space in place, so this function must run only
    // once for each set of constants.
    constants.cameraVelocity = RotationPart(constants.view, constants.cameraVelocity);
    if (settings.sortMode != kParticleSortNone && temp.sortOrder != nullptr)
    {
        Matrix4x4f cameraToSystem;
        // A system matrix without an inverse, such as one with a zero scale, sorts with the
        // identity instead.
        if (!InvertMatrix4x4(constants.systemToCamera, cameraToSystem))
            cameraToSystem = Matrix4x4f::identity;
        SortParticles(constants.systemToCamera, cameraToSystem, particles, settings.sortMode, temp.sortOrder);
    }
    const size_t count = particles.GetCount();
    if (count > 0)
    {
        std::memcpy(temp.colors, particles.color.data(), count * sizeof(ColorRGBA32));
        // Repeats the last colour up to the next multiple of four, so code that works on four
        // particles at a time reads defined values: with 5 particles, entries 5 to 7 copy entry 4.
        for (size_t i = count; i % 4 != 0; ++i)
            temp.colors[i] = temp.colors[count - 1];
    }

    const uint32_t tilesX = constants.flags & 0xFFFu;
    const uint32_t tilesY = (constants.flags >> 12) & 0xFFFu;
    // A sheet of 4 by 2 tiles has 8 frames, with reciprocals 0.25 and 0.5 below. Sprite mode
    // counts the sprites and keeps the 1 by 1 tiles.
    constants.frameCount = constants.spriteFrames != nullptr ? float(constants.spriteFrameCount) : float(tilesX * tilesY);
    constants.reciprocalTiles[0] = 1.0f / float(std::max(tilesX, 1u));
    constants.reciprocalTiles[1] = 1.0f / float(std::max(tilesY, 1u));

    const Matrix4x4f& v = constants.view;
    const float m02 = v.Get(0, 2);
    const float m22 = v.Get(2, 2);
    Vector3f normalTerm(0.0f, 0.0f, 1.0f);
    if (settings.renderMode == kParticleRenderModeVerticalBillboard)
    {
        // The y part is zero, which keeps the right axis level while it follows the camera's turn.
        // For m02 = 0 and m22 = -1 it is (-1, 0, 0), the same axis the other branch uses.
        const Vector3f a = NormalizedOrZero(Vector3f(m22, 0.0f, -m02));
        constants.rightAxis = RotationPart(v, a);
        constants.upAxis = RotationPart(v, Vector3f(0.0f, 1.0f, 0.0f));
    }
    else
    {
        // Fixed world axes in the ground plane, carried into camera space; horizontal billboards
        // lie flat however the camera is turned.
        constants.rightAxis = RotationPart(v, Vector3f(-1.0f, 0.0f, 0.0f));
        constants.upAxis = RotationPart(v, Vector3f(0.0f, 0.0f, 1.0f));
    }
    if (settings.renderMode == kParticleRenderModeVerticalBillboard ||
        settings.renderMode == kParticleRenderModeHorizontalBillboard)
    {
        const Vector3f c = settings.renderMode == kParticleRenderModeVerticalBillboard
                               ? Cross(constants.rightAxis, constants.upAxis)
                               : Cross(constants.upAxis, constants.rightAxis);
        normalTerm = RotationPart(v, NormalizedOrZero(c));
    }

    // The direction blends two normals by angle: 0 gives a weight of cos 0 = 1 (0.7071 for
    // billboards) and no bend, while 1 gives 90 degrees, where the weight is about 0 and the bend
    // is full. At 0.5 a billboard's weight is 0.7071 * 0.7071 = 0.5.
    const float theta = settings.normalDirection * 90.0f * kDegreesToRadians;
    constants.normalWeight = std::cos(theta) * (settings.renderMode == kParticleRenderModeBillboard ? 0.70710677f : 1.0f);
    constants.bendVector = RotationPart(constants.cameraToWorld, normalTerm * std::sin(theta));
}
