#pragma once

// The broad-phase: a dynamic bounding-volume tree of fat boxes, the buffer of
// proxies moved since the last pair update and the pair buffer.

#include <cstdint>

#include "Modules/Physics2D/Solver/Shapes.h"

inline constexpr float b2FatMargin = 0.1f;
inline constexpr float b2DisplacementMultiplier = 2.0f;
inline constexpr int32_t b2NullNode = -1;

struct b2TreeNode
{
    b2Bounds2D fatBounds;
    void* userData;
    // Links the free nodes while the node is free.
    int32_t parent;
    int32_t child1;
    int32_t child2;
    // 0 leaf, −1 free.
    int32_t height;

    bool IsLeaf() const { return child1 == b2NullNode; }
};

class b2ProxyTree
{
public:
    b2ProxyTree();
    ~b2ProxyTree();
    b2ProxyTree(const b2ProxyTree&) = delete;
    b2ProxyTree& operator=(const b2ProxyTree&) = delete;

    int32_t CreateProxy(const b2Bounds2D& bounds, void* userData);
    void DestroyProxy(int32_t proxyId);
    // False, changing nothing, while the fat box still contains the box.
    bool MoveProxy(int32_t proxyId, const b2Bounds2D& bounds, const b2Vector2D& displacement);

    const b2Bounds2D& GetFatBounds(int32_t proxyId) const { return m_Nodes[proxyId].fatBounds; }
    void* GetUserData(int32_t proxyId) const { return m_Nodes[proxyId].userData; }

    int32_t GetRoot() const { return m_Root; }
    const b2TreeNode& GetNode(int32_t index) const { return m_Nodes[index]; }
    int32_t GetNodeCount() const { return m_NodeCount; }
    int32_t GetNodeCapacity() const { return m_NodeCapacity; }
    // The height of the root, 0 for an empty tree.
    int32_t GetHeight() const { return m_Root == b2NullNode ? 0 : m_Nodes[m_Root].height; }

private:
    int32_t AllocateNode();
    void FreeNode(int32_t node);
    void InsertLeaf(int32_t leaf);
    void RemoveLeaf(int32_t leaf);
    int32_t Balance(int32_t node);
    void RefitUpwards(int32_t node);

    int32_t m_Root;
    b2TreeNode* m_Nodes;
    int32_t m_NodeCount;
    int32_t m_NodeCapacity;
    int32_t m_FreeList;
};

// The node stack of tree traversals: 256 entries in place, doubled on the heap.
class b2TreeNodeStack
{
public:
    b2TreeNodeStack() = default;
    ~b2TreeNodeStack();
    b2TreeNodeStack(const b2TreeNodeStack&) = delete;
    b2TreeNodeStack& operator=(const b2TreeNodeStack&) = delete;

    void Push(int32_t node)
    {
        if (m_Count == m_Capacity)
            Grow();
        m_Stack[m_Count++] = node;
    }
    int32_t Pop() { return m_Stack[--m_Count]; }
    bool IsEmpty() const { return m_Count == 0; }

private:
    void Grow();

    static constexpr int32_t kInPlaceCount = 256;
    int32_t m_InPlace[kInPlaceCount];
    int32_t* m_Stack = m_InPlace;
    int32_t m_Count = 0;
    int32_t m_Capacity = kInPlaceCount;
};

struct b2ProxyPair
{
    int32_t proxyIdA;
    int32_t proxyIdB;
};

class b2BroadPhase2D
{
public:
    b2BroadPhase2D();
    ~b2BroadPhase2D();
    b2BroadPhase2D(const b2BroadPhase2D&) = delete;
    b2BroadPhase2D& operator=(const b2BroadPhase2D&) = delete;

    int32_t CreateProxy2D(const b2Bounds2D& bounds, void* userData);
    void DestroyProxy2D(int32_t proxyId);
    void MoveProxy2D(int32_t proxyId, const b2Bounds2D& bounds, const b2Vector2D& displacement);
    void TouchProxy2D(int32_t proxyId);
    bool FatBoundsOverlap(int32_t proxyIdA, int32_t proxyIdB) const
    {
        return BoundsOverlap(m_Tree.GetFatBounds(proxyIdA), m_Tree.GetFatBounds(proxyIdB));
    }
    // Pair-update callback for a leaf overlapping the query proxy.
    bool RecordPair2D(int32_t proxyId);

    // Visits every leaf whose fat box overlaps the bounds until the visitor answers false.
    template<typename Visitor>
    void Query(const b2Bounds2D& bounds, Visitor&& visitor) const;

    const b2ProxyTree& GetTree() const { return m_Tree; }
    void* GetUserData(int32_t proxyId) const { return m_Tree.GetUserData(proxyId); }
    const b2Bounds2D& GetFatBounds(int32_t proxyId) const { return m_Tree.GetFatBounds(proxyId); }
    int32_t GetProxyCount() const { return m_ProxyCount; }

    int32_t GetMovedCount() const { return m_MovedCount; }
    const int32_t* GetMovedProxies() const { return m_MovedProxies; }
    void ClearMoved() { m_MovedCount = 0; }
    int32_t GetPairCount() const { return m_PairCount; }
    b2ProxyPair* GetPairs() { return m_Pairs; }
    void ClearPairs() { m_PairCount = 0; }
    void SetQueryProxy(int32_t proxyId) { m_QueryProxyId = proxyId; }

private:
    void AppendMoved(int32_t proxyId);

    b2ProxyTree m_Tree;
    int32_t m_ProxyCount;
    int32_t* m_MovedProxies;
    int32_t m_MovedCapacity;
    int32_t m_MovedCount;
    b2ProxyPair* m_Pairs;
    int32_t m_PairCapacity;
    int32_t m_PairCount;
    int32_t m_QueryProxyId;
};

template<typename Visitor>
void b2BroadPhase2D::Query(const b2Bounds2D& bounds, Visitor&& visitor) const
{
    // Nodes are tested before they are pushed: the same leaves, in the same order.
    b2TreeNodeStack stack;
    int32_t root = m_Tree.GetRoot();
    if (root != b2NullNode && BoundsOverlap(m_Tree.GetNode(root).fatBounds, bounds))
        stack.Push(root);
    while (!stack.IsEmpty())
    {
        int32_t index = stack.Pop();
        const b2TreeNode& node = m_Tree.GetNode(index);
        if (node.IsLeaf())
        {
            if (!visitor(index))
                return;
            continue;
        }
        if (BoundsOverlap(m_Tree.GetNode(node.child1).fatBounds, bounds))
            stack.Push(node.child1);
        if (BoundsOverlap(m_Tree.GetNode(node.child2).fatBounds, bounds))
            stack.Push(node.child2);
    }
}
