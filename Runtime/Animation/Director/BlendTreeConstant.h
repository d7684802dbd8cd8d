/*
 * Gives each kind of blend data a plain struct and one Transfer template that passes its fields,
 * in a fixed order, to whatever transfer it is handed. Transfers nest: a BlendTreeConstant passes
 * its nodes, a node passes its child indices and its three blend blocks, and a block passes its
 * own arrays. Element counts have no field name of their own, because the array helper takes count
 * and array together. A node also accepts its older layout, which ends up in the same fields as
 * the current one.
 */
#pragma once

// The blend trees that a controller's states play: a flat array of nodes
// (node 0 the root) whose interior nodes blend their children by one or two
// parameters or one parameter per child, and whose leaves play one clip of
// the controller's clip list; with the precomputed data of 1D, 2D and direct
// blending. Read and written with the controller constant.

#include <cstdint>

#include "Runtime/Animation/Director/OffsetPtr.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialization/MathTransfers.h"

namespace kinetra
{
// All bits set, so that index 0 remains a usable clip.
inline constexpr uint32_t kNoClipID = 0xFFFFFFFFu;
inline constexpr uint32_t kNoParameterID = 0xFFFFFFFFu;
// Raise this when the node's stored fields change, and keep the version 1 step at the end of
// BlendTreeNodeConstant::Transfer, which tests for "at most 1" and so is unaffected by a higher
// number.
inline constexpr int16_t kBlendTreeNodeConstantVersion = 2;

// Blend types of interior nodes.
enum BlendTreeType : uint32_t
{
    // The numbers are stored in m_BlendType, so renumbering them would change what existing nodes
    // mean.
    kBlendTree1D = 0,
    kBlendTreeSimpleDirectional2D = 1,
    kBlendTreeFreeformDirectional2D = 2,
    kBlendTreeFreeformCartesian2D = 3,
    kBlendTreeDirect = 4,
};

// Also the place where the thresholds of version 1 nodes end up, so code that uses a tree finds
// them here for either version.
struct Blend1dDataConstant
{
    uint32_t m_ChildThresholdCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;

    static const char* GetTypeString() { return "Blend1dDataConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_ChildThresholdCount, m_ChildThresholdArray, "m_ChildThresholdArray", transfer);
    }
};

// An array element that has an array of its own: freeing a list of these takes a pass over the
// elements before the outer array goes.
struct MotionNeighborList
{
    uint32_t m_NeighborCount = 0;
    OffsetPtr<uint32_t> m_NeighborArray;

    // A list without neighbours still stores its 4-byte count, so no stored element is smaller.
    static constexpr uint64_t kMinimumStoredSize = 4;
    static const char* GetTypeString() { return "MotionNeighborList"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_NeighborCount, m_NeighborArray, "m_NeighborArray", transfer);
    }
};

// Pair arrays are indexed j x child count + i for the pair from child i towards child j.
struct Blend2dDataConstant
{
    uint32_t m_ChildPositionCount = 0;
    OffsetPtr<Vector2f> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    // With 3 children the pair from child 1 towards child 2 is at 2 x 3 + 1 = 7 and the reverse
    // pair at 1 x 3 + 2 = 5. The indexing needs 3 x 3 = 9 entries, the square of the child count.
    uint32_t m_ChildPairVectorCount = 0;
    OffsetPtr<Vector2f> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;

    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_ChildPositionCount, m_ChildPositionArray, "m_ChildPositionArray", transfer);
        TransferBlobArray(m_ChildMagnitudeCount, m_ChildMagnitudeArray, "m_ChildMagnitudeArray", transfer);
        TransferBlobArray(m_ChildPairVectorCount, m_ChildPairVectorArray, "m_ChildPairVectorArray", transfer);
        TransferBlobArray(m_ChildPairAvgMagInvCount, m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray", transfer);
        TransferBlobArray(m_ChildNeighborListCount, m_ChildNeighborListArray, "m_ChildNeighborListArray", transfer);
    }
};

struct BlendDirectDataConstant
{
    uint32_t m_ChildBlendEventIDCount = 0;
    OffsetPtr<uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;

    static const char* GetTypeString() { return "BlendDirectDataConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_ChildBlendEventIDCount, m_ChildBlendEventIDArray, "m_ChildBlendEventIDArray", transfer);
        // The flag goes on the last field because a bool would otherwise leave whatever follows
        // unaligned.
        transfer.Transfer(m_NormalizedBlendValues, "m_NormalizedBlendValues", kAlignBytesFlag);
    }
};

struct BlendTreeNodeConstant
{
    // Defaults to 1D for leaves too, so the type alone does not tell a leaf from an interior node;
    // m_ClipID does.
    uint32_t m_BlendType = kBlendTree1D;
    uint32_t m_BlendEventID = kNoParameterID;
    uint32_t m_BlendEventYID = kNoParameterID;
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    // Each of the three blocks is an allocation of its own and may be null, so test the pointer
    // before use.
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    // The leaf's index in the controller's clip list; kNoClipID for an interior node.
    uint32_t m_ClipID = kNoClipID;
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BlendTreeConstant
{
    uint32_t m_NodeCount = 0;
    // Slots that point at separately allocated nodes, not the nodes themselves: a node is reached
    // with m_NodeArray[n].Get().
    OffsetPtr<BlobSlot<BlendTreeNodeConstant>> m_NodeArray;

    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobPointerArray(m_NodeCount, m_NodeArray, "m_NodeArray", transfer);
    }
};

template<typename TransferFunction>
void BlendTreeNodeConstant::Transfer(TransferFunction& transfer)
{
    // Comes before the fields so that the check at the end can tell an old node from a current
    // one.
    transfer.SetVersion(kBlendTreeNodeConstantVersion);
    transfer.Transfer(m_BlendType, "m_BlendType");
    transfer.Transfer(m_BlendEventID, "m_BlendEventID");
    transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
    TransferBlobArray(m_ChildCount, m_ChildIndices, "m_ChildIndices", transfer);
    TransferOffsetPtr(m_Blend1dData, "m_Blend1dData", transfer);
    TransferOffsetPtr(m_Blend2dData, "m_Blend2dData", transfer);
    TransferOffsetPtr(m_BlendDirectData, "m_BlendDirectData", transfer);
    transfer.Transfer(m_ClipID, "m_ClipID");
    transfer.Transfer(m_Duration, "m_Duration");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_Mirror, "m_Mirror", kAlignBytesFlag);
    // A transfer type without IsVersionAtMost drops this branch at compile time, so it need not
    // offer the function.
    if constexpr (requires { transfer.IsVersionAtMost(1); })
    {
        // Version 1 kept the thresholds in the node itself.
        if (transfer.IsVersionAtMost(1))
        {
            // The thresholds are read through this block, so it has to exist first; one that is
            // already there is reused.
            if (m_Blend1dData.IsNull())
                m_Blend1dData.Set(TransferAllocator(transfer).template Construct<Blend1dDataConstant>());
            TransferBlobArray(m_Blend1dData->m_ChildThresholdCount, m_Blend1dData->m_ChildThresholdArray,
                              "m_ChildThresholdArray", transfer);
        }
    }
}
}
