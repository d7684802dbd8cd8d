/*
 * Wraps one canvas batch as an intermediate renderer. The constructor ties it to its canvas and
 * shared buffers, SetSortingData and AddDraw complete it, and Queue then hands it to a camera's
 * list or the scene's global one. Flatten later installs DrawNode as the node's callback, which
 * replays the collected draws from the shared buffers. The destructor gives back the canvas link
 * and the references taken along the way.
 */
#include "Runtime/UI/CanvasBatchRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/IntermediateRenderers.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/UI/Canvas.h"

namespace UI
{
namespace
{
// Canvas batches draw with the transparent objects.
constexpr int32_t kCanvasBatchQueue = 3000;
}

void* CanvasBatchRenderer::operator new(size_t size)
{
    return FENRA_MALLOC(kMemBatchedGeometry, size);
}

void CanvasBatchRenderer::operator delete(void* pointer)
{
    FENRA_FREE(kMemBatchedGeometry, pointer);
}

CanvasBatchRenderer::CanvasBatchRenderer(Canvas& canvas, CanvasGeometryBuffers* buffers,
                                         VertexDeclaration* declaration, uint32_t channelMask, uint32_t stride,
                                         const Matrix4x4f& matrix, uint16_t counter, const AABB& bounds,
                                         int32_t materialID, int layer, bool usesClipRect)
    : BaseRenderer(kRendererIntermediate), m_Canvas(&canvas), m_Buffers(buffers), m_Declaration(declaration),
      m_ChannelMask(channelMask), m_Stride(stride), m_Counter(counter), m_MaterialID(materialID), m_Layer(layer),
      m_UsesClipRect(usesClipRect), m_Draws(kMemBatchedGeometry)
{
    canvas.LinkBatchRenderer(*this);
    // This reference also raises the count that PrepareCanvasGeometryBuffers tests, so the canvas
    // moves to new buffers instead of overwriting the ones drawn here.
    if (m_Buffers != nullptr)
        m_Buffers->AddRef();
    m_TransformInfo.worldMatrix = matrix;
    // With equal matrices the renderer shows no movement since a previous frame.
    m_TransformInfo.previousWorldMatrix = matrix;
    // The bounds are in root-canvas space; culling takes them to the world.
    m_TransformInfo.localBounds = bounds;
    m_TransformInfo.worldBounds = TransformAABB(bounds, matrix);
    m_TransformInfo.transformType = 0;
}

CanvasBatchRenderer::~CanvasBatchRenderer()
{
    if (m_Canvas != nullptr)
        m_Canvas->UnlinkBatchRenderer(*this);
    // Balances the reference AddDraw took for each draw.
    for (Draw& draw : m_Draws)
        draw.properties->Release();
    if (m_Buffers != nullptr)
        m_Buffers->Release();
}

// Swaps the two 32-bit halves for SetSortingPair: 0x0000000100000002 becomes 0x0000000200000001.
void CanvasBatchRenderer::SetSortingData(uint64_t sortingData)
{
    // Bits 0-15 the order, 16-31 the layer value (both + 0x8000), 44-63 the empty sorting group.
    SetSortingPair(uint64_t(uint32_t(sortingData)) << 32 | uint32_t(sortingData >> 32));
}

// The sheet must not be null, as it is dereferenced at once. Draws are issued in the order they
// are added.
void CanvasBatchRenderer::AddDraw(const DrawBuffersRange& range, ShaderPropertySheet* properties)
{
    properties->AddRef();
    m_Draws.push_back({range, properties});
}

int CanvasBatchRenderer::Flatten(RenderNode* nodes, const RenderNodeFlattenArguments& arguments)
{
    // The base class fills the node first; the fields below then replace its values, so the order
    // matters.
    const int index = FlattenToRenderNode(nodes, arguments);
    RenderNode& node = nodes[index];
    node.typeSortWord = m_Counter;
    // Both callbacks lead to the same function, so the batch draws the same way whether or not the
    // node is drawn singly.
    node.singleDraw = &CanvasBatchRenderer::DrawNode;
    node.customDraw = &CanvasBatchRenderer::DrawNode;
    if (node.materialCount > 0)
        node.materials[0].customRenderQueue = kCanvasBatchQueue;
    return index;
}

// Static, so the renderer is found through the node; it must therefore stay alive until the node
// queue has been drawn.
void CanvasBatchRenderer::DrawNode(const RenderNodeQueue& queue, int nodeIndex, void*)
{
    const auto* self = static_cast<const CanvasBatchRenderer*>(queue.GetNode(nodeIndex).renderer);
    if (self->m_Buffers == nullptr || self->m_Buffers->vertexBuffer == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const VertexStreamSource stream{self->m_Buffers->vertexBuffer, self->m_Stride};
    for (const Draw& draw : self->m_Draws)
    {
        // Each draw can have its own sheet, so it is applied before every call, while the vertex
        // stream is shared by all of them.
        device.ApplyShaderPrograms(draw.properties);
        device.DrawBuffers(self->m_Buffers->indexBuffer, 2, &stream, 1, &draw.range, 1, self->m_Declaration,
                           self->m_ChannelMask);
    }
}

void CanvasBatchRenderer::Queue(CanvasBatchRenderer* renderer, Camera* camera)
{
    RendererScene* scene = GetRendererScenePtr();
    // With neither list available nobody would take ownership, so the renderer is destroyed here.
    // Callers must not use the pointer after this call.
    if (camera == nullptr && scene == nullptr)
    {
        delete renderer;
        return;
    }
    RendererList& list = camera != nullptr ? GetCameraIntermediateRenderers(camera->GetInstanceID())
                                           : scene->GetGlobalIntermediateRenderers();
    SceneNode node = MakeEmptySceneNode();
    node.renderer = renderer;
    node.layer = renderer->GetLayer();
    // Nodes and bounds are parallel arrays: both pushes are needed to keep their indices matched.
    list.nodes.push_back(node);
    list.bounds.push_back(renderer->GetTransformInfo().worldBounds);
}
}
