#pragma once

// How particle renderers take part in rendering as renderer type 8: the
// class hooks, the render nodes with their copy of the geometry record, the
// draws of a run of nodes from the frame's dynamic chunk (under the sprite
// masks' stencil states), and the transform visits that keep bounds in step.

#include <cstdint>

#include "Runtime/Objects/Transform/TransformAccess.h"

class ParticleSystemRenderer;
class RenderNodeQueue;
struct PageCursor;
struct RenderNode;
struct RenderNodeQueuePrepareThreadContext;
struct RendererUpdateContext;

void RegisterParticleRendererPipeline();
void UnregisterParticleRendererPipeline();

// The node's record, draw functions and batch key; false when the queue's pages are exhausted.
bool AttachParticleNodeData(const ParticleSystemRenderer& renderer, RenderNode& node, PageCursor& pageCursor);
void FlattenParticleRenderNodes(RenderNodeQueuePrepareThreadContext& context);
void FlattenParticleRenderNodesStrict(RenderNodeQueuePrepareThreadContext& context);

// Sub-material 0 draws the particles, 1 the trails.
void RenderParticlesBatch(const RenderNodeQueue& queue, const int* nodeIndices, const int* subMaterials, int count,
                          uint32_t channels, int maskInteraction);

void UpdateParticleRendererTransforms(RendererUpdateContext* context, int jobIndex, const TransformAccess* accesses,
                                      const uint64_t* changeMasks, int count);
