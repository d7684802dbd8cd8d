#pragma once

// The render path of sprite renderers (renderer type 3): render nodes
// prepared on the main thread or on jobs, each holding references on the
// sprite's mesh payload and device buffers, and their draws: one node
// through a dynamic-buffer chunk, runs of small sprites as one dynamic batch,
// or a batch drawn instanced. Colour and mirroring are written into the
// vertices, so sprites of one material draw without material changes.

#include <cstdint>

#include "Runtime/Math/Color.h"

class RenderNodeQueue;
class SpriteRenderer;
class SpriteRenderData;
struct InstancedDrawSetup;
struct PageCursor;
struct RenderNode;
struct RenderNodeQueuePrepareThreadContext;
struct SharedMeshData;
struct SpriteMeshBuffers;

// The type data of a sprite node, from the queue's page memory. Colour and
// flips come first: the instanced fill reads them as InstancedSpriteData.
struct SpriteRenderNodeData
{
    ColorRGBAf color;
    uint8_t flipX;
    uint8_t flipY;
    // 0 none; else the renderer's stencil state of that interaction.
    int32_t maskInteraction;
    // One reference each, dropped by ReleaseSpriteNodeData.
    SpriteMeshBuffers* meshBuffers;
    SharedMeshData* meshData;
};

// A sprite that starts a dynamic batch: at most this many vertices, and
// vertices times batched channels at most kSpriteBatchStartValues.
inline constexpr uint32_t kSpriteBatchStartVertices = 300;
inline constexpr uint32_t kSpriteBatchStartValues = 900;
inline constexpr uint32_t kSpriteBatchMaxVertices = 65535;
inline constexpr uint32_t kSpriteBatchMaxIndices = 32000;

// Renderer type 3's flatten functions, registered at class start.
void RegisterSpriteRenderCallbacks();
void UnregisterSpriteRenderCallbacks();
// The ids of "_RendererColor" and "_Flip"; -1 until set.
void InitSpriteShaderPropertyIDs();
int GetRendererColorPropertyID();
int GetFlipPropertyID();

// The run of type-3 entries from the context's position: the main-thread
// form prepares each renderer's data first and skips what cannot be drawn;
// the job form defers entries whose data or materials are not ready.
void PrepareSpriteNodes(RenderNodeQueuePrepareThreadContext& context);
void PrepareSpriteNodesJob(RenderNodeQueuePrepareThreadContext& context);

// The record and callbacks of a node already flattened for the renderer;
// takes over the payload reference. False (reference dropped) when the
// queue's pages are exhausted.
bool AttachSpriteNodeData(const SpriteRenderer& renderer, const SpriteRenderData& renderData, SharedMeshData* payload,
                          RenderNode& node, PageCursor& pageCursor, uint32_t drawFlags);

// Node callbacks; the context is the loops' RenderNodeDrawArguments.
void DrawSpriteNode(const RenderNodeQueue& queue, int nodeIndex, void* context);
void DrawSpriteNodes(const RenderNodeQueue& queue, const int* nodeIndices, int count, void* context);
void ReleaseSpriteNodeData(RenderNodeQueue& queue, int nodeIndex);
// The nodes as one dynamic batch of the totals; false when the device granted no chunk.
bool DrawSpriteBatch(const RenderNodeQueue& queue, const int* nodeIndices, int count, uint32_t channels,
                     uint32_t vertexTotal, uint32_t indexTotal);
// The instanced draw's geometry of a sprite node (typeData: its record); kInstancedSetupDraw or 0.
uint32_t GetSpriteNodeInstancingData(void* typeData, int channels, int subMeshIndex, InstancedDrawSetup& out);
