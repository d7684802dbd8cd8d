#pragma once

// The records a particle renderer's geometry job works from: where this
// frame's vertices lie (the geometry record, copied into each render node),
// the mesh budget, the job's copy of the renderer's settings, the per-camera
// matrices and constants, and the per-particle temporary arrays.

#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Particles/ParticleVertexStreams.h"

class Mesh;
class MeshVertexFormat;
class ParticleArrays;
class ParticleSystem;
class ParticleSystemRenderer;
struct CullingParameters;
struct SharedMeshData;
struct SpriteFrameData;

enum ParticleRenderMode : uint16_t
{
    kParticleRenderModeBillboard = 0,
    kParticleRenderModeStretch = 1,
    kParticleRenderModeHorizontalBillboard = 2,
    kParticleRenderModeVerticalBillboard = 3,
    kParticleRenderModeMesh = 4,
    kParticleRenderModeNone = 5,
};

enum ParticleRenderAlignment : int32_t
{
    kParticleAlignView = 0,
    kParticleAlignWorld = 1,
    kParticleAlignLocal = 2,
    kParticleAlignFacing = 3,
    kParticleAlignVelocity = 4,
};

inline constexpr int kMaxParticleMeshes = 4;
// Quads of one 16-bit index range.
inline constexpr uint32_t kMaxQuadsPerDrawRange = 16384;

struct MeshParticleEntry
{
    int32_t indexFormat = 0;
    uint32_t indexCount = 0;
    const void* indexData = nullptr;
    // A counted reference, dropped by the job that drew with it.
    SharedMeshData* sharedData = nullptr;
};

struct MeshParticleBudget
{
    int32_t meshCount = 0;
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    // 0: 16-bit, 1: 32-bit indices.
    int32_t indexFormat = 0;
    MeshParticleEntry entries[kMaxParticleMeshes];
};

struct ParticleGeometryRecord
{
    DynamicVBOChunkHandle chunk;
    uint32_t vertexOffset = 0;
    uint32_t indexOffset = 0;
    uint32_t particleCount = 0;
    MeshParticleBudget budget;
    MeshVertexFormat* vertexFormat = nullptr;
    uint32_t vertexStride = 0;
    DynamicVBOChunkHandle trailChunk;
    uint32_t trailVertexCount = 0;
    uint32_t trailVertexOffset = 0;
    bool trailLightingData = false;
};

// A render node's copy: the record and the render mode.
struct ParticleRenderNodeData
{
    ParticleGeometryRecord record;
    uint32_t renderMode;
};

// The job's copy of the renderer's fields.
struct ParticleRendererSettings
{
    uint16_t renderMode = 0;
    uint16_t sortMode = 0;
    float minParticleSize = 0.0f;
    float maxParticleSize = 0.5f;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float sortingFudge = 0.0f;
    float normalDirection = 1.0f;
    int32_t renderAlignment = 0;
    Vector3f pivot = Vector3f::zero;
    ParticleVertexStreamState streams;
    uint32_t trailLightingWord = 0;
    float largestMeshExtent = 0.0f;
    const Mesh* meshes[kMaxParticleMeshes] = {};
};

// The texture sheet animates the channels of the mask (flags bits 24-29).
inline constexpr uint32_t kParticleFlagFrames = 1u << 30;
// The sheet mirrors the frames of a share of the particles (flipShares).
inline constexpr uint32_t kParticleFlagFlips = 1u << 31;

struct ParticleRenderMatrices
{
    Matrix4x4f view;
    Matrix4x4f cameraToWorld;
    Matrix4x4f systemToWorld;
    Matrix4x4f systemToCamera;
    Matrix4x4f alignment;
    Vector3f cameraVelocity;
    // Tiles x (bits 0-11), tiles y (12-23), UV channel mask (24-29), frames (30), flipping (31).
    uint32_t flags = 0;
    float depthRow[4] = {};
    float perspectiveSizeLimits[2] = {};
    float orthographicSizeLimits[2] = {};
    float frameCount = 1.0f;
    // Sprite mode of the texture sheet: the module's frames, read by the job.
    const SpriteFrameData* spriteFrames = nullptr;
    uint32_t spriteFrameCount = 0;
    // The shares of particles whose frame is mirrored horizontally and vertically.
    float flipShares[2] = {0.0f, 0.0f};
    float reciprocalTiles[2] = {1.0f, 1.0f};
    Vector3f rightAxis;
    Vector3f upAxis;
    float normalWeight = 0.0f;
    Vector3f bendVector;
    Vector3f systemScale = Vector3f::one;
};

// One sort record: the low 32 bits the particle index; the key is compared by its bits.
struct ParticleSortEntry
{
    uint32_t index;
    float key;
};
static_assert(sizeof(ParticleSortEntry) == 8);

// The per-particle arrays a geometry job writes and its writers read, padded to a multiple of 4.
struct ParticleRenderTempArrays
{
    ColorRGBA32* colors = nullptr;
    float* frames = nullptr;
    ParticleSortEntry* sortOrder = nullptr;
    void* block = nullptr;

    void Allocate(size_t particleCount, bool withFrames, bool withSortOrder);
    void Free();
};

// What the quad and mesh writers read of one system's job.
struct ParticleWriterInputs
{
    const ParticleRenderMatrices& matrices;
    const ParticleRendererSettings& settings;
    const ParticleArrays& particles;
    const ParticleRenderTempArrays& temp;
    // Mesh mode only.
    const MeshParticleBudget& budget;
};

// A particle's drawn velocity: its own plus the animated, times its speed modifier when the arrays carry one.
Vector3f GetParticleRenderVelocity(const ParticleArrays& particles, size_t index);

// The five matrices of the constants and the depth row they give.
void SetupParticleJobMatrices(ParticleRenderMatrices& constants, const Matrix4x4f& view, const Matrix4x4f& systemToWorld,
                              const Matrix4x4f& alignment);

// The system's scale vector for its scaling mode.
Vector3f GetParticleSystemScale(const ParticleSystem& system);

// Fills the budget of the renderer's cached meshes over the live particles;
// false when it needs 32-bit indices that the device lacks.
bool ComputeMeshParticleBudget(const ParticleSystemRenderer& renderer, MeshParticleBudget& budget,
                               const ParticleArrays& particles, bool supports32BitIndices);

// The per-camera constants and the settings copy of one renderer.
void PrepareParticleJobConstants(const ParticleSystemRenderer& renderer, ParticleSystem& system,
                                 const CullingParameters& camera, const Matrix4x4f& view, ParticleRenderMatrices& constants,
                                 ParticleRendererSettings& settings, float viewWidth);

// On the worker before the vertices: camera velocity, sorting, colours, frames, quad axes, normal bending.
void PrepareParticleSystemGeometry(const ParticleArrays& particles, ParticleRenderTempArrays& temp,
                                   ParticleRenderMatrices& constants, const ParticleRendererSettings& settings);
