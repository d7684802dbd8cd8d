#pragma once

// The runtime's flat description of a transform hierarchy: one node record
// (parent and axes index) and one 32-bit identifier per node, and the joint
// axes; and a skeleton pose, one xform per node. A node's parent always has a
// smaller index; node 0 is the root (parent -1).

#include <cstdint>

#include "Runtime/Animation/Director/KinetraMath.h"
#include "Runtime/Animation/Director/OffsetPtr.h"

namespace kinetra::skeleton
{
struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;

    static constexpr uint64_t kMinimumStoredSize = 8;
    static const char* GetTypeString() { return "Node"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }
};

// A joint's range per axis, in radians; by default the minimum lies above the maximum.
struct Limit
{
    math::float3 m_Min{1.0f, 1.0f, 1.0f, 1.0f};
    math::float3 m_Max{-1.0f, -1.0f, -1.0f, -1.0f};

    static const char* GetTypeString() { return "Limit"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Min, "m_Min");
        transfer.Transfer(m_Max, "m_Max");
    }
};

struct alignas(16) Axes
{
    math::float4 m_PreQ{0.0f, 0.0f, 0.0f, 1.0f};
    math::float4 m_PostQ{0.0f, 0.0f, 0.0f, 1.0f};
    math::float3 m_Sgn{1.0f, 1.0f, 1.0f, 1.0f};
    Limit m_Limit;
    float m_Length = 1.0f;
    uint32_t m_Type = 3;

    static constexpr uint64_t kMinimumStoredSize = 76;
    static const char* GetTypeString() { return "Axes"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PreQ, "m_PreQ");
        transfer.Transfer(m_PostQ, "m_PostQ");
        transfer.Transfer(m_Sgn, "m_Sgn");
        transfer.Transfer(m_Limit, "m_Limit");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_Type, "m_Type");
    }
};

struct Skeleton
{
    // The count of both m_Node and m_ID.
    uint32_t m_NodeCount = 0;
    OffsetPtr<Node> m_Node;
    // Skeletons are matched node to node by equal identifiers.
    OffsetPtr<uint32_t> m_ID;
    uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;

    static const char* GetTypeString() { return "Skeleton"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SkeletonPose
{
    uint32_t m_XCount = 0;
    OffsetPtr<math::xform> m_X;

    static const char* GetTypeString() { return "SkeletonPose"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_XCount, m_X, "m_X", transfer);
    }
};

// Nodes and identifiers are stored with a count each: when they differ (the
// data is damaged) the skeleton keeps the nodes both cover, logged, so that
// no index reaches past either array.
uint32_t AgreeNodeCounts(uint32_t nodeCount, uint32_t idCount);

template<typename TransferFunction>
void Skeleton::Transfer(TransferFunction& transfer)
{
    uint32_t idCount = m_NodeCount;
    TransferBlobArray(m_NodeCount, m_Node, "m_Node", transfer);
    const uint32_t storedNodeCount = m_NodeCount;
    TransferBlobArray(idCount, m_ID, "m_ID", transfer);
    bool idsStored = true;
    if constexpr (requires { transfer.DidReadLastField(); })
        idsStored = transfer.DidReadLastField();
    TransferBlobArray(m_AxesCount, m_AxesArray, "m_AxesArray", transfer);
    if constexpr (TransferFunction::IsReading())
    {
        // Data without identifiers gives every node identifier 0.
        if (!idsStored && idCount != storedNodeCount)
        {
            idCount = storedNodeCount;
            m_ID.Set(NewBlobElements<uint32_t>(idCount, TransferAllocator(transfer)));
        }
        // The identifier count read last gives the node count.
        m_NodeCount = AgreeNodeCounts(storedNodeCount, idCount);
    }
}
}
