/*
 * Keeps a polyline's points and style, and loads, saves and edits them for scripts. Both sit in
 * shared blocks: reads go straight to the block, while edits first make it exclusive, so a
 * geometry job keeps the snapshot it took. Changes to the points or to their space then mark the
 * transform as changed so that the bounds are worked out again. Flatten turns the renderer into a
 * render node that points at the vertices of the latest geometry schedule. The class hooks connect
 * all this to the line pipeline and the width animation binding.
 */
#include "Runtime/Graphics/Mesh/LineRenderer/LineRenderer.h"

#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineRendererPipeline.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ObjectTransfers.h"

// Being constinit, the record is filled before any dynamic initialiser runs, so static code
// elsewhere can take its address and read it in any order.
constinit ClassTypeRecord LineRenderer::s_ClassTypeRecord{.base = &Renderer::s_ClassTypeRecord,
                                                          .factory = &ObjectFactory<LineRenderer>,
                                                          .className = "LineRenderer",
                                                          .persistentTypeID = 120,
                                                          .size = sizeof(LineRenderer),
                                                          .flagA = true};

void RegisterClass_LineRenderer(ClassTypeRegistry& registry)
{
    registry.RegisterClass(
        {&LineRenderer::s_ClassTypeRecord, nullptr, &LineRenderer::PostInitializeClass, &LineRenderer::CleanupClass});
}

void LineRenderer::PostInitializeClass()
{
    // Data saved under m_WorldSpace is matched to m_UseWorldSpace, the name TransferFields reads.
    RegisterFieldRename("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
    RegisterLinePipeline();
    RegisterLineWidthBinding();
}

void LineRenderer::CleanupClass()
{
    UnregisterLinePipeline();
    UnregisterLineWidthBinding();
}

// The style block starts with its defaults, since the LineParameters constructor resets itself.
// The two default points come only from ResetToDefaults.
LineRenderer::LineRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererLine, label, mode), m_Parameters(LineParametersBlock::Create(label)),
      m_Positions(LinePositions::Create(label))
{
    SetMotionVectors(0);
    SetLightProbeUsage(0);
    SetReflectionProbeUsage(0);
}

LineRenderer::~LineRenderer()
{
    ReleaseSharedData();
}

// Gives up this renderer's own references only; a job still running holds its own and keeps the
// blocks alive until it ends. The pointers are cleared so that a second call does nothing.
void LineRenderer::ReleaseSharedData()
{
    if (m_Parameters != nullptr)
        m_Parameters->Release();
    if (m_Positions != nullptr)
        m_Positions->Release();
    m_Parameters = nullptr;
    m_Positions = nullptr;
}

// May swap m_Parameters for a fresh copy when a job shares the block. A reference taken earlier
// from GetParameters can then show the old style, so fetch it again after calling this.
LineParameters& LineRenderer::GetWritableParameters()
{
    return LineParametersBlock::MakeExclusive(m_Parameters)->GetExclusive();
}

// Follows the same rule as the style: a reference or data pointer from GetPositions may belong to
// the old block once this has been called.
dynamic_array<Vector3f>& LineRenderer::GetWritablePositions()
{
    return LinePositions::MakeExclusive(m_Positions)->GetExclusive();
}

// Serialized form ---------------------------------------------------------------------

template<typename TransferFunction>
void LineRenderer::TransferFields(TransferFunction& transfer)
{
    // References live only in the Renderer part.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else if constexpr (TransferFunction::IsReading())
    {
        // Loading writes through the exclusive accessors, so a job that still reads the former
        // points isn't disturbed. Both branches handle positions before parameters, and that order
        // must stay the same for reading and writing.
        TransferAlignedArray(GetWritablePositions(), "m_Positions", kNoTransferMetaFlags, transfer);
        transfer.Transfer(GetWritableParameters(), "m_Parameters");
    }
    else
    {
        TransferAlignedArray(m_Positions->GetExclusive(), "m_Positions", kNoTransferMetaFlags, transfer);
        transfer.Transfer(m_Parameters->GetExclusive(), "m_Parameters");
    }
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    transfer.Transfer(m_Loop, "m_Loop");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(LineRenderer, Renderer)

// Object operations -------------------------------------------------------------------

void LineRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Renderer::AwakeAfterLoad(mode);
    // The loaded points replace the earlier ones, so the bounds have to be derived from them
    // again.
    MarkTransformChanged();
}

