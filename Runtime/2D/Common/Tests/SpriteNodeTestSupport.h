#pragma once

// Sprite payloads and render nodes made directly, for the render-node tests
// and benchmarks.

#include <cstring>

#include "Runtime/2D/Common/SpriteRenderData.h"
#include "Runtime/2D/Common/SpriteRenderNode.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"

// vertexCount positions and texture coordinates (zero) and indexCount
// indices 0, 1, 2, 0, 1, 2, ... in one sub-mesh.
inline void FillSpritePayload(SharedMeshData& payload, uint32_t vertexCount, uint32_t indexCount)
{
    payload.ResizeVertices(vertexCount);
    payload.ResizeIndices(indexCount);
    for (uint32_t i = 0; i < indexCount; ++i)
    {
        const uint16_t index = uint16_t(i % 3 % vertexCount);
        std::memcpy(payload.indexBuffer.data() + 2 * i, &index, 2);
    }
    payload.subMeshes.resize_fill(1);
    payload.subMeshes[0].indexCount = indexCount;
    payload.subMeshes[0].vertexCount = vertexCount;
}

// A batchable sprite node at the matrix, its record in the cursor's page,
// holding the payload and buffer references it is given.
inline void AddSpriteTestNode(RenderNodeQueue& queue, PageCursor& cursor, const Matrix4x4f& matrix,
                              const ColorRGBAf& color, int maskInteraction, SpriteMeshBuffers* buffers,
                              SharedMeshData* payload)
{
    RenderNode node{};
    node.worldMatrix = matrix;
    auto* data = static_cast<SpriteRenderNodeData*>(cursor.Allocate(int(sizeof(SpriteRenderNodeData))));
    *data = {color, 0, 0, maskInteraction, buffers, payload};
    node.typeData = data;
    node.singleDraw = &DrawSpriteNode;
    node.batchDraw = &DrawSpriteNodes;
    node.release = &ReleaseSpriteNodeData;
    node.drawFlags = kRenderNodeBatchable;
    queue.GetNodes().push_back(node);
}
