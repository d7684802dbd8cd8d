#pragma once

// How consecutive mesh nodes of one pass are drawn: runs of a static batch
// as merged index ranges, small meshes copied into one dynamic batch, the
// rest one by one.

#include <cstdint>

class RenderNodeQueue;
struct InstanceDataLayout;
struct InstancedDrawSetup;
struct MeshRenderingData;
struct VertexChannelsLayout;

struct MeshBatchItem
{
    int nodeIndex;
    int subMeshIndex;
};

struct MeshBatchPass
{
    // The pass allows dynamic batching.
    bool dynamicBatching;
    // The pass's instanced layout: the whole batch is drawn instanced.
    const InstanceDataLayout* instancing = nullptr;
};

// Batch limits.
inline constexpr uint32_t kMaxStaticBatchIndices = 393216;
inline constexpr uint32_t kMaxDynamicBatchVertices = 65535;
inline constexpr uint32_t kMaxDynamicBatchIndices = 32000;
inline constexpr uint32_t kMaxDynamicBatchMeshVertices = 300;
inline constexpr uint32_t kMaxDynamicBatchMeshValues = 900;

// Among the colour and texture-coordinate bits, every bit from the lowest set to the highest set.
uint32_t FillTexCoordChannelGaps(uint32_t channels);
// Small enough, with CPU-side vertices, and not excluded.
bool CanDynamicBatch(const MeshRenderingData& mesh, uint32_t channels, uint32_t vertexCount, bool subMeshFlag);
// The colour and texture-coordinate channels of the mask have the reference's formats.
bool VertexFormatsMatch(const MeshRenderingData& mesh, uint32_t channels, const VertexChannelsLayout& reference);

// An instanced draw's geometry: the mesh node's streams and sub-mesh range for
// the channels (typeData is the node's MeshRenderingData); kInstancedSetupDraw or 0.
uint32_t SetupInstancedMesh(void* typeData, int channels, int subMeshIndex, InstancedDrawSetup& out);

// The pass's shader programs are applied by the caller; the first node's
// per-renderer properties are applied here.
void RenderMeshBatch(const RenderNodeQueue& queue, const MeshBatchItem* items, int count, const MeshBatchPass& pass,
                     uint32_t channels);