void LineRenderer::CheckConsistency()
{
    GetWritableParameters().CheckConsistency();
}

void LineRenderer::ResetToDefaults()
{
    m_UseWorldSpace = true;
    m_Loop = false;
    dynamic_array<Vector3f>& positions = GetWritablePositions();
    positions.clear_dealloc();
    // Two points are the fewest Flatten accepts, so a line reset to defaults is drawable: one unit
    // along Z from the origin.
    positions.push_back(Vector3f(0, 0, 0));
    positions.push_back(Vector3f(0, 0, 1));
    GetWritableParameters().ResetToDefaults();
}

int LineRenderer::Flatten(RenderNode* nodes, const RenderNodeFlattenArguments& arguments)
{
    // Tested before FlattenToRenderNode so that a line without a segment doesn't fill a node.
    if (GetPositionCount() < 2)
        return -1;
    const int index = FlattenToRenderNode(nodes, arguments);
    if (!AttachLineNodeData(*this, nodes[index], *arguments.pageCursor))
        return -1;
    return index;
}

// Script operations ----------------------------------------------------------------

void LineRenderer::SetPositionCount(int count)
{
    if (count < 0)
    {
        ErrorStringWithInstanceID("LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!", GetInstanceID());
        // After the error a negative count goes on as 0, which empties the line.
        count = 0;
    }
    dynamic_array<Vector3f>& positions = GetWritablePositions();
    if (size_t(count) > positions.size())
        positions.reserve(size_t(count));
    // Growing from 2 to 4 keeps points 0 and 1 and puts points 2 and 3 at the origin; shrinking
    // drops points from the end.
    positions.resize_fill(size_t(count), Vector3f(0, 0, 0));
    MarkTransformChanged();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    dynamic_array<Vector3f>& positions = GetWritablePositions();
    // The sign is tested first, because a negative index turned into size_t would become a huge
    // number. A bad index logs an error and leaves the points as they were.
    if (index < 0 || size_t(index) >= positions.size())
        ErrorStringWithInstanceID("LineRenderer.SetPosition index out of bounds!", GetInstanceID());
    else
        positions[size_t(index)] = position;
    MarkTransformChanged();
}

Vector3f LineRenderer::GetPosition(int index) const
{
    const dynamic_array<Vector3f>& positions = GetPositions();
    if (index < 0 || size_t(index) >= positions.size())
    {
        ErrorStringWithInstanceID("LineRenderer.GetPosition index out of bounds!", GetInstanceID());
        // The origin is returned after the error, so a caller can't tell it from a real point
        // there by the value alone.
        return Vector3f(0, 0, 0);
    }
    return positions[size_t(index)];
}

void LineRenderer::SetPositions(const Vector3f* positions, int length)
{
    dynamic_array<Vector3f>& stored = GetWritablePositions();
    // With 5 stored points, length 3 overwrites the first three, length 8 all five, and a negative
    // length none. The array must hold at least as many elements as length says.
    const size_t count = std::min(stored.size(), size_t(std::max(length, 0)));
    std::copy(positions, positions + count, stored.begin());
    MarkTransformChanged();
}

int LineRenderer::GetPositions(Vector3f* positions, int length) const
{
    const dynamic_array<Vector3f>& stored = GetPositions();
    size_t count = stored.size();
    // Unlike SetPositions, a length below the stored count is reported, yet what fits is still
    // copied: 5 points into an array of 3 log an error and return 3. A longer array is fine, and
    // its tail is left untouched.
    if (size_t(std::max(length, 0)) < count)
    {
        ErrorStringWithInstanceID("LineRenderer.GetPositions array is too small!", GetInstanceID());
        count = size_t(std::max(length, 0));
    }
    std::copy(stored.begin(), stored.begin() + count, positions);
    return int(count);
}

void LineRenderer::SetUseWorldSpace(bool useWorldSpace)
{
    m_UseWorldSpace = useWorldSpace;
    // The same numbers now mean other places in the world, so the bounds must follow.
    MarkTransformChanged();
}
